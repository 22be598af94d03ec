#pragma once

#include "SettingPageForm.h"

#include "model/settings/HotkeyData.h"

#include <QList>
#include <QPointer>

class KeyEditText;
class QWidget;

// "快捷键设置": the seven hot-key actions, each with the key combination the cashier gives it by
// pressing it in its editor (Backspace clears it; Enter and Esc there are keys like any other).
// "重置" clears every key, "一键生成" gives every action its default key (F1 to F7); nothing is kept
// until "保存(Enter)", which writes the keys and registers them again at once. The rows are the
// hot-key manager's own, rebuilt from "config.ini" on every show, so leaving without saving keeps
// the saved keys, registered as they were.
class SettingShortCutForm : public SettingPageForm {
    Q_OBJECT
public:
    explicit SettingShortCutForm(QWidget* parent = nullptr);

    // The rows shown (the manager's), in the order of its built-in table, and their editors.
    QList<QPointer<HotkeyData>> hotkeys;
    QList<KeyEditText*> keyEdits;

public slots:
    void on_btnReset_clicked();
    void on_btnSetDefault_clicked();

protected:
    void reload() override;
    // The manager writes and registers the rows; "保存成功" only when the file was written.
    void save() override;
    // Unused: save() goes through the manager.
    BaseSetting* readControls() override { return nullptr; }

private:
    // The label and editor of every row, made on the first show.
    void buildRows();

    QWidget* layoutContent = nullptr;
    QWidget* btnSetDefault = nullptr;
};
