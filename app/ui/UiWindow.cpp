#include "UiWindow.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

QWidget* UiWindow::ownWindow(quintptr window) {
    if (window == 0) {
        return nullptr;
    }
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* widget : windows) {
        if (handleOf(widget) == window) {
            return widget;
        }
    }
    return nullptr;
}

namespace {
// How far apart an activation the window system let pass is asked again.
constexpr int kActivationRetryMs = 150;

// A modal window other than window's own opener keeps the keys until it closes (the window is
// told when it is unblocked).
bool blockedByModal(const QWidget* window) {
    const QWidget* modal = QApplication::activeModalWidget();
    for (const QWidget* w = window; modal && w; w = w->parentWidget()) {
        if (w == modal)
            return false;
    }
    return modal != nullptr;
}

// The request travels through the window manager, which may be slow to answer (a loaded machine)
// or still busy with the window that was clicked to open this one, and leave the keys there.
// While the program's window that had them when the request was made (else the window's opener)
// still has them, the request is made again, however long the window manager takes. Once the
// window has had them, or another window took them (one the cashier clicked, a window shown
// later, a foreign program's window such as the POS), or a modal window blocks it, nothing more is
// asked. A window has one such request pending however often it is brought to the front: a new
// one asks at once and takes over the pending one, with its own holder. The window asked for last
// is the one that gets the keys: a request for another window that takes them ends the pending
// one (both asked again while the window system was slow, whichever came first once it answered
// took the keys, often the older).
class PendingActivation : public QTimer {
public:
    // The window's pending request, made when it has none.
    static PendingActivation* of(QWidget* window) {
        const QList<QTimer*> timers = window->findChildren<QTimer*>(QString(), Qt::FindDirectChildrenOnly);
        for (QTimer* timer : timers) {
            if (auto* pending = dynamic_cast<PendingActivation*>(timer))
                return pending;
        }
        return new PendingActivation(window);
    }

    void ask(QWidget* holder) {
        if (takesKeys()) {
            if (s_newest && s_newest != this)
                s_newest->stop();
            s_newest = this;
        }
        m_holder = holder;
        askNow();
    }

private:
    explicit PendingActivation(QWidget* window) : QTimer(window), m_window(window) {
        setSingleShot(true);
        setInterval(kActivationRetryMs);
        connect(this, &QTimer::timeout, this, [this]() {
            if (m_holder && m_window->isVisible() && !m_window->isActiveWindow() &&
                QApplication::activeWindow() == m_holder && !blockedByModal(m_window))
                askNow();
        });
    }

    void askNow() {
        m_window->raise();
        m_window->activateWindow();
        if (!m_holder || m_holder == m_window || !takesKeys()) {
            stop();
            return;
        }
        if (!isActive())
            start();
    }

    bool takesKeys() const { return !m_window->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus); }

    QWidget* m_window; // the timer's parent
    QPointer<QWidget> m_holder;
    // The request made last for a window that takes the keys, pending or not.
    static QPointer<PendingActivation> s_newest;
};

QPointer<PendingActivation> PendingActivation::s_newest;
} // namespace

void UiWindow::bringToFront(QWidget* window) {
    if (!window) {
        return;
    }
    QWidget* holder = QApplication::activeWindow();
    if (!holder && window->parentWidget())
        holder = window->parentWidget()->window();
    PendingActivation::of(window)->ask(holder);
}

void UiWindow::startDrag(QWidget* window, const QPoint& pressedAt) {
    if (window && window->windowHandle()) {
        // The press can reach the window late: the scanner hook holds a click while it judges
        // the keys typed just before, and the pointer's moves go ahead of it. The window system
        // drags from where the pointer is when it takes over: without this the window lagged
        // behind the hand by all the pointer had moved meanwhile (a fast drag right after typing
        // moved it a tenth of the way).
        window->move(window->pos() + (QCursor::pos() - pressedAt));
        window->windowHandle()->startSystemMove();
    }
}

void UiWindow::moveToScreenMiddle(QWidget* window) {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!window || !screen) {
        return;
    }
    const QSize size = screen->size();
    window->move((size.width() - window->width()) / 2, size.height() / 2);
}

quintptr UiWindow::handleOf(QWidget* window) {
    if (!window || !window->testAttribute(Qt::WA_WState_Created)) {
        return 0;
    }
    return static_cast<quintptr>(window->winId());
}
