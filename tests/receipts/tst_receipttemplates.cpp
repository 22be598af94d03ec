// The six receipt templates against their tables, the merge of saved edits, the conversions and
// the section title.
#include "model/JsonBinding.h"
#include "printing/PrintTemplateManage.h"
#include "printing/PrinterLogic.h"

#include "StringUtil.h"

#include <QFile>
#include <QTextCodec>
#include <QtTest>

#include <functional>
#include <memory>

using Lines = PrintTemplateManage::Lines;
using TemplateBuilder = Lines (*)();
Q_DECLARE_METATYPE(TemplateBuilder)

namespace {

// Deletes whatever lines are still alive when a case ends.
struct LineGuard {
    Lines lines;
    ~LineGuard() {
        for (const QPointer<QPrintData>& line : lines)
            delete line.data();
    }
};

QString gbk(const std::string& bytes) {
    return QTextCodec::codecForName("GBK")->toUnicode(bytes.data(), static_cast<int>(bytes.size()));
}

QStringList goldenRows(const QString& name) {
    QFile file(QStringLiteral(PELTO_RECEIPT_GOLDEN "/%1.txt").arg(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList rows;
    for (const QString& row : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        if (!row.isEmpty() && !row.startsWith(QLatin1Char('#')))
            rows << row;
    }
    return rows;
}

QPrintData* savedLine(QObject* owner, const QString& key) {
    auto* line = new QPrintData(owner);
    line->setKey(key);
    return line;
}

} // namespace

class TestReceiptTemplates : public QObject {
    Q_OBJECT
private slots:
    void templatesMatchTheirTables_data();
    void templatesMatchTheirTables();
    void mergeTakesFiveFieldsOfKnownKeys();
    void conversionDeletesLinesOnce();
    void sortedListAndListLines();
    void dashTitle_data();
    void dashTitle();
};

void TestReceiptTemplates::templatesMatchTheirTables_data() {
    QTest::addColumn<QString>("golden");
    QTest::addColumn<TemplateBuilder>("builder");
    QTest::newRow("checkout") << "checkout" << TemplateBuilder(&PrintTemplateManage::checkoutTemplate);
    QTest::newRow("handover") << "handover" << TemplateBuilder(&PrintTemplateManage::handoverTemplate);
    QTest::newRow("refund") << "refund" << TemplateBuilder(&PrintTemplateManage::refundTemplate);
    QTest::newRow("settle") << "settle" << TemplateBuilder(&PrintTemplateManage::settleTemplate);
    QTest::newRow("test") << "test" << TemplateBuilder(&PrintTemplateManage::testTemplate);
    QTest::newRow("verify") << "verify" << TemplateBuilder(&PrintTemplateManage::verifyTemplate);
}

void TestReceiptTemplates::templatesMatchTheirTables() {
    QFETCH(QString, golden);
    QFETCH(TemplateBuilder, builder);
    const QStringList rows = goldenRows(golden);
    QVERIFY(!rows.isEmpty());
    LineGuard built{builder()};
    QCOMPARE(built.lines.size(), rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        const QStringList f = rows[i].split(QLatin1Char('|'));
        const QPrintData* line = built.lines[i];
        const QString where = golden + QLatin1Char(':') + f[1];
        QVERIFY2(line && !line->parent(), qPrintable(where));
        QCOMPARE(line->sort(), f[0].toInt());
        QCOMPARE(line->key(), f[1]);
        QCOMPARE(line->text(), f[2]);
        QCOMPARE(line->type(), f[3].toInt());
        QCOMPARE(line->align(), f[4].toInt());
        QCOMPARE(line->font(), f[5].toInt());
        QCOMPARE(line->feedPaperCount(), f[6].toInt());
        // What every line of every template has.
        QVERIFY2(line->isPrint() && !line->isBold() && line->isLn() && line->width() == 0, qPrintable(where));
        QVERIFY2(line->value().isEmpty() && line->listData().isEmpty(), qPrintable(where));
        const QString demo = f.size() > 7 ? f[7] : QString();
        const QString editor = f.size() > 8 ? f[8] : QStringLiteral("listed");
        QCOMPARE(line->demoValue, demo);
        QVERIFY2(line->isShowInEditor == (editor != QLatin1String("no")), qPrintable(where));
        QVERIFY2(line->isEditable == (editor == QLatin1String("listed") || editor == QLatin1String("no")),
                 qPrintable(where));
    }
}

void TestReceiptTemplates::mergeTakesFiveFieldsOfKnownKeys() {
    QObject owner; // the saved lines' SettingTemplate stands here
    LineGuard plain{PrintTemplateManage::checkoutTemplate()};
    LineGuard merged{PrintTemplateManage::checkoutTemplate()};

    // An empty saved list leaves the template as built.
    PrintTemplateManage::applySaved(merged.lines, {});
    const QStringList ignore{QStringLiteral("objectName")};
    for (int i = 0; i < plain.lines.size(); ++i)
        QCOMPARE(JsonBindingCore::objectToVariantMap(merged.lines[i], ignore),
                 JsonBindingCore::objectToVariantMap(plain.lines[i], ignore));

    // A saved line differing in everything restyles only align, font, isPrint, isBold, feed.
    QPrintData* remark = savedLine(&owner, QStringLiteral("remark"));
    remark->setText(QStringLiteral("改过的标签"));
    remark->setSort(1);
    remark->setType(4);
    remark->setWidth(24);
    remark->setIsLn(false);
    remark->setValue(QStringLiteral("值"));
    remark->setAlign(2);
    remark->setFont(2);
    remark->setIsPrint(false);
    remark->setIsBold(true);
    remark->setFeedPaperCount(7);
    // Two saved lines of one key: the later decides.
    QPrintData* firstTop = savedLine(&owner, QStringLiteral("topSpace"));
    firstTop->setFeedPaperCount(3);
    QPrintData* lastTop = savedLine(&owner, QStringLiteral("topSpace"));
    lastTop->setFeedPaperCount(6);
    // An unknown key adds nothing.
    QPrintData* unknown = savedLine(&owner, QStringLiteral("notALine"));
    unknown->setText(QStringLiteral("不应出现"));
    const Lines saved{remark, firstTop, unknown, lastTop};

    const QHash<QString, PrintData> table = PrintTemplateManage::toPrintMapWithSaved(merged.lines, saved);
    QCOMPARE(table.size(), plain.lines.size());
    QVERIFY(!table.contains(QStringLiteral("notALine")));
    const PrintData& line = table.value(QStringLiteral("remark"));
    QCOMPARE(gbk(line.text), QStringLiteral("备注："));
    QCOMPARE(line.sort, 126);
    QCOMPARE(line.type, 0);
    QCOMPARE(line.width, 0);
    QVERIFY(line.isLn);
    QVERIFY(line.value.empty());
    QCOMPARE(line.align, 2);
    QCOMPARE(line.font, 2);
    QVERIFY(!line.isPrint);
    QVERIFY(line.isBold);
    QCOMPARE(line.feedPaperCount, 7);
    QCOMPARE(table.value(QStringLiteral("topSpace")).feedPaperCount, 6);
    QCOMPARE(table.value(QStringLiteral("bottomSpace")).feedPaperCount, 5);
    // The saved lines are neither changed nor deleted.
    QCOMPARE(owner.children().size(), 4);
    QCOMPARE(remark->text(), QStringLiteral("改过的标签"));
    QCOMPARE(lastTop->feedPaperCount(), 6);
}

void TestReceiptTemplates::conversionDeletesLinesOnce() {
    const Lines lines = PrintTemplateManage::testTemplate();
    const QHash<QString, PrintData> first = PrintTemplateManage::toPrintMap(lines);
    QCOMPARE(first.size(), 8);
    for (const QPointer<QPrintData>& line : lines)
        QVERIFY(line.isNull());
    QCOMPARE(gbk(first.value(QStringLiteral("tips")).text), QStringLiteral("打印内容：正常"));
    QCOMPARE(first.value(QStringLiteral("tips")).key, std::string("tips"));
    QVERIFY(PrintTemplateManage::toPrintMap(lines).isEmpty());

    // Two lines of one key: only the later reaches the table.
    const Lines twins{new QPrintData(0, QStringLiteral("same"), QStringLiteral("前"), QString(), 0, 0),
                      new QPrintData(1, QStringLiteral("same"), QStringLiteral("后"), QString(), 0, 0)};
    const QHash<QString, PrintData> table = PrintTemplateManage::toPrintMap(twins);
    QCOMPARE(table.size(), 1);
    QCOMPARE(gbk(table.value(QStringLiteral("same")).text), QStringLiteral("后"));
    QVERIFY(twins[0].isNull() && twins[1].isNull());
}

void TestReceiptTemplates::sortedListAndListLines() {
    const Lines lines = PrintTemplateManage::settleTemplate();
    // A list line's children (as a fill's sub-lines would be) keep their own order.
    QVariantList children;
    for (int sort : {30, 10, 20}) {
        QVariantMap child;
        child.insert(QStringLiteral("sort"), sort);
        child.insert(QStringLiteral("text"), QStringLiteral("行%1").arg(sort));
        children << child;
    }
    lines[7]->setListData(children);
    QHash<QString, PrintData> table = PrintTemplateManage::toPrintMap(lines);
    const QList<PrintData> sorted = PrintTemplateManage::toSortedList(table);
    QList<int> sorts;
    for (const PrintData& line : sorted)
        sorts << line.sort;
    QCOMPARE(sorts, QList<int>({0, 1, 2, 3, 4, 5, 6, 7, 207, 208, 209, 210}));
    QCOMPARE(sorted[7].listData.size(), 3);
    QCOMPARE(gbk(sorted[7].listData[0].text), QStringLiteral("行30"));
    QCOMPARE(gbk(sorted[7].listData[2].text), QStringLiteral("行20"));
    QVERIFY(PrintTemplateManage::toSortedList({}).isEmpty());
}

void TestReceiptTemplates::dashTitle_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("right");
    QTest::newRow("four Chinese characters") << "收款方式" << 12 << 12;
    QTest::newRow("5 bytes") << "ABCDE" << 13 << 14;
    QTest::newRow("mixed") << "退款A" << 13 << 14;
    QTest::newRow("empty") << "" << 16 << 16;
    QTest::newRow("31 bytes") << QString(31, 'x') << 0 << 1;
    QTest::newRow("32 bytes") << QString(16, QChar(0x6536)) << 0 << 0;
    QTest::newRow("33 bytes") << QString(33, 'x') << 0 << 0;
}

void TestReceiptTemplates::dashTitle() {
    QFETCH(QString, title);
    QFETCH(int, left);
    QFETCH(int, right);
    const QString dashed = PrinterLogic::dashTitle(title);
    QCOMPARE(dashed, QString(left, '-') + title + QString(right, '-'));
}

QTEST_MAIN(TestReceiptTemplates)
#include "tst_receipttemplates.moc"
