#include "TypeName.h"

#include <QHash>

namespace {

// Filled once, before its first reader can see it (a function-local static).
const QHash<QString, QString>& typeNames() {
    static const QHash<QString, QString> table = [] {
        const char* const rows[][2] = {
            // trade modules and order kinds
            {"pay", "收银"},
            {"shop", "商城"},
            {"recharge", "充值"},
            {"become_member", "成为会员"},
            {"eatIn", "店内"},
            {"takeOut", "外送"},
            {"selfTake", "自取"},
            {"reserve_order", "预约"},
            {"payment_card", "付费卡券"},
            {"times_card", "次/月卡"},
            {"gas", "油品收款"},
            // coupon and card kinds
            {"FREE", "免费优惠券"},
            {"COMMON", "普通优惠券"},
            {"MEMBER", "会员卡"},
            {"TIMES", "次卡"},
            {"MONTH", "月卡"},
            // tenders
            {"wx_pay", "微信支付"},
            {"ali_pay", "支付宝"},
            {"union_online", "银联钱包"},
            {"union_offline", "银行卡"},
            {"union_qrcode", "银联扫码"},
            {"member_wallet", "会员钱包"},
            {"cash", "现金支付"},
        };
        QHash<QString, QString> names;
        for (const auto& row : rows)
            names.insert(QString::fromUtf8(row[0]), QString::fromUtf8(row[1]));
        return names;
    }();
    return table;
}

} // namespace

QString getTypeName(const QString& code, const QString& defaultName) {
    return typeNames().value(code, defaultName);
}
