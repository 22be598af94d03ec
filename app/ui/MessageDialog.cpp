#include "MessageDialog.h"
#include "ui_MessageDialog.h"

#include "BaseDialog.h"
#include "BaseForm.h"
#include "KvUiManage.h"
#include "UiWindow.h"
#include "VirtualKey.h"
#include "WindowsApiUtil.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QMouseEvent>

#include <utility>

namespace {
constexpr int kEnter = 13;
constexpr int kEsc = 27;
} // namespace

QList<QPointer<MessageDialog>> MessageDialog::s_shown;

MessageDialog::MessageDialog(QString title, QString message, int type, std::function<void(bool)> callback)
    : QDialog(nullptr), callback(std::move(callback)), ui(new Ui::MessageDialog) {
    ui->setupUi(this);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_DeleteOnClose, true);
    setAttribute(Qt::WA_QuitOnClose, false);
    // The message takes the program's own markup (an amount in red); text from outside goes in
    // through DialogManage::asPlainText. The title is plain.
    ui->lbTitle->setTextFormat(Qt::PlainText);
    ui->lbMsg->setTextFormat(Qt::AutoText);
    ui->lbTitle->setText(title);
    ui->lbMsg->setText(message);
    switch (type) {
    case 0:
        ui->btnConfirm->setVisible(false);
        ui->btnCancel->setVisible(false);
        break;
    case 1:
        ui->btnConfirm->setVisible(true);
        ui->btnCancel->setVisible(true);
        break;
    case 2:
        ui->btnConfirm->setVisible(true);
        ui->btnCancel->setVisible(false);
        break;
    default:
        break;
    }
}

MessageDialog::~MessageDialog() {
    if (m_counted) {
        // Deleted without a close: it must not stay counted.
        --BaseDialog::openDialogCount;
    }
    forget();
    delete ui;
}

void MessageDialog::showDialog() {
    show();
    // A long message wraps onto more lines than the dialog has room for: it grows to show them.
    layout()->activate();
    const int missing = ui->lbMsg->heightForWidth(ui->lbMsg->width()) - ui->lbMsg->height();
    if (missing > 0) {
        ui->lbMsg->setMinimumHeight(ui->lbMsg->height() + missing);
        resize(width(), height() + missing);
    }
    if (!m_counted) {
        m_counted = true;
        ++BaseDialog::openDialogCount;
        s_shown.append(QPointer<MessageDialog>(this));
        m_dialogsBefore = BaseDialog::openDialogs;
    }
    if (BaseForm* form = qobject_cast<BaseForm*>(KvUiManage::getInstance()->currentForm.data())) {
        form->foregroundTimer.stop();
    }
    place();
}

void MessageDialog::place() {
    QWidget* form = KvUiManage::getInstance()->currentForm;
    if (form && form->isVisible()) {
        const int x = width() > form->width() ? form->x() : form->x() + (form->width() - width()) / 2;
        move(x, form->y() + (form->height() - height()) / 2);
        return;
    }
    UiWindow::moveToScreenMiddle(this);
    UiWindow::bringToFront(this);
}

void MessageDialog::forget() {
    for (int i = s_shown.size() - 1; i >= 0; --i) {
        if (s_shown.at(i).isNull() || s_shown.at(i).data() == this) {
            s_shown.removeAt(i);
        }
    }
}

void MessageDialog::closeAll() {
    const QList<QPointer<MessageDialog>> shown = s_shown;
    for (const QPointer<MessageDialog>& dialog : shown) {
        if (dialog) {
            dialog->callback = nullptr;
            dialog->close();
        }
    }
}

void MessageDialog::on_btnConfirm_clicked() {
    confirmed = true;
    close();
}

void MessageDialog::on_btnCancel_clicked() {
    close();
}

void MessageDialog::on_btnClose_clicked() {
    close();
}

void MessageDialog::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        m_pressedAt = event->globalPos();
        m_dragStarted = false;
    }
    QDialog::mousePressEvent(event);
}

void MessageDialog::mouseMoveEvent(QMouseEvent* event) {
    // One drag per press: the window system has the mouse from then on.
    if (!m_dragStarted && (event->buttons() & Qt::LeftButton) &&
        WindowsApiUtil::startsDrag(m_pressedAt, event->globalPos())) {
        m_dragStarted = true;
        UiWindow::startDrag(this, m_pressedAt);
    }
}

void MessageDialog::keyPressEvent(QKeyEvent* event) {
    const int key = VirtualKey::fromKeyEvent(event);
    if (key == kEnter) {
        ui->btnConfirm->limitClick();
    } else if (key == kEsc) {
        ui->btnClose->limitClick();
    }
}

void MessageDialog::closeEvent(QCloseEvent* event) {
    if (m_counted) {
        m_counted = false;
        --BaseDialog::openDialogCount;
    }
    forget();
    // The answer comes once.
    std::function<void(bool)> answer = std::move(callback);
    callback = nullptr;
    event->accept();
    if (answer) {
        answer(confirmed);
    }
    giveHandBack();
}

void MessageDialog::giveHandBack() {
    // Owed once, whatever the answer opened.
    const quintptr owed = std::exchange(handBack, 0);
    if (owed == 0) {
        return;
    }
    if (QWidget* holder = keyHolderShownSince()) {
        BaseDialog::passHandBackOn(this, owed, holder);
    } else {
        KvUiManage::getInstance()->giveForegroundTo(owed);
    }
}

QWidget* MessageDialog::keyHolderShownSince() const {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != this && modal->isVisible()) {
        return modal;
    }
    QWidget* newest = nullptr;
    for (const QPointer<QWidget>& dialog : BaseDialog::openDialogs) {
        if (dialog && dialog->isVisible() && !m_dialogsBefore.contains(dialog)) {
            newest = dialog;
        }
    }
    return newest;
}
