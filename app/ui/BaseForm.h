#pragma once

#include <QMainWindow>
#include <QPoint>
#include <QPointer>
#include <QTimer>

class QBoxLayout;

// Base of every form: the top-level windows made by the window switcher and the pages shown
// inside the main window. Frameless and on top, draggable, hidden with Esc; a top-level form
// keeps itself in front of the POS while it shows (as the system settings allow) and gives the
// foreground back to the POS when it is hidden, unless the window switcher is changing forms.
class BaseForm : public QMainWindow {
    Q_OBJECT
    Q_PROPERTY(bool isChildForm MEMBER isChildForm)
public:
    explicit BaseForm(QWidget* parent = nullptr);

    // Set by the window switcher while it hides this form to show another.
    bool switching = false;
    // Only in the main window: the layout that hosts the pages.
    QBoxLayout* pageLayout = nullptr;
    // Only in a page: the main window it is embedded in.
    QPointer<BaseForm> parentForm;
    // True for the pages shown inside the main window; set by their designer forms.
    bool isChildForm = false;
    // The left button went down on the form.
    bool pressed = false;
    QPoint pressedAt; // where, on the screen
    // Brings the form to the front at every tick while it runs.
    QTimer foregroundTimer;

    // Called by each form's constructor after its designer form is set up.
    void initForm();
    // A top-level form hidden by the program gives the foreground to the POS just before it goes.
    // Shown again, it comes back to its place (see place()), and no longer minimised when the
    // window system minimised it.
    void setVisible(bool visible) override;
    // Moves a top-level form to a place the program chose (the window switcher's); it keeps it
    // as its own, as it keeps the place the hand dragged it to.
    void placeAt(const QPoint& where);
    // Where the form belongs: where the program or the hand last put it; for a form neither ever
    // placed, where the window system put it. Never a place the window system reported on its
    // own (under Wine, the screen's corner for a window being mapped, hidden or minimised).
    QPoint place() const;

public slots:
    // Gives the form the foreground when it is visible, no dialog is open and none of the
    // program's lists (a choice box's, a menu) is open over it.
    void bringToFront();

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    // Keeps the form's place (see place()) and puts a shown form back there when the window
    // system moved it on its own.
    void moveEvent(QMoveEvent* event) override;
    // Refreshes the form's content; runs at every show, before the form is activated.
    virtual void initView();

private:
    // The form's place (see place()); unset until the program, the hand or a first hide sets it.
    QPoint m_place;
    bool m_hasPlace = false;
    // The window system is moving the form for the hand, from the drag's start to the next press.
    bool m_handMoving = false;
    // How many more times in this showing the form goes back to its place.
    int m_placeReturns = 0;
};
