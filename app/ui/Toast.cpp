#include "Toast.h"
#include "ui_Toast.h"

#include "KvUiManage.h"
#include "UiTimings.h"
#include "UiWindow.h"

#include "WindowsApiUtil.h"

#include <QCoreApplication>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QRegion>
#include <QThread>
#include <QTimer>

Toast::Toast(QWidget* parent) : QWidget(parent), ui(new Ui::Toast) {
    ui->setupUi(this);
    ui->label->setTextFormat(Qt::PlainText);
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    m_opaque = !WindowsApiUtil::blendsTranslucentWindows();
    setAttribute(Qt::WA_TranslucentBackground, !m_opaque);
    setAttribute(Qt::WA_DeleteOnClose, true);
    if (m_opaque) {
        // The label's black at 80 % as it shows over a white window, on the window itself too.
        const QColor grey(51, 51, 51);
        ui->label->setStyleSheet(ui->label->styleSheet() +
                                 QStringLiteral("\nbackground-color: %1;").arg(grey.name()));
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, grey);
        setPalette(palette);
        setAutoFillBackground(true);
    }

    // Opaque, the fades keep their time at full opacity: a window below full opacity is a
    // translucent one again.
    const int fadeMs = UiTimings::current().toastFadeMs;
    const qreal hidden = m_opaque ? 1.0 : 0.0;
    fadeIn = new QPropertyAnimation(this, "windowOpacity", this);
    fadeIn->setDuration(fadeMs);
    fadeIn->setStartValue(hidden);
    fadeIn->setEndValue(1.0);
    fadeOut = new QPropertyAnimation(this, "windowOpacity", this);
    fadeOut->setDuration(fadeMs);
    fadeOut->setStartValue(1.0);
    fadeOut->setEndValue(hidden);
    connect(fadeOut, &QPropertyAnimation::finished, this, &QWidget::close);
}

Toast::~Toast() {
    delete ui;
}

QString Toast::text() const {
    return ui->label->text();
}

void Toast::showTip(QString text, int type, bool post) {
    QCoreApplication* app = QCoreApplication::instance();
    const bool onGuiThread = app && QThread::currentThread() == app->thread();
    if (post || !onGuiThread) {
        emit KvUiManage::getInstance()->runOnUi([text, type]() { Toast::showTip(text, type, false); });
        return;
    }
    Toast* toast = new Toast(nullptr);
    toast->setWindowFlags(toast->windowFlags() | Qt::WindowStaysOnTopHint);
    toast->ui->label->setText(text);
    toast->adjustSize();
    toast->place();
    toast->fadeIn->start();
    toast->show();
    QTimer::singleShot(UiTimings::current().toastStayMs, Qt::CoarseTimer, toast,
                       [toast]() { toast->fadeOut->start(); });
}

void Toast::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (!m_opaque)
        return;
    // The label's rounded ends (its border radius is half its height), cut by the window's shape.
    const qreal radius = height() / 2.0;
    QPainterPath pill;
    pill.addRoundedRect(QRectF(rect()), radius, radius);
    setMask(QRegion(pill.toFillPolygon().toPolygon()));
}

void Toast::place() {
    QWidget* form = KvUiManage::getInstance()->currentForm;
    if (form && form->isVisible()) {
        move(form->x() + (form->width() - width()) / 2, form->y() + form->height() / 2);
    } else {
        UiWindow::moveToScreenMiddle(this);
    }
}
