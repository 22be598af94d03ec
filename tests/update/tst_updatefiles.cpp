// Update's file work without a network: which names it follows, how a package is unpacked over
// the program folder, what its deletion list may remove, and that a failure leaves the folder as
// it was.
#include "UpdateTestSupport.h"

#include "PackageInstaller.h"
#include "SafePath.h"
#include "UpdateUtil.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace updater;
using namespace updatetest;

class TestUpdateFiles : public QObject {
    Q_OBJECT

private:
    // Paths of the outside folder in test data are written "@outside@": the folder is made anew
    // for each case.
    QScopedPointer<QTemporaryDir> m_base;
    QString m_program;
    QString m_outside;
    QString m_zip;

    InstallOptions quickOptions() const {
        InstallOptions options = InstallOptions::standard();
        options.retryMs = 0;
        options.retryStepMs = 1;
        return options;
    }

    bool noWorkFolderLeft() const {
        return QDir(m_program)
            .entryList({QStringLiteral(".update-*")}, QDir::AllEntries | QDir::Hidden)
            .isEmpty();
    }

private slots:
    void init() {
        m_base.reset(new QTemporaryDir);
        QVERIFY(m_base->isValid());
        m_program = m_base->filePath(QStringLiteral("program"));
        m_outside = m_base->filePath(QStringLiteral("outside"));
        m_zip = m_base->filePath(QStringLiteral("update.zip"));
        QVERIFY(writeFile(m_program + "/top.txt", "top"));
        QVERIFY(writeFile(m_program + "/a.txt", "old a"));
        QVERIFY(writeFile(m_program + "/keep/file.txt", "keep"));
        QVERIFY(writeFile(m_program + "/keep/sub/x.txt", "x"));
        QVERIFY(writeFile(m_outside + "/sentinel.txt", "sentinel"));
        QVERIFY(QFile::link(m_outside, m_program + "/outlink"));
    }

    void safePath_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "a/b.txt"
                               << "a/b.txt";
        QTest::newRow("backslashes") << "a\\b.txt"
                                     << "a/b.txt";
        QTest::newRow("doubled and trailing slashes") << "a//b/"
                                                      << "a/b";
        QTest::newRow("parent step") << "a/../b"
                                     << "";
        QTest::newRow("dot step") << "./b"
                                  << "";
        QTest::newRow("dot") << "."
                             << "";
        QTest::newRow("absolute") << "/etc/passwd"
                                  << "";
        QTest::newRow("drive") << "C:/x"
                               << "";
        QTest::newRow("drive relative") << "C:x"
                                        << "";
        QTest::newRow("share") << "\\\\server\\share\\x"
                               << "";
        QTest::newRow("stream") << "a.txt:secret"
                                << "";
        QTest::newRow("device") << "sub/CON"
                                << "";
        QTest::newRow("device with extension") << "nul.txt"
                                               << "";
        // Superscript digits name ports too; the console's input and output are devices.
        QTest::newRow("port with a superscript digit") << QStringLiteral("COM\u00B9") << "";
        QTest::newRow("printer port with a superscript digit and extension")
            << QStringLiteral("bin/lpt\u00B2.dll") << "";
        QTest::newRow("superscript three, blank before the extension")
            << QStringLiteral("Com\u00B3 .txt") << "";
        QTest::newRow("console input") << "CONIN$"
                                       << "";
        QTest::newRow("console output with extension") << "conout$.log"
                                                       << "";
        QTest::newRow("not a device: two digits") << "COM10.dll"
                                                  << "COM10.dll";
        QTest::newRow("not a device: longer name") << "CONINX"
                                                   << "CONINX";
        QTest::newRow("trailing dot") << "a."
                                      << "";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("blank") << "  "
                               << "";
    }
    void safePath() {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(SafePath::relative(name), expected);
    }

    void packageReplacesFilesAndKeepsTheRest() {
        QVERIFY(makeZip(m_zip, {{"a.txt", "new a"}, {"newdir/b.txt", "b"}, {"empty/", ""}}));
        const auto before = snapshot(m_program);
        const InstallResult result = PackageInstaller::install(m_zip, m_program, quickOptions());
        QVERIFY2(result.ok, qPrintable(result.reason));
        auto expected = before;
        expected["a.txt"] = "new a";
        expected["newdir"] = "<dir>";
        expected["newdir/b.txt"] = "b";
        expected["empty"] = "<dir>";
        QCOMPARE(snapshot(m_program), expected);
        QVERIFY(noWorkFolderLeft());
    }

    void unsafeArchiveIsRefusedWhole_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<quint32>("attributes");
        QTest::newRow("parent step") << "../outside/sentinel.txt" << 0u;
        QTest::newRow("deeper parent step") << "keep/../../escape.txt" << 0u;
        QTest::newRow("absolute") << "@outside@/sentinel.txt" << 0u;
        QTest::newRow("drive") << "C:/escape.txt" << 0u;
        QTest::newRow("share") << "\\\\server\\share\\escape.txt" << 0u;
        QTest::newRow("device name") << "CON" << 0u;
        QTest::newRow("symbolic link") << "outlink2" << kSymlinkAttr;
        QTest::newRow("character device") << "tty" << kCharDeviceAttr;
        QTest::newRow("through a link of the folder") << "outlink/sentinel.txt" << 0u;
    }
    void unsafeArchiveIsRefusedWhole() {
        QFETCH(QString, name);
        QFETCH(quint32, attributes);
        name.replace(QStringLiteral("@outside@"), m_outside);
        QVERIFY(makeZip(m_zip, {{"a.txt", "new a"}, {name, "evil", attributes}}));
        const auto program = snapshot(m_program);
        const auto outside = snapshot(m_outside);
        QVERIFY(!PackageInstaller::install(m_zip, m_program, quickOptions()).ok);
        QCOMPARE(snapshot(m_program), program);
        QCOMPARE(snapshot(m_outside), outside);
        QCOMPARE(QDir(m_base->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList({"outside", "program", "update.zip"}));
    }

    void unreadableArchiveIsRefused() {
        QVERIFY(writeFile(m_zip, QByteArray("this is not a zip archive ").repeated(20)));
        const auto program = snapshot(m_program);
        QVERIFY(!PackageInstaller::install(m_zip, m_program, quickOptions()).ok);
        QCOMPARE(snapshot(m_program), program);
    }

    void deletionList_data() {
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<QStringList>("gone");
        const QStringList none;
        auto list = [](const QByteArray& elements) {
            return "<?xml version=\"1.0\"?><update>" + elements + "</update>";
        };
        QTest::newRow("file") << list("<delete>top.txt</delete>") << QStringList{"top.txt"};
        QTest::newRow("folder with its content")
            << list("<delete>keep</delete>")
            << QStringList{"keep", "keep/file.txt", "keep/sub", "keep/sub/x.txt"};
        QTest::newRow("backslashes") << list("<delete>keep\\sub\\x.txt</delete>")
                                     << QStringList{"keep/sub/x.txt"};
        QTest::newRow("entity in the text") << list("<delete>top&#46;txt</delete>") << QStringList{"top.txt"};
        QTest::newRow("link removed, not followed")
            << list("<delete>outlink</delete>") << QStringList{"outlink"};
        QTest::newRow("through a link") << list("<delete>outlink/sentinel.txt</delete>") << none;
        QTest::newRow("parent step") << list("<delete>../outside/sentinel.txt</delete>") << none;
        QTest::newRow("absolute") << list("<delete>@outside@/sentinel.txt</delete>") << none;
        QTest::newRow("drive") << list("<delete>C:/x</delete><delete>C:top.txt</delete>") << none;
        QTest::newRow("share") << list("<delete>\\\\server\\share</delete>") << none;
        QTest::newRow("the folder itself") << list("<delete>.</delete>") << none;
        QTest::newRow("back to the folder") << list("<delete>keep/..</delete>") << none;
        QTest::newRow("other letter case") << list("<Delete>top.txt</Delete>") << none;
        QTest::newRow("empty") << list("<delete></delete><delete/>") << none;
        QTest::newRow("missing") << list("<delete>nothing.txt</delete>") << none;
        QTest::newRow("stops at an XML error")
            << list("<delete>top.txt</delete><delete>keep</oops><delete>a.txt</delete>")
            << QStringList{"top.txt"};
        QTest::newRow("no list") << QByteArray() << none;
    }
    void deletionList() {
        QFETCH(QByteArray, list);
        QFETCH(QStringList, gone);
        list.replace("@outside@", m_outside.toUtf8());
        QList<ZipItem> items{{"new.txt", "new"}};
        if (!list.isEmpty())
            items << ZipItem{"update.xml", list};
        QVERIFY(makeZip(m_zip, items));
        auto expected = snapshot(m_program);
        for (const QString& path : gone)
            QVERIFY2(expected.remove(path) == 1, qPrintable(path));
        expected["new.txt"] = "new";
        const auto outside = snapshot(m_outside);

        const InstallResult result = PackageInstaller::install(m_zip, m_program, quickOptions());
        QVERIFY2(result.ok, qPrintable(result.reason));
        QCOMPARE(snapshot(m_program), expected); // the list itself is not installed
        QCOMPARE(snapshot(m_outside), outside);
        QVERIFY(noWorkFolderLeft());
    }

    void linkInTheBackupIsNotFollowed_data() {
        QTest::addColumn<bool>("replacedByAFile");
        QTest::newRow("named by the deletion list") << false;
        QTest::newRow("replaced by a package file") << true;
    }
    // A link to a folder outside (a junction on Windows) that the installation moves into its
    // backup goes with the backup as a link: what it points to stays whole.
    void linkInTheBackupIsNotFollowed() {
        QFETCH(bool, replacedByAFile);
        const QString link = m_program + "/linked";
#ifdef Q_OS_WIN
        if (!makeJunction(QFileInfo(m_outside).absoluteFilePath(), link))
            QSKIP("no junction here (Wine makes none, and renaming its stand-in moves what that points "
                  "to); the removal itself is tried in removalLeavesWhatALinkPointsTo");
#else
        QVERIFY(makeFolderLink(m_outside, link));
#endif
        QCOMPARE(readFile(link + "/sentinel.txt"), QByteArray("sentinel"));
        if (replacedByAFile)
            QVERIFY(makeZip(m_zip, {{"linked", "a file now"}}));
        else
            QVERIFY(makeZip(
                m_zip, {{"new.txt", "new"}, {"update.xml", "<update><delete>linked</delete></update>"}}));
        const auto outside = snapshot(m_outside);

        const InstallResult result = PackageInstaller::install(m_zip, m_program, quickOptions());
        QVERIFY2(result.ok, qPrintable(result.reason));
        QCOMPARE(snapshot(m_outside), outside);
        if (replacedByAFile)
            QCOMPARE(readFile(link), QByteArray("a file now"));
        else
            QVERIFY(!QFileInfo::exists(link) && !QFileInfo(link).isSymLink());
        QVERIFY(noWorkFolderLeft());
    }

    // The removal of a folder (Update's work folder, and what its helper deletes) removes a link or
    // junction in it as a link: what it points to stays whole.
    void removalLeavesWhatALinkPointsTo() {
        const QString doomed = m_program + "/keep";
        QVERIFY(makeFolderLink(m_outside, doomed + "/sub/linked"));
        QCOMPARE(readFile(doomed + "/sub/linked/sentinel.txt"), QByteArray("sentinel"));
        const auto outside = snapshot(m_outside);
        QVERIFY(FileUtil::deleteFile(doomed));
        QCOMPARE(snapshot(m_outside), outside);
#ifdef Q_OS_WIN
        // No Windows call removes Wine's stand-in for a junction: there it stays, alone.
        if (onWine()) {
            QCOMPARE(QDir(doomed).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"sub"});
            QCOMPARE(QDir(doomed + "/sub").entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                     QStringList{"linked"});
            return;
        }
#endif
        QVERIFY(!QFileInfo::exists(doomed));
    }

    void staleDeletionListIsRemovedFirst() {
        QVERIFY(writeFile(m_program + "/update.xml", "<update><delete>top.txt</delete></update>"));
        QVERIFY(makeZip(m_zip, {{"new.txt", "new"}}));
        QVERIFY(PackageInstaller::install(m_zip, m_program, quickOptions()).ok);
        QCOMPARE(readFile(m_program + "/top.txt"), QByteArray("top"));
        QVERIFY(!QFile::exists(m_program + "/update.xml"));
    }

    void failureRollsEverythingBack_data() {
        QTest::addColumn<QString>("failingMove");
        QTest::newRow("putting a new file in place") << "/new/c.txt";
        QTest::newRow("moving an old file aside") << "/program/a.txt";
        QTest::newRow("deleting a listed folder") << "/program/keep";
    }
    void failureRollsEverythingBack() {
        QFETCH(QString, failingMove);
        QVERIFY(makeZip(m_zip,
                        {{"a.txt", "new a"},
                         {"newdir/b.txt", "b"},
                         {"c.txt", "c"},
                         {"update.xml", "<update><delete>top.txt</delete><delete>keep</delete></update>"}}));
        InstallOptions options = quickOptions();
        options.move = [failingMove](const QString& from, const QString& to) {
            return !from.endsWith(failingMove) && QDir().rename(from, to);
        };
        const auto before = snapshot(m_program);
        const InstallResult result = PackageInstaller::install(m_zip, m_program, options);
        QVERIFY(!result.ok);
        QCOMPARE(snapshot(m_program), before);
        QVERIFY(noWorkFolderLeft());
        QVERIFY(result.keptBackup.isEmpty());
    }

    // A file that cannot be put back after a failure: the backup folder, which holds its only
    // copy, stays and is named; everything else is put back.
    void failedPutBackKeepsTheBackup() {
        QVERIFY(makeZip(m_zip, {{"a.txt", "new a"}, {"c.txt", "c"}}));
        InstallOptions options = quickOptions();
        options.move = [](const QString& from, const QString& to) {
            if (from.endsWith(QLatin1String("/new/c.txt")) || from.contains(QLatin1String("/old/")))
                return false;
            return QDir().rename(from, to);
        };
        const InstallResult result = PackageInstaller::install(m_zip, m_program, options);
        QVERIFY(!result.ok);
        QCOMPARE(result.notRestored, QStringList{m_program + "/a.txt"});
        QVERIFY(result.keptBackup.startsWith(m_program + "/.update-"));
        QCOMPARE(readFile(result.keptBackup + "/old/a.txt"), QByteArray("old a"));
        QVERIFY(!QFile::exists(m_program + "/a.txt"));
        QVERIFY(!QFile::exists(m_program + "/c.txt"));
        QCOMPARE(readFile(m_program + "/top.txt"), QByteArray("top"));
    }

    void lockedFileIsTriedAgain() {
        QVERIFY(makeZip(m_zip, {{"a.txt", "new a"}}));
        int refusals = 0;
        InstallOptions options = quickOptions();
        options.retryMs = 5000;
        options.retryStepMs = 5;
        const QString locked = m_program + "/a.txt";
        options.move = [&refusals, locked](const QString& from, const QString& to) {
            if (from == locked && refusals < 3) {
                ++refusals;
                return false;
            }
            return QDir().rename(from, to);
        };
        QVERIFY(PackageInstaller::install(m_zip, m_program, options).ok);
        QCOMPARE(refusals, 3);
        QCOMPARE(readFile(m_program + "/a.txt"), QByteArray("new a"));
    }
};

QTEST_GUILESS_MAIN(TestUpdateFiles)
#include "tst_updatefiles.moc"
