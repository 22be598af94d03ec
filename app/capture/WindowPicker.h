#pragma once

#include <QObject>
#include <QTimer>
#include <qwindowdefs.h>

// Lets the cashier point at a control of another program (the POS's amount field): the current
// form hides, the system's arrow becomes the size-all cursor, and the next left or right button
// press anywhere, swallowed by the mouse hook, picks the window under the cursor. Whatever ends a
// pick removes the hook, restores the system's cursors, which otherwise outlive the program, and
// shows the form again. A pick that cannot start, or that no press ends within
// CaptureTimings::pickTimeoutMs, says so with the toast "无法选择目标窗体". GUI thread.
class WindowPicker : public QObject {
    Q_OBJECT
public:
    explicit WindowPicker(QObject* parent = nullptr);
    // Ends a pick still running (hook and cursors), quietly: nothing shows, nothing is emitted.
    ~WindowPicker() override;

    // Starts a pick; false when the mouse hook could not be installed (failed() was emitted).
    bool start();
    // Ends a running pick without a result (capture restarted or stopped, logout, exit); the form
    // shows again.
    void cancel();
    bool isPicking() const { return m_picking; }

    // Ends the pick that runs now, whoever started it.
    static void cancelActive();

    static QString failedText();

signals:
    // The window under the cursor at the press (0 when it could not be read); the current form
    // is shown again first.
    void picked(WId window);
    // No pick: the hook could not be installed or no press came in time.
    void failed();
    // A running pick was ended by cancel(); the current form is shown again first.
    void cancelled();

private:
    void onPress();
    void onTimeout();
    // Removes the hook, restores the cursors and stops the time-out.
    void end();

    QTimer m_timeout;
    bool m_picking = false;
};
