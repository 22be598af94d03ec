#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QIODevice;
class QTcpSocket;

// The sandbox payment service (tools/sandbox) in a child process on free loopback ports, for one
// test executable. start() waits for its READY line; the destructor stops it. Tests drive it and
// read back what the client sent through its plain-HTTP control endpoint.
class SandboxProcess {
public:
    // extraArgs go to the sandbox after --free-ports, --ca-dir and --sign-key (for example
    // "--bind", "127.0.0.2"). caDir holds server.pem and server.key; empty: defaultCaDir().
    explicit SandboxProcess(const QStringList& extraArgs = QStringList(), const QString& caDir = QString());
    ~SandboxProcess();
    SandboxProcess(const SandboxProcess&) = delete;
    SandboxProcess& operator=(const SandboxProcess&) = delete;

    // Starts the sandbox and waits up to timeoutMs for its READY line. False, with the reason in
    // errorString(), when it does not come up.
    bool start(int timeoutMs = 30000);
    QString errorString() const { return m_error; }

    int httpsPort() const { return m_https; }
    int wssPort() const { return m_wss; }
    int controlPort() const { return m_control; }
    // "https://localhost:<https>" and "wss://localhost:<wss>", as the client is pointed at them.
    QByteArray baseUrl() const;
    QByteArray socketUrl() const;

    // The control endpoint: POST (or the given method) of body to "/control/<path>", answered
    // with the JSON object the sandbox sends back ("ok" true or false). An answer that does not
    // arrive within 10 s or is not JSON gives {"ok": false, "error": reason}.
    QJsonObject control(const QString& path, const QJsonObject& body = QJsonObject(),
                        const QByteArray& method = "POST");
    QJsonObject controlGet(const QString& path) { return control(path, QJsonObject(), "GET"); }
    // The same with the body's JSON text as it is: whole numbers of any size (a QJsonObject keeps
    // numbers as doubles, with 53 bits).
    QJsonObject controlText(const QString& path, const QByteArray& body, const QByteArray& method = "POST");
    // What clients sent since the last reset or DELETE of the log, oldest first.
    QJsonArray requests(const QString& apiPath = QString());

    // The source tree's sandbox and scripts.
    static QString sourceDir();
    // The directory of the CA this build trusts (the build's extra CA); the sandbox's default.
    static QString defaultCaDir();
    // Makes a new CA with a server certificate for localhost and 127.0.0.1 in dir (the source
    // tree's scripts/make-test-ca). False when the script fails.
    static bool makeCa(const QString& dir);

private:
    QStringList m_extraArgs;
    QString m_caDir;
    QString m_bind; // listen address of all three ports
    QProcess m_process;
    // Under Wine the sandbox runs on the Linux side, started through the launcher whose port the
    // environment names (tests/wine/sandbox_launcher.py); this link to it stays open while the
    // sandbox runs.
    std::unique_ptr<QTcpSocket> m_link;
    QString m_error;
    bool startThroughLauncher(const QStringList& args, int timeoutMs);
    bool readReady(QIODevice& output, const std::function<bool()>& running, int timeoutMs);
    int m_https = 0;
    int m_wss = 0;
    int m_control = 0;
};
