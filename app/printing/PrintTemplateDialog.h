#pragma once

#include "model/settings/QPrintData.h"
#include "ui/BaseDialog.h"

#include <QHash>
#include <QList>
#include <QPointer>

class QPushButton;

namespace Ui {
class PrintTemplateDialog;
}

// "修改模板": the cashier restyles the payment voucher. Each line of the voucher is an entry showing
// its label and a sample value in the line's style; a selected entry is restyled by the size,
// visibility and weight choices, and the blank steps at the top and bottom of the voucher are
// chosen apart. Saving stores every line of the voucher in "config.ini" ([SettingTemplate]
// checkoutTempalte) and makes the shared template setting the saved one, so the next voucher
// prints with the edits. Closing without saving (Esc, the close button) discards every change.
//
// Deleted when closed. Owns the voucher lines it edits and deletes them with itself.
class PrintTemplateDialog : public BaseDialog {
    Q_OBJECT
public:
    explicit PrintTemplateDialog(QWidget* parent = nullptr);
    ~PrintTemplateDialog() override;

    // Makes line the selected one: the choices show its style, and only its entry is red.
    void selectLine(QPointer<QPrintData> line);
    // Gives the line's entry the line's alignment, size, weight and colour (red when selected,
    // grey when hidden).
    void styleLine(QPointer<QPrintData> line);

    // The selected line; empty until an entry was clicked.
    QPointer<QPrintData> currentLine() const { return m_currentLine; }
    // The voucher being edited, merged with the saved edits, in template order.
    const QList<QPointer<QPrintData>>& lines() const { return m_lines; }
    // The entry of each listed text line.
    const QHash<QPrintData*, QPushButton*>& lineButtons() const { return m_lineButtons; }

    // The tag the entries carry for the style sheet.
    static const QString ENTRY_TAG;

protected:
    // Loads the saved edits and fills the entries (once).
    void initData() override;
    // Esc closes without saving; Enter saves (subject to the button's repeat rule).
    void keyPressEvent(QKeyEvent* event) override;

private slots:
    void on_btnSave_clicked();
    void on_cbFont_currentIndexChanged(int index);
    void on_cbIsPrint_currentIndexChanged(int index);
    void on_cbIsBold_currentIndexChanged(int index);

private:
    QPushButton* addEntry(const QString& text);
    // The lines as maps of their stored properties, for the settings file.
    QVariantList savedLines() const;

    Ui::PrintTemplateDialog* ui;
    QPointer<QPrintData> m_currentLine;
    QHash<QPrintData*, QPushButton*> m_lineButtons;
    QList<QPointer<QPrintData>> m_lines;
};
