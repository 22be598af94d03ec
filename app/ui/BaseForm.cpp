#include "BaseForm.h"

#include "BaseDialog.h"
#include "KvUiManage.h"
#include "UiTimings.h"
#include "UiWindow.h"
#include "VirtualKey.h"
#include "WindowsApiUtil.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMoveEvent>

namespace {
constexpr int kEsc = 27;
// How often in one showing a form goes back to its place after the window system put it
// elsewhere: a window manager that insists on its own place is not fought without end.
constexpr int kPlaceReturns = 3;
} // namespace

BaseForm::BaseForm(QWidget* parent) : QMainWindow(parent) {
    if (objectName().isEmpty()) {
        setObjectName(QStringLiteral("BaseForm"));
    }
    resize(400, 500);
    setMaximumSize(16777215, 500);
    QWidget* central = new QWidget(this);
    central->setObjectName(QStringLiteral("centralWidget"));
    setCentralWidget(central);
    setWindowTitle(QStringLiteral("BaseForm"));
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    connect(&foregroundTimer, &QTimer::timeout, this, &BaseForm::bringToFront);
}

void BaseForm::initForm() {
    setWindowTitle(QString());
    if (isChildForm) {
        setStyleSheet(QStringLiteral("#centralWidget{border: none;}"));
        return;
    }
    setWindowIcon(QIcon(QStringLiteral(":/image/Resources/image/pelto_ico_32.ico")));
    setFixedSize(size());
    setStyleSheet(QStringLiteral("#centralWidget{border: 1px solid #E4E4E4;}"));
}

void BaseForm::bringToFront() {
    // While one of the program's lists is open (a choice box's, a menu), the cashier is working in
    // the program: raised, the form would cover the list, which still takes the keys unseen.
    if (isVisible() && BaseDialog::openDialogCount <= 0 && !QApplication::activePopupWidget()) {
        UiWindow::bringToFront(this);
    }
}

void BaseForm::initView() {}

bool BaseForm::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate && !isChildForm &&
        KvUiManage::getInstance()->keepFormsOnTop()) {
        foregroundTimer.start(UiTimings::current().foregroundMs);
    }
    return QMainWindow::event(event);
}

void BaseForm::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        pressed = true;
        pressedAt = event->globalPos();
        m_handMoving = false; // a drag the window system ran has ended by the next press
    }
    QMainWindow::mousePressEvent(event);
}

void BaseForm::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        pressed = false;
    }
    QMainWindow::mouseReleaseEvent(event);
}

void BaseForm::mouseMoveEvent(QMouseEvent* event) {
    // One drag per press: the window system has the mouse from then on.
    if (pressed && !m_handMoving && (event->buttons() & Qt::LeftButton) && !isChildForm &&
        WindowsApiUtil::startsDrag(pressedAt, event->globalPos())) {
        m_handMoving = true;
        UiWindow::startDrag(this, pressedAt);
    }
    QMainWindow::mouseMoveEvent(event);
}

void BaseForm::keyPressEvent(QKeyEvent* event) {
    if (VirtualKey::fromKeyEvent(event) == kEsc) {
        if (!isChildForm) {
            hide();
        } else if (parentForm) {
            parentForm->hide();
        }
    }
}

void BaseForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    initView();
    // Activated once the system has shown the window: the show event comes before that. A form
    // activated while not yet on screen takes the system's focus, but under Wine the keyboard
    // stays with the window that had it (the POS): Wine asks the X server for the keyboard only
    // when the focus moves, the X server refuses it for a window not on screen, and the show that
    // follows finds the focus on this form already. The keys the scanner hook passes on then went
    // to the POS's window and were lost; only the digits the hook holds and gives back (sent to
    // the focus) reached the form.
    QTimer::singleShot(0, this, [this] {
        if (isVisible())
            activateWindow();
    });
}

void BaseForm::setVisible(bool visible) {
    // The POS takes the foreground while this form is still the active window: a window hidden
    // while active makes the system activate another window of this program first (under Wine
    // the floating amount window, never meant to be active), and under Wine the keyboard then
    // stays with that window whatever is in front: the keys typed into the POS went astray.
    if (!visible && isVisible() && !isChildForm && !switching) {
        foregroundTimer.stop();
        KvUiManage::getInstance()->giveForegroundTo(KvUiManage::getInstance()->foreignWindow);
    }
    if (!isChildForm) {
        // Only the program and the hand place a form (see moveEvent); one they never placed is
        // where the window system first put it.
        if (!visible && isVisible() && !m_hasPlace && !isMinimized()) {
            m_place = pos();
            m_hasPlace = true;
        } else if (visible) {
            // Minimised by the window system (under Wine when the window manager iconifies the
            // window), the form still counts as visible and showing it did nothing: the floating
            // window's double click opened nothing. Hidden while minimised, it came back minimised.
            if (!isVisible() || isMinimized()) {
                m_placeReturns = kPlaceReturns;
                m_handMoving = false;
            }
            if (isMinimized())
                setWindowState(windowState() & ~Qt::WindowMinimized);
            if (m_hasPlace && pos() != m_place)
                move(m_place);
        }
    }
    QMainWindow::setVisible(visible);
}

void BaseForm::placeAt(const QPoint& where) {
    move(where);
    m_place = where;
    m_hasPlace = true;
}

QPoint BaseForm::place() const {
    return m_hasPlace ? m_place : pos();
}

void BaseForm::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    if (isChildForm || !isVisible() || isMinimized())
        return;
    // The program's own move, or the window system's while the hand drags the form.
    if (!event->spontaneous() || m_handMoving) {
        m_place = pos();
        m_hasPlace = true;
        return;
    }
    // Any other place the window system reports is not the form's: under Wine a window being
    // mapped or handed to the window manager is reported in the screen's corner (or at its
    // frame's origin), and taken as the form's place, the main window opened there from then on
    // (every switch moves the next form to the current one's place). The form goes back to its
    // own once the window system is done, unless that lies on no screen any more.
    if (m_hasPlace && pos() != m_place && m_placeReturns > 0 && QGuiApplication::screenAt(m_place)) {
        --m_placeReturns;
        QTimer::singleShot(0, this, [this] {
            if (isVisible() && !isMinimized() && !m_handMoving && pos() != m_place)
                move(m_place);
        });
    }
}

void BaseForm::hideEvent(QHideEvent* event) {
    foregroundTimer.stop();
    // A button the hand holds when the form goes (a logout, a switch) never gets the release,
    // which reaches the window under the pointer then: it stayed drawn pressed when the form came
    // back. It is let go without a click.
    const QList<QAbstractButton*> buttons = findChildren<QAbstractButton*>();
    for (QAbstractButton* button : buttons) {
        if (button->isDown())
            button->setDown(false);
    }
    // Hidden by the system (not through setVisible): the foreground goes back now.
    if (event->spontaneous() && !isChildForm && !switching) {
        KvUiManage::getInstance()->giveForegroundTo(KvUiManage::getInstance()->foreignWindow);
    }
    QMainWindow::hideEvent(event);
}
