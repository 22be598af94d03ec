// Update's check chain and downloads against the sandbox over TLS: the signed request, the chain
// 6 -> 7 -> 8 and where it stops, retries and time-outs, download faults, and the proxy.
#include "UpdateTestSupport.h"

#include "CheckRequest.h"
#include "PackageInstaller.h"
#include "UpdateArgs.h"
#include "UpdateHelper.h"
#include "UpdateTimings.h"

#include "BuildSettings.h"
#include "EncryptUtil.h"
#include "SandboxProcess.h"
#include "Socks5Recorder.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

using namespace updater;
using namespace updatetest;

namespace {

const QString kCheckPath = QStringLiteral("/api/Rest/checkUpdate");

// What the window would have been told during one run.
struct RunLog {
    QStringList messages;
    QStringList counts;
    int progressReports = 0;
    int buttons = 0;
};

QList<QPair<QString, QString>> headerList(const QJsonObject& entry) {
    QList<QPair<QString, QString>> headers;
    const QJsonArray array = entry.value(QStringLiteral("headers")).toArray();
    for (const QJsonValue& header : array)
        headers.append({header.toArray().at(0).toString(), header.toArray().at(1).toString()});
    return headers;
}

} // namespace

class TestUpdateChain : public QObject {
    Q_OBJECT

private:
    SandboxProcess m_sandbox;
    QScopedPointer<QTemporaryDir> m_dir;
    QString m_program;

    UpdateArgs argsFor(const QString& newest, const QStringList& extra = QStringList()) {
        const QString base = QString::fromLatin1(m_sandbox.baseUrl());
        UpdateArgs args;
        const bool parsed = UpdateArgs::parse(
            QStringList{base, base + kCheckPath, "pc_v3", "6", newest, m_program + "/PeltoDesk"} + extra,
            m_program, &args);
        return parsed ? args : UpdateArgs();
    }

    // Runs the chain from the installed version to its end.
    RunLog run(UpdateHelper& helper, int timeoutMs = 30000) {
        RunLog log;
        connect(&helper, &UpdateHelper::updateMsg, this, [&log](QString text) { log.messages << text; });
        connect(&helper, &UpdateHelper::updateCount, this, [&log](QString text) { log.counts << text; });
        connect(&helper, &UpdateHelper::updatePercent, this,
                [&log](qlonglong, qlonglong) { ++log.progressReports; });
        connect(&helper, &UpdateHelper::updateBtn, this, [&log]() { ++log.buttons; });
        helper.requestCheckUpdate(-1);
        if (QTest::qWaitFor([&helper]() { return helper.isFinished(); }, timeoutMs)) {
            QTest::qWait(50); // nothing more arrives after the end
            return log;
        }
        // A run that did not end fails here, as asking the service below lets it go on; it says
        // how far it came, and what the service saw of it.
        QTest::qFail("the run did not end in time", __FILE__, __LINE__);
        qWarning().noquote() << "the run did not end: retries" << helper.requestRetryCount << "messages"
                             << log.messages.join(QLatin1String(" | "));
        for (const QJsonValue& entry : m_sandbox.requests()) {
            const QJsonObject request = entry.toObject();
            qWarning().noquote() << " " << QString::number(request.value("time").toDouble(), 'f', 3)
                                 << request.value("path").toString() << request.value("verdict").toString();
        }
        return log;
    }

    int requestCount(bool downloads) {
        int count = 0;
        const QJsonArray all = m_sandbox.requests();
        for (const QJsonValue& entry : all) {
            const QString path = entry.toObject().value(QStringLiteral("path")).toString();
            count += downloads ? path.startsWith(QLatin1String("/download/")) : path == kCheckPath;
        }
        return count;
    }

    void setPackages(const QJsonArray& packages) {
        QVERIFY(m_sandbox.control("update", QJsonObject{{"packages", packages}}).value("ok").toBool());
    }

    // The program folder before an update: an old file, one the first package deletes, and the
    // main program's stand-in.
    void fillProgramFolder() {
        QVERIFY(writeFile(m_program + "/keep.txt", "keep"));
        QVERIFY(writeFile(m_program + "/changelog/obsolete.txt", "obsolete"));
    }

    bool noUpdateLeftovers() {
        const QStringList names =
            QDir(m_program).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        return !names.contains("update.zip") && !names.contains("update.xml") &&
               names.filter(QStringLiteral(".update-")).isEmpty();
    }

private slots:
    void initTestCase() { QVERIFY2(m_sandbox.start(), qPrintable(m_sandbox.errorString())); }

    void init() {
        QVERIFY(m_sandbox.control("reset").value("ok").toBool());
        UpdateTimings::setForTesting(UpdateTimings());
        m_dir.reset(new QTemporaryDir);
        m_program = m_dir->filePath("program");
        QVERIFY(QDir().mkpath(m_program));
        fillProgramFolder();
    }

    void signatureVector() {
        const QJsonObject body{{"appType", "pc_v3"}, {"versionCode", 6}, {"packageType", "2"}};
        const CheckRequest request =
            CheckRequest::make(body, "PeltoSandboxSignKey-0123456789ab", "abcdefghij123456", "1700000000000",
                               "0123456789abcdef0123456789abcdef");
        QCOMPARE(request.bodyText, QByteArray(R"({"appType":"pc_v3","packageType":"2","versionCode":6})"));
        QCOMPARE(request.sign, QByteArray("C120CDBB9FCB5D18A461D21C9608E4CE"));

        const CheckRequest first = CheckRequest::make(body, PELTO_SIGN_KEY);
        const CheckRequest second = CheckRequest::make(body, PELTO_SIGN_KEY);
        QCOMPARE(first.bodyText, second.bodyText);
        QVERIFY(first.nonceStr != second.nonceStr && first.uuid != second.uuid && first.sign != second.sign);
        QCOMPARE(first.nonceStr.size(), 16);
        QCOMPARE(first.uuid.size(), 32);
    }

    void chainInstallsBothPackages() {
        UpdateHelper helper(argsFor("8"));
        const RunLog log = run(helper);
        QVERIFY(helper.isFinished());
        QCOMPARE(log.messages, QStringList({UpdateHelper::MSG_DOWNLOADING, UpdateHelper::MSG_DONE}));
        QCOMPARE(log.counts, QStringList({"0/2", "1/2", "2/2"}));
        QVERIFY(log.progressReports >= 2);
        QCOMPARE(log.buttons, 1);
        QCOMPARE(requestCount(false), 2); // at 8 the chain ends without asking
        QCOMPARE(requestCount(true), 2);

        QCOMPARE(readFile(m_program + "/changelog/3.1.3.txt"), QByteArray("3.1.3: 修复若干问题\n"));
        QCOMPARE(readFile(m_program + "/changelog/3.2.0.txt"), QByteArray("3.2.0: 新增会员积分抵扣提示\n"));
        QVERIFY(!QFile::exists(m_program + "/changelog/obsolete.txt"));
        QCOMPARE(readFile(m_program + "/keep.txt"), QByteArray("keep"));
        QVERIFY(noUpdateLeftovers());

        // The check as the service saw it: signed (accepted), Update's own client values, the body
        // repeated in a header, the headers in their order.
        const QJsonObject first = m_sandbox.requests(kCheckPath).first().toObject();
        QCOMPARE(first.value("verdict").toString(), QStringLiteral("ok"));
        QCOMPARE(first.value("status").toInt(), 1);
        const auto headers = headerList(first);
        QStringList names;
        QMap<QString, QString> values;
        for (const auto& header : headers) {
            values.insert(header.first.toLower(), header.second);
            names << header.first;
        }
        const QStringList order{"accessToken", "appType", "appVersion", "lang",    "nonceStr",  "timestamp",
                                "uuid",        "sign",    "body",       "isCamel", "user-agent"};
        int last = -1;
        for (const QString& name : order) {
            const int at = names.indexOf(name);
            QVERIFY2(at > last, qPrintable(name + " out of order: " + names.join(',')));
            last = at;
        }
        QCOMPARE(values.value("apptype"), QStringLiteral("pc"));
        QCOMPARE(values.value("appversion"), QStringLiteral("3.0.0"));
        QCOMPARE(values.value("user-agent"), QStringLiteral("pc+3.0.0"));
        QCOMPARE(values.value("body"),
                 QStringLiteral(R"({"appType":"pc_v3","packageType":"2","versionCode":6})"));
        QCOMPARE(values.value("content-type"), QStringLiteral("application/x-www-form-urlencoded"));
    }

    // The service may send packages from another host (a file server, its own host name and port),
    // directly or by a redirect to https, and may leave the digest out: each form installs the
    // chain, over verified TLS; a package without a digest is said in the log.
    void replyFormsInstallTheChain_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("digest");
        QTest::addColumn<QString>("redirect");
        QTest::addColumn<QStringList>("channels"); // of one package's download
        const QStringList service{"https"};
        const QStringList files{"files"};
        QTest::newRow("check host, digest") << "service" << true << "none" << service;
        QTest::newRow("check host, no digest") << "service" << false << "none" << service;
        QTest::newRow("file server, digest") << "files" << true << "none" << files;
        QTest::newRow("file server, no digest") << "files" << false << "none" << files;
        QTest::newRow("redirected to https on the file server")
            << "service" << true << "files" << QStringList{"https", "files"};
    }
    void replyFormsInstallTheChain() {
        QFETCH(QString, host);
        QFETCH(bool, digest);
        QFETCH(QString, redirect);
        QFETCH(QStringList, channels);
        QVERIFY(m_sandbox
                    .control("scenario", QJsonObject{{"update", QJsonObject{{"host", host},
                                                                            {"digest", digest},
                                                                            {"redirect", redirect}}}})
                    .value("ok")
                    .toBool());
        if (!digest) {
            for (int package = 1; package <= 2; ++package)
                QTest::ignoreMessage(
                    QtInfoMsg,
                    QRegularExpression(
                        QStringLiteral("^Update: package %1 comes without a digest").arg(package)));
        }
        UpdateHelper helper(argsFor("8"));
        const RunLog log = run(helper);
        QVERIFY(helper.isFinished());
        QCOMPARE(log.messages, QStringList({UpdateHelper::MSG_DOWNLOADING, UpdateHelper::MSG_DONE}));
        QCOMPARE(helper.installedCount, 2);
        QCOMPARE(readFile(m_program + "/changelog/3.2.0.txt"), QByteArray("3.2.0: 新增会员积分抵扣提示\n"));
        QVERIFY(!QFile::exists(m_program + "/changelog/obsolete.txt"));
        QVERIFY(noUpdateLeftovers());
        for (const QJsonObject& record : helper.packages) {
            const QUrl url(record.value("downloadUrl").toString());
            QCOMPARE(url.host(), host == "files" ? QStringLiteral("127.0.0.1") : QStringLiteral("localhost"));
            QCOMPARE(record.contains("sha256"), digest);
        }
        QStringList downloads;
        const QJsonArray all = m_sandbox.requests();
        for (const QJsonValue& entry : all) {
            if (entry.toObject().value("path").toString().startsWith(QLatin1String("/download/")))
                downloads << entry.toObject().value("channel").toString();
        }
        QCOMPARE(downloads, channels + channels);
    }

    void chainEnds_data() {
        QTest::addColumn<QString>("newest");
        QTest::addColumn<QJsonArray>("packages"); // empty: the sandbox's own chain 6 -> 7 -> 8
        QTest::addColumn<QJsonObject>("fault");
        QTest::addColumn<int>("checks");
        QTest::addColumn<int>("installed");
        const QJsonObject none;
        QTest::newRow("newest known reached: nothing asked") << "6" << QJsonArray() << none << 0 << 0;
        QTest::newRow("no bound: until no package") << "0" << QJsonArray() << none << 3 << 2;
        const QJsonObject files{{"v.txt", "v"}};
        QJsonArray repeating{QJsonObject{{"versionCode", 9}, {"files", files}},
                             QJsonObject{{"versionCode", 9}, {"after", 9}, {"files", files}}};
        QTest::newRow("a version that does not rise") << "0" << repeating << none << 2 << 1;
        QJsonArray lowering{QJsonObject{{"versionCode", 7}, {"files", files}},
                            QJsonObject{{"versionCode", 5}, {"after", 7}, {"files", files}}};
        QTest::newRow("a version that falls") << "0" << lowering << none << 2 << 1;
        QJsonArray many;
        for (int code = 7; code <= 58; ++code)
            many.append(
                QJsonObject{{"versionCode", code}, {"files", QJsonObject{{"v.txt", QString::number(code)}}}});
        QTest::newRow("fifty packages at most")
            << "0" << many << none << UpdateHelper::MAX_PACKAGES << UpdateHelper::MAX_PACKAGES;
        QTest::newRow("refusal ends quietly")
            << "0" << QJsonArray() << QJsonObject{{"kind", "status"}, {"status", 0}} << 1 << 0;
    }
    void chainEnds() {
        QFETCH(QString, newest);
        QFETCH(QJsonArray, packages);
        QFETCH(QJsonObject, fault);
        QFETCH(int, checks);
        QFETCH(int, installed);
        if (!packages.isEmpty())
            setPackages(packages);
        if (!fault.isEmpty()) {
            fault.insert("path", kCheckPath);
            QVERIFY(m_sandbox.control("fault", fault).value("ok").toBool());
        }
        UpdateHelper helper(argsFor(newest));
        const RunLog log = run(helper, 60000);
        QVERIFY(helper.isFinished());
        QCOMPARE(requestCount(false), checks);
        QCOMPARE(helper.installedCount, installed);
        QCOMPARE(log.messages.last(), installed ? UpdateHelper::MSG_DONE : UpdateHelper::MSG_UP_TO_DATE);
        QCOMPARE(log.buttons, 1);
    }

    // Counted faults are server errors: the network layer may itself send a request again once
    // when its connection drops before any answer, so drops are only used without a count.
    void failedChecksAreRetriedSixTimes_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("times");       // 0: every request
        QTest::addColumn<QString>("message"); // empty: the chain goes on and installs
        QTest::newRow("six HTML pages, then an answer") << "html" << 6 << QString();
        QTest::newRow("seven HTML pages") << "html" << 7 << UpdateHelper::MSG_SERVER_ERROR;
        QTest::newRow("seven empty replies") << "empty" << 7 << UpdateHelper::MSG_SERVER_ERROR;
        QTest::newRow("seven HTTP 500") << "http500" << 7 << UpdateHelper::MSG_NETWORK_ERROR;
        QTest::newRow("dropped connections") << "drop" << 0 << UpdateHelper::MSG_NETWORK_ERROR;
        QTest::newRow("seven time-outs") << "delay" << 7 << UpdateHelper::MSG_TIMEOUT;
    }
    void failedChecksAreRetriedSixTimes() {
        QFETCH(QString, kind);
        QFETCH(int, times);
        QFETCH(QString, message);
        QJsonObject fault{{"path", kCheckPath}, {"kind", kind}, {"times", times}};
        if (kind == "delay") {
            // Only the time-outs wait for the short limit: any other answer, however slow on a
            // busy machine, must arrive as what it is. The held answers come long after it.
            UpdateTimings timings;
            timings.requestTimeoutMs = 300;
            UpdateTimings::setForTesting(timings);
            fault.insert("delay_ms", 5000);
        }
        if (kind == "drop") {
            // A dropped connection ends its request at once, as a network error; the network
            // layer resends a request three times first. Now and then under Wine the service saw
            // a request's first resends dropped and then nothing more for good: the request was
            // left without an answer until its time limit ended it, as a time-out. The run goes
            // on all the same; a short limit keeps such a request within the run's wait.
            UpdateTimings timings;
            timings.requestTimeoutMs = 4000;
            UpdateTimings::setForTesting(timings);
        }
        QVERIFY(m_sandbox.control("fault", fault).value("ok").toBool());
        UpdateHelper helper(argsFor("8"));
        const RunLog log = run(helper);
        QVERIFY(helper.isFinished());
        QCOMPARE(helper.requestRetryCount, 6);
        if (message.isEmpty()) {
            QCOMPARE(log.messages.last(), UpdateHelper::MSG_DONE);
            QCOMPARE(helper.installedCount, 2);
        } else {
            const QString last = log.messages.last();
            const bool lastLeftUnanswered = kind == "drop" && last.startsWith(UpdateHelper::MSG_TIMEOUT);
            QVERIFY2(last.startsWith(message) || lastLeftUnanswered, qPrintable(last));
            QCOMPARE(log.messages.size(), 1);
            QCOMPARE(helper.installedCount, 0);
            QVERIFY(QFile::exists(m_program + "/changelog/obsolete.txt"));
        }
        QCOMPARE(log.buttons, 1);
    }

    void laterFailureEndsOnceRetriesAreUsed() {
        // The first check fails six times and then finds 7; the check after 7 fails once, with
        // the retries of the run used up: the run ends with its message, nothing is installed.
        const QList<QJsonObject> faults{{{"kind", "html"}, {"times", 6}},
                                        {{"kind", "delay"}, {"times", 1}, {"delay_ms", 0}},
                                        {{"kind", "html"}, {"times", 1}}};
        for (QJsonObject fault : faults) {
            fault.insert("path", kCheckPath);
            QVERIFY(m_sandbox.control("fault", fault).value("ok").toBool());
        }
        UpdateHelper helper(argsFor("0"));
        const RunLog log = run(helper);
        QVERIFY(helper.isFinished());
        QCOMPARE(helper.packages.size(), 1);
        QCOMPARE(requestCount(false), 8);
        QCOMPARE(log.messages.size(), 1);
        QCOMPARE(log.messages.first(), UpdateHelper::MSG_SERVER_ERROR);
        QCOMPARE(requestCount(true), 0);
    }

    void downloadFaults_data() {
        QTest::addColumn<QJsonObject>("scenario");
        QTest::addColumn<QJsonObject>("package"); // replaces the first package when not empty
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("downloads");
        const QJsonObject none;
        auto download = [](const char* mode) {
            return QJsonObject{{"update", QJsonObject{{"download", mode}}}};
        };
        QTest::newRow("404") << download("404") << none << UpdateHelper::MSG_DOWNLOAD_FAILED << 1;
        QTest::newRow("connection dropped")
            << download("drop") << none << UpdateHelper::MSG_DOWNLOAD_FAILED << 1;
        QTest::newRow("stalled") << download("stall") << none << UpdateHelper::MSG_DOWNLOAD_FAILED << 1;
        QTest::newRow("corrupt") << download("corrupt") << none << UpdateHelper::MSG_CHECKSUM << 1;
        const QJsonObject base{{"versionCode", 7}, {"files", QJsonObject{{"changelog/3.1.3.txt", "x"}}}};
        QJsonObject wrongDigest = base;
        wrongDigest.insert("sha256", QString("ab").repeated(32));
        QTest::newRow("digest mismatch") << none << wrongDigest << UpdateHelper::MSG_CHECKSUM << 1;
        QJsonObject notADigest = base;
        notADigest.insert("sha256", "not-a-digest");
        QTest::newRow("a digest that is none") << none << notADigest << UpdateHelper::MSG_BAD_PACKAGE << 0;
        QJsonObject plainHttp = base;
        plainHttp.insert("downloadUrl", "http://localhost:1/download/update-7-0.zip");
        QTest::newRow("not https") << none << plainHttp << UpdateHelper::MSG_BAD_PACKAGE << 0;
        // Never from https to http: the redirect is not followed (the plain address would serve
        // the package).
        QTest::newRow("redirected to http") << QJsonObject{{"update", QJsonObject{{"redirect", "http"}}}}
                                            << none << UpdateHelper::MSG_DOWNLOAD_FAILED << 1;
        QTest::newRow("file server: digest mismatch")
            << QJsonObject{{"update", QJsonObject{{"host", "files"}}}} << wrongDigest
            << UpdateHelper::MSG_CHECKSUM << 1;
        QTest::newRow("file server: 404")
            << QJsonObject{{"update", QJsonObject{{"host", "files"}, {"download", "404"}}}} << none
            << UpdateHelper::MSG_DOWNLOAD_FAILED << 1;
        QJsonObject escaping{{"versionCode", 7},
                             {"files", QJsonObject{{"a.txt", "a"}, {"../escape.txt", "evil"}}}};
        QTest::newRow("unsafe entry") << none << escaping << UpdateHelper::MSG_UNPACK_FAILED << 1;
    }
    void downloadFaults() {
        QFETCH(QJsonObject, scenario);
        QFETCH(QJsonObject, package);
        QFETCH(QString, message);
        QFETCH(int, downloads);
        if (scenario.value("update").toObject().value("download") == "stall") {
            // Only the stalled download waits for the short limit: a slow start of any other
            // one (its TLS handshake on a busy machine) is no stall.
            UpdateTimings timings;
            timings.downloadStallMs = 500;
            UpdateTimings::setForTesting(timings);
        }
        if (!scenario.isEmpty())
            QVERIFY(m_sandbox.control("scenario", scenario).value("ok").toBool());
        if (!package.isEmpty())
            setPackages(QJsonArray{package});
        const auto before = snapshot(m_program);
        const auto around = snapshot(m_dir->path());
        UpdateHelper helper(argsFor("0"));
        const RunLog log = run(helper);
        QVERIFY(helper.isFinished());
        QCOMPARE(log.messages.last(), message);
        QCOMPARE(log.buttons, 1);
        QCOMPARE(requestCount(true), downloads);
        QCOMPARE(helper.installedCount, 0);
        QCOMPARE(snapshot(m_program), before);
        QCOMPARE(snapshot(m_dir->path()).keys(), around.keys());
    }

    // A package whose failure cannot be undone in full: the cashier is told where the backup
    // folder with the original files is, and that folder stays.
    void failedPutBackNamesTheBackup() {
        setPackages(QJsonArray{QJsonObject{
            {"versionCode", 7}, {"files", QJsonObject{{"keep.txt", "new keep"}, {"z.txt", "z"}}}}});
        InstallOptions options = InstallOptions::standard();
        options.retryMs = 0;
        options.retryStepMs = 1;
        options.move = [](const QString& from, const QString& to) {
            if (from.endsWith(QLatin1String("/new/z.txt")) || from.contains(QLatin1String("/old/")))
                return false;
            return QDir().rename(from, to);
        };
        UpdateHelper helper(argsFor("0"));
        helper.setInstallOptionsForTesting(options);
        const RunLog log = run(helper);
        QVERIFY(helper.isFinished());
        QCOMPARE(helper.installedCount, 0);
        const QStringList backups =
            QDir(m_program).entryList({QStringLiteral(".update-*")}, QDir::Dirs | QDir::Hidden);
        QCOMPARE(backups.size(), 1);
        const QString backup = m_program + "/" + backups.first() + "/old";
        // The path exactly as it is on disk, so that it can be used.
        QCOMPARE(log.messages.last(), UpdateHelper::MSG_NOT_RESTORED.arg(QDir::toNativeSeparators(backup)));
        QCOMPARE(readFile(backup + "/old/keep.txt"), QByteArray("keep"));
        QCOMPARE(log.buttons, 1);
    }

    void checkGoesThroughTheProxyWithSavedCredentials() {
        QVERIFY(writeFile(m_program + "/config.ini",
                          "[SettingProxy]\r\nisOpen=true\r\nuserName=shop01\r\npsw=" +
                              EncryptUtil::AesEncode(PELTO_AES_KEY, "s3cret!").toLatin1() + "\r\n"));
        setPackages(QJsonArray());
        Socks5Recorder proxy(quint16(m_sandbox.httpsPort()));
        QVERIFY(proxy.startListening());
        const UpdateArgs args = argsFor("0", {"127.0.0.1", QString::number(proxy.port())});
        QVERIFY(args.useProxy);
        UpdateHelper helper(args);
        const RunLog log = run(helper);
        QVERIFY(helper.isFinished());
        QVERIFY(proxy.wait(15000));
        QCOMPARE(log.messages, QStringList{UpdateHelper::MSG_UP_TO_DATE});
        const Socks5Recorder::Record record = proxy.record();
        QCOMPARE(record.user, QByteArray("shop01"));
        QCOMPARE(record.password, QByteArray("s3cret!"));
        QCOMPARE(record.address, QByteArray("localhost"));
        QVERIFY(record.relayed);
    }
};

QTEST_MAIN(TestUpdateChain)
#include "tst_updatechain.moc"
