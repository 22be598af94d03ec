// The records of a member-checkout calculation and the coupon rows of member checkout: the total
// discount, the records' children, what a row shows, its look for focus and selection, and the
// pop-up of the reasons why a coupon cannot be used.
#include "ShownMessages.h"

#include "checkout/CouponCardAdapter.h"
#include "model/CardCouponData.h"
#include "model/JsonBinding.h"
#include "model/PayCardResult.h"
#include "service/CacheManage.h"
#include "ui/DialogManage.h"
#include "ui/KvListView.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

namespace {

CardCouponData* coupon(qint64 id, const QString& kind, int canUse) {
    auto* card = new CardCouponData();
    card->setCardMemberRelationId(id);
    card->setCardType(kind);
    card->setCanUse(canUse);
    return card;
}

CouponCardAdapter* rowAt(KvListView& list, int row) {
    return qobject_cast<CouponCardAdapter*>(list.itemWidget(list.item(row)));
}

} // namespace

class TestCouponRows : public QObject {
    Q_OBJECT

private slots:
    void cleanup() {
        CacheManage::getInstance()->selectedCoupons.clear();
        DialogManage::closeAllMessages();
    }

    void totalDiscount_data() {
        QTest::addColumn<QVariantMap>("breakdown");
        QTest::addColumn<QString>("total");
        const QVariantMap plain{{"memberCoupon", 1.5}, {"cardCoupon", 2}, {"pointDeduction", 0.25}};
        QVariantMap timed = plain;
        timed.insert("productCoupon", QVariantMap{{"coupon", 1}});
        QTest::newRow("no time-period discount") << plain << "3.75";
        QTest::newRow("with a time-period discount") << timed << "4.75";
        QTest::newRow("nothing") << QVariantMap() << "0.00";
    }
    void totalDiscount() {
        QFETCH(QVariantMap, breakdown);
        QFETCH(QString, total);
        DiscountParams params;
        variantMapToQObject(breakdown, &params);
        QCOMPARE(params.totalDiscountText(), total);
    }

    // A reply binds into live children of the record that die with it.
    void resultChildren() {
        auto* result = new PayCardResult();
        QVERIFY(jsonToQObject(
            QStringLiteral(
                R"({"payType":"wx_pay","memberInfo":{"id":5001,"nickname":"张三","remainAmount":"200.00"},
               "cardData":{"canUse":1,"canNotUse":1,"cardList":[{"cardMemberRelationId":7001,"canUse":1},
               {"cardMemberRelationId":7004,"canUse":0,"reason":["仅限周末使用"]}]},
               "discountParams":{"incomeAmount":28.5,"memberCoupon":1.5,
               "pointDeductionDetail":{"pointList":[{"spentPoint":100,"pointDeduction":1.0}]},
               "productCoupon":{"coupon":0.5}}})"),
            result));
        QCOMPARE(result->payType(), QStringLiteral("wx_pay"));
        const QPointer<MemberInfo> member = result->memberInfoObject();
        const QPointer<CardData> cards = result->cardDataObject();
        const QPointer<DiscountParams> breakdown = result->discountParamsObject();
        QVERIFY(member && cards && breakdown);
        QCOMPARE(member->id(), Q_INT64_C(5001));
        QCOMPARE(cards->cardListObjects().size(), 2);
        QCOMPARE(cards->cardListObjects().at(1)->reasonTexts(), QStringList{QStringLiteral("仅限周末使用")});
        QCOMPARE(breakdown->pointDeductionDetailObject()->pointListObjects().at(0)->spentPoint(), 100);
        QCOMPARE(breakdown->totalDiscountText(), QStringLiteral("2.00"));
        QCOMPARE(breakdown->incomeAmount(), 28.5);
        const QPointer<CardCouponData> first = cards->cardListObjects().first();
        delete result;
        QVERIFY(!member && !cards && !breakdown && !first);
    }

    void rowTexts_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<double>("leastCost");
        QTest::addColumn<QString>("couponText");
        QTest::addColumn<QString>("limitText");
        QTest::addColumn<QString>("shownTitle");
        QTest::addColumn<QString>("content");
        QTest::newRow("cash") << "CASH"
                              << "满100减10" << 100.0 << ""
                              << "不可叠加"
                              << "满100减10"
                              << "满100.00可使用，不可叠加";
        QTest::newRow("discount, no combination text") << "DISCOUNT"
                                                       << "a/b/c" << 0.0 << "8.5折"
                                                       << ""
                                                       << "abc"
                                                       << "8.5折，";
        QTest::newRow("other kind") << "GIFT"
                                    << "赠品/券" << 0.0 << "赠送饮品一杯"
                                    << "可叠加使用"
                                    << "赠品券"
                                    << "赠送饮品一杯";
    }
    void rowTexts() {
        QFETCH(QString, kind);
        QFETCH(QString, title);
        QFETCH(double, leastCost);
        QFETCH(QString, couponText);
        QFETCH(QString, limitText);
        QFETCH(QString, shownTitle);
        QFETCH(QString, content);
        KvListView list;
        CardCouponData* card = coupon(1, kind, 1);
        card->setTitle(title);
        card->setLeastCost(leastCost);
        card->setCouponText(couponText);
        card->setLimitSuperposedText(limitText);
        list.setItems<CouponCardAdapter>(QList<QPointer<CardCouponData>>{card});
        CouponCardAdapter* row = rowAt(list, 0);
        QCOMPARE(row->lbTitle->text(), shownTitle);
        QCOMPARE(row->lbContent->text(), content);
        QCOMPARE(row->lbContent->textFormat(), Qt::PlainText);
    }

    // Rows of chosen coupons start selected; only unusable ones offer their reasons.
    void rowSelectionAndReasonsButton() {
        CacheManage::getInstance()->selectedCoupons = {{7002, true}, {7003, false}};
        KvListView list;
        list.setSelectionMode(QAbstractItemView::MultiSelection);
        list.setItems<CouponCardAdapter>(
            QList<QPointer<CardCouponData>>{coupon(7001, "CASH", 1), coupon(7002, "DISCOUNT", 1),
                                            coupon(7003, "CASH", 1), coupon(7004, "CASH", 0)});
        const QList<bool> selected{false, true, false, false};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(list.item(i)->isSelected(), selected.at(i));
            QCOMPARE(rowAt(list, i)->couponCard->whatsThis(),
                     selected.at(i) ? QStringLiteral("select") : QStringLiteral("un_select"));
            QCOMPARE(rowAt(list, i)->btnReason->isHidden(), i != 3);
        }
    }

    void cardStates_data() {
        QTest::addColumn<bool>("focused");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("titleStyle");
        QTest::newRow("plain") << false << false << "un_select"
                               << "color:#333333";
        QTest::newRow("selected") << false << true << "select"
                                  << "color:white;";
        QTest::newRow("focused") << true << false << "focus"
                                 << "color:#333333";
        QTest::newRow("selected and focused") << true << true << "select_focus"
                                              << "color:white;";
    }
    void cardStates() {
        QFETCH(bool, focused);
        QFETCH(bool, selected);
        QFETCH(QString, state);
        QFETCH(QString, titleStyle);
        KvListView list;
        list.setSelectionMode(QAbstractItemView::MultiSelection);
        list.setItems<CouponCardAdapter>(QList<QPointer<CardCouponData>>{coupon(1, "CASH", 1)});
        CouponCardAdapter* row = rowAt(list, 0);
        list.item(0)->setSelected(selected);
        row->focused = focused;
        row->refreshStyle();
        QCOMPARE(row->couponCard->whatsThis(), state);
        QCOMPARE(row->lbTitle->styleSheet(), titleStyle);
        QCOMPARE(row->lbContent->styleSheet(),
                 selected ? QStringLiteral("color:white;") : QStringLiteral("color:#999999"));
        // A row outside a list counts as not selected.
        CouponCardAdapter loose;
        loose.focused = focused;
        loose.refreshStyle();
        QCOMPARE(loose.couponCard->whatsThis(), CouponCardAdapter::cardState(focused, false));
    }

    // The list drives the focus: the selected current row has the red border until the current
    // row moves on.
    void focusFollowsTheCurrentRow() {
        KvListView list;
        list.setSelectionMode(QAbstractItemView::MultiSelection);
        list.setItems<CouponCardAdapter>(
            QList<QPointer<CardCouponData>>{coupon(1, "CASH", 1), coupon(2, "CASH", 1)});
        list.setCurrentRow(0); // selects it as well
        QCOMPARE(rowAt(list, 0)->couponCard->whatsThis(), QStringLiteral("select_focus"));
        list.setCurrentRow(1, QItemSelectionModel::NoUpdate);
        QCOMPARE(rowAt(list, 0)->couponCard->whatsThis(), QStringLiteral("select"));
        QCOMPARE(rowAt(list, 1)->couponCard->whatsThis(), QStringLiteral("focus"));
    }

    void reasons_data() {
        QTest::addColumn<QVariantList>("reasons");
        QTest::addColumn<QString>("message");
        QTest::newRow("two") << QVariantList{"未到使用时间", "金额不足"}
                             << QStringLiteral("1、未到使用时间\n2、金额不足\n");
        QTest::newRow("none") << QVariantList() << QString();
        // The service's words are shown as they are, never read as markup.
        QTest::newRow("markup") << QVariantList{"<b>仅限</b>周末 & <img src=\"x.png\">"}
                                << QStringLiteral("1、<b>仅限</b>周末 & <img src=\"x.png\">\n");
    }
    void reasons() {
        QFETCH(QVariantList, reasons);
        QFETCH(QString, message);
        KvListView list;
        CardCouponData* card = coupon(1, "CASH", 0);
        card->setReason(reasons);
        list.setItems<CouponCardAdapter>(QList<QPointer<CardCouponData>>{card});
        rowAt(list, 0)->btnReason->click();
        const QList<MessageDialog*> dialogs = shown::messageDialogs();
        QCOMPARE(dialogs.size(), 1);
        QCOMPARE(dialogs.first()->findChild<QLabel*>(QStringLiteral("lbTitle"))->text(),
                 QStringLiteral("卡券不可用原因"));
        QCOMPARE(shown::shownText(dialogs.first()->findChild<QLabel*>(QStringLiteral("lbMsg"))), message);
        QVERIFY(dialogs.first()->findChild<QPushButton*>(QStringLiteral("btnCancel"))->isHidden());
    }
};

QTEST_MAIN(TestCouponRows)
#include "tst_couponrows.moc"
