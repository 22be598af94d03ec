// Deleting files, clearing old log files, and zip round trips, in a temporary program folder.
#include "FileUtil.h"
#include "TempProgramDir.h"
#include "ZipFixture.h"
#include "ZipUtil.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QtTest>

namespace {

bool writeFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Sets the file's last change to the given number of calendar days before today, at noon.
bool ageFile(const QString& path, int days) {
    QFile file(path);
    const QDateTime when(QDate::currentDate().addDays(-days), QTime(12, 0));
    return file.open(QIODevice::ReadWrite) && file.setFileTime(when, QFileDevice::FileModificationTime);
}

using zipfixture::makeZip;
using zipfixture::snapshot;
using zipfixture::ZipItem;

// A Unix file mode as a zip item's external attributes carry it.
constexpr quint32 mode(quint32 unixMode) {
    return unixMode << 16;
}

// Overwrites bytes of a file at offset.
bool patch(const QString& path, qint64 offset, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::ReadWrite) && file.seek(offset) && file.write(bytes) == bytes.size();
}

// Where the n-th (0 = the first) record with the signature starts in the archive, or -1.
qint64 recordOffset(const QString& path, const QByteArray& signature, int n) {
    const QByteArray bytes = readFile(path);
    qint64 at = -1;
    for (int i = 0; i <= n; ++i) {
        at = bytes.indexOf(signature, int(at + 1));
        if (at < 0)
            return -1;
    }
    return at;
}

// QFile::link makes a shortcut (.lnk) on Windows, an ordinary file to everything else: the cases
// about symbolic links in the folder run where links are links.
#ifdef Q_OS_WIN
#define SKIP_WITHOUT_LINKS() QSKIP("QFile::link makes a shortcut file on Windows, not a symbolic link")
#else
#define SKIP_WITHOUT_LINKS() (void)0
#endif

const QByteArray kCentralRecord("PK\x01\x02", 4);
const QByteArray kEndRecord("PK\x05\x06", 4);

} // namespace

class TestFileUtil : public QObject {
    Q_OBJECT
private slots:
    void init() { m_dir.reset(new TempProgramDir); }
    void cleanup() { m_dir.reset(); }

    void deleteFile();
    void deleteFileOfLinkKeepsTarget();
    void deleteOldFiles();
    void deleteOldFilesKeepsLinkedFolders();
    void deleteOldFilesIgnoresMissingFolder();

    void zipRoundTrip();
    void unZipIntoProgramFolderOverwrites();
    void unZipRefusesHostileArchive_data();
    void unZipRefusesHostileArchive();
    void unZipOfEmptyArchive();
    void unZipIsAllOrNothing_data();
    void unZipIsAllOrNothing();
    void unZipFollowsLinksThatStayInside();
    void compressFailures();

private:
    std::unique_ptr<TempProgramDir> m_dir;
};

void TestFileUtil::deleteFile() {
    QVERIFY(!FileUtil::deleteFile(QString()));
    QVERIFY(!FileUtil::deleteFile(m_dir->filePath("missing.txt")));

    const QString file = m_dir->filePath("a.txt");
    QVERIFY(writeFile(file, "x"));
    QVERIFY(FileUtil::deleteFile(file));
    QVERIFY(!QFile::exists(file));

    const QString folder = m_dir->filePath("Log");
    QVERIFY(writeFile(folder + "/Dmp/Dump_2026-01-01-00-00-00.dmp", "dump"));
    QVERIFY(writeFile(folder + "/.hidden", "h"));
    QVERIFY(FileUtil::deleteFile(folder));
    QVERIFY(!QFileInfo::exists(folder));
}

void TestFileUtil::deleteFileOfLinkKeepsTarget() {
    SKIP_WITHOUT_LINKS();
    const QString outside = m_dir->filePath("outside");
    QVERIFY(writeFile(outside + "/keep.txt", "keep"));
    const QString link = m_dir->filePath("link");
    QVERIFY(QFile::link(outside, link));
    QVERIFY(FileUtil::deleteFile(link));
    QVERIFY(!QFileInfo(link).isSymLink());
    QCOMPARE(readFile(outside + "/keep.txt"), QByteArray("keep"));
}

void TestFileUtil::deleteOldFiles() {
    const QString log = m_dir->filePath("Log");
    const QString today = log + "/2026-06-10.log";
    const QString seven = log + "/seven.log";
    const QString eight = log + "/eight.log";
    const QString oldHidden = log + "/.old";
    const QString oldDump = log + "/Dmp/Dump_old.dmp";
    const QString newDump = log + "/Dmp/Dump_new.dmp";
    for (const QString& path : {today, seven, eight, oldHidden, oldDump, newDump})
        QVERIFY(writeFile(path, "line\r\n"));
    QVERIFY(ageFile(seven, 7));
    QVERIFY(ageFile(eight, 8));
    QVERIFY(ageFile(oldHidden, 30));
    QVERIFY(ageFile(oldDump, 9));

    FileUtil::deleteFileBefore1Week(log + "/");

    QVERIFY(QFile::exists(today));
    QVERIFY(QFile::exists(seven));
    QVERIFY(!QFile::exists(eight));
    QVERIFY(!QFile::exists(oldHidden));
    QVERIFY(!QFile::exists(oldDump));
    QVERIFY(QFile::exists(newDump));
    QVERIFY(QFileInfo(log + "/Dmp").isDir());

    // A folder left empty stays.
    QVERIFY(FileUtil::deleteFile(newDump));
    QVERIFY(ageFile(today, 10));
    QVERIFY(ageFile(seven, 10));
    FileUtil::deleteFileBefore1Week(log);
    QVERIFY(QFileInfo(log + "/Dmp").isDir());
    QVERIFY(QDir(log).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// An old file outside, reached through a link inside: links are not followed.
void TestFileUtil::deleteOldFilesKeepsLinkedFolders() {
    SKIP_WITHOUT_LINKS();
    const QString log = m_dir->filePath("Log");
    QVERIFY(writeFile(log + "/eight.log", "line\r\n"));
    QVERIFY(ageFile(log + "/eight.log", 8));
    const QString outside = m_dir->filePath("keep/old.txt");
    QVERIFY(writeFile(outside, "keep"));
    QVERIFY(ageFile(outside, 20));
    QVERIFY(QFile::link(m_dir->filePath("keep"), log + "/linked"));

    FileUtil::deleteFileBefore1Week(log);

    QVERIFY(!QFile::exists(log + "/eight.log"));
    QVERIFY(QFile::exists(outside));
}

void TestFileUtil::deleteOldFilesIgnoresMissingFolder() {
    FileUtil::deleteFileBefore1Week(m_dir->filePath("nothing"));
    FileUtil::deleteFileBefore1Week(QString());
    QVERIFY(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

void TestFileUtil::zipRoundTrip() {
    const QString log = m_dir->filePath("Log");
    QVERIFY(writeFile(log + "/2026-06-10.log", "2026-06-10 10:00:00,000 [Info] 启动程序\r\n"));
    QVERIFY(writeFile(log + "/Dmp/Dump_2026-06-10-10-00-00.dmp", QByteArray(100000, '\x5a')));
    QVERIFY(writeFile(log + "/config.ini", "[SettingSystem]\nisAutoStart=true\n"));
    const QString zipFile = m_dir->filePath("log.zip");
    QVERIFY(ZipUtil::compress(log, zipFile));

    const QString target = m_dir->filePath("out");
    QVERIFY(ZipUtil::unZip(zipFile, target));
    QCOMPARE(readFile(target + "/2026-06-10.log"), readFile(log + "/2026-06-10.log"));
    QCOMPARE(readFile(target + "/Dmp/Dump_2026-06-10-10-00-00.dmp"), QByteArray(100000, '\x5a'));
    QCOMPARE(readFile(target + "/config.ini"), readFile(log + "/config.ini"));
}

void TestFileUtil::unZipIntoProgramFolderOverwrites() {
    QVERIFY(writeFile(m_dir->filePath("PeltoDesk"), "old program"));
    QVERIFY(writeFile(m_dir->filePath("keep.txt"), "untouched"));
    const QString package = m_dir->filePath("download/update.zip");
    QDir().mkpath(m_dir->filePath("download"));
    QVERIFY(makeZip(package, {{"PeltoDesk", "new program", mode(0100755)},
                              {"audio/", QByteArray(), mode(040755)},
                              {"audio/收款.wav", "RIFF", mode(0100644)},
                              {"notes..v2.txt", "dots in a name are fine", 0}}));
    QVERIFY(ZipUtil::unZip(package));
    QCOMPARE(readFile(m_dir->filePath("PeltoDesk")), QByteArray("new program"));
#ifndef Q_OS_WIN // Windows knows a program by its name (.exe), not by a mode
    QVERIFY(QFileInfo(m_dir->filePath("PeltoDesk")).isExecutable());
#endif
    QCOMPARE(readFile(m_dir->filePath("audio/收款.wav")), QByteArray("RIFF"));
    QCOMPARE(readFile(m_dir->filePath("notes..v2.txt")), QByteArray("dots in a name are fine"));
    QCOMPARE(readFile(m_dir->filePath("keep.txt")), QByteArray("untouched"));
}

void TestFileUtil::unZipRefusesHostileArchive_data() {
    QTest::addColumn<QString>("hostileName");
    QTest::addColumn<quint32>("unixMode");
    QTest::newRow("parent step") << QStringLiteral("../escaped.txt") << quint32(0100644);
    QTest::newRow("parent step inside") << QStringLiteral("audio/../../escaped.txt") << quint32(0100644);
    QTest::newRow("windows parent step") << QStringLiteral("audio\\..\\..\\escaped.txt") << quint32(0100644);
    QTest::newRow("absolute path") << QStringLiteral("/tmp/escaped.txt") << quint32(0100644);
    QTest::newRow("drive letter") << QStringLiteral("C:/escaped.txt") << quint32(0100644);
    QTest::newRow("symbolic link") << QStringLiteral("link") << quint32(0120777);
}

void TestFileUtil::unZipRefusesHostileArchive() {
    QFETCH(QString, hostileName);
    QFETCH(quint32, unixMode);
    const QString package = m_dir->filePath("hostile.zip");
    // A harmless entry first: nothing at all may be written when any entry is refused.
    QVERIFY(
        makeZip(package, {{"first.txt", "first", 0100644u << 16}, {hostileName, "/etc", unixMode << 16}}));
    const QString target = m_dir->filePath("app/bin");
    QVERIFY(!ZipUtil::unZip(package, target));
    QVERIFY(!QFileInfo::exists(target + "/first.txt"));
    QVERIFY(!QFileInfo::exists(m_dir->filePath("app/escaped.txt")));
    QVERIFY(!QFileInfo::exists(m_dir->filePath("escaped.txt")));
    QVERIFY(!QFileInfo(target + "/link").isSymLink());
}

void TestFileUtil::unZipIsAllOrNothing_data() {
    QTest::addColumn<QString>("fault");
    QTest::newRow("corrupt later entry") << "corrupt";
    QTest::newRow("link inside the target pointing outside") << "link";
    QTest::newRow("entry clashing with an existing folder") << "folder clash";
    QTest::newRow("entry below an existing file") << "file clash";
    QTest::newRow("same entry twice") << "twice";
    QTest::newRow("huge claimed name and extra fields") << "huge fields";
    QTest::newRow("more entries claimed than the directory holds") << "entry count";
    QTest::newRow("moving into place fails half way") << "move fails";
}

// A package that cannot be unpacked whole leaves the program folder exactly as it was, writes
// nothing outside it and leaves nothing behind.
void TestFileUtil::unZipIsAllOrNothing() {
    QFETCH(QString, fault);
    if (fault == "link")
        SKIP_WITHOUT_LINKS();
    const QString target = m_dir->filePath("app");
    const QString outside = m_dir->filePath("outside");
    QVERIFY(writeFile(target + "/PeltoDesk", "old program"));
    QVERIFY(writeFile(target + "/config.ini", "[SettingSystem]\n"));
    QVERIFY(writeFile(target + "/audio/收款.wav", "RIFF old"));
    QVERIFY(writeFile(outside + "/keep.txt", "keep"));
#ifndef Q_OS_WIN
    QVERIFY(QFile::link(outside, target + "/sub"));
#endif

    QList<ZipItem> entries{{"PeltoDesk", "new program", mode(0100755)},
                           {"config.ini", "SECOND-ENTRY-DATA replaced settings", mode(0100644)},
                           {"template/1.png", "png", mode(0100644)}};
    if (fault == "link")
        entries << ZipItem{"sub/planted.txt", "planted", mode(0100644)};
    else if (fault == "folder clash")
        entries << ZipItem{"audio", "a file where a folder is", mode(0100644)};
    else if (fault == "file clash")
        entries << ZipItem{"config.ini/x.txt", "below a file", mode(0100644)};
    else if (fault == "twice")
        entries << ZipItem{"template/1.png", "png again", mode(0100644)};
    const QString package = m_dir->filePath("update.zip");
    QVERIFY(makeZip(package, entries, true));

    if (fault == "corrupt") {
        const qint64 data = readFile(package).indexOf("SECOND-ENTRY-DATA");
        QVERIFY(data > 0);
        QVERIFY(patch(package, data, "X"));
    } else if (fault == "huge fields") {
        const qint64 central = recordOffset(package, kCentralRecord, 1);
        QVERIFY(central > 0);
        QVERIFY(patch(package, central + 28, QByteArray("\xff\xff\xff\xff", 4)));
    } else if (fault == "entry count") {
        const qint64 end = recordOffset(package, kEndRecord, 0);
        QVERIFY(end > 0);
        QVERIFY(patch(package, end + 8, QByteArray("\xff\xfe\xff\xfe", 4)));
    } else if (fault == "move fails") {
        ZipUtil::setFailingMoveForTesting(3);
    }

    const QMap<QString, QByteArray> before = snapshot(m_dir->path());
    QElapsedTimer timer;
    timer.start();
    const bool unpacked = ZipUtil::unZip(package, target);
    const qint64 elapsed = timer.elapsed();
    ZipUtil::setFailingMoveForTesting(0);
    QVERIFY(!unpacked);
    QVERIFY2(elapsed < 1000, qPrintable(QString::number(elapsed)));
    QCOMPARE(snapshot(m_dir->path()), before);
}

void TestFileUtil::unZipFollowsLinksThatStayInside() {
    SKIP_WITHOUT_LINKS();
    const QString target = m_dir->filePath("app");
    QVERIFY(writeFile(target + "/lib.real/old.so", "old"));
    QVERIFY(QFile::link(target + "/lib.real", target + "/lib"));
    const QString package = m_dir->filePath("update.zip");
    QVERIFY(
        makeZip(package, {{"lib/new.so", "new", mode(0100644)}, {"lib/old.so", "replaced", mode(0100644)}}));
    QVERIFY(ZipUtil::unZip(package, target));
    QCOMPARE(readFile(target + "/lib.real/new.so"), QByteArray("new"));
    QCOMPARE(readFile(target + "/lib.real/old.so"), QByteArray("replaced"));
    QVERIFY(QFileInfo(target + "/lib").isSymLink());
    // Nothing of the unpacking is left beside the folder or in it.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             (QStringList{"app", "update.zip"}));
    QCOMPARE(QDir(target).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             (QStringList{"lib", "lib.real"}));
}

void TestFileUtil::unZipOfEmptyArchive() {
    const QString empty = m_dir->filePath("empty.zip");
    QVERIFY(makeZip(empty, {}));
    QVERIFY(!ZipUtil::unZip(empty, m_dir->filePath("out")));
    QVERIFY(writeFile(m_dir->filePath("zero.zip"), QByteArray()));
    QVERIFY(!ZipUtil::unZip(m_dir->filePath("zero.zip")));
    QVERIFY(writeFile(m_dir->filePath("text.zip"), "not an archive"));
    QVERIFY(!ZipUtil::unZip(m_dir->filePath("text.zip")));
    QVERIFY(!ZipUtil::unZip(m_dir->filePath("missing.zip")));
}

void TestFileUtil::compressFailures() {
    QVERIFY(!ZipUtil::compress(m_dir->filePath("missing"), m_dir->filePath("a.zip")));
    QVERIFY(!QFile::exists(m_dir->filePath("a.zip")));
    QVERIFY(!ZipUtil::compress(QString(), m_dir->filePath("a.zip")));
    QVERIFY(writeFile(m_dir->filePath("Log/x.log"), "x"));
    QVERIFY(!ZipUtil::compress(m_dir->filePath("Log"), QString()));
    // The archive's own folder is made when missing.
    QVERIFY(ZipUtil::compress(m_dir->filePath("Log"), m_dir->filePath("upload/log.zip")));
}

QTEST_GUILESS_MAIN(TestFileUtil)
#include "tst_fileutil.moc"
