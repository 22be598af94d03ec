#include "PrinterLogic.h"

#include "PrintTemplateManage.h"

#include "model/CashDeskResult.h"
#include "model/LoginResult.h"
#include "model/ModuleCode.h"
#include "model/PayTypeTable.h"
#include "model/StatSections.h"
#include "model/TypeName.h"
#include "service/CacheManage.h"
#include "service/HttpAction.h"
#include "ui/Toast.h"

#include "DateTimeUtil.h"
#include "MathUtil.h"
#include "StringUtil.h"
#include "printer/PrinterHelper.h"

#include <QDebug>
#include <QSet>
#include <QTextCodec>

namespace {

using PrintMap = QHash<QString, PrintData>;

const QString kTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

// Widths of the three columns of a statistics row; together the paper's width.
constexpr int kFirstColumn = 12;
constexpr int kMiddleColumn = 8;
constexpr int kLastColumn = 12;
static_assert(kFirstColumn + kMiddleColumn + kLastColumn == PrinterLogic::PAPER_COLUMNS,
              "a statistics row fills the paper");
// The cells of the paired voucher layout: two to a row of an 80 mm (48-column) receipt.
constexpr int kPairedCell = 24;

QString amount(double value) {
    return MathUtil::toDecimalString(value, 2);
}

// The logged-in state a receipt reads; nothing when nobody is logged in.
struct Session {
    QPointer<LoginResult> login;
    QPointer<ShopInfo> shop;
    QPointer<AgentInfo> agent;
    QString cashier;
};

bool loadSession(Session& session, const char* receipt) {
    session.login = CacheManage::getInstance()->loginResult;
    if (!session.login) {
        qInfo().noquote() << "Printing: nobody is logged in, no" << receipt << "printed";
        return false;
    }
    session.shop = session.login->shopInfoObject();
    session.agent = session.login->agentInfoObject();
    if (const QPointer<UserInfo> user = session.login->userInfoObject())
        session.cashier = user->realname();
    return true;
}

bool recordMissing(const QObject* record, const char* receipt) {
    if (record)
        return false;
    qInfo().noquote() << "Printing: no record given, no" << receipt << "printed";
    return true;
}

// The copy counts of the print settings; the defaults when none are loaded.
struct CopyCounts {
    int checkout = 1;
    int recharge = 1;
    int refund = 1;
    int templateType = 0;
};

CopyCounts copyCounts() {
    CopyCounts counts;
    if (const QPointer<SettingPrint> settings = CacheManage::getInstance()->settingPrint) {
        counts.checkout = settings->checkoutPrintCount();
        counts.recharge = settings->rechargePrintCount();
        counts.refund = settings->refundPrintCount();
        counts.templateType = settings->checkoutTemplateType();
    }
    return counts;
}

// A value for a line the template has; keys a template lacks are left out rather than added as
// blank lines.
void fill(PrintMap& lines, const QString& key, const QString& value) {
    const auto line = lines.find(key);
    if (line != lines.end())
        line->setValue(value);
}

void show(PrintMap& lines, const QString& key, bool shown) {
    const auto line = lines.find(key);
    if (line != lines.end())
        line->isPrint = shown;
}

void fillShop(PrintMap& lines, const Session& session) {
    fill(lines, QStringLiteral("subbranchName"), session.shop ? session.shop->shopName() : QString());
    fill(lines, QStringLiteral("subbranchPhone"), session.shop ? session.shop->telephone() : QString());
    fill(lines, QStringLiteral("address"), session.shop ? session.shop->address() : QString());
}

void fillPrintTime(PrintMap& lines) {
    fill(lines, QStringLiteral("printTime"), DateTimeUtil::getDate(kTimeFormat));
}

// A member as the service sends it for a trade without one ({}): no id, no name, no card.
bool isMember(const MemberData* member) {
    return member && (member->memberId() != 0 || !member->nickname().isEmpty() ||
                      !member->cardNumber().isEmpty() || !member->cellphone().isEmpty());
}

// The member lines of the refund and write-off receipts (memberName, memberLevel, memberPhone,
// memberPoint and the balance under balanceKey): filled and shown with a member, hidden without.
void fillMemberLines(PrintMap& lines, const MemberData* member, const QString& balanceKey) {
    const bool hasMember = isMember(member);
    const QString keys[] = {QStringLiteral("memberName"), QStringLiteral("memberLevel"),
                            QStringLiteral("memberPhone"), QStringLiteral("memberPoint"), balanceKey};
    const QString values[] = {
        hasMember ? member->nickname() : QString(), hasMember ? member->levelName() : QString(),
        hasMember ? member->cellphone() : QString(), hasMember ? amount(member->remainPoint()) : QString(),
        hasMember ? amount(member->remainAmount()) : QString()};
    for (int i = 0; i < 5; ++i) {
        fill(lines, keys[i], values[i]);
        show(lines, keys[i], hasMember);
    }
}

enum class FooterVariant { Voucher, Statistics };

// The agent's footer (tName, agent, agentPhone), from the logged-in agent info.
void fillAgentFooter(PrintMap& lines, const Session& session, FooterVariant variant) {
    const QString tName = QStringLiteral("tName");
    const QString agentKey = QStringLiteral("agent");
    const QString phoneKey = QStringLiteral("agentPhone");
    if (!session.agent || session.agent->isPrint() != 1) {
        show(lines, tName, false);
        show(lines, agentKey, false);
        show(lines, phoneKey, false);
        return;
    }
    if (variant == FooterVariant::Voucher) {
        show(lines, tName, true);
        show(lines, agentKey, true);
        show(lines, phoneKey, true);
    }
    const QPointer<PrintJson> printJson = session.agent->printJsonObject();
    bool usePrintJson = false;
    if (printJson) {
        const bool hasName = !printJson->printShortName().isEmpty();
        const bool hasPhone = !printJson->printPhone().isEmpty();
        usePrintJson = variant == FooterVariant::Voucher ? (hasName || hasPhone) : (hasName && hasPhone);
    }
    const QString name = usePrintJson ? printJson->printShortName() : session.agent->agentName();
    const QString phone = usePrintJson ? printJson->printPhone() : session.agent->telephone();
    fill(lines, agentKey, name);
    fill(lines, phoneKey, phone);
    const auto phoneLine = lines.find(phoneKey);
    if (phoneLine != lines.end())
        phoneLine->checkPrint(phone);
}

// A sub-line of a list line, as the receipt templates make their lines.
PrintData subLine(int sort, const QString& text, int align, bool isLn, int width) {
    return QPrintData(sort, QString(), text, 0, align, isLn, width).toPrintData();
}

// The statistics sections as sub-lines of the list line: a dashed heading per section, then a
// row of three cells for each element of its items that is a list of at least three cells.
void fillSections(PrintMap& lines, const QVariantList& sections) {
    const auto list = lines.find(QStringLiteral("list"));
    if (list == lines.end())
        return;
    int sort = list->sort;
    for (const StatSection& section : statSections(sections)) {
        list->listData.append(
            subLine(++sort, PrinterLogic::dashTitle(section.title), PrintData::AlignCenter, true, 0));
        for (const StatRow& row : section.rows) {
            list->listData.append(subLine(++sort, row.name, PrintData::AlignLeft, false, kFirstColumn));
            list->listData.append(subLine(++sort, row.count, PrintData::AlignCenter, false, kMiddleColumn));
            list->listData.append(subLine(++sort, row.amount, PrintData::AlignRight, true, kLastColumn));
        }
    }
}

// The name of the desk the statistics belong to: its code name when this terminal knows the desk,
// otherwise its number.
QString deskName(qint64 codeId) {
    if (const QPointer<CashDeskResult> desks = CacheManage::getInstance()->cashDeskResult) {
        for (const QPointer<CashDesk>& desk : desks->codeListObjects()) {
            if (desk && desk->codeId() == codeId && !desk->codeName().isEmpty())
                return desk->codeName();
        }
    }
    return QString::number(codeId);
}

// The lines shared by the handover and settlement receipts.
void fillStatistics(PrintMap& lines, const Session& session, const SettleDetailData& detail,
                    const QString& staffTitle, const QString& deskTitle) {
    fill(lines, QStringLiteral("subbranchName"), session.shop ? session.shop->shopName() : QString());
    fill(lines, QStringLiteral("settleType"), detail.acountTypeText());
    const auto title = lines.find(QStringLiteral("title"));
    if (title != lines.end())
        title->setText(detail.codeId() == 0 ? staffTitle : deskTitle);
    show(lines, QStringLiteral("cashDesk"), detail.codeId() != 0);
    if (detail.codeId() != 0)
        fill(lines, QStringLiteral("cashDesk"), deskName(detail.codeId()));
    fillSections(lines, detail.recordList());
    fillAgentFooter(lines, session, FooterVariant::Statistics);
}

// The fill of the payment voucher: visibility of the lines the cashier may restyle also follows
// the saved edits, so a line hidden in the editor stays hidden.
class VoucherFill {
public:
    VoucherFill(PrintMap& lines, QSet<QString> restylable)
        : m_lines(lines), m_restylable(std::move(restylable)) {}

    void value(const QString& key, const QString& text) { fill(m_lines, key, text); }
    void shownWhen(const QString& key, bool condition) {
        const auto line = m_lines.find(key);
        if (line != m_lines.end())
            line->isPrint = condition && (!m_restylable.contains(key) || line->isPrint);
    }
    void valueShownWhen(const QString& key, const QString& text, bool condition) {
        value(key, text);
        shownWhen(key, condition);
    }
    PrintMap& lines() { return m_lines; }
    PrintData* line(const QString& key) {
        const auto found = m_lines.find(key);
        return found == m_lines.end() ? nullptr : &found.value();
    }

private:
    PrintMap& m_lines;
    QSet<QString> m_restylable;
};

bool hasPosTypeTitle(int posType) {
    return posType >= 2 && posType <= 5;
}

void fillVoucher(VoucherFill& v, const TradeData& trade, const Session& session, bool isRePrint,
                 int templateType) {
    const QString payType = trade.payType();
    const bool byTransactionId = payType == PayTypeTable::WX_PAY || payType == PayTypeTable::ALI_PAY ||
                                 payType == PayTypeTable::UNION_ONLINE;
    const bool byUnionTradeNo =
        payType == PayTypeTable::UNION_OFFLINE || payType == PayTypeTable::UNION_QRCODE;
    v.valueShownWhen(QStringLiteral("voucherNo"),
                     byTransactionId ? trade.transactionId() : trade.unionTradeNo(),
                     byTransactionId || byUnionTradeNo);

    const QString moduleName = getTypeName(trade.module(), QString());
    if (hasPosTypeTitle(trade.posType())) {
        v.value(QStringLiteral("title"), trade.posTypeText());
        v.value(QStringLiteral("module"), QStringLiteral("%1[%2]").arg(moduleName, trade.posTypeText()));
    } else {
        const QString recharge = trade.module() == ModuleCode::RECHARGE ? QStringLiteral("充值") : QString();
        v.value(QStringLiteral("title"), QStringLiteral("%1%2凭证").arg(trade.payTypeText(), recharge));
        v.value(QStringLiteral("module"), moduleName);
    }
    v.shownWhen(QStringLiteral("isRePrint"), isRePrint);
    v.value(QStringLiteral("subbranchName"), session.shop ? session.shop->shopName() : QString());
    v.value(QStringLiteral("operator"), trade.realname().isEmpty() ? QStringLiteral("--") : trade.realname());
    v.value(QStringLiteral("orderId"), QString::number(trade.tradeId()));
    v.value(QStringLiteral("createTime"), trade.createTime());

    v.value(QStringLiteral("incomeAmount"), amount(trade.incomeAmount()));
    v.value(QStringLiteral("realPayAmount"), amount(trade.incomeAmount() - trade.couponFee()));
    v.valueShownWhen(QStringLiteral("wxCoupon"), amount(trade.couponFee()),
                     trade.couponFee() > MathUtil::EPS);
    v.value(QStringLiteral("payType"), trade.payTypeText());
    v.value(QStringLiteral("payStatus"), trade.payStatusText());
    v.value(QStringLiteral("orderAmount"), amount(trade.orderAmount()));
    v.valueShownWhen(QStringLiteral("couponAmount"), amount(trade.totalDiscount()),
                     trade.totalDiscount() > MathUtil::EPS);
    v.valueShownWhen(QStringLiteral("giftAmount"), amount(trade.giftCash()),
                     trade.giftCash() > MathUtil::EPS);

    const bool wallet = payType == PayTypeTable::MEMBER_WALLET;
    v.valueShownWhen(QStringLiteral("principalBaseCash"),
                     wallet ? amount(trade.principalBaseCash()) : QString(), wallet);
    v.valueShownWhen(QStringLiteral("principalGiftCash"),
                     wallet ? amount(trade.principalGiftCash()) : QString(), wallet);
    const QString discountText = trade.discountText();
    v.valueShownWhen(QStringLiteral("couponDetail"), discountText, !discountText.isEmpty());

    v.value(QStringLiteral("printTime"), DateTimeUtil::getDate(kTimeFormat));
    v.valueShownWhen(QStringLiteral("remark"), trade.remark(), !trade.remark().isEmpty());
    v.value(QStringLiteral("subbranchPhone"), session.shop ? session.shop->telephone() : QString());
    v.value(QStringLiteral("address"), session.shop ? session.shop->address() : QString());

    // The voucher's footer shows whatever the saved edits say, so it bypasses the restyling rule.
    fillAgentFooter(v.lines(), session, FooterVariant::Voucher);

    const QPointer<MemberData> member = trade.memberInfoObject();
    const bool hasMember = isMember(member);
    QString memberName;
    QString cardNumber, level, phone, points, balance;
    if (hasMember) {
        const bool counted =
            (trade.module() == ModuleCode::PAY || trade.module() == ModuleCode::BECOME_MEMBER) &&
            trade.consumeCount() != 0;
        memberName = member->nickname() +
                     (counted ? QStringLiteral(" [第%1次消费]").arg(trade.consumeCount()) : QString());
        cardNumber = member->cardNumber();
        level = member->levelName();
        phone = member->cellphone();
        points = amount(member->remainPoint());
        balance = amount(member->remainAmount());
    }
    v.valueShownWhen(QStringLiteral("memberName"), memberName, hasMember);
    v.valueShownWhen(QStringLiteral("memberCarNumber"), cardNumber, hasMember);
    v.valueShownWhen(QStringLiteral("memberLevel"), level, hasMember);
    v.valueShownWhen(QStringLiteral("memberPhone"), phone, hasMember);
    v.valueShownWhen(QStringLiteral("remainPoint"), points, hasMember);
    v.valueShownWhen(QStringLiteral("remainAmount"), balance, hasMember);

    if (PrintData* form = v.line(QStringLiteral("customFormList"))) {
        int sort = form->sort;
        for (const QPointer<CustomFormData>& field : trade.customFormObjects()) {
            if (!field)
                continue;
            form->listData.append(subLine(++sort,
                                          QStringLiteral("%1：%2").arg(field->formName(), field->value()),
                                          PrintData::AlignLeft, true, 0));
        }
    }

    // Paired layout: payType|payStatus, memberCarNumber|memberLevel, remainAmount|remainPoint share
    // a row each. The layout never changes visibility.
    const bool paired = templateType != 0;
    const struct {
        const char* key;
        bool endsRow;
    } cells[] = {{"payType", false},    {"payStatus", true},     {"memberCarNumber", false},
                 {"memberLevel", true}, {"remainAmount", false}, {"remainPoint", true}};
    for (const auto& cell : cells) {
        if (PrintData* line = v.line(QLatin1String(cell.key))) {
            line->width = paired ? kPairedCell : 0;
            line->isLn = paired ? cell.endsRow : true;
        }
    }
}

} // namespace

PrinterLogic::PrinterLogic(QObject* parent) : QObject(parent) {}

void PrinterLogic::installHooks() {
    HttpAction::getInstance()->hooks.printHandover = [](QPointer<SettleDetailData> detail, QString startTime,
                                                        QString endTime, bool isRePrint) {
        printHandover(detail, startTime, endTime, isRePrint);
    };
}

void PrinterLogic::print(QHash<QString, PrintData> lines, int copies, QPointer<QPrinterDevice> printer) {
    if (!printer) {
        if (const QPointer<SettingPrint> settings = CacheManage::getInstance()->settingPrint)
            printer = settings->printerObject();
    }
    // A type the device library does not know would print nothing and say nothing: it counts as
    // no printer chosen, like type 0.
    const bool knownType = printer && printer->type() >= PrinterDevice::TypeNetwork &&
                           printer->type() <= PrinterDevice::TypeParallel;
    if (!knownType || printer->name().isEmpty()) {
        Toast::showTip(QStringLiteral("打印失败，请设置打印机"), 0, false);
        return;
    }
    PrinterHelper::print(printer->toPrinterDevice(), PrintTemplateManage::toSortedList(lines),
                         &PrinterLogic::onPrintStatus, copies);
}

void PrinterLogic::printCheckout(QPointer<TradeData> trade, bool isRePrint) {
    Session session;
    if (recordMissing(trade, "payment voucher") || !loadSession(session, "payment voucher"))
        return;
    const CopyCounts counts = copyCounts();
    const int copies =
        isRePrint ? 1 : (trade->module() == ModuleCode::RECHARGE ? counts.recharge : counts.checkout);
    if (copies <= 0)
        return;
    print(checkoutLines(trade, isRePrint), copies, nullptr);
}

QHash<QString, PrintData> PrinterLogic::checkoutLines(QPointer<TradeData> trade, bool isRePrint) {
    Session session;
    if (!trade || !loadSession(session, "payment voucher"))
        return PrintMap();
    const PrintTemplateManage::Lines lines = PrintTemplateManage::checkoutTemplate();
    QSet<QString> restylable;
    for (const QPointer<QPrintData>& line : lines) {
        if (line->type() == PrintData::TypeText && line->isShowInEditor && line->isEditable)
            restylable.insert(line->key());
    }
    PrintTemplateManage::Lines saved;
    if (const QPointer<SettingTemplate> edits = CacheManage::getInstance()->settingTemplate)
        saved = edits->checkoutTempalteObjects();
    PrintMap map = PrintTemplateManage::toPrintMapWithSaved(lines, saved);
    VoucherFill voucher(map, restylable);
    fillVoucher(voucher, *trade, session, isRePrint, copyCounts().templateType);
    return map;
}

void PrinterLogic::printRefund(QPointer<RefundData> refund, QPointer<TradeData> trade,
                               QPointer<MemberData> member, bool isRePrint) {
    Session session;
    if (recordMissing(refund, "refund voucher") || recordMissing(trade, "refund voucher") ||
        !loadSession(session, "refund voucher"))
        return;
    const int copies = isRePrint ? 1 : copyCounts().refund;
    if (copies <= 0)
        return;

    PrintMap lines = PrintTemplateManage::toPrintMap(PrintTemplateManage::refundTemplate());
    const bool ownTitle = refund->posType() == 3 || refund->posType() == 5;
    fill(lines, QStringLiteral("title"), ownTitle ? refund->posTypeText() : QStringLiteral("退款凭证"));
    fill(lines, QStringLiteral("module"),
         ownTitle ? QStringLiteral("退款[%1]").arg(refund->posTypeText()) : QStringLiteral("退款"));
    show(lines, QStringLiteral("isRePrint"), isRePrint);
    fillShop(lines, session);
    const QPointer<UserInfo> staff = refund->userInfoObject();
    fill(lines, QStringLiteral("operator"), staff ? staff->realname() : QString());
    fill(lines, QStringLiteral("refundId"), QString::number(trade->tradeId()));
    fill(lines, QStringLiteral("refundType"), trade->payTypeText());
    fill(lines, QStringLiteral("refundAmount"), amount(refund->refundAmount()));
    fillPrintTime(lines);
    fill(lines, QStringLiteral("remark"), refund->remark());
    show(lines, QStringLiteral("remark"), !refund->remark().isEmpty());

    fillMemberLines(lines, member, QStringLiteral("remainAmount"));
    print(lines, copies, nullptr);
}

void PrinterLogic::printVerify(QPointer<MemberCouponsData> coupon) {
    Session session;
    if (recordMissing(coupon, "write-off receipt") || !loadSession(session, "write-off receipt"))
        return;
    PrintMap lines = PrintTemplateManage::toPrintMap(PrintTemplateManage::verifyTemplate());
    fillShop(lines, session);
    fill(lines, QStringLiteral("operator"), coupon->userRealname());
    fill(lines, QStringLiteral("verifyName"), coupon->title());
    fill(lines, QStringLiteral("verifyId"), QString::number(coupon->cardInfoId()));
    fillPrintTime(lines);

    fillMemberLines(lines, coupon->memberData(), QStringLiteral("memberRemainAmount"));
    print(lines, 1, nullptr);
}

void PrinterLogic::printHandover(QPointer<SettleDetailData> detail, QString startTime, QString endTime,
                                 bool isRePrint, QString cashierName) {
    Session session;
    if (recordMissing(detail, "handover receipt") || !loadSession(session, "handover receipt"))
        return;
    PrintMap lines = PrintTemplateManage::toPrintMap(PrintTemplateManage::handoverTemplate());
    show(lines, QStringLiteral("isRePrint"), isRePrint);
    fill(lines, QStringLiteral("cashier"), cashierName.isEmpty() ? session.cashier : cashierName);
    fill(lines, QStringLiteral("startTime"), startTime);
    fill(lines, QStringLiteral("endTime"), endTime);

    const bool gas = session.shop && session.shop->gasSwitch() == 1;
    fill(lines, QStringLiteral("gasAmount"),
         QStringLiteral("￥%1/%2").arg(amount(detail->gasAmount()), amount(detail->gasCount())));
    show(lines, QStringLiteral("gasAmount"), gas);
    fill(lines, QStringLiteral("allOrderAmount"),
         QStringLiteral("￥%1").arg(amount(detail->allOrderAmount())));
    const auto allOrder = lines.find(QStringLiteral("allOrderAmount"));
    if (allOrder != lines.end())
        allOrder->setText(gas ? QStringLiteral("非油品金额：") : QStringLiteral("订单金额："));
    fill(lines, QStringLiteral("receivableAmount"),
         QStringLiteral("￥%1").arg(amount(detail->receivableAmount())));
    fill(lines, QStringLiteral("refundAmount"), QStringLiteral("￥%1").arg(amount(detail->refundAmount())));
    fill(lines, QStringLiteral("discountAmount"),
         QStringLiteral("￥%1").arg(amount(detail->discountAmount())));
    fill(lines, QStringLiteral("incomeAmount"), QStringLiteral("￥%1").arg(amount(detail->officialAmount())));
    fillStatistics(lines, session, *detail, QStringLiteral("员工交班单"), QStringLiteral("款台交班单"));
    print(lines, 1, nullptr);
}

void PrinterLogic::printSettle(QPointer<SettleDetailData> detail) {
    Session session;
    if (recordMissing(detail, "settlement receipt") || !loadSession(session, "settlement receipt"))
        return;
    PrintMap lines = PrintTemplateManage::toPrintMap(PrintTemplateManage::settleTemplate());
    fill(lines, QStringLiteral("cashier"), session.cashier);
    fill(lines, QStringLiteral("startTime"), detail->startTime());
    fill(lines, QStringLiteral("endTime"), detail->endTime());
    fillStatistics(lines, session, *detail, QStringLiteral("员工结算单"), QStringLiteral("款台结算单"));
    print(lines, 1, nullptr);
}

void PrinterLogic::printTest(QPointer<QPrinterDevice> printer) {
    Session session;
    if (recordMissing(printer, "test page") || !loadSession(session, "test page"))
        return;
    PrintMap lines = PrintTemplateManage::toPrintMap(PrintTemplateManage::testTemplate());
    fill(lines, QStringLiteral("subbranchName"), session.shop ? session.shop->shopName() : QString());
    fill(lines, QStringLiteral("printer"), printer->name());
    print(lines, 1, printer);
}

void PrinterLogic::onPrintStatus(PrinterDevice::PrinterStatus status) {
    Toast::showTip(QStringLiteral("打印失败，错误码：%1").arg(static_cast<int>(status)), 0, false);
}

QString PrinterLogic::dashTitle(QString title) {
    const std::string bytes = StringUtil::toGBK(title);
    const int n = PAPER_COLUMNS - static_cast<int>(bytes.size());
    const int left = n / 2;
    const int right = n - left;
    std::string dashed(static_cast<std::size_t>(std::max(left, 0)), '-');
    dashed += bytes;
    dashed.append(static_cast<std::size_t>(std::max(right, 0)), '-');
    QTextCodec* gbk = QTextCodec::codecForName("GBK");
    return gbk ? gbk->toUnicode(dashed.data(), static_cast<int>(dashed.size()))
               : QString::fromStdString(dashed);
}
