#pragma once

#include "ui/BaseDialog.h"

#include <QString>
#include <QStringList>

class QFlowLayout;

namespace Ui {
class RemarkDialog;
}

// "添加备注": the remark of the next payment collected at the checkout page, typed or composed
// from the shop's remark tags (one button per tag; a click appends the tag). Enter or "确定(Enter)"
// keeps the text in remarkText; Esc closes without keeping anything. A new dialog per opening; it
// deletes itself when closed.
class RemarkDialog : public BaseDialog {
    Q_OBJECT
public:
    explicit RemarkDialog(QWidget* parent = nullptr);
    ~RemarkDialog() override;

    // The pending remark of the program: written by the confirm button, taken into the next
    // payment (and cleared) by the payment controller. GUI thread.
    static QString remarkText;

    // The tags of a JSON array text: its string elements in order; anything else gives none.
    static QStringList parseTags(const QString& json);

    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void on_btnConfirm_clicked();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void initData() override;

private:
    void addTag(const QString& tag);

    Ui::RemarkDialog* ui;
    QFlowLayout* m_flow = nullptr;
};
