#include "PrintTemplateManage.h"

#include <algorithm>

namespace {

// Builds a template line by line, numbering the lines from 0 in the order they are added.
class TemplateBuilder {
public:
    // A text line: label, sample value of the editor, size and alignment.
    QPrintData* text(const QString& key, const QString& label, const QString& demoValue = QString(),
                     int font = 0, int align = PrintData::AlignLeft) {
        return add(new QPrintData(m_next++, key, label, demoValue, font, align));
    }
    QPrintData* centred(const QString& key, const QString& label, int font = 0,
                        const QString& demoValue = QString()) {
        return text(key, label, demoValue, font, PrintData::AlignCenter);
    }
    // A blank line feeding count steps of 50 dots.
    QPrintData* feed(const QString& key, int count) {
        return add(new QPrintData(m_next++, key, PrintData::TypeFeed, count));
    }
    // A list line; the line after it is numbered gap above it.
    QPrintData* list(const QString& key, int gap) {
        QPrintData* line = add(new QPrintData(m_next, key, PrintData::TypeList, 0));
        m_next += gap;
        return line;
    }
    PrintTemplateManage::Lines take() { return std::move(m_lines); }

private:
    QPrintData* add(QPrintData* line) {
        m_lines.append(line);
        return line;
    }

    PrintTemplateManage::Lines m_lines;
    int m_next = 0;
};

// The editor lists the line but does not let the cashier change it.
void fixedInEditor(QPrintData* line) {
    line->isEditable = false;
}

void notInEditor(QPrintData* line) {
    line->isShowInEditor = false;
}

// The agent's footer and the closing feed of the statistics receipts.
void addAgentFooter(TemplateBuilder& t) {
    t.centred(QStringLiteral("tName"), QStringLiteral("技术支持"));
    t.centred(QStringLiteral("agent"), QString());
    t.centred(QStringLiteral("agentPhone"), QString());
    t.feed(QStringLiteral("space4"), 4);
}

// The shop, period, cashier, desk and kind of statistics that open the statistics receipts.
void addStatisticsHead(TemplateBuilder& t) {
    t.text(QStringLiteral("subbranchName"), QStringLiteral("门店名称："));
    t.text(QStringLiteral("startTime"), QStringLiteral("开始时间："));
    t.text(QStringLiteral("endTime"), QStringLiteral("结束时间："));
    t.text(QStringLiteral("cashier"), QStringLiteral("收银员工："));
    t.text(QStringLiteral("cashDesk"), QStringLiteral("款台码："));
    t.text(QStringLiteral("settleType"), QStringLiteral("统计方式："));
}

// The gap after a list line: the room its children are numbered into.
constexpr int kListGap = 100;
constexpr int kSettleListGap = 200;

} // namespace

PrintTemplateManage::Lines PrintTemplateManage::checkoutTemplate() {
    TemplateBuilder t;
    t.feed(QStringLiteral("topSpace"), 0);
    fixedInEditor(t.centred(QStringLiteral("title"), QString(), 1, QStringLiteral("支付凭证")));
    notInEditor(t.text(QStringLiteral("isRePrint"), QStringLiteral("重打印/REPEAT PRINT")));
    t.text(QStringLiteral("subbranchName"), QStringLiteral("门店名称："), QStringLiteral("xxxx测试门店"));
    t.text(QStringLiteral("module"), QStringLiteral("交易类型："), QStringLiteral("收银"));
    t.text(QStringLiteral("operator"), QStringLiteral("操作人："), QStringLiteral("店长"));
    t.text(QStringLiteral("orderId"), QStringLiteral("流水编号："), QStringLiteral("1000000001"));
    t.text(QStringLiteral("voucherNo"), QStringLiteral("凭证号："), QStringLiteral("12345678"));
    t.text(QStringLiteral("createTime"), QStringLiteral("交易时间："), QStringLiteral("2019-01-01 12:00:00"));
    t.text(QStringLiteral("incomeAmount"), QStringLiteral("交易金额："), QStringLiteral("808.88"));
    t.text(QStringLiteral("realPayAmount"), QStringLiteral("实付金额："), QStringLiteral("800.00"));
    t.text(QStringLiteral("wxCoupon"), QStringLiteral("微信代金券优惠："), QStringLiteral("8.88"));
    t.text(QStringLiteral("payType"), QStringLiteral("支付方式："), QStringLiteral("微信支付"));
    t.text(QStringLiteral("payStatus"), QStringLiteral("支付状态："), QStringLiteral("支付成功"));
    t.text(QStringLiteral("orderAmount"), QStringLiteral("订单金额："), QStringLiteral("888.88"));
    notInEditor(t.text(QStringLiteral("giftAmount"), QStringLiteral("赠送金额："), QStringLiteral("100.00")));
    t.text(QStringLiteral("principalBaseCash"), QStringLiteral("消费本金金额："), QStringLiteral("720.00"));
    t.text(QStringLiteral("principalGiftCash"), QStringLiteral("消费赠送金额："), QStringLiteral("80.00"));
    t.text(QStringLiteral("couponAmount"), QStringLiteral("优惠金额："), QStringLiteral("80.00"));
    t.text(QStringLiteral("couponDetail"), QStringLiteral("优惠详情："), QStringLiteral("高级会员享受折扣"));
    t.text(QStringLiteral("memberName"), QStringLiteral("会员名称："),
           QStringLiteral("测试会员[第12次消费]"));
    t.text(QStringLiteral("memberCarNumber"), QStringLiteral("会员卡号："), QStringLiteral("666666"));
    t.text(QStringLiteral("memberLevel"), QStringLiteral("会员等级："), QStringLiteral("高级会员"));
    t.text(QStringLiteral("memberPhone"), QStringLiteral("手机号码："), QStringLiteral("138*****888"));
    t.text(QStringLiteral("remainAmount"), QStringLiteral("当前余额："), QStringLiteral("9999.99"));
    t.text(QStringLiteral("remainPoint"), QStringLiteral("剩余积分："), QStringLiteral("8888"));
    notInEditor(t.list(QStringLiteral("customFormList"), kListGap));
    t.text(QStringLiteral("remark"), QStringLiteral("备注："), QStringLiteral("xxxxxxx"));
    t.text(QStringLiteral("printTime"), QStringLiteral("打印时间："), QStringLiteral("2021-01-01 12:00:00"));
    t.text(QStringLiteral("subbranchPhone"), QStringLiteral("电话："), QStringLiteral("400-000-xxxx"));
    t.text(QStringLiteral("address"), QStringLiteral("地址："), QStringLiteral("xxx省xxx市xxx街xxx店"));
    fixedInEditor(t.centred(QStringLiteral("tName"), QStringLiteral("技术支持")));
    fixedInEditor(t.centred(QStringLiteral("agent"), QString(), 0, QStringLiteral("xxx有限公司")));
    fixedInEditor(t.centred(QStringLiteral("agentPhone"), QString(), 0, QStringLiteral("400-000-xxxx")));
    t.feed(QStringLiteral("bottomSpace"), 5);
    return t.take();
}

PrintTemplateManage::Lines PrintTemplateManage::handoverTemplate() {
    TemplateBuilder t;
    t.centred(QStringLiteral("title"), QStringLiteral("交班单"), 1);
    t.text(QStringLiteral("isRePrint"), QStringLiteral("重打印/REPEAT PRINT"));
    addStatisticsHead(t);
    t.text(QStringLiteral("gasAmount"), QStringLiteral("加油金额/升数："));
    t.text(QStringLiteral("allOrderAmount"), QStringLiteral("非油品金额："));
    t.text(QStringLiteral("receivableAmount"), QStringLiteral("应收金额："));
    t.text(QStringLiteral("refundAmount"), QStringLiteral("退款金额："));
    t.text(QStringLiteral("discountAmount"), QStringLiteral("优惠金额："));
    t.text(QStringLiteral("incomeAmount"), QStringLiteral("实收金额："));
    t.list(QStringLiteral("list"), kListGap);
    addAgentFooter(t);
    return t.take();
}

PrintTemplateManage::Lines PrintTemplateManage::refundTemplate() {
    TemplateBuilder t;
    t.centred(QStringLiteral("title"), QString(), 1);
    t.text(QStringLiteral("isRePrint"), QStringLiteral("重打印/REPEAT PRINT"));
    t.text(QStringLiteral("subbranchName"), QStringLiteral("门店名称："));
    t.text(QStringLiteral("operator"), QStringLiteral("操作人："));
    t.text(QStringLiteral("module"), QStringLiteral("交易类型："));
    t.feed(QStringLiteral("space"), 1);
    t.text(QStringLiteral("refundId"), QStringLiteral("退款编号："));
    t.text(QStringLiteral("refundType"), QStringLiteral("退款方式："));
    t.text(QStringLiteral("refundAmount"), QStringLiteral("退款金额："));
    t.text(QStringLiteral("memberName"), QStringLiteral("会员名称："));
    t.text(QStringLiteral("memberLevel"), QStringLiteral("会员等级："));
    t.text(QStringLiteral("memberPhone"), QStringLiteral("手机号码："));
    t.text(QStringLiteral("memberPoint"), QStringLiteral("剩余积分："));
    t.text(QStringLiteral("remainAmount"), QStringLiteral("当前余额："));
    t.text(QStringLiteral("remark"), QStringLiteral("备注："));
    t.text(QStringLiteral("printTime"), QStringLiteral("打印时间："));
    t.text(QStringLiteral("subbranchPhone"), QStringLiteral("电话："));
    t.text(QStringLiteral("address"), QStringLiteral("地址："));
    t.feed(QStringLiteral("space4"), 4);
    return t.take();
}

PrintTemplateManage::Lines PrintTemplateManage::settleTemplate() {
    TemplateBuilder t;
    t.centred(QStringLiteral("title"), QStringLiteral("结算单"), 1);
    addStatisticsHead(t);
    t.list(QStringLiteral("list"), kSettleListGap);
    addAgentFooter(t);
    return t.take();
}

PrintTemplateManage::Lines PrintTemplateManage::testTemplate() {
    TemplateBuilder t;
    t.centred(QStringLiteral("title"), QStringLiteral("打印测试"), 1);
    t.feed(QStringLiteral("space"), 1);
    t.text(QStringLiteral("subbranchName"), QStringLiteral("门店名称："));
    t.feed(QStringLiteral("space2"), 1);
    t.text(QStringLiteral("printer"), QStringLiteral("打印机："));
    t.feed(QStringLiteral("space3"), 1);
    t.text(QStringLiteral("tips"), QStringLiteral("打印内容：正常"));
    t.feed(QStringLiteral("space4"), 4);
    return t.take();
}

PrintTemplateManage::Lines PrintTemplateManage::verifyTemplate() {
    TemplateBuilder t;
    t.centred(QStringLiteral("title"), QStringLiteral("卡券核销"), 1);
    t.feed(QStringLiteral("space"), 1);
    t.text(QStringLiteral("subbranchName"), QStringLiteral("门店名称："));
    t.text(QStringLiteral("operator"), QStringLiteral("操作人："));
    t.feed(QStringLiteral("space1"), 1);
    t.text(QStringLiteral("verifyName"), QStringLiteral("卡券标题："));
    t.text(QStringLiteral("verifyId"), QStringLiteral("卡券编号："));
    t.text(QStringLiteral("memberName"), QStringLiteral("会员名称："));
    t.text(QStringLiteral("memberLevel"), QStringLiteral("会员等级："));
    t.text(QStringLiteral("memberPhone"), QStringLiteral("手机号码："));
    t.text(QStringLiteral("memberPoint"), QStringLiteral("剩余积分："));
    t.text(QStringLiteral("memberRemainAmount"), QStringLiteral("当前余额："));
    t.text(QStringLiteral("printTime"), QStringLiteral("打印时间："));
    t.feed(QStringLiteral("space2"), 1);
    t.text(QStringLiteral("subbranchPhone"), QStringLiteral("电话："));
    t.text(QStringLiteral("address"), QStringLiteral("地址："));
    t.feed(QStringLiteral("space4"), 4);
    return t.take();
}

void PrintTemplateManage::applySaved(const Lines& lines, const Lines& saved) {
    for (const QPointer<QPrintData>& line : lines) {
        if (!line)
            continue;
        for (const QPointer<QPrintData>& edit : saved) {
            if (!edit || edit->key() != line->key())
                continue;
            line->setAlign(edit->align());
            line->setFont(edit->font());
            line->setIsPrint(edit->isPrint());
            line->setIsBold(edit->isBold());
            line->setFeedPaperCount(edit->feedPaperCount());
        }
    }
}

QHash<QString, PrintData> PrintTemplateManage::toPrintMap(const Lines& lines) {
    QHash<QString, PrintData> table;
    table.reserve(lines.size());
    for (const QPointer<QPrintData>& line : lines) {
        if (!line)
            continue;
        table.insert(line->key(), line->toPrintData());
        delete line.data();
    }
    return table;
}

QHash<QString, PrintData> PrintTemplateManage::toPrintMapWithSaved(const Lines& lines, const Lines& saved) {
    applySaved(lines, saved);
    return toPrintMap(lines);
}

QList<PrintData> PrintTemplateManage::toSortedList(const QHash<QString, PrintData>& lines) {
    QList<PrintData> sorted = lines.values();
    std::sort(sorted.begin(), sorted.end(),
              [](const PrintData& a, const PrintData& b) { return a.sort < b.sort; });
    return sorted;
}
