#pragma once

#include <QString>

class BaseForm;
class QVBoxLayout;
class TitleBar;

// The frame of the handover windows: a column (spacing 6) on the form's central widget, headed by a
// title bar whose close button reaches the form's on_btnClose_clicked. The form keeps the size of
// 400 x 500 they are designed at.
struct TitledColumn {
    QVBoxLayout* column = nullptr;
    TitleBar* titleBar = nullptr;

    // bottomMargin: the room below the column's last row.
    static TitledColumn make(BaseForm* form, const char* titleBarName, const QString& title,
                             int bottomMargin);
};
