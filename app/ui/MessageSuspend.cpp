#include "MessageSuspend.h"
#include "ui_MessageSuspend.h"

#include "UiTimings.h"

#include <QGuiApplication>
#include <QScreen>

QList<MessageSuspend*> MessageSuspend::openSuspends;

MessageSuspend::MessageSuspend(QWidget* parent)
    : QMainWindow(parent), seconds(UiTimings::current().suspendDefaultSeconds), ui(new Ui::MessageSuspend) {
    ui->setupUi(this);
    ui->lbMessage->setTextFormat(Qt::PlainText);
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_TranslucentBackground, true);
    setAttribute(Qt::WA_DeleteOnClose, true);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &QWidget::close);
}

MessageSuspend::~MessageSuspend() {
    const int index = openSuspends.indexOf(this);
    if (index >= 0) {
        openSuspends.removeAt(index);
        // Only the notices above this one (shown after it) move down into its place.
        const int step = height() + 10;
        for (int i = index; i < openSuspends.size(); ++i) {
            MessageSuspend* above = openSuspends.at(i);
            above->move(above->x(), above->y() + step);
        }
    }
    delete ui;
}

void MessageSuspend::showMessage(QString text, int seconds) {
    // 0 (and a negative count, which would never end) keeps the default.
    if (seconds > 0) {
        this->seconds = seconds;
    }
    ui->lbMessage->setText(text);
    show();
}

QString MessageSuspend::message() const {
    return ui->lbMessage->text();
}

void MessageSuspend::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (openSuspends.contains(this)) {
        return;
    }
    m_timer.start(seconds * UiTimings::current().suspendSecondMs);
    if (openSuspends.isEmpty()) {
        QScreen* screen = QGuiApplication::primaryScreen();
        if (screen) {
            move(screen->size().width() - width() - 10, screen->virtualSize().height() - height() - 40);
        }
    } else {
        const MessageSuspend* last = openSuspends.last();
        move(last->x(), last->y() - last->height() - 10);
    }
    openSuspends.append(this);
}
