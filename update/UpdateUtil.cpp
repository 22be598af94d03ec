#include "UpdateUtil.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QUuid>
#include <QWidget>
#include <QWindow>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

#include <openssl/evp.h>
#include <openssl/md5.h>

#include <memory>

namespace updater {

namespace {

// A link: a symbolic link, and on Windows every reparse point (a junction, a symbolic link, a
// mounted volume). Qt takes a junction for a plain folder, so Windows is asked itself.
bool isLink(const QString& path) {
#ifdef Q_OS_WIN
    const DWORD attributes =
        GetFileAttributesW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(path).utf16()));
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return true;
#endif
    return QFileInfo(path).isSymLink();
}

bool removeFile(const QString& path) {
    if (QFile::remove(path))
        return true;
    // Windows refuses to delete a read-only file.
    QFile file(path);
    return file.setPermissions(file.permissions() | QFile::WriteUser) && file.remove();
}

} // namespace

bool FileUtil::removeNotFollowingLinks(const QString& path) {
    if (isLink(path)) {
        // A link to a folder is a folder to Windows, and a file everywhere else; removing the
        // folder of a link removes the link alone.
        return QFile::remove(path) || QDir().rmdir(path);
    }
    const QFileInfo info(path);
    if (!info.exists())
        return true;
    if (!info.isDir())
        return removeFile(path);
    bool removed = true;
    const QStringList entries =
        QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : entries)
        removed = removeNotFollowingLinks(QDir(path).filePath(entry)) && removed;
    return QDir().rmdir(path) && removed;
}

bool FileUtil::deleteFile(const QString& path) {
    if (path.isEmpty())
        return false;
    if (!QFileInfo::exists(path) && !isLink(path))
        return false;
    removeNotFollowingLinks(path);
    return true;
}

bool WindowsApiUtil::DrogForm(QWidget* widget) {
    if (!widget)
        return false;
    if (QWidget::mouseGrabber() == widget)
        widget->releaseMouse();
    QWindow* handle = widget->window()->windowHandle();
    return handle && handle->startSystemMove();
}

QByteArray EncryptUtil::getMd5Code(const QByteArray& data) {
    unsigned char digest[MD5_DIGEST_LENGTH];
    unsigned int length = 0;
    EVP_Digest(data.constData(), size_t(data.size()), digest, &length, EVP_md5(), nullptr);
    return QByteArray(reinterpret_cast<const char*>(digest), int(length)).toHex();
}

QString EncryptUtil::AesDecode(const QByteArray& key, const QString& cipherText) {
    if (key.size() < 16)
        return QString();
    const QByteArray cipher = QByteArray::fromBase64(cipherText.toLatin1());
    if (cipher.isEmpty() || cipher.size() % 16 != 0)
        return QString();
    std::unique_ptr<EVP_CIPHER_CTX, void (*)(EVP_CIPHER_CTX*)> context(EVP_CIPHER_CTX_new(),
                                                                       EVP_CIPHER_CTX_free);
    if (!context || EVP_DecryptInit_ex(context.get(), EVP_aes_128_ecb(), nullptr,
                                       reinterpret_cast<const unsigned char*>(key.constData()), nullptr) != 1)
        return QString();
    EVP_CIPHER_CTX_set_padding(context.get(), 0); // zero padding, removed below
    QByteArray plain(cipher.size(), '\0');
    int written = 0;
    if (EVP_DecryptUpdate(context.get(), reinterpret_cast<unsigned char*>(plain.data()), &written,
                          reinterpret_cast<const unsigned char*>(cipher.constData()), cipher.size()) != 1)
        return QString();
    int tail = 0;
    if (EVP_DecryptFinal_ex(context.get(), reinterpret_cast<unsigned char*>(plain.data()) + written, &tail) !=
        1)
        return QString();
    plain.truncate(written + tail);
    const int end = plain.indexOf('\0');
    if (end >= 0)
        plain.truncate(end);
    return QString::fromLatin1(plain);
}

QByteArray RandomUtil::getRandomString(int length) {
    static const char alphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray text;
    for (int i = 0; i < length; ++i)
        text.append(alphabet[QRandomGenerator::system()->bounded(62)]);
    return text;
}

QByteArray RandomUtil::getUUid() {
    return QUuid::createUuid().toByteArray(QUuid::Id128);
}

qint64 DateTimeUtil::getunixtime() {
    return QDateTime::currentMSecsSinceEpoch();
}

} // namespace updater
