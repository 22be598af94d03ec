// Document building throughput: a typical payment voucher of 40 lines and a 64 KiB document,
// built and handed to the in-memory spooler (which only records the job).
#include "platform/fake/FakeSpooler.h"
#include "printer/PrintData.h"
#include "printer/PrinterDevice.h"
#include "printer/PrinterHelper.h"

#include <QtTest>

#include <memory>

namespace {

const char kQueue[] = "POS-80";

PrintData text(const QString& label, const QString& value = QString(), int align = PrintData::AlignLeft) {
    PrintData line;
    line.setText(label);
    line.setValue(value);
    line.align = align;
    return line;
}

PrintData cell(const QString& label, int width, int align, bool isLn) {
    PrintData line = text(label, QString(), align);
    line.width = width;
    line.isLn = isLn;
    return line;
}

// A voucher as the checkout template makes it: title, trade facts, a goods table, totals.
QList<PrintData> voucher() {
    QList<PrintData> lines;
    PrintData title = text(QStringLiteral("收款凭证"), QString(), PrintData::AlignCenter);
    title.font = 1;
    title.isBold = true;
    lines << title << text(QStringLiteral("--------------------------------"));
    lines << text(QStringLiteral("门店："), QStringLiteral("演示门店一号店"))
          << text(QStringLiteral("收银员："), QStringLiteral("张三"))
          << text(QStringLiteral("交易时间："), QStringLiteral("2026-12-14 15:20:00"))
          << text(QStringLiteral("订单号："), QStringLiteral("202612141520001234567890"));
    lines << cell(QStringLiteral("商品"), 16, PrintData::AlignLeft, false)
          << cell(QStringLiteral("数量"), 6, PrintData::AlignCenter, false)
          << cell(QStringLiteral("金额"), 10, PrintData::AlignRight, true);
    for (int i = 0; i < 8; ++i) {
        lines << cell(QStringLiteral("有机蔬菜礼盒套装第%1号").arg(i), 16, PrintData::AlignLeft, false)
              << cell(QString::number(i + 1), 6, PrintData::AlignCenter, false)
              << cell(QStringLiteral("%1.50").arg(12 * (i + 1)), 10, PrintData::AlignRight, true);
    }
    lines << text(QStringLiteral("--------------------------------"));
    PrintData total = cell(QStringLiteral("合计："), 32, PrintData::AlignSpread, true);
    total.setValue(QStringLiteral("438.00"));
    total.isBold = true;
    lines << total << text(QStringLiteral("优惠："), QStringLiteral("0.00"))
          << text(QStringLiteral("实收："), QStringLiteral("438.00"));
    PrintData feed;
    feed.type = PrintData::TypeFeed;
    feed.feedPaperCount = 3;
    lines << feed << text(QStringLiteral("谢谢惠顾，欢迎再次光临！"), QString(), PrintData::AlignCenter);
    return lines;
}

QList<PrintData> largeDocument() {
    QList<PrintData> lines;
    for (int i = 0; i < 640; ++i)
        lines << text(QStringLiteral("%1 ").arg(i, 6) + QString(93, QLatin1Char('a' + i % 26)));
    return lines;
}

} // namespace

class BenchPrintDocument : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void voucher40Lines();
    void document64KiB();

private:
    void run(const QList<PrintData>& lines, int copies);
    platform::FakeSpooler* m_spooler = nullptr;
};

void BenchPrintDocument::initTestCase() {
    auto spooler = std::make_unique<platform::FakeSpooler>();
    spooler->printers = {kQueue};
    m_spooler = spooler.get();
    platform::installSpooler(std::move(spooler));
}

void BenchPrintDocument::run(const QList<PrintData>& lines, int copies) {
    PrinterDevice device;
    device.type = PrinterDevice::TypeWindowsQueue;
    device.name = kQueue;
    QBENCHMARK {
        m_spooler->jobs.clear();
        PrinterHelper::print(device, lines, nullptr, copies);
    }
    QCOMPARE(m_spooler->jobs.size(), std::size_t(1));
}

void BenchPrintDocument::voucher40Lines() {
    const QList<PrintData> lines = voucher();
    run(lines, 2);
}

void BenchPrintDocument::document64KiB() {
    run(largeDocument(), 1);
}

QTEST_GUILESS_MAIN(BenchPrintDocument)
#include "bench_printdocument.moc"
