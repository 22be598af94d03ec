#pragma once

// Shared by the capture tests: the amounts capture hands on, what it tells the cashier, and
// mouse input for the full-screen pickers.

#include "ui/KvUiManage.h"
#include "ui/MessageDialog.h"
#include "ui/MessageSuspend.h"
#include "ui/Toast.h"

#include "platform/SerialMonitorControl.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QStringList>

namespace capturetest {

// Every KvUiManage::request_Amount from its making on.
class AmountSpy {
public:
    AmountSpy() : m_spy(KvUiManage::getInstance(), &KvUiManage::request_Amount) {}
    QStringList amounts() const {
        QStringList list;
        for (const QList<QVariant>& args : m_spy)
            list << args.at(0).toString();
        return list;
    }
    QStringList take() {
        const QStringList list = amounts();
        m_spy.clear();
        return list;
    }
    int count() const { return m_spy.count(); }

private:
    QSignalSpy m_spy;
};

template <class T> QList<T*> windowsOf() {
    QList<T*> found;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows)
        if (auto* t = qobject_cast<T*>(w))
            if (t->isVisible())
                found << t;
    return found;
}

// The texts of the floating tips, message dialogs and toasts on screen.
inline QStringList shownTexts() {
    QStringList texts;
    for (MessageSuspend* suspend : windowsOf<MessageSuspend>())
        texts << suspend->message();
    for (MessageDialog* dialog : windowsOf<MessageDialog>())
        if (QLabel* label = dialog->findChild<QLabel*>(QStringLiteral("lbMsg")))
            texts << label->text();
    for (Toast* toast : windowsOf<Toast>())
        texts << toast->text();
    return texts;
}

// Closes and deletes every tip, dialog and toast, so that the next test starts without them.
inline void closeShownTexts() {
    MessageDialog::closeAll();
    for (MessageSuspend* suspend : windowsOf<MessageSuspend>())
        delete suspend;
    for (Toast* toast : windowsOf<Toast>())
        delete toast;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// One write of the POS to its display, as the serial-port monitor control reports it.
inline platform::SerialWriteEvent monitorWrite(const QString& hex, const std::string& port) {
    platform::SerialWriteEvent event;
    event.portName = port;
    event.ctrlCode = 4;
    event.processName = "pos.exe(42)";
    event.hexData = hex.toStdString();
    event.size = (hex.size() + 1) / 3;
    return event;
}

// Sends one mouse event straight to the widget (positions outside it included). For a move,
// button is the button held.
inline void mouse(QWidget* widget, QEvent::Type type, Qt::MouseButton button, const QPoint& pos) {
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, pos, widget->mapToGlobal(pos), type == QEvent::MouseMove ? Qt::NoButton : button,
                      held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

} // namespace capturetest
