#pragma once

#include <QObject>

class QLineEdit;

// Makes a line edit place a press in its text as typed so far. A line edit lays its text out
// (where centred or right-aligned text starts, how far a long text is scrolled) only as it paints
// it, and places a press by that layout: keys typed just before a press and not yet painted (on a
// loaded machine, or given back together by the scanner hook) put the press in the old place (a
// drag over "12" typed at once in a centred field selected "1"). The edit is painted before it
// takes a press or a double click.
class PressAtTypedText : public QObject {
    Q_OBJECT
public:
    // Gives edit the behaviour; what gives it lives and goes with the edit.
    static void install(QLineEdit* edit);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit PressAtTypedText(QLineEdit* edit);
};
