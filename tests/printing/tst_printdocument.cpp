// The ESC/POS documents built from receipt lines, compared byte for byte. The documents are
// caught by the in-memory spooler, which records every raw job it is given.
#include "TempProgramDir.h"
#include "platform/fake/FakeSpooler.h"
#include "ports/DeviceUtil.h"
#include "printer/PrintData.h"
#include "printer/PrinterDevice.h"
#include "printer/PrinterHelper.h"

#include <QtTest>

#include <memory>

Q_DECLARE_METATYPE(PrintData)

namespace {

const char kQueue[] = "POS-80";

QByteArray hex(const char* text) {
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

const QByteArray kSetup = hex("1B 40 1C 26 1B 40 1C 26 1B 39 00");
const QByteArray kCut = hex("1D 56 30");
// Bold off, left, normal size: the prefix of a plain free line.
const QByteArray kPlain = hex("1B 45 00 1B 61 30 1D 21 00");
// Size normal then bold off: the prefix of a plain column.
const QByteArray kColumn = hex("1D 21 00 1B 45 00");

// GBK of 一二三四五六七八九十百 (eleven two-byte characters).
QByteArray elevenChars() {
    return hex("D2BB B6FE C8FD CBC4 CEE5 C1F9 C6DF B0CB BEC5 CAAE B0D9");
}

PrintData textLine(const QString& text, const QString& value = QString()) {
    PrintData line;
    line.setText(text);
    line.setValue(value);
    return line;
}

PrintData column(const QString& text, int width, int align, bool isLn) {
    PrintData line = textLine(text);
    line.width = width;
    line.align = align;
    line.isLn = isLn;
    return line;
}

PrintData feed(int count) {
    PrintData line;
    line.type = PrintData::TypeFeed;
    line.feedPaperCount = count;
    return line;
}

QByteArray spaces(int n) {
    return QByteArray(n, ' ');
}

} // namespace

class TestPrintDocument : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void documents_data();
    void documents();
    void feeds_data();
    void feeds();
    void lineSetters();
    void copyCountBelowOneFails();
    void unknownPrinterTypePrintsNothing();
    void narrowColumnsEnd();
    void deviceLists();

private:
    QByteArray printed(const QList<PrintData>& lines, int copies, int* failures = nullptr);

    std::unique_ptr<TempProgramDir> m_programDir;
    platform::FakeSpooler* m_spooler = nullptr;
};

void TestPrintDocument::init() {
    m_programDir = std::make_unique<TempProgramDir>();
    auto spooler = std::make_unique<platform::FakeSpooler>();
    spooler->printers = {kQueue};
    m_spooler = spooler.get();
    platform::installSpooler(std::move(spooler));
}

void TestPrintDocument::cleanup() {
    platform::installSpooler(std::make_unique<platform::FakeSpooler>());
    m_spooler = nullptr;
    m_programDir.reset();
}

QByteArray TestPrintDocument::printed(const QList<PrintData>& lines, int copies, int* failures) {
    PrinterDevice device;
    device.type = PrinterDevice::TypeWindowsQueue;
    device.name = kQueue;
    int errors = 0;
    PrinterHelper::print(
        device, lines,
        [&errors](PrinterDevice::PrinterStatus status) {
            QCOMPARE(status, PrinterDevice::StatusError);
            ++errors;
        },
        copies);
    if (failures)
        *failures = errors;
    if (m_spooler->jobs.empty())
        return QByteArray();
    const std::string& data = m_spooler->jobs.back().data;
    return QByteArray(data.data(), static_cast<int>(data.size()));
}

void TestPrintDocument::documents_data() {
    QTest::addColumn<QList<PrintData>>("lines");
    QTest::addColumn<int>("copies");
    QTest::addColumn<QByteArray>("body");

    QTest::newRow("no lines: set-up then cut") << QList<PrintData>{} << 1 << QByteArray();

    QTest::newRow("empty free line is a blank line")
        << QList<PrintData>{textLine(QString())} << 1 << kPlain + "  \n";

    {
        PrintData first = textLine("A:");
        first.isLn = false;
        QTest::newRow("line without line feed shares the row")
            << QList<PrintData>{first, textLine("B")} << 1 << kPlain + "A:" + kPlain + "B\n";
    }
    {
        PrintData line = textLine(QStringLiteral("收款"), "12.00");
        line.align = PrintData::AlignCenter;
        line.font = 1;
        line.isBold = true;
        QTest::newRow("centred double-size bold Chinese")
            << QList<PrintData>{line} << 1 << hex("1B 45 01 1B 61 31 1D 21 11 CAD5 BFEE") + "12.00\n";
    }
    {
        PrintData right = textLine("R");
        right.align = PrintData::AlignRight;
        PrintData triple = textLine("T");
        triple.font = 2;
        PrintData huge = textLine("H");
        huge.font = 9;
        PrintData negative = textLine("N");
        negative.font = -1;
        QTest::newRow("right, triple size, sizes clamped")
            << QList<PrintData>{right, triple, huge, negative} << 1
            << hex("1B 45 00 1B 61 32 1D 21 00") + "R\n" + hex("1B 45 00 1B 61 30 1D 21 22") + "T\n" +
                   hex("1B 45 00 1B 61 30 1D 21 88") + "H\n" + kPlain + "N\n";
    }
    QTest::newRow("text already ending in a line feed gets no second one")
        << QList<PrintData>{textLine("end\r"), textLine("end\n")} << 1 << kPlain + "end\r" + kPlain + "end\n";
    {
        PrintData drawer;
        drawer.type = PrintData::TypeCashDrawer;
        PrintData unknown = textLine("x");
        unknown.type = 3;
        QTest::newRow("cash drawer; unknown kinds print nothing")
            << QList<PrintData>{drawer, unknown} << 1 << hex("1B 70 00 1E FF");
    }
    {
        PrintData hidden = textLine("hidden");
        hidden.isPrint = false;
        PrintData nested;
        nested.type = PrintData::TypeList;
        nested.listData = {textLine("nested")};
        PrintData list;
        list.type = PrintData::TypeList;
        list.listData = {textLine("a"), hidden, nested, textLine("b")};
        PrintData hiddenList = list;
        hiddenList.isPrint = false;
        QTest::newRow("list lines stand for their shown lines, one level deep")
            << QList<PrintData>{hidden, list, hiddenList} << 1 << kPlain + "a\n" + kPlain + "b\n";
    }
    {
        PrintData label = column(QStringLiteral("一二三四五六七八九十百"), 16, PrintData::AlignLeft, true);
        QTest::newRow("column of 16 wraps after eight characters")
            << QList<PrintData>{label} << 1
            << kColumn + elevenChars().left(16) + "\n" + kColumn + elevenChars().mid(16) + spaces(10) + "\n";
    }
    {
        PrintData label = column(QStringLiteral("一二三四五六七八九十百"), 15, PrintData::AlignRight, true);
        QTest::newRow("column of 15 never splits a character")
            << QList<PrintData>{label} << 1
            << kColumn + elevenChars().left(14) + "\n" + kColumn + spaces(7) + elevenChars().mid(14) + "\n";
    }
    {
        PrintData name = column(QStringLiteral("一二三四五六七八九十百"), 16, PrintData::AlignLeft, false);
        PrintData amount = column("12.00", 8, PrintData::AlignRight, true);
        QTest::newRow("row of two columns: continuation keeps the other column blank")
            << QList<PrintData>{name, amount} << 1
            << kColumn + elevenChars().left(16) + kColumn + "   12.00\n" + kColumn + elevenChars().mid(16) +
                   spaces(10) + kColumn + spaces(8) + "\n";
    }
    {
        PrintData wide = column("ABCDEFGHIJKL", 16, PrintData::AlignLeft, true);
        wide.font = 1;
        const QByteArray big = hex("1D 21 11 1B 45 00");
        QTest::newRow("double size column of 16 takes eight bytes a row")
            << QList<PrintData>{wide} << 1 << big + "ABCDEFGH\n" + big + "IJKL    \n";
    }
    {
        PrintData spread = column("Amount", 20, PrintData::AlignSpread, true);
        spread.setValue("12.00");
        PrintData centred = column("abc", 10, PrintData::AlignCenter, true);
        centred.isBold = true;
        QTest::newRow("spread and centred columns")
            << QList<PrintData>{spread, centred} << 1
            << kColumn + "Amount" + spaces(9) + "12.00\n" + hex("1D 21 00 1B 45 01") + "   abc    \n";
    }
    {
        PrintData negative = column("abcdef", 4, PrintData::AlignLeft, true);
        negative.font = -1;
        QTest::newRow("column with a negative size counts it as normal")
            << QList<PrintData>{negative} << 1 << kColumn + "abcd\n" + kColumn + "ef  \n";
    }
    {
        PrintData line = textLine("x");
        QTest::newRow("three copies, each with its page header")
            << QList<PrintData>{line} << 3 << kPlain + "x\n";
    }
}

void TestPrintDocument::documents() {
    QFETCH(QList<PrintData>, lines);
    QFETCH(int, copies);
    QFETCH(QByteArray, body);

    const QByteArray page = kSetup + body + kCut;
    QByteArray expected;
    if (copies == 1) {
        expected = page;
    } else {
        for (int i = 1; i <= copies; ++i)
            expected += hex("1B 45 00 1B 61 31 1D 21 00") + "------------(Page " + QByteArray::number(i) +
                        ")------------\n" + page;
    }
    int failures = 0;
    QCOMPARE(printed(lines, copies, &failures), expected);
    QCOMPARE(failures, 0);
    QCOMPARE(m_spooler->jobs.size(), std::size_t(1));
}

void TestPrintDocument::feeds_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<QByteArray>("command");

    QTest::newRow("4 units: 200 dots") << 4 << hex("1B 4A C8");
    QTest::newRow("5 units: 250 dots") << 5 << hex("1B 4A FA");
    QTest::newRow("10 units: 250 + 250") << 10 << hex("1B 4A FA 1B 4A FA");
    QTest::newRow("11 units: 250 + 250 + 50") << 11 << hex("1B 4A FA 1B 4A FA 1B 4A 32");
    QTest::newRow("0 units: nothing") << 0 << QByteArray();
    QTest::newRow("negative: nothing") << -3 << QByteArray();
    QTest::newRow("150 units capped at 5000 dots") << 150 << hex("1B 4A FA").repeated(20);
    QTest::newRow("huge count capped too") << 100000000 << hex("1B 4A FA").repeated(20);
}

void TestPrintDocument::feeds() {
    QFETCH(int, count);
    QFETCH(QByteArray, command);
    QCOMPARE(printed({feed(count)}, 1), kSetup + command + kCut);
}

void TestPrintDocument::lineSetters() {
    PrintData line;
    QCOMPARE(line.align, 0);
    QCOMPARE(line.type, 0);
    QVERIFY(line.isPrint && line.isLn && !line.isBold);
    QCOMPARE(line.width, 0);

    line.setText(QStringLiteral("收款"));
    line.setKey(QStringLiteral("key"));
    QCOMPARE(QByteArray::fromStdString(line.text), hex("CAD5 BFEE"));
    QCOMPARE(line.key, std::string("key"));

    line.checkPrint(0.0000005);
    QVERIFY(!line.isPrint);
    line.checkPrint(0.01);
    QVERIFY(line.isPrint);
    line.checkPrint(-5.0);
    QVERIFY(!line.isPrint);
    line.checkPrint(QStringLiteral("x"));
    QVERIFY(line.isPrint);
    line.checkPrint(QString());
    QVERIFY(!line.isPrint);

    // A copy is deep: changing the copy's list leaves the original alone.
    PrintData list;
    list.listData = {textLine("a")};
    PrintData copy = list;
    copy.listData[0].setText("b");
    QCOMPARE(list.listData[0].text, std::string("a"));

    PrinterDevice device;
    QCOMPARE(device.type, 0);
    QCOMPARE(device.comRate, 9600);
    QVERIFY(device.name.empty());
}

void TestPrintDocument::copyCountBelowOneFails() {
    for (int copies : {0, -1}) {
        int failures = 0;
        QCOMPARE(printed({textLine("x")}, copies, &failures), QByteArray());
        QCOMPARE(failures, 1);
    }
    QVERIFY(m_spooler->jobs.empty());
    // Without a callback the failure is silent.
    PrinterDevice device;
    device.type = PrinterDevice::TypeWindowsQueue;
    device.name = kQueue;
    PrinterHelper::print(device, {textLine("x")}, nullptr, 0);
    QVERIFY(m_spooler->jobs.empty());
}

void TestPrintDocument::unknownPrinterTypePrintsNothing() {
    for (int type : {0, 5, -1}) {
        PrinterDevice device;
        device.type = type;
        device.name = kQueue;
        int calls = 0;
        PrinterHelper::print(
            device, {textLine("x")}, [&calls](PrinterDevice::PrinterStatus) { ++calls; }, 1);
        QCOMPARE(calls, 0);
    }
    QVERIFY(m_spooler->jobs.empty());
}

void TestPrintDocument::narrowColumnsEnd() {
    // Columns narrower than a character still print every character, one a row.
    PrintData one = column(QStringLiteral("收款"), 1, PrintData::AlignLeft, true);
    QCOMPARE(printed({one}, 1), kSetup + kColumn + hex("CAD5") + "\n" + kColumn + hex("BFEE") + "\n" + kCut);

    PrintData tripled = column("abc", 2, PrintData::AlignLeft, true);
    tripled.font = 2;
    const QByteArray big = hex("1D 21 22 1B 45 00");
    QCOMPARE(printed({tripled}, 1), kSetup + big + "a\n" + big + "b\n" + big + "c\n" + kCut);

    // A long text in a one-column cell: one row per character.
    PrintData longText = column(QString(3000, QLatin1Char('x')), 1, PrintData::AlignLeft, true);
    const QByteArray document = printed({longText}, 1);
    QCOMPARE(document.count('\n'), 3000);
}

void TestPrintDocument::deviceLists() {
    QCOMPARE(DeviceUtil::getLptList(), QStringList({"LPT1", "LPT2", "LPT3", "LPT4", "LPT5", "LPT6"}));
    QCOMPARE(DeviceUtil::getSerialRateList(),
             QStringList({"2400", "4800", "9600", "14400", "19200", "38400", "57600", "115200"}));
    m_spooler->printers = {"Kitchen", "前台打印机"};
    QCOMPARE(DeviceUtil::getUsbList(), QStringList({"Kitchen", QStringLiteral("前台打印机")}));
    m_spooler->printers.clear();
    QVERIFY(DeviceUtil::getUsbList().isEmpty());
}

QTEST_GUILESS_MAIN(TestPrintDocument)
#include "tst_printdocument.moc"
