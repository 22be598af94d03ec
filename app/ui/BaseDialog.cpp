#include "BaseDialog.h"

#include "BaseForm.h"
#include "KvUiManage.h"
#include "MessageDialog.h"
#include "UiWindow.h"
#include "VirtualKey.h"

#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QKeyEvent>

namespace {
constexpr int kEsc = 27;
} // namespace

QList<QPointer<QWidget>> BaseDialog::openDialogs;
int BaseDialog::openDialogCount = 0;

BaseDialog::BaseDialog(QWidget* parent) : QDialog(parent) {
    if (objectName().isEmpty()) {
        setObjectName(QStringLiteral("BaseDialog"));
    }
    resize(400, 475);
    setWindowIcon(QIcon(QStringLiteral(":/image/Resources/image/pelto_ico_32.ico")));
    setModal(true);
    setWindowTitle(QStringLiteral("BaseDialog"));
    installEventFilter(this);
    setAttribute(Qt::WA_DeleteOnClose, true);
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowFlags(Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
}

BaseDialog::~BaseDialog() {
    // A dialog deleted without an accepted close (or hidden by accept()/reject(), which sends no
    // close event) must not stay counted, or no form would come to the front again.
    unlist();
}

void BaseDialog::fixSize() {
    setFixedSize(size());
}

void BaseDialog::initData() {}

void BaseDialog::closeForLogout() {
    close();
}

bool BaseDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == this && event->type() == QEvent::Show && !event->spontaneous()) {
        onShown();
    }
    return QObject::eventFilter(watched, event);
}

bool BaseDialog::event(QEvent* event) {
    const bool handled = QDialog::event(event);
    // Only a close that the dialog accepted ends it; a refused one leaves everything as it was.
    if (event->type() == QEvent::Close && event->isAccepted()) {
        onClosed();
    }
    return handled;
}

void BaseDialog::keyPressEvent(QKeyEvent* event) {
    if (VirtualKey::fromKeyEvent(event) == kEsc) {
        close();
    }
}

void BaseDialog::onShown() {
    KvUiManage* ui = KvUiManage::getInstance();
    if (!openDialogs.contains(QPointer<QWidget>(this))) {
        openDialogs.append(QPointer<QWidget>(this));
        ++openDialogCount;
        previousForeground = ui->readForegroundWindow().window;
    }
    if (BaseForm* form = qobject_cast<BaseForm*>(ui->currentForm.data())) {
        form->foregroundTimer.stop();
    }
    centreOverCurrentForm();
    // A modal dialog takes the keys as it is shown; one shown not modal asks for them.
    if (!isModal())
        UiWindow::bringToFront(this);
    initData();
}

void BaseDialog::onClosed() {
    QWidget* holder = keyHolderShownSince();
    if (!unlist()) {
        return;
    }
    if (!holder) {
        KvUiManage::getInstance()->giveForegroundTo(previousForeground);
        return;
    }
    // The window that came after this one keeps the keys: given back to the window this dialog
    // came from, the foreground would cover it (a confirmation the dialog opened as it closed sat
    // under the trade detail window, which it blocked, and took a blind Enter).
    passHandBackOn(this, previousForeground, holder);
}

void BaseDialog::passHandBackOn(QWidget* closing, quintptr handBack, QWidget* holder) {
    if (!holder) {
        return;
    }
    if (auto* later = qobject_cast<BaseDialog*>(holder)) {
        // A dialog that came from elsewhere gives the foreground back there.
        if (later->previousForeground == UiWindow::handleOf(closing)) {
            later->previousForeground = handBack;
        }
    } else if (auto* message = qobject_cast<MessageDialog*>(holder)) {
        if (message->handBack == 0) {
            message->handBack = handBack;
        }
    }
    UiWindow::bringToFront(holder);
}

QWidget* BaseDialog::keyHolderShownSince() const {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != this && modal->isVisible()) {
        return modal;
    }
    QWidget* newest = nullptr;
    bool after = false;
    for (const QPointer<QWidget>& dialog : openDialogs) {
        if (dialog.data() == this) {
            after = true;
        } else if (after && dialog && dialog->isVisible()) {
            newest = dialog;
        }
    }
    return newest;
}

bool BaseDialog::unlist() {
    for (int i = 0; i < openDialogs.size(); ++i) {
        if (openDialogs.at(i).data() == this) {
            openDialogs.removeAt(i);
            --openDialogCount;
            return true;
        }
    }
    return false;
}

void BaseDialog::centreOverCurrentForm() {
    QWidget* form = KvUiManage::getInstance()->currentForm;
    if (!form) {
        return;
    }
    const int spareWidth = form->width() - width();
    const int spareHeight = form->height() - height();
    const int dx = spareWidth > 0 ? spareWidth / 2 : 0;
    const int dy = spareHeight > 50 ? spareHeight / 2 : 0;
    move(form->x() + dx - 7, form->y() + dy);
}
