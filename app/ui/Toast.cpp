#include "Toast.h"
#include "ui_Toast.h"

#include "KvUiManage.h"
#include "UiTimings.h"
#include "UiWindow.h"

#include <QCoreApplication>
#include <QPropertyAnimation>
#include <QThread>
#include <QTimer>

Toast::Toast(QWidget* parent) : QWidget(parent), ui(new Ui::Toast) {
    ui->setupUi(this);
    ui->label->setTextFormat(Qt::PlainText);
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_TranslucentBackground, true);
    setAttribute(Qt::WA_DeleteOnClose, true);

    const int fadeMs = UiTimings::current().toastFadeMs;
    fadeIn = new QPropertyAnimation(this, "windowOpacity", this);
    fadeIn->setDuration(fadeMs);
    fadeIn->setStartValue(0.0);
    fadeIn->setEndValue(1.0);
    fadeOut = new QPropertyAnimation(this, "windowOpacity", this);
    fadeOut->setDuration(fadeMs);
    fadeOut->setStartValue(1.0);
    fadeOut->setEndValue(0.0);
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

void Toast::place() {
    QWidget* form = KvUiManage::getInstance()->currentForm;
    if (form && form->isVisible()) {
        move(form->x() + (form->width() - width()) / 2, form->y() + form->height() / 2);
    } else {
        UiWindow::moveToScreenMiddle(this);
    }
}
