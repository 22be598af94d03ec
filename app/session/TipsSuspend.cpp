#include "TipsSuspend.h"

#include "ui_TipsSuspend.h"

#include "CoreTimings.h"
#include "FloatingPlace.h"
#include "WindowSuspend.h"

#include "model/PayTypeTable.h"
#include "ui/DialogManage.h"

#include "WindowsApiUtil.h"

#include <QMouseEvent>

namespace {

constexpr int kGap = 10;
constexpr int kDefaultSeconds = 5;

QList<TipsSuspend*>& shownTips() {
    static QList<TipsSuspend*> tips;
    return tips;
}

} // namespace

TipsSuspend::TipsSuspend(QWidget* parent) : QMainWindow(parent), ui(new Ui::TipsSuspend) {
    ui->setupUi(this);
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_QuitOnClose, false);
    setAttribute(Qt::WA_TranslucentBackground);
    // No task-bar button, and a notice arriving while the cashier types into the POS leaves the
    // focus there.
    WindowsApiUtil::hideInTaskbar(this, true);
    closeTimer.setSingleShot(true);
    connect(&closeTimer, &QTimer::timeout, this, &QWidget::close);
}

TipsSuspend::~TipsSuspend() {
    QList<TipsSuspend*>& tips = shownTips();
    const int index = tips.indexOf(this);
    if (index >= 0) {
        tips.removeAt(index);
        // Only the notices shown after this one close up the gap it leaves.
        const int step = height() + kGap;
        for (int i = index; i < tips.size(); ++i)
            tips.at(i)->move(tips.at(i)->x(), tips.at(i)->y() - step);
    }
    delete ui;
}

void TipsSuspend::setData(QString topLeft, QString bottomLeft, QString topRight, QString bottomRight,
                          QString payType) {
    ui->lbTopLeft->setText(topLeft);
    ui->lbBottomLeft->setText(bottomLeft);
    ui->lbTopRight->setText(topRight);
    ui->lbBottomRight->setText(bottomRight);
    ui->lbBottomLeft->setVisible(!bottomLeft.isEmpty());
    ui->lbTopRight->setVisible(!topRight.isEmpty());
    ui->lbBottomRight->setVisible(!bottomRight.isEmpty());
    ui->img->setPixmap(PayTypeTable::icon(payType));
}

void TipsSuspend::setSeconds(int value) {
    seconds = value;
}

void TipsSuspend::present(const PayTipsText& text, int seconds) {
    auto* tips = new TipsSuspend(nullptr);
    tips->setData(text.amount, text.discount, text.time, text.operatorName, text.payType);
    tips->setSeconds(seconds);
    tips->show();
}

const QList<TipsSuspend*>& TipsSuspend::openTips() {
    return shownTips();
}

void TipsSuspend::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    QList<TipsSuspend*>& tips = shownTips();
    if (tips.contains(this))
        return; // placed and timed at its first show
    QPoint place;
    if (!tips.isEmpty()) {
        const TipsSuspend* last = tips.last();
        place = QPoint(last->x(), last->y() + last->height() + kGap);
    } else if (const WindowSuspend* floating = WindowSuspend::existing(); floating && floating->isVisible()) {
        place =
            QPoint(floating->x() + floating->width() - width(), floating->y() + floating->height() + kGap);
    } else {
        place = FloatingPlace::defaultPosition();
    }
    move(place);
    // Negative would never close the notice.
    if (seconds <= 0)
        seconds = kDefaultSeconds;
    closeTimer.start(seconds * CoreTimings::current().payTipsSecondMs);
    tips.append(this);
}

void TipsSuspend::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        isPressed = true;
        pressedAt = event->globalPos();
    }
    QMainWindow::mousePressEvent(event);
}

void TipsSuspend::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        isPressed = false;
    QMainWindow::mouseReleaseEvent(event);
}

void TipsSuspend::mouseMoveEvent(QMouseEvent* event) {
    if (isPressed && (event->buttons() & Qt::LeftButton) &&
        WindowsApiUtil::startsDrag(pressedAt, event->globalPos()) && WindowsApiUtil::DrogForm(this))
        isPressed = false;
    QMainWindow::mouseMoveEvent(event);
}
