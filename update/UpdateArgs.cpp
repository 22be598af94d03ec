#include "UpdateArgs.h"

#include "UpdateBuildSettings.h"
#include "UpdateUtil.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QUrl>

namespace updater {

namespace {

constexpr int kRequiredArguments = 6;
constexpr int kProxyArguments = 8;

UpdateArgs& currentArgs() {
    static UpdateArgs args;
    return args;
}

// A password as "config.ini" keeps it: the AES text of this build, or an older clear text.
QString storedPassword(const QString& stored) {
    const QByteArray text = stored.toLatin1();
    if (text.isEmpty() || QString::fromLatin1(text) != stored)
        return stored;
    const auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty() || decoded.decoded.size() % 16 != 0 ||
        decoded.decoded.toBase64() != text)
        return stored;
    const QString plain = EncryptUtil::AesDecode(QByteArrayLiteral(UPDATE_AES_KEY), stored);
    return plain.isEmpty() ? stored : plain;
}

} // namespace

bool UpdateArgs::parse(const QStringList& arguments, const QString& programDir, UpdateArgs* out) {
    if (arguments.size() < kRequiredArguments)
        return false;
    UpdateArgs args;
    args.baseUrl = arguments.at(0);
    args.checkUpdateUrl = arguments.at(1);
    args.clientType = arguments.at(2);
    args.versionCode = arguments.at(3);
    args.maxVersionCode = arguments.at(4);
    args.appPath = arguments.at(5);
    args.signKey = QByteArrayLiteral(UPDATE_SIGN_KEY);
    args.programDir = programDir;
    const QUrl check(args.checkUpdateUrl, QUrl::TolerantMode);
    if (!check.isValid() || check.scheme() != QLatin1String("https") || check.host().isEmpty())
        return false;
    if (arguments.size() >= kProxyArguments) {
        args.useProxy = true;
        args.proxyHost = arguments.at(6);
        args.proxyPort = arguments.at(7).toUShort(); // 0 when it is not a port number
    }
    *out = args;
    return true;
}

QNetworkProxy UpdateArgs::proxy() const {
    if (!useProxy)
        return QNetworkProxy(QNetworkProxy::NoProxy);
    QNetworkProxy proxy(QNetworkProxy::Socks5Proxy, proxyHost, proxyPort);
    QSettings config(QDir(programDir).filePath(QStringLiteral("config.ini")), QSettings::IniFormat);
    config.setIniCodec("UTF-8");
    config.beginGroup(QStringLiteral("SettingProxy"));
    const QString user = config.value(QStringLiteral("userName")).toString();
    const QString password = storedPassword(config.value(QStringLiteral("psw")).toString());
    if (!user.isEmpty()) {
        proxy.setUser(user);
        proxy.setPassword(password);
    }
    return proxy;
}

QString UpdateArgs::mainProgramPath() const {
#ifdef Q_OS_WIN
    return QDir(programDir).filePath(QStringLiteral("PeltoDesk.exe"));
#else
    return QDir(programDir).filePath(QStringLiteral("PeltoDesk"));
#endif
}

bool UpdateArgs::appPathAllowed() const {
    const QString wanted = QFileInfo(appPath).canonicalFilePath();
    const QString allowed = QFileInfo(mainProgramPath()).canonicalFilePath();
#ifdef Q_OS_WIN
    const Qt::CaseSensitivity sensitivity = Qt::CaseInsensitive;
#else
    const Qt::CaseSensitivity sensitivity = Qt::CaseSensitive;
#endif
    return !wanted.isEmpty() && wanted.compare(allowed, sensitivity) == 0;
}

const UpdateArgs& UpdateArgs::current() {
    return currentArgs();
}

void UpdateArgs::setCurrent(const UpdateArgs& args) {
    currentArgs() = args;
}

} // namespace updater
