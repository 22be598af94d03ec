#include "HandoverRecordAdapter.h"

#include "model/SettleRecordData.h"

#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLabel* makeLabel(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Texts longer than this are cut to the minute.
constexpr int kLongestWholeTime = 15;
constexpr int kMinuteLength = 16;

} // namespace

HandoverRecordAdapter::HandoverRecordAdapter(QWidget* parent) : BaseAdapter(parent) {
    setObjectName(QStringLiteral("HandoverRecordAdapter"));
    resize(302, 60);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* top = new QHBoxLayout();
    top->setContentsMargins(0, 0, 0, 0);

    const QFont rowFont(QStringLiteral("宋体"), 12);
    lbIndex = makeLabel(this, "lbIndex");
    lbIndex->setText(QStringLiteral("1"));
    lbIndex->setAlignment(Qt::AlignCenter);
    lbIndex->setFont(rowFont);
    lbIndex->setMinimumWidth(30);
    lbAmount = makeLabel(this, "lbAmount");
    lbAmount->setFont(rowFont);
    lbAccount = makeLabel(this, "lbAccount");
    btnDetail = new QPushButton(QStringLiteral("详情"), this);
    btnDetail->setObjectName(QStringLiteral("btnDetail"));
    btnDetail->setFlat(true);
    btnDetail->setWhatsThis(QStringLiteral("theme_label"));
    btnDetail->setIcon(QIcon(QStringLiteral(":/image/Resources/image/arrows_gray_icon.png")));
    btnDetail->setLayoutDirection(Qt::RightToLeft);
    btnDetail->setFocusPolicy(Qt::NoFocus);
    top->addWidget(lbIndex);
    top->addWidget(lbAmount, 1);
    top->addWidget(lbAccount, 1);
    top->addWidget(btnDetail);
    column->addLayout(top);

    lbTime = makeLabel(this, "lbTime");
    lbTime->setStyleSheet(QStringLiteral("margin-left:30px;"));
    column->addWidget(lbTime);
    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    column->addWidget(line);

    QMetaObject::connectSlotsByName(this);
}

SettleRecordData* HandoverRecordAdapter::record() const {
    return qobject_cast<SettleRecordData*>(data.data());
}

QString HandoverRecordAdapter::shortTime(const QString& time) {
    return time.size() > kLongestWholeTime ? time.left(kMinuteLength) : time;
}

void HandoverRecordAdapter::bindData(int position) {
    lbIndex->setText(QString::number(position));
    const SettleRecordData* shift = record();
    if (!shift) {
        lbAccount->clear();
        lbAmount->setText(QStringLiteral("￥0.00"));
        lbTime->clear();
        return;
    }
    lbAccount->setText(shift->realname());
    lbAmount->setText(QStringLiteral("￥0.00"));
    const QPointer<StatInfo> stat = shift->statInfoObject();
    const QPointer<SettleDetailData> detail = stat ? stat->dataObject() : nullptr;
    if (const QPointer<SumInfo> sum = detail ? detail->sumInfoObject() : nullptr)
        lbAmount->setText(QStringLiteral("￥%1").arg(sum->amount()));
    lbTime->setText(
        QStringLiteral("上班时间：%1 - %2").arg(shortTime(shift->startTime()), shortTime(shift->endTime())));
}

void HandoverRecordAdapter::on_btnDetail_clicked() {
    emit detailRequested(record());
}
