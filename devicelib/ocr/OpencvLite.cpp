#include "OpencvLite.h"

#include "AppPaths.h"

#include <QBuffer>
#include <QByteArray>
#include <QDebug>
#include <QDir>
#include <QFile>

#include <vector>

OpencvLite* OpencvLite::getInstance() {
    // Made once, by whichever thread asks first; never deleted.
    static OpencvLite* const instance = new OpencvLite();
    return instance;
}

OpencvLite::OpencvLite() {
    load();
}

void OpencvLite::load() {
    ocrInit = nullptr;
    ocrPredict = nullptr;
    // The program folder, as the system looks there first for a library loaded by name.
    m_library.setFileName(AppPaths::filePath(QString::fromLatin1(kLibraryName)));
    if (!m_library.load()) {
        qInfo() << "OCR library not loaded:" << m_library.errorString();
        return;
    }
    ocrInit = reinterpret_cast<OcrInit>(m_library.resolve("ocrInit"));
    ocrPredict = reinterpret_cast<OcrPredict>(m_library.resolve("ocrPredict"));
    if (ocrInit) {
        // Paths in the narrow encoding that the system's file functions take.
        const QByteArray first = QFile::encodeName(
            QDir::toNativeSeparators(AppPaths::filePath(QStringLiteral("opencv_layer340.lib"))));
        const QByteArray second = QFile::encodeName(
            QDir::toNativeSeparators(AppPaths::filePath(QStringLiteral("opencv_layer340.dll"))));
        ocrInit(first.constData(), second.constData());
    }
}

void OpencvLite::reload() {
    ocrInit = nullptr;
    ocrPredict = nullptr;
    if (m_library.isLoaded())
        m_library.unload();
    load();
}

QString OpencvLite::getCaptureResult(QImage image) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    buffer.close();
    if (!ocrPredict)
        return QString();
    std::vector<char> out(kResultBufferSize, '\0');
    const int result = ocrPredict(png.constData(), png.size(), out.data(), kResultBufferSize);
    if (result != 0)
        return QString();
    out.back() = '\0'; // a library that filled the whole buffer still ends inside it
    return QString::fromLatin1(out.data());
}
