#include "display/DisplayChunkAssembler.h"
#include "display/DisplayHelper.h"
#include "display/DisplaySerialPort.h"

#include <QtTest>

namespace {

struct Report {
    int lamp;
    QString amount;
    bool operator==(const Report& other) const { return lamp == other.lamp && amount == other.amount; }
};

// A chunk of display traffic arriving at a moment (milliseconds of the parser's clock).
struct Chunk {
    qint64 at;
    QString hex;
};

QString describe(const QList<Report>& reports) {
    QStringList parts;
    for (const Report& r : reports)
        parts << QStringLiteral("(%1,%2)").arg(r.lamp).arg(r.amount);
    return parts.join(QLatin1Char(' '));
}

// Runs chunks through a parser; returns the reports and the value returned for the last chunk.
QList<Report> parse(const QList<Chunk>& chunks, QString* lastResult = nullptr) {
    DisplayHelper helper;
    qint64 now = 0;
    helper.setClock([&now] { return now; });
    QList<Report> reports;
    helper.amountCallback = [&reports](DisplayHelper::DisplayType type, QString amount, QString port) {
        QCOMPARE(port, QStringLiteral("COM3"));
        reports.append({int(type), amount});
    };
    for (const Chunk& chunk : chunks) {
        now = chunk.at;
        const QString result = helper.RequestAmount(chunk.hex, QStringLiteral("COM3"));
        if (lastResult)
            *lastResult = result;
    }
    return reports;
}

} // namespace

Q_DECLARE_METATYPE(QList<Chunk>)
Q_DECLARE_METATYPE(QList<Report>)

class TestDisplayParser : public QObject {
    Q_OBJECT
private slots:
    void commands_data();
    void commands();
    void disturbDataIsRemoved();
    void hexText();
    void streamSplitAnywhereGivesTheSameAmounts_data();
    void streamSplitAnywhereGivesTheSameAmounts();
    void piecesFarApartAreSeparateChunks();
};

void TestDisplayParser::commands_data() {
    QTest::addColumn<QList<Chunk>>("chunks");
    QTest::addColumn<QList<Report>>("expected");
    QTest::addColumn<QString>("lastResult");

    const qint64 t0 = 10000;
    QTest::newRow("total lamp then digit line")
        << QList<Chunk>{{t0, "1B 73 32"}, {t0 + 10, "1B 51 41 31 32 2E 35 30 0D"}}
        << QList<Report>{{1, "12.50"}} << "12.50";
    QTest::newRow("bare command, digits in next chunk")
        << QList<Chunk>{{t0, "1B 73 32"}, {t0 + 10, "1B 51 41"}, {t0 + 20, "31 32 2E 35 30 0D"}}
        << QList<Report>{{1, "12.50"}} << "12.50";
    QTest::newRow("bare command with trailing space")
        << QList<Chunk>{{t0, "1B 51 41 "}, {t0 + 500, "33 0D"}} << QList<Report>{{0, "3.00"}} << "3.00";
    QTest::newRow("bare command alone") << QList<Chunk>{{t0, "1B 51 41"}} << QList<Report>{} << "";
    QTest::newRow("clear then bare command, digits in next chunk")
        << QList<Chunk>{{t0, "0C 1B 51 41"}, {t0 + 20, "31 32 2E 35 30 0D"}}
        << QList<Report>{{5, "0.00"}, {0, "12.50"}} << "12.50";
    QTest::newRow("lamp then bare command with a space, digits in next chunk")
        << QList<Chunk>{{t0, "1B 73 32 1B 51 42 "}, {t0 + 20, "37 0D"}} << QList<Report>{{1, "7.00"}}
        << "7.00";
    QTest::newRow("a line, then a bare command: its digits follow")
        << QList<Chunk>{{t0, "1B 51 41 31 0D 1B 51 41"}, {t0 + 20, "32 0D"}} << QList<Report>{{0, "2.00"}}
        << "2.00";
    QTest::newRow("digits after 1001 ms are ignored")
        << QList<Chunk>{{t0, "1B 51 41"}, {t0 + 1001, "31 32 0D"}} << QList<Report>{} << "";
    QTest::newRow("digits after exactly 1000 ms still count")
        << QList<Chunk>{{t0, "1B 51 41"}, {t0 + 1000, "31 32 0D"}} << QList<Report>{{0, "12.00"}} << "12.00";
    QTest::newRow("gap resets the lamp") << QList<Chunk>{{t0, "1B 73 32"}, {t0 + 1500, "1B 51 41 35 0D"}}
                                         << QList<Report>{{0, "5.00"}} << "5.00";
    QTest::newRow("clear") << QList<Chunk>{{t0, "0C"}} << QList<Report>{{5, "0.00"}} << "";
    QTest::newRow("clear then digit line in one chunk, lamp from the same chunk")
        << QList<Chunk>{{t0, "0C 1B 73 33 1B 51 41 39 2E 39 0D"}} << QList<Report>{{5, "0.00"}, {2, "9.90"}}
        << "9.90";
    QTest::newRow("clear resets an earlier lamp")
        << QList<Chunk>{{t0, "1B 73 32"}, {t0 + 10, "0C 1B 51 41 31 0D"}}
        << QList<Report>{{5, "0.00"}, {0, "1.00"}} << "1.00";
    // Clears and digit lines count in the order they came.
    QTest::newRow("digit line then clear in one chunk")
        << QList<Chunk>{{t0, "1B 51 41 31 32 2E 35 30 0D 0C"}} << QList<Report>{{0, "12.50"}, {5, "0.00"}}
        << "12.50";
    QTest::newRow("digit line without line end then clear")
        << QList<Chunk>{{t0, "1B 51 41 31 32 2E 35 30 0C"}} << QList<Report>{{0, "12.50"}, {5, "0.00"}}
        << "12.50";
    QTest::newRow("lamp, digit line, clear in one chunk")
        << QList<Chunk>{{t0, "1B 73 32 1B 51 41 31 32 2E 35 30 0C"}}
        << QList<Report>{{1, "12.50"}, {5, "0.00"}} << "12.50";
    QTest::newRow("clear, digit line, clear, digit line")
        << QList<Chunk>{{t0, "0C 1B 51 41 37 0D 0C 1B 51 41 38 0D"}}
        << QList<Report>{{5, "0.00"}, {0, "7.00"}, {5, "0.00"}, {0, "8.00"}} << "8.00";
    QTest::newRow("a clear ends the lamp of an earlier chunk after its line")
        << QList<Chunk>{{t0, "1B 73 32"}, {t0 + 10, "1B 51 41 31 0C"}, {t0 + 20, "1B 51 41 32 0D"}}
        << QList<Report>{{1, "1.00"}, {5, "0.00"}, {0, "2.00"}} << "2.00";
    QTest::newRow("a clear keeps the lamp of its own chunk")
        << QList<Chunk>{{t0, "1B 73 33 0C"}, {t0 + 10, "1B 51 41 35 0D"}}
        << QList<Report>{{5, "0.00"}, {2, "5.00"}} << "5.00";
    QTest::newRow("lamp order: the later test wins")
        << QList<Chunk>{{t0, "1B 73 31 1B 73 32 1B 51 42 37 0D"}} << QList<Report>{{1, "7.00"}} << "7.00";
    QTest::newRow("price lamp") << QList<Chunk>{{t0, "1B 73 31 1B 51 41 32 2E 35 0D"}}
                                << QList<Report>{{3, "2.50"}} << "2.50";
    QTest::newRow("lamp 4") << QList<Chunk>{{t0, "1B 73 34 1B 51 41 34 0D"}} << QList<Report>{{4, "4.00"}}
                            << "4.00";
    QTest::newRow("two digit lines: the last counts")
        << QList<Chunk>{{t0, "1B 51 41 31 0D 1B 51 41 32 33 0D"}} << QList<Report>{{0, "23.00"}} << "23.00";
    QTest::newRow("marker A preferred over B")
        << QList<Chunk>{{t0, "1B 51 41 31 0D 1B 51 42 32 0D"}} << QList<Report>{{0, "1.00"}} << "1";
    QTest::newRow("12.5 with CR") << QList<Chunk>{{t0, "1B 51 41 31 32 2E 35 0D"}}
                                  << QList<Report>{{0, "12.50"}} << "12.50";
    QTest::newRow("numeric leading part")
        << QList<Chunk>{{t0, "1B 51 41 31 32 41"}} << QList<Report>{{0, "12.00"}} << "12";
    QTest::newRow("no numeric part") << QList<Chunk>{{t0, "1B 51 41 41 31"}} << QList<Report>{} << "";
    QTest::newRow("garbage without commands") << QList<Chunk>{{t0, "41 42 43 44"}} << QList<Report>{} << "";
    QTest::newRow("lamp set: the whole chunk is the digit text")
        << QList<Chunk>{{t0, "1B 73 32"}, {t0 + 5, "33 2E 30 30 0D"}} << QList<Report>{{1, "3.00"}} << "3.00";
    QTest::newRow("empty chunk") << QList<Chunk>{{t0, ""}} << QList<Report>{} << "";

    QString overlong = "1B 51 41";
    for (int i = 0; i < 400; ++i)
        overlong += " 39";
    QTest::newRow("largest amount") << QList<Chunk>{{t0, "1B 51 41 39 39 39 39 39 39 39 39 39 39 39 39 0D"}}
                                    << QList<Report>{{0, "999999999999.00"}} << "999999999999.00";
    QTest::newRow("overlong digit line is no amount")
        << QList<Chunk>{{t0, overlong + " 0D"}} << QList<Report>{} << "";
}

void TestDisplayParser::commands() {
    QFETCH(QList<Chunk>, chunks);
    QFETCH(QList<Report>, expected);
    QFETCH(QString, lastResult);
    QString result;
    const QList<Report> reports = parse(chunks, &result);
    QVERIFY2(reports == expected, qPrintable(describe(reports) + " != " + describe(expected)));
    QCOMPARE(result, lastResult);
}

void TestDisplayParser::disturbDataIsRemoved() {
    DisplayHelper helper;
    QList<Report> reports;
    helper.amountCallback = [&reports](DisplayHelper::DisplayType type, QString amount, QString) {
        reports.append({int(type), amount});
    };
    helper.setDisturbData("1B 40 ");
    QCOMPARE(helper.RequestAmount("1B 40 1B 51 41 38 0D", "COM1"), QString("8.00"));
    QVERIFY(reports == (QList<Report>{{0, "8.00"}}));
}

void TestDisplayParser::hexText() {
    QCOMPARE(DisplaySerialPort::toHexText(QByteArray("\x1b\x51\x41\x31\x0d")), QString("1B 51 41 31 0D"));
    QCOMPARE(DisplaySerialPort::toHexText(QByteArray()), QString());
    QCOMPARE(DisplaySerialPort::toHexText(QByteArray("\xff", 1)), QString("FF"));
}

void TestDisplayParser::streamSplitAnywhereGivesTheSameAmounts_data() {
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<QList<Report>>("expected");
    QTest::newRow("lamp and line") << QByteArray("\x1bs2\x1bQA12.50\r") << QList<Report>{{1, "12.50"}};
    QTest::newRow("clear, lamp and line")
        << QByteArray("\x0c\x1bs1\x1bQB3.20\r") << QList<Report>{{5, "0.00"}, {3, "3.20"}};
    QTest::newRow("line then clear") << QByteArray("\x1bQA12.50\r\x0c")
                                     << QList<Report>{{0, "12.50"}, {5, "0.00"}};
    QTest::newRow("line without line end, then clear")
        << QByteArray("\x1bQA12.50\x0c") << QList<Report>{{0, "12.50"}, {5, "0.00"}};
    QTest::newRow("clear then line") << QByteArray("\x0c\x1bQA12.50\r")
                                     << QList<Report>{{5, "0.00"}, {0, "12.50"}};
    QTest::newRow("lamp, line, clear")
        << QByteArray("\x1bs2\x1bQA12.50\x0c") << QList<Report>{{1, "12.50"}, {5, "0.00"}};
    QTest::newRow("two writes") << QByteArray("\x1bs1\x1bQA2.00\r\x1bs2\x1bQA10.00\r")
                                << QList<Report>{{3, "2.00"}, {1, "10.00"}};
}

void TestDisplayParser::streamSplitAnywhereGivesTheSameAmounts() {
    QFETCH(QByteArray, stream);
    QFETCH(QList<Report>, expected);
    // The serial driver may deliver a write in pieces: cut it at every position (and in single
    // bytes); the pieces of a write arrive back to back, so the assembler joins them.
    QList<QList<QByteArray>> splits;
    for (int cut = 1; cut < stream.size(); ++cut)
        splits.append({stream.left(cut), stream.mid(cut)});
    QList<QByteArray> bytes;
    for (char c : stream)
        bytes.append(QByteArray(1, c));
    splits.append(bytes);

    for (const QList<QByteArray>& pieces : splits) {
        DisplayHelper helper;
        QList<Report> reports;
        helper.amountCallback = [&reports](DisplayHelper::DisplayType type, QString amount, QString) {
            reports.append({int(type), amount});
        };
        DisplayChunkAssembler assembler;
        assembler.setChunkFunction([&helper](const QByteArray& chunk) {
            helper.RequestAmount(DisplaySerialPort::toHexText(chunk), "COM2");
        });
        for (const QByteArray& piece : pieces)
            assembler.append(piece);
        assembler.flush();
        QVERIFY2(reports == expected,
                 qPrintable(QString::number(pieces.size()) + " pieces: " + describe(reports)));
    }
}

void TestDisplayParser::piecesFarApartAreSeparateChunks() {
    DisplayChunkAssembler assembler;
    assembler.setQuietInterval(5);
    QList<QByteArray> chunks;
    assembler.setChunkFunction([&chunks](const QByteArray& chunk) { chunks.append(chunk); });
    assembler.append("\x1bs2");
    QTRY_COMPARE(chunks.size(), 1);
    assembler.append("\x1bQA1");
    assembler.append("2\r"); // a line end hands the chunk on at once
    QCOMPARE(chunks, (QList<QByteArray>{"\x1bs2", "\x1bQA12\r"}));
    assembler.append("\x1bs1");
    assembler.clear();
    QTest::qWait(20);
    QCOMPARE(chunks.size(), 2);
}

QTEST_GUILESS_MAIN(TestDisplayParser)
#include "tst_displayparser.moc"
