#include "QuoteSettingDialog.h"

#include "ui/Button.h"

#include "VirtualKey.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>

namespace {
constexpr int kEnter = 13;
constexpr int kWidth = 328;
constexpr int kHeight = 140;
} // namespace

QuoteSettingDialog::QuoteSettingDialog(QWidget* parent) : BaseDialog(parent) {
    setObjectName(QStringLiteral("QuoteSettingDialog"));
    setWindowTitle(QStringLiteral("引用设置"));
    auto* grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(6);
    grid->setContentsMargins(11, 11, 11, 5);

    auto* label =
        new QLabel(QStringLiteral("选择已设置好自动结账的支付方式，引用到当前支付方式设置。"), this);
    label->setObjectName(QStringLiteral("label"));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    grid->addWidget(label, 0, 0, 1, 3);

    const auto radio = [this](const char* name, const QString& text) {
        auto* button = new QRadioButton(text, this);
        button->setObjectName(QLatin1String(name));
        connect(button, &QRadioButton::toggled, this, &QuoteSettingDialog::toggled);
        return button;
    };
    rbWx = radio("rbWx", QStringLiteral("微信支付"));
    rbAli = radio("rbAli", QStringLiteral("支付宝"));
    rbMember = radio("rbMember", QStringLiteral("会员钱包"));
    rbUnion = radio("rbUnion", QStringLiteral("银联支付"));
    rbCash = radio("rbCash", QStringLiteral("现金支付"));
    rbWx->setChecked(true);
    grid->addWidget(rbWx, 1, 0);
    grid->addWidget(rbAli, 1, 1);
    grid->addWidget(rbMember, 1, 2);
    grid->addWidget(rbUnion, 2, 0);
    grid->addWidget(rbCash, 2, 1);

    btnSave = new Button(QStringLiteral("确定(Enter)"), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnSave->setMinimumHeight(32);
    grid->addWidget(btnSave, 3, 1);

    resize(kWidth, kHeight);
    fixSize();
    QMetaObject::connectSlotsByName(this);
}

void QuoteSettingDialog::toggled(bool checked) {
    if (!checked)
        return;
    const QRadioButton* const buttons[] = {rbWx, rbAli, rbMember, rbUnion, rbCash};
    for (int i = 0; i < 5; ++i) {
        if (sender() == buttons[i]) {
            index = i;
            return;
        }
    }
}

void QuoteSettingDialog::on_btnSave_clicked() {
    confirm();
}

void QuoteSettingDialog::keyPressEvent(QKeyEvent* event) {
    BaseDialog::keyPressEvent(event);
    if (VirtualKey::fromKeyEvent(event) == kEnter)
        confirm();
}

void QuoteSettingDialog::confirm() {
    if (m_confirmed)
        return;
    m_confirmed = true;
    close();
    emit selectIndex(index);
}
