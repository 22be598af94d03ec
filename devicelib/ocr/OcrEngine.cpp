#include "OcrEngine.h"

#include "EngineFolder.h"

#include <QLibrary>
#include <QtDebug>

namespace {

OcrEngine::Reader s_reader = nullptr;
QString s_error;

// Opens KvOcrEngine from the engine folder; loading it hands over its reader. The library stays
// loaded for the rest of the process.
void openLibrary() {
    QLibrary library(EngineFolder::library(QStringLiteral("KvOcrEngine")));
    if (!library.load())
        s_error = library.errorString();
    else if (!s_reader)
        s_error = QStringLiteral("%1 handed over no reader").arg(library.fileName());
    if (!s_reader)
        qWarning("OCR: the digit reader cannot be loaded: %s", qPrintable(s_error));
}

} // namespace

QString OcrEngine::identify(const QImage& image) {
    if (!s_reader)
        openLibrary();
    return s_reader ? s_reader(image) : QString();
}

void OcrEngine::setReader(Reader reader) {
    s_reader = reader;
    if (reader)
        s_error.clear();
}

QString OcrEngine::errorText() {
    return s_error;
}
