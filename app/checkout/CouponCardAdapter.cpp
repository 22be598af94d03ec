#include "CouponCardAdapter.h"

#include "model/CouponKind.h"

#include "model/CardCouponData.h"
#include "service/CacheManage.h"
#include "ui/DialogManage.h"

#include "MathUtil.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QListWidgetItem>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

const QString kTitleSelected = QStringLiteral("color:white;");
const QString kTitlePlain = QStringLiteral("color:#333333");
const QString kContentSelected = QStringLiteral("color:white;");
const QString kContentPlain = QStringLiteral("color:#999999");

QLabel* makeLabel(QWidget* parent, const char* name, const QString& sample) {
    auto* label = new QLabel(sample, parent);
    label->setObjectName(QString::fromLatin1(name));
    // Coupon texts come from the service.
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

CouponCardAdapter::CouponCardAdapter(QWidget* /*list*/) : BaseAdapter(nullptr) {
    setObjectName(QStringLiteral("CouponCardAdapter"));
    setWindowTitle(QStringLiteral("CouponCardAdapter"));
    resize(323, 59);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(false);

    auto* outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);

    couponCard = new QWidget(this);
    couponCard->setObjectName(QStringLiteral("couponCard"));
    couponCard->setFocusPolicy(Qt::NoFocus);
    // A plain QWidget paints its style-sheet background and border only with this set.
    couponCard->setAttribute(Qt::WA_StyledBackground, true);
    couponCard->setWhatsThis(QStringLiteral("un_select"));
    outer->addWidget(couponCard);

    auto* inner = new QVBoxLayout(couponCard);
    inner->setObjectName(QStringLiteral("verticalLayout_2"));
    inner->setSpacing(0);
    inner->setContentsMargins(5, 5, 5, 5);

    lbTitle = makeLabel(couponCard, "lbTitle", QStringLiteral("折扣券"));
    QFont titleFont(QStringLiteral("宋体"), 10);
    titleFont.setBold(true);
    lbTitle->setFont(titleFont);
    inner->addWidget(lbTitle);

    auto* bottom = new QHBoxLayout();
    bottom->setSpacing(0);
    bottom->setContentsMargins(0, 0, 0, 0);
    lbContent = makeLabel(couponCard, "lbContent", QStringLiteral("8.8折"));
    lbContent->setWordWrap(true);
    bottom->addWidget(lbContent, 1);
    btnReason = new QPushButton(QStringLiteral("不可用原因"), couponCard);
    btnReason->setObjectName(QStringLiteral("btnReason"));
    btnReason->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    btnReason->setStyleSheet(QStringLiteral("color:red;padding:0;"));
    btnReason->setWhatsThis(QStringLiteral("theme_label"));
    btnReason->setAutoDefault(false);
    btnReason->setFlat(false);
    btnReason->setFocusPolicy(Qt::NoFocus);
    bottom->addWidget(btnReason);
    inner->addLayout(bottom);

    QMetaObject::connectSlotsByName(this);
}

CardCouponData* CouponCardAdapter::coupon() const {
    return qobject_cast<CardCouponData*>(data.data());
}

QString CouponCardAdapter::contentText(const CardCouponData& coupon) {
    const QString kind = coupon.cardType();
    if (kind == CouponKind::CASH)
        return QStringLiteral("满%1可使用，%2")
            .arg(MathUtil::toDecimalString(coupon.leastCost(), 2), coupon.limitSuperposedText());
    if (kind == CouponKind::DISCOUNT)
        return QStringLiteral("%1，%2").arg(coupon.couponText(), coupon.limitSuperposedText());
    return coupon.couponText();
}

QString CouponCardAdapter::reasonText(const QStringList& reasons) {
    QString text;
    for (int i = 0; i < reasons.size(); ++i)
        text += QStringLiteral("%1、%2\n").arg(i + 1).arg(reasons.at(i));
    return text;
}

QString CouponCardAdapter::cardState(bool focused, bool selected) {
    if (focused)
        return selected ? QStringLiteral("select_focus") : QStringLiteral("focus");
    return selected ? QStringLiteral("select") : QStringLiteral("un_select");
}

void CouponCardAdapter::bindData(int /*index*/) {
    const CardCouponData* card = coupon();
    if (!card)
        return;
    lbTitle->setText(card->title().remove(QLatin1Char('/')));
    lbContent->setText(contentText(*card));
    lbContent->setStyleSheet(kContentPlain);
    btnReason->setVisible(card->canUse() == 0);
    if (item && item->listWidget()) {
        const QHash<qint64, bool>& chosen = CacheManage::getInstance()->selectedCoupons;
        item->setSelected(chosen.value(card->cardMemberRelationId(), false));
    }
    refreshStyle();
}

bool CouponCardAdapter::isItemSelected() const {
    return item && item->listWidget() && item->isSelected();
}

void CouponCardAdapter::refreshStyle() {
    const bool selected = isItemSelected();
    QStyle* style = couponCard->style();
    style->unpolish(couponCard);
    couponCard->setWhatsThis(cardState(focused, selected));
    style->polish(couponCard);
    couponCard->update();
    lbTitle->setStyleSheet(selected ? kTitleSelected : kTitlePlain);
    lbContent->setStyleSheet(selected ? kContentSelected : kContentPlain);
}

void CouponCardAdapter::setFocusState(int /*state*/) {
    refreshStyle();
}

void CouponCardAdapter::on_btnReason_clicked() {
    const CardCouponData* card = coupon();
    const QString text = card ? reasonText(card->reasonTexts()) : QString();
    // The reasons are the service's words.
    DialogManage::showMessage(QStringLiteral("卡券不可用原因"), DialogManage::asPlainText(text), 2, nullptr);
}
