#pragma once

#include <QByteArray>
#include <QNetworkProxy>
#include <QString>
#include <QStringList>

namespace updater {

// What Update works with: the command line the main program wrote, the build's signing key and
// Update's own folder. Set once at start and read-only afterwards.
//
// The command line: service base address, check-update address, client type, installed version
// code, newest version code known to the main program (0: none), the main program's full path;
// then, only when the main program uses a proxy, the proxy's host and port. The signing key and
// the proxy's user name and password never travel on it.
struct UpdateArgs {
    QString baseUrl;        // argument 1, not used
    QString checkUpdateUrl; // argument 2
    QString clientType;     // argument 3, "appType" of the check body
    QString versionCode;    // argument 4, decimal
    QString maxVersionCode; // argument 5, decimal; 0: no bound
    QString appPath;        // argument 6
    QByteArray signKey;     // the build's
    QString programDir;     // Update's folder, where "config.ini" and the main program are
    bool useProxy = false;  // eight arguments or more
    QString proxyHost;      // argument 7
    quint16 proxyPort = 0;  // argument 8; a port that is not a number is 0

    // Reads the arguments that follow the program's name. False when there are fewer than six,
    // or when the check-update address is not an "https" address with a host.
    static bool parse(const QStringList& arguments, const QString& programDir, UpdateArgs* out);

    // The SOCKS5 proxy of arguments 7 and 8, with the user name and the password of the group
    // [SettingProxy] of "config.ini" in programDir (the password is stored encrypted under the
    // build's AES key; a password saved in clear by an earlier version is taken as it is).
    // No proxy without arguments 7 and 8.
    QNetworkProxy proxy() const;

    // The only program the start button starts: "PeltoDesk.exe" ("PeltoDesk" off Windows) in
    // programDir.
    QString mainProgramPath() const;
    // True when appPath names mainProgramPath, links resolved.
    bool appPathAllowed() const;

    // The values of this run (set by the program's start).
    static const UpdateArgs& current();
    static void setCurrent(const UpdateArgs& args);
};

} // namespace updater
