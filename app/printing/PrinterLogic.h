#pragma once

#include "model/MemberCouponsData.h"
#include "model/MemberData.h"
#include "model/RefundData.h"
#include "model/SettleDetailData.h"
#include "model/TradeData.h"
#include "model/settings/QPrinterDevice.h"
#include "printer/PrintData.h"
#include "printer/PrinterDevice.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

// The one way every receipt is printed. Each receipt kind has an entry point that builds its
// template, fills it from the record and hands it to print(), which sends it through the device
// library synchronously on the GUI thread: an entry point returns once the document was written
// or failed. Failures are told to the cashier as toasts; nothing is kept or retried.
//
// Every entry point reads the logged-in state (shop, agent, cashier, settings) from CacheManage:
// with nobody logged in nothing prints and a line is logged. Records are only read; a missing
// record prints nothing (logged), missing parts of one print as empty texts.
class PrinterLogic : public QObject {
    Q_OBJECT
public:
    explicit PrinterLogic(QObject* parent = nullptr);

    // Fills the request layer's printing seam (the handover receipt after a handover).
    static void installHooks();

    // The common print step: lines in ascending sort, copies times, on printer (the print
    // settings' printer when null). No printer, a printer of type 0 (or of a type the device
    // library does not know) or without name: the toast "打印失败，请设置打印机" and nothing is sent.
    static void print(QHash<QString, PrintData> lines, int copies, QPointer<QPrinterDevice> printer);

    // The payment (or recharge) voucher of a paid trade, restyled by the cashier's saved edits.
    // Copies: rechargePrintCount for a recharge, checkoutPrintCount otherwise, 1 for a reprint;
    // a count of 0 prints nothing and says nothing.
    static void printCheckout(QPointer<TradeData> trade, bool isRePrint);
    // The filled lines of that voucher, without printing them (empty with nobody logged in).
    static QHash<QString, PrintData> checkoutLines(QPointer<TradeData> trade, bool isRePrint);
    // The refund voucher: refundPrintCount copies (1 for a reprint; 0 prints nothing). member may
    // be null (member lines hidden).
    static void printRefund(QPointer<RefundData> refund, QPointer<TradeData> trade,
                            QPointer<MemberData> member, bool isRePrint);
    // The coupon write-off receipt, with the coupon's member (MemberCouponsData::memberData).
    static void printVerify(QPointer<MemberCouponsData> coupon);
    // The shift handover receipt. cashierName names the shift's cashier (a reprinted record's
    // realname); when empty, the cashier logged in now is printed.
    static void printHandover(QPointer<SettleDetailData> detail, QString startTime, QString endTime,
                              bool isRePrint, QString cashierName = QString());
    // The settlement receipt of the statistics on show.
    static void printSettle(QPointer<SettleDetailData> detail);
    // The test page, on the printer passed in (whatever the print settings say).
    static void printTest(QPointer<QPrinterDevice> printer);

    // The device library's failure report: the toast "打印失败，错误码：%1" with the status.
    static void onPrintStatus(PrinterDevice::PrinterStatus status);

    // A section title centred in dashes to the paper's 32 columns (GBK bytes: a Chinese
    // character takes two). A title of 32 bytes or more comes back unchanged.
    static QString dashTitle(QString title);

    // Columns of the receipt paper.
    static constexpr int PAPER_COLUMNS = 32;
};
