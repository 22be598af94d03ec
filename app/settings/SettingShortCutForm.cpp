#include "SettingShortCutForm.h"

#include "SettingWidgets.h"
#include "ShortCutManage.h"

#include "model/settings/SettingShortCut.h"
#include "service/SettingHelper.h"
#include "ui/Button.h"
#include "ui/KeyEditText.h"
#include "ui/QFlowLayout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QVBoxLayout>

namespace {
constexpr int kLabelMinWidth = 60;
} // namespace

SettingShortCutForm::SettingShortCutForm(QWidget* parent) : SettingPageForm(parent) {
    setObjectName(QStringLiteral("SettingShortCutForm"));
    QVBoxLayout* column = pageColumn(QStringLiteral("widget"), QStringLiteral("快捷键设置"));
    QWidget* central = centralWidget();

    QWidget* buttons = new QWidget(central);
    buttons->setObjectName(QStringLiteral("widget_3"));
    QHBoxLayout* buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->setDirection(QBoxLayout::RightToLeft);
    Button* reset = SettingWidgets::linkButton(QStringLiteral("btnReset"), QStringLiteral("重置"), buttons);
    reset->setMinimumWidth(50);
    Button* setDefault =
        SettingWidgets::linkButton(QStringLiteral("btnSetDefault"), QStringLiteral("一键生成"), buttons);
    setDefault->setLayoutDirection(Qt::RightToLeft);
    btnSetDefault = setDefault;
    buttonRow->addWidget(reset);
    buttonRow->addWidget(setDefault);
    buttonRow->addStretch();
    column->addWidget(buttons);

    layoutContent = new QWidget(central);
    layoutContent->setObjectName(QStringLiteral("layoutContent"));
    new QFlowLayout(layoutContent, 0);
    column->addWidget(layoutContent);
    column->addStretch();
    addSaveButton();
    finishForm();
}

void SettingShortCutForm::reload() {
    // No editor takes the first key press of the visit.
    btnSetDefault->setFocus();
    SettingShortCut saved;
    SettingHelper::load(&saved);
    hotkeys = ShortCutManage::getInstance()->mergeSavedHotkeys(saved.listObjects());
    if (keyEdits.isEmpty()) {
        buildRows();
        return;
    }
    for (int i = 0; i < keyEdits.size(); ++i)
        keyEdits.at(i)->setHotkeyData(i < hotkeys.size() ? hotkeys.at(i) : QPointer<HotkeyData>());
}

void SettingShortCutForm::buildRows() {
    // The rows are sized from the page's settled geometry: two rows to a line.
    QLayout* page = centralWidget()->layout();
    page->activate();
    auto* flow = static_cast<QFlowLayout*>(layoutContent->layout());
    const int width = layoutContent->width();
    QList<QLabel*> labels;
    int labelWidth = kLabelMinWidth;
    for (const QPointer<HotkeyData>& row : qAsConst(hotkeys)) {
        QLabel* label = new QLabel(row ? row->name : QString(), layoutContent);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setMinimumWidth(kLabelMinWidth);
        labelWidth = qMax(labelWidth, label->sizeHint().width());
        labels << label;
    }
    // Two labels, two editors and three gaps in a line, with a pixel to spare.
    const int editWidth = (width - 3 * flow->horizontalSpacing() - 1) / 2 - labelWidth;
    for (int i = 0; i < hotkeys.size(); ++i) {
        labels.at(i)->setFixedWidth(labelWidth);
        KeyEditText* edit = new KeyEditText(layoutContent);
        edit->setObjectName(QStringLiteral("keyEdit_%1").arg(i));
        edit->setHotkeyData(hotkeys.at(i));
        edit->setStyleSheet(QStringLiteral("margin-right:10px;"));
        edit->setFixedWidth(editWidth);
        keyEdits << edit;
        flow->addWidget(labels.at(i));
        flow->addWidget(edit);
        // Shown at once, not when the layout's own request comes round (the page is showing).
        labels.at(i)->show();
        edit->show();
    }
    layoutContent->setFixedWidth(width);
    flow->invalidate();
    page->activate();
}

void SettingShortCutForm::on_btnReset_clicked() {
    for (KeyEditText* edit : qAsConst(keyEdits))
        edit->clearHotkey();
}

void SettingShortCutForm::on_btnSetDefault_clicked() {
    for (KeyEditText* edit : qAsConst(keyEdits))
        edit->resetHotkey();
}

void SettingShortCutForm::save() {
    if (ShortCutManage::getInstance()->saveHotkeys(hotkeys))
        tip(SAVED_TEXT);
    else if (ShortCutManage::duplicateKeyTexts(hotkeys).isEmpty())
        tip(SAVE_FAILED_TEXT);
}
