#include "TradeFilterDialog.h"

#include "ui_TradeFilterDialog.h"

#include "model/InputPatterns.h"
#include "model/LoginResult.h"
#include "model/ServiceId.h"
#include "model/TradeSearchFilter.h"
#include "model/UserResult.h"
#include "service/CacheManage.h"
#include "ui/QFlowLayout.h"

#include "CamalUtil.h"
#include "VirtualKey.h"

#include <QCheckBox>
#include <QKeyEvent>

namespace {

constexpr int kEnter = 13;
// Spacing of the option boxes.
constexpr int kBoxSpacing = 8;
// The style tag of the option boxes.
const QString kBoxTag = QStringLiteral("common");

// The shop of the login, or null.
QPointer<ShopInfo> loggedInShop() {
    const QPointer<LoginResult> login = CacheManage::getInstance()->loginResult;
    return login ? login->shopInfoObject() : QPointer<ShopInfo>();
}

bool usesPreAuth() {
    const QPointer<ShopInfo> shop = loggedInShop();
    return shop && shop->usePreAuth() == 1;
}

bool sellsFuel() {
    const QPointer<ShopInfo> shop = loggedInShop();
    return shop && shop->gasSwitch() == 1;
}

} // namespace

TradeFilterDialog::TradeFilterDialog(SearchTrade search, std::function<void(SearchTrade)> callback,
                                     QWidget* parent)
    : BaseDialog(parent), ui(new Ui::TradeFilterDialog), m_search(std::move(search)),
      m_callback(std::move(callback)) {
    ui->setupUi(this);
    ui->etStartAmount->setValidator(InputPatterns::validator(InputPatterns::AMOUNT, ui->etStartAmount));
    ui->etEndAmount->setValidator(InputPatterns::validator(InputPatterns::AMOUNT, ui->etEndAmount));
    m_payTypeArea = new QFlowLayout(ui->layoutPayType, 0, kBoxSpacing, kBoxSpacing);
    m_payStatusArea = new QFlowLayout(ui->layoutPayStatus, 0, kBoxSpacing, kBoxSpacing);
    m_posTypeArea = new QFlowLayout(ui->layoutPosType, 0, kBoxSpacing, kBoxSpacing);
    m_userArea = new QFlowLayout(ui->layoutUser, 0, kBoxSpacing, kBoxSpacing);

    // The first item becomes current as it is added, which builds the option areas.
    addModule(QStringLiteral("消费收款"), 1);
    addModule(QStringLiteral("商城"), 2);
    addModule(QStringLiteral("充值"), 3);
    addModule(QStringLiteral("付费卡券"), 4);
    addModule(QStringLiteral("次/月卡"), 5);
    // The sixth item sends mode 8, whichever it is; fuel in the seventh place keeps the mode.
    if (usesPreAuth())
        addModule(QStringLiteral("押金收款"), SIXTH_MODE);
    if (sellsFuel())
        addModule(QStringLiteral("油品收款"), ui->cbModule->count() == 5 ? SIXTH_MODE : FUEL_MODE);

    ui->cbModule->setFocus();
    fixSize();
}

TradeFilterDialog::~TradeFilterDialog() {
    delete ui;
}

void TradeFilterDialog::addModule(const QString& text, int mode) {
    ui->cbModule->addItem(text, mode);
}

void TradeFilterDialog::initData() {
    if (m_search.mode != FUEL_MODE) {
        const int item = ui->cbModule->findData(m_search.mode);
        if (item >= 0)
            ui->cbModule->setCurrentIndex(item);
    }
    ui->etStartAmount->setText(m_search.beginAmount);
    ui->etEndAmount->setText(m_search.endAmount);
}

void TradeFilterDialog::on_cbModule_currentIndexChanged(int) {
    rebuildOptions();
}

void TradeFilterDialog::rebuildOptions() {
    m_payTypeArea->clearLayout();
    m_payStatusArea->clearLayout();
    m_posTypeArea->clearLayout();
    m_userArea->clearLayout();
    for (const QPointer<QCheckBox>& box : qAsConst(m_boxes))
        delete box.data();
    m_boxes.clear();

    if (const QPointer<TradeSearchFilter> filter = CacheManage::getInstance()->tradeSearchFilter) {
        const QVariantMap payTypes = filter->payTypeData();
        for (auto it = payTypes.cbegin(); it != payTypes.cend(); ++it)
            addOption(m_payTypeArea, it.value().toString(), &m_search.payTypeList,
                      CamalUtil::CamelToUnderLine(it.key()));
        const QVariantMap states = filter->payStatusData();
        for (auto it = states.cbegin(); it != states.cend(); ++it)
            addOption(m_payStatusArea, it.value().toString(), &m_search.payStatusList, it.key());
        if (usesPreAuth()) {
            const QVariantMap posTypes = filter->posTypeData();
            for (auto it = posTypes.cbegin(); it != posTypes.cend(); ++it)
                addOption(m_posTypeArea, it.value().toString(), &m_search.posTypeList, it.key());
        }
    }
    const bool preAuth = usesPreAuth();
    ui->lbPosType->setVisible(preAuth);
    ui->layoutPosType->setVisible(preAuth);

    if (const QPointer<UserResult> staff = CacheManage::getInstance()->userCodeResult) {
        const QList<QPointer<UserInfo>> users = staff->userListObjects();
        for (const QPointer<UserInfo>& user : users) {
            if (user)
                addOption(m_userArea, user->realname(), &m_search.staffList,
                          ServiceId::listValue(user->userId()));
        }
    }
}

void TradeFilterDialog::addOption(QFlowLayout* area, const QString& text, QVariantList* list,
                                  const QVariant& value) {
    auto* box = new QCheckBox(text);
    box->setWhatsThis(kBoxTag);
    box->setChecked(list->contains(value));
    connect(box, &QCheckBox::clicked, this, [list, value](bool checked) {
        if (checked) {
            if (!list->contains(value))
                list->append(value);
        } else {
            list->removeOne(value);
        }
    });
    area->addWidget(box);
    m_boxes.append(box);
}

void TradeFilterDialog::on_btnConfirm_clicked() {
    const int mode = ui->cbModule->currentData().isValid() ? ui->cbModule->currentData().toInt() : FUEL_MODE;
    if (mode != FUEL_MODE)
        m_search.mode = mode;
    m_search.beginAmount = ui->etStartAmount->text();
    m_search.endAmount = ui->etEndAmount->text();
    // The dialog is gone once closed: the answer travels as copies.
    const std::function<void(SearchTrade)> callback = m_callback;
    const SearchTrade search = m_search;
    close();
    if (callback)
        callback(search);
}

void TradeFilterDialog::on_btnReset_clicked() {
    m_search = SearchTrade();
    if (ui->cbModule->currentIndex() == 0)
        rebuildOptions();
    else
        ui->cbModule->setCurrentIndex(0);
    ui->etStartAmount->clear();
    ui->etEndAmount->clear();
}

void TradeFilterDialog::keyPressEvent(QKeyEvent* event) {
    BaseDialog::keyPressEvent(event);
    if (VirtualKey::fromKeyEvent(event) == kEnter)
        ui->btnConfirm->limitClick();
}
