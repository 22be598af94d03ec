#include "SettingAutoCheckoutForm.h"

#include "SettingWidgets.h"

#include "capture/ChoosePointScreen.h"
#include "capture/QuoteSettingDialog.h"
#include "service/CacheManage.h"
#include "ui/Button.h"
#include "ui/KeyEditText.h"
#include "ui/KvUiManage.h"
#include "ui/QFlowLayout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <iterator>

using namespace SettingWidgets;

namespace {
constexpr int kMaxPauseMs = 10000;
constexpr int kDefaultPauseMs = 300;
constexpr int kPauseEditWidth = 60;
constexpr int kStepLabelWidth = 50;
constexpr int kKeyEditWidth = 90;
constexpr int kCountEditWidth = 60;
constexpr int kCountLabelWidth = 40;
constexpr int kFillerWidth = 40;
constexpr int kPickWidth = 50;
constexpr int kPickHeight = 24;
constexpr int kRowHeight = 24;

const QStringList kTenders{QStringLiteral("微信支付"), QStringLiteral("支付宝"), QStringLiteral("会员钱包"),
                           QStringLiteral("银联支付"), QStringLiteral("现金支付")};

QString pointText(int x, int y) {
    // A point at the screen's edge (0) is a point too.
    return x >= 0 && y >= 0 ? QStringLiteral("[%1,%2]").arg(x).arg(y) : QString();
}

// A row of the page: a widget with its horizontal layout.
QHBoxLayout* pageRow(const QString& name, QWidget* parent, QVBoxLayout* column) {
    QWidget* widget = nullptr;
    QHBoxLayout* layout = row(name, parent, &widget);
    column->addWidget(widget);
    return layout;
}

// A row of the page with a pause field between its two labels; returns the field.
QLineEdit* pauseRow(QVBoxLayout* column, QWidget* parent, const QString& rowName, const QString& editName,
                    const QStringList& labelNames, const QStringList& labelTexts) {
    QHBoxLayout* layout = pageRow(rowName, parent, column);
    QLineEdit* edit = numberEdit(editName, 5, parent);
    edit->setMaximumWidth(kPauseEditWidth);
    layout->addWidget(label(labelNames.at(0), labelTexts.at(0), parent));
    layout->addWidget(edit);
    layout->addWidget(label(labelNames.at(1), labelTexts.at(1), parent));
    layout->addStretch();
    return edit;
}
} // namespace

const QString SettingAutoCheckoutForm::PAUSE_RANGE_TEXT = QStringLiteral("请输入0-10000之间的数，否则无效");

SettingAutoCheckoutForm::SettingAutoCheckoutForm(QWidget* parent) : SettingPageForm(parent) {
    setObjectName(QStringLiteral("SettingAutoCheckoutForm"));
    QVBoxLayout* column = pageColumn(QStringLiteral("widget"), QStringLiteral("自动结账设置"));
    column->setSpacing(6);
    QWidget* central = centralWidget();

    QWidget* agreementRow = makeAgreementRow(QStringLiteral("widget_2"));
    column->addWidget(agreementRow);
    column->addWidget(line(QStringLiteral("line"), central));

    cbOpen = checkBox(QStringLiteral("cbOpen"), QStringLiteral("启用自动结账"), central);
    column->addWidget(cbOpen);
    QHBoxLayout* switches = pageRow(QStringLiteral("widget_4"), central, column);
    cbAllCheckout =
        checkBox(QStringLiteral("cbAllCheckout"), QStringLiteral("手动唤起收款也执行自动结账"), central);
    cbShieldKeyboard =
        checkBox(QStringLiteral("cbShieldKeyboard"), QStringLiteral("自动结账过程屏蔽按键"), central);
    switches->addWidget(cbAllCheckout);
    switches->addWidget(cbShieldKeyboard);
    switches->addStretch();

    QHBoxLayout* tender = pageRow(QStringLiteral("widget_5"), central, column);
    cbPayType = comboBox(QStringLiteral("cbPayType"), kTenders, central);
    Button* quoted = linkButton(QStringLiteral("btnQuoted"), QStringLiteral("引用设置"), central);
    Button* reset = linkButton(QStringLiteral("btnReset"), QStringLiteral("重置"), central);
    tender->addWidget(label(QStringLiteral("label"), QStringLiteral("支付方式："), central));
    tender->addWidget(cbPayType);
    tender->addStretch();
    tender->addWidget(quoted);
    tender->addWidget(reset);

    scrollArea = new QScrollArea(central);
    scrollArea->setObjectName(QStringLiteral("scrollArea"));
    scrollArea->setFocusPolicy(Qt::NoFocus);
    scrollArea->setFrameShape(QFrame::NoFrame);
    scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollArea->setWidgetResizable(true);
    scrollArea->setStyleSheet(QStringLiteral("#layoutContent{\nbackground-color:white;\n}"));
    layoutContent = new QWidget();
    layoutContent->setObjectName(QStringLiteral("layoutContent"));
    new QFlowLayout(layoutContent, 0);
    scrollArea->setWidget(layoutContent);
    column->addWidget(scrollArea, 1);

    etDelaySecond = pauseRow(column, central, QStringLiteral("widget_6"), QStringLiteral("etDelaySecond"),
                             {QStringLiteral("label_2"), QStringLiteral("label_3")},
                             {QStringLiteral("支付成功后"), QStringLiteral("毫秒执行第一步（0~10000）")});
    etPeriodSecond = pauseRow(column, central, QStringLiteral("widget_7"), QStringLiteral("etPeriodSecond"),
                              {QStringLiteral("label_4"), QStringLiteral("label_5")},
                              {QStringLiteral("各步骤间隔"), QStringLiteral("毫秒(0~10000)")});

    QHBoxLayout* amount = pageRow(QStringLiteral("widget_8"), central, column);
    QStringList steps;
    for (int step = -1; step <= STEP_ROWS; ++step)
        steps << QString::number(step);
    cbStep = comboBox(QStringLiteral("cbStep"), steps, central);
    cbAmountType = comboBox(QStringLiteral("cbAmountType"),
                            {QStringLiteral("订单金额"), QStringLiteral("实收金额")}, central);
    amount->addWidget(label(QStringLiteral("label_6"), QStringLiteral("第"), central));
    amount->addWidget(cbStep);
    amount->addWidget(label(QStringLiteral("label_7"), QStringLiteral("步后录入"), central));
    amount->addWidget(cbAmountType);
    amount->addWidget(label(QStringLiteral("label_8"), QStringLiteral("(-1不录入，0立即录入)"), central));
    amount->addStretch();
    Button* save = addSaveButton();

    buildStepRows();

    QWidget* order[] = {etDelaySecond,
                        cbStep,
                        cbAmountType,
                        save,
                        findChild<QWidget*>(QStringLiteral("btnClose")),
                        agreementRow->findChild<QWidget*>(QStringLiteral("cbAgreement")),
                        agreementRow->findChild<QWidget*>(QStringLiteral("btnAgreement")),
                        agreementRow->findChild<QWidget*>(QStringLiteral("btnDisclaimer")),
                        cbOpen,
                        cbAllCheckout,
                        cbShieldKeyboard,
                        cbPayType,
                        quoted,
                        reset};
    setTabOrder(order[0], etPeriodSecond);
    setTabOrder(etPeriodSecond, order[1]);
    for (std::size_t i = 2; i < std::size(order); ++i) {
        if (order[i - 1] && order[i])
            setTabOrder(order[i - 1], order[i]);
    }

    // A pick still open when the cashier logs out ends without a point, and the next show loads
    // the page afresh.
    connect(CacheManage::getInstance(), &CacheManage::sessionChanged, this, [this]() {
        if (m_picker) {
            m_picker->disconnect(this);
            m_picker->close();
        }
        keepEditsOnNextShow(false);
    });
    finishForm();
}

void SettingAutoCheckoutForm::buildStepRows() {
    auto* flow = static_cast<QFlowLayout*>(layoutContent->layout());
    for (int i = 0; i < STEP_ROWS; ++i) {
        StepRow row;
        row.label = new QLabel(QStringLiteral("第%1步").arg(i + 1), layoutContent);
        row.label->setObjectName(QStringLiteral("lbStep_%1").arg(i));
        row.label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        row.label->setFixedWidth(kStepLabelWidth);
        row.label->setMinimumHeight(kRowHeight);
        row.type = new QComboBox(layoutContent);
        row.type->setObjectName(QStringLiteral("cbStepType_%1").arg(i));
        row.type->addItems({QStringLiteral("无"), QStringLiteral("键盘输入"), QStringLiteral("鼠标点击")});
        row.key = new KeyEditText(layoutContent);
        row.key->setObjectName(QStringLiteral("etKey_%1").arg(i));
        row.key->setFixedWidth(kKeyEditWidth);
        row.key->setEnabled(false);
        row.count = centredEdit(QStringLiteral("etCount_%1").arg(i), layoutContent);
        row.count->setFixedWidth(kCountEditWidth);
        row.count->setMaxLength(1);
        row.count->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,100}")), row.count));
        row.count->setMinimumHeight(kRowHeight);
        row.count->setEnabled(false);
        row.countLabel = new QLabel(QStringLiteral("次"), layoutContent);
        row.countLabel->setObjectName(QStringLiteral("lbCount_%1").arg(i));
        row.countLabel->setFixedWidth(kCountLabelWidth);
        row.countLabel->setMinimumHeight(kRowHeight);
        row.countLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        row.point = centredEdit(QStringLiteral("etPoint_%1").arg(i), layoutContent);
        row.point->setEnabled(false);
        row.point->setMinimumHeight(kRowHeight);
        row.point->setFixedWidth(kKeyEditWidth);
        row.point->hide();
        row.pick = new QPushButton(QStringLiteral("设置"), layoutContent);
        row.pick->setObjectName(QStringLiteral("btnPick_%1").arg(i));
        row.pick->setWhatsThis(QStringLiteral("theme_label"));
        row.pick->setStyleSheet(QStringLiteral("padding:2px;"));
        row.pick->setFixedSize(kPickWidth, kPickHeight);
        row.pick->setAutoDefault(false); // Enter saves the page, it does not start a pick
        row.pick->hide();
        row.filler = new QWidget(layoutContent);
        row.filler->setMinimumWidth(kFillerWidth);
        row.filler->hide();
        const QList<QWidget*> widgets{row.label,      row.type,  row.key,  row.count,
                                      row.countLabel, row.point, row.pick, row.filler};
        for (QWidget* widget : widgets)
            flow->addWidget(widget);
        connect(row.type, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                [this, i](int type) { onStepTypeChanged(i, type); });
        connect(row.count, &QLineEdit::textChanged, this,
                [this, i](const QString& text) { onClickCountChanged(i, text); });
        connect(row.pick, &QPushButton::clicked, this, [this, i]() { onPickPoint(i); });
        m_rows << row;
    }
}

QPointer<StepData> SettingAutoCheckoutForm::stepAt(int index) const {
    if (!editData)
        return nullptr;
    const QList<QPointer<StepData>> steps = editData->steps();
    return index >= 0 && index < steps.size() ? steps.at(index) : nullptr;
}

// ---- showing the copy ---------------------------------------------------------------------------

void SettingAutoCheckoutForm::reload() {
    SettingAutoCheckout* own = loadOwnCopy(editSetting, true);
    own->ensureData();
    // The first tender every time.
    if (cbPayType->currentIndex() != 0) {
        cbPayType->setCurrentIndex(0);
    } else {
        editData = own->wxDataObject();
        refreshSteps();
    }
    cbOpen->setChecked(own->isOpen());
    cbAllCheckout->setChecked(own->allCheckout());
    cbShieldKeyboard->setChecked(own->shieldKeyboard());
    cbOpen->setFocus();
}

void SettingAutoCheckoutForm::refreshSteps() {
    for (int i = 0; i < m_rows.size(); ++i)
        fillRow(i);
    if (!editData)
        return;
    const QSignalBlocker amountType(cbAmountType);
    const QSignalBlocker step(cbStep);
    const QSignalBlocker delay(etDelaySecond);
    const QSignalBlocker period(etPeriodSecond);
    selectIndex(cbAmountType, editData->inputAmount());
    selectIndex(cbStep, editData->step() + 1);
    etDelaySecond->setText(QString::number(editData->delayMillisecond()));
    etPeriodSecond->setText(QString::number(editData->periodSecond()));
}

void SettingAutoCheckoutForm::fillRow(int index) {
    const StepRow& row = m_rows.at(index);
    const QPointer<StepData> step = stepAt(index);
    const QSignalBlocker type(row.type);
    const QSignalBlocker count(row.count);
    const int stepType = step ? step->liveStepType() : StepData::StepNone;
    selectIndex(row.type, stepType);
    row.key->setHotkeyData(step ? step->hotkey() : QPointer<HotkeyData>());
    row.count->setText(step && step->clickCount() != 0 ? QString::number(step->clickCount()) : QString());
    row.point->setText(step ? pointText(step->x(), step->y()) : QString());
    showRowFor(index, row.type->currentIndex());
}

void SettingAutoCheckoutForm::showRowFor(int index, int type) {
    const StepRow& row = m_rows.at(index);
    const bool key = type == StepData::StepKey;
    const bool click = type == StepData::StepClick;
    // Hidden first, so that the flow layout never holds both kinds at once.
    for (QWidget* widget : QList<QWidget*>{row.point, row.pick, row.filler})
        widget->setVisible(click);
    for (QWidget* widget : QList<QWidget*>{row.key, row.count, row.countLabel}) {
        widget->setVisible(!click);
        widget->setEnabled(key);
    }
}

// ---- edits --------------------------------------------------------------------------------------

void SettingAutoCheckoutForm::onStepTypeChanged(int index, int type) {
    showRowFor(index, type);
    const QPointer<StepData> step = stepAt(index);
    if (!step)
        return;
    if (type == StepData::StepNone) {
        // "无" forgets the step's key, count and point.
        step->reset();
        fillRow(index);
    }
    step->setStepType(type);
}

void SettingAutoCheckoutForm::onClickCountChanged(int index, const QString& text) {
    if (const QPointer<StepData> step = stepAt(index))
        step->setClickCount(text.toInt());
}

void SettingAutoCheckoutForm::onPickPoint(int index) {
    // The page comes back with its edits after the pick.
    keepEditsOnNextShow();
    if (QWidget* form = KvUiManage::getInstance()->currentForm)
        form->hide();
    auto* picker = new ChoosePointScreen();
    m_picker = picker;
    const QPointer<StepData> step = stepAt(index);
    connect(picker, &ChoosePointScreen::choosPoint, this,
            [this, index, step](QPoint point) { onPointChosen(index, step, point); });
    picker->show();
}

void SettingAutoCheckoutForm::onPointChosen(int index, QPointer<StepData> step, QPoint point) {
    if (QWidget* form = KvUiManage::getInstance()->currentForm)
        form->show();
    // A cancelled pick reports (-1, -1).
    if (!step || point.x() < 0 || point.y() < 0)
        return;
    step->setX(point.x());
    step->setY(point.y());
    m_rows.at(index).point->setText(pointText(point.x(), point.y()));
}

void SettingAutoCheckoutForm::on_cbPayType_currentIndexChanged(int index) {
    if (!editSetting)
        return; // nothing loaded yet
    editData = editSetting->script(index);
    refreshSteps();
}

void SettingAutoCheckoutForm::on_cbStep_currentIndexChanged(int index) {
    if (editData && index >= 0)
        editData->setStep(index - 1);
}

void SettingAutoCheckoutForm::on_cbAmountType_currentIndexChanged(int index) {
    if (editData && index >= 0)
        editData->setInputAmount(index);
}

int SettingAutoCheckoutForm::pauseValue(const QString& text) {
    bool ok = false;
    int value = text.toInt(&ok);
    if (!ok)
        value = 0;
    if (value < 0 || value > kMaxPauseMs) {
        tip(PAUSE_RANGE_TEXT);
        value = kDefaultPauseMs;
    }
    return value;
}

void SettingAutoCheckoutForm::on_etDelaySecond_textChanged(const QString& text) {
    const int value = pauseValue(text);
    if (editData)
        editData->setDelayMillisecond(value);
}

void SettingAutoCheckoutForm::on_etPeriodSecond_textChanged(const QString& text) {
    const int value = pauseValue(text);
    if (editData)
        editData->setPeriodSecond(value);
}

void SettingAutoCheckoutForm::on_btnReset_clicked() {
    if (!editData)
        return;
    editData->reset();
    refreshSteps();
}

void SettingAutoCheckoutForm::on_btnQuoted_clicked() {
    auto* dialog = new QuoteSettingDialog();
    connect(dialog, &QuoteSettingDialog::selectIndex, this, &SettingAutoCheckoutForm::onQuoteSelected);
    dialog->show();
}

void SettingAutoCheckoutForm::onQuoteSelected(int index) {
    if (!editSetting || !editData || index == cbPayType->currentIndex())
        return;
    const QPointer<AutoCheckoutData> source = editSetting->script(index);
    if (!source)
        return;
    editData->copyFrom(source);
    refreshSteps();
}

// ---- saving -------------------------------------------------------------------------------------

BaseSetting* SettingAutoCheckoutForm::readControls() {
    if (!editSetting)
        return nullptr;
    editSetting->setIsOpen(cbOpen->isChecked());
    editSetting->setAllCheckout(cbAllCheckout->isChecked());
    editSetting->setShieldKeyboard(cbShieldKeyboard->isChecked());
    return editSetting;
}

void SettingAutoCheckoutForm::updateShared() {
    replaceShared(CacheManage::getInstance()->settingAutoCheckout)->ensureData();
}
