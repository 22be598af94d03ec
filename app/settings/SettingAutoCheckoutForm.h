#pragma once

#include "SettingPageForm.h"

#include "model/settings/AutoCheckoutData.h"
#include "model/settings/SettingAutoCheckout.h"
#include "model/settings/StepData.h"

#include <QList>
#include <QPoint>
#include <QPointer>

class Button;
class ChoosePointScreen;
class KeyEditText;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

// "自动结账设置": auto checkout switched on, and for each of the five tenders the script replayed
// into the POS after a payment (AutoCheckoutManage): ten steps, each a key combination pressed a
// number of times ("键盘输入") or a left click at a point picked on the screen ("鼠标点击"); after
// which step the order or the paid amount is typed; the first delay and the pause between steps
// (0 to 10000 ms; another value is stored as 300 with the toast "请输入0-10000之间的数，否则无效").
//
// Every show loads the page's own copy from "config.ini" (scripts padded to ten steps) and shows
// "微信支付" first; all edits go into that copy until "保存(Enter)". "引用设置" copies another
// tender's script (unsaved edits included) into the one shown, "重置" resets the shown one. A point
// pick hides the page; coming back it keeps its edits (a pick ended by logout does not). In a
// step's key editor Enter and Esc are recorded as keys (POS scripts need Enter); elsewhere Enter
// saves and Esc goes back to the settings window. A save that reaches the file replaces the shared
// settings (the replay of a payment under way keeps its own copy).
class SettingAutoCheckoutForm : public SettingPageForm {
    Q_OBJECT
public:
    explicit SettingAutoCheckoutForm(QWidget* parent = nullptr);

    static const QString PAUSE_RANGE_TEXT; // "请输入0-10000之间的数，否则无效"
    static constexpr int STEP_ROWS = AutoCheckoutData::StepCount;

    // The page's own copy, made anew on every show that reloads, and the script of the tender
    // shown in cbPayType (one of its five).
    QPointer<SettingAutoCheckout> editSetting;
    QPointer<AutoCheckoutData> editData;

public slots:
    void on_btnQuoted_clicked();
    void on_btnReset_clicked();
    void on_cbPayType_currentIndexChanged(int index);
    void on_cbStep_currentIndexChanged(int index);
    void on_cbAmountType_currentIndexChanged(int index);
    void on_etDelaySecond_textChanged(const QString& text);
    void on_etPeriodSecond_textChanged(const QString& text);

protected:
    void reload() override;
    BaseSetting* readControls() override;
    void updateShared() override;

private:
    // The widgets of one step row, in the order they stand in the flow layout.
    struct StepRow {
        QLabel* label = nullptr;
        QComboBox* type = nullptr;
        KeyEditText* key = nullptr;
        QLineEdit* count = nullptr;
        QLabel* countLabel = nullptr;
        QLineEdit* point = nullptr;
        QPushButton* pick = nullptr;
        QWidget* filler = nullptr;
    };

    void buildStepRows();
    // Writes the rows and the script's fields from editData, with the controls' signals blocked
    // (filling a row is not an edit).
    void refreshSteps();
    void fillRow(int index);
    // Shows the widgets of a step type in the row.
    void showRowFor(int index, int type);
    QPointer<StepData> stepAt(int index) const;

    void onStepTypeChanged(int index, int type);
    void onClickCountChanged(int index, const QString& text);
    void onPickPoint(int index);
    void onPointChosen(int index, QPointer<StepData> step, QPoint point);
    void onQuoteSelected(int index);
    // A pause field's value: 0 to 10000, 0 for no number, otherwise 300 after the toast.
    static int pauseValue(const QString& text);

    QCheckBox* cbOpen = nullptr;
    QCheckBox* cbAllCheckout = nullptr;
    QCheckBox* cbShieldKeyboard = nullptr;
    QComboBox* cbPayType = nullptr;
    QScrollArea* scrollArea = nullptr;
    QWidget* layoutContent = nullptr;
    QLineEdit* etDelaySecond = nullptr;
    QLineEdit* etPeriodSecond = nullptr;
    QComboBox* cbStep = nullptr;
    QComboBox* cbAmountType = nullptr;
    QList<StepRow> m_rows;
    // The point picker while it is open.
    QPointer<ChoosePointScreen> m_picker;
};
