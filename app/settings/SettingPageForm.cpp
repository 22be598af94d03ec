#include "SettingPageForm.h"

#include "SettingForm.h"

#include "ui/Button.h"
#include "ui/KvUiManage.h"
#include "ui/TitleBar.h"
#include "ui/Toast.h"
#include "ui/WebHtmlLogic.h"

#include "VirtualKey.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMetaProperty>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <QtDebug>

namespace {
constexpr int kEnter = 13;
constexpr int kEsc = 27;
constexpr int kPageWidth = 400;
} // namespace

const QString SettingPageForm::SAVED_TEXT = QStringLiteral("保存成功");
const QString SettingPageForm::SAVE_FAILED_TEXT = QStringLiteral("保存失败，请检查程序目录是否可写");

SettingPageForm::SettingPageForm(QWidget* parent, int height) : BaseForm(parent) {
    setMaximumHeight(height);
    resize(kPageWidth, height);
}

void SettingPageForm::showHub() {
    KvUiManage::getInstance()->showForm<SettingForm>(false);
}

void SettingPageForm::finishForm() {
    initForm();
    QMetaObject::connectSlotsByName(this);
}

void SettingPageForm::on_btnSave_clicked() {
    save();
}

void SettingPageForm::on_btnClose_clicked() {
    showHub();
}

void SettingPageForm::onEnter() {
    save();
}

void SettingPageForm::initView() {
    if (m_keepEdits) {
        m_keepEdits = false;
        return;
    }
    reload();
}

void SettingPageForm::keyPressEvent(QKeyEvent* event) {
    switch (VirtualKey::fromKeyEvent(event)) {
    case kEnter:
        onEnter();
        break;
    case kEsc:
        showHub();
        break;
    default:
        break;
    }
}

void SettingPageForm::save() {
    BaseSetting* setting = readControls();
    if (!setting) {
        return;
    }
    if (!SettingHelper::save(setting)) {
        qCritical("settings: %s could not be written to %s", setting->metaObject()->className(),
                  qPrintable(SettingHelper::configPath()));
        tip(SAVE_FAILED_TEXT);
        return;
    }
    updateShared();
    tip(SAVED_TEXT);
    applySaved();
}

void SettingPageForm::copyProperties(const BaseSetting& source, BaseSetting* target) {
    const QMetaObject* meta = source.metaObject();
    for (int i = QObject::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (property.isWritable())
            property.write(target, property.read(&source));
    }
}

void SettingPageForm::tip(const QString& text) {
    Toast::showTip(text, 0, false);
}

QVBoxLayout* SettingPageForm::pageColumn(const QString& titleBarName, const QString& title) {
    QWidget* central = centralWidget();
    m_pageLayout = new QVBoxLayout(central);
    m_pageLayout->setContentsMargins(9, 6, 9, 9);
    m_pageLayout->setSpacing(6);
    TitleBar* bar = new TitleBar(central);
    bar->setObjectName(titleBarName);
    bar->setText(title);
    bar->setMinimumHeight(24);
    m_pageLayout->addWidget(bar);
    QVBoxLayout* column = new QVBoxLayout();
    column->setContentsMargins(0, 6, 0, 0);
    column->setSpacing(12);
    m_pageLayout->addLayout(column, 1);
    return column;
}

Button* SettingPageForm::addSaveButton() {
    Button* button = new Button(QStringLiteral("保存(Enter)"), centralWidget());
    button->setObjectName(QStringLiteral("btnSave"));
    button->setMinimumHeight(32);
    if (m_pageLayout)
        m_pageLayout->addWidget(button);
    return button;
}

QWidget* SettingPageForm::makeAgreementRow(const QString& rowName) {
    QWidget* row = new QWidget(centralWidget());
    row->setObjectName(rowName);
    QHBoxLayout* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    QCheckBox* agreement = new QCheckBox(QStringLiteral("我已阅读并同意此协议"), row);
    agreement->setObjectName(QStringLiteral("cbAgreement"));
    agreement->setChecked(true);
    // The agreement cannot be withdrawn: a cleared box is checked again at once, without a second
    // change signal.
    connect(agreement, &QCheckBox::stateChanged, this, [agreement](int state) {
        if (state != Qt::Unchecked)
            return;
        const QSignalBlocker blocker(agreement);
        agreement->setChecked(true);
    });
    Button* terms = new Button(QStringLiteral("商户合作协议"), QStringLiteral("theme_label"), row);
    terms->setObjectName(QStringLiteral("btnAgreement"));
    connect(terms, &QPushButton::clicked, this, []() { WebHtmlLogic::openAgreement(); });
    Button* disclaimer = new Button(QStringLiteral("免责声明"), QStringLiteral("theme_label"), row);
    disclaimer->setObjectName(QStringLiteral("btnDisclaimer"));
    connect(disclaimer, &QPushButton::clicked, this, []() { WebHtmlLogic::openDisclaimer(); });
    layout->addWidget(agreement);
    layout->addWidget(terms);
    layout->addWidget(disclaimer);
    layout->addStretch();
    return row;
}
