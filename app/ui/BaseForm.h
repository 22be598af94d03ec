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
    // Shown again, it comes back to the place it left (see place()).
    void setVisible(bool visible) override;
    // Moves a top-level form to a place the program chose (the window switcher's); it keeps it
    // as its own, as it keeps the place the hand dragged it to.
    void placeAt(const QPoint& where);
    // Where the form belongs: its position while it shows; while hidden, the place it left (the
    // window system may report any place for a hidden window: under Wine, the screen's corner).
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
    // Refreshes the form's content; runs at every show, before the form is activated.
    virtual void initView();

private:
    // The place the form left when it was last hidden, or was put at by the program.
    QPoint m_place;
    bool m_hasPlace = false;
};
