#include "LoadingDialog.h"
#include "ui_LoadingDialog.h"

#include "KvUiManage.h"
#include "UiTimings.h"
#include "UiWindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QScreen>
#include <QThread>
#include <QtDebug>

#include <atomic>

namespace {

std::atomic<LoadingDialog*> g_instance{nullptr};

bool onGuiThread() {
    QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

} // namespace

LoadingDialog* LoadingDialog::getInstance() {
    LoadingDialog* instance = g_instance.load(std::memory_order_acquire);
    if (instance) {
        return instance;
    }
    if (!onGuiThread()) {
        qCritical() << "the loading dialog is made on the GUI thread only";
        return nullptr;
    }
    static QMutex mutex;
    QMutexLocker locker(&mutex);
    instance = g_instance.load(std::memory_order_relaxed);
    if (!instance) {
        instance = new LoadingDialog(nullptr);
        g_instance.store(instance, std::memory_order_release);
    }
    return instance;
}

void LoadingDialog::closeFromAnyThread() {
    if (LoadingDialog* instance = g_instance.load(std::memory_order_acquire)) {
        emit instance->closeToUi();
        return;
    }
    // Not made yet: the GUI thread may be about to show it, so the close still goes there, in
    // order behind that show.
    emit KvUiManage::getInstance()->runOnUi([]() {
        if (LoadingDialog* instance = g_instance.load(std::memory_order_acquire)) {
            instance->close();
        }
    });
}

LoadingDialog::LoadingDialog(QWidget* parent) : QDialog(parent), ui(new Ui::LoadingDialog) {
    ui->setupUi(this);
    connect(this, &LoadingDialog::closeToUi, this, &LoadingDialog::closeToUiEvent, Qt::QueuedConnection);
    connect(&m_countdownTimer, &QTimer::timeout, this, &LoadingDialog::interval);
    setFixedSize(size());
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_TranslucentBackground, true);
    ui->lbMsg->setTextFormat(Qt::PlainText);
    ui->lbMsg->setWordWrap(true);
    m_countdown = UiTimings::current().loadingTicks;
}

QString LoadingDialog::text() const {
    return ui->lbMsg->text();
}

bool LoadingDialog::isSpinning() const {
    return ui->loading->isRunning();
}

void LoadingDialog::showText(QString text) {
    if (isVisible()) {
        m_countdownTimer.stop();
    }
    ui->lbMsg->setText(text);
    m_countdown = UiTimings::current().loadingTicks;
    m_countdownTimer.setInterval(UiTimings::current().loadingTickMs);
    m_countdownTimer.start();
    place();
    show();
}

void LoadingDialog::place() {
    QWidget* form = KvUiManage::getInstance()->currentForm;
    QScreen* screen = QGuiApplication::primaryScreen();
    if (form && form->isVisible() && form->pos() != QPoint(0, 0)) {
        int spanWidth = form->width();
        if (width() > form->width() && screen) {
            spanWidth = screen->size().width();
        }
        move(form->x() + (spanWidth - width()) / 2, form->y() + (form->height() - height()) / 2);
        return;
    }
    UiWindow::moveToScreenMiddle(this);
}

void LoadingDialog::closeToUiEvent() {
    close();
}

void LoadingDialog::interval() {
    --m_countdown;
    if (m_countdown <= 0) {
        close();
    }
}

void LoadingDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    adjustSize();
    ui->loading->start();
}

void LoadingDialog::closeEvent(QCloseEvent* event) {
    ui->loading->stop();
    m_countdownTimer.stop();
    event->accept();
}
