#include "RemarkDialog.h"

#include "ui_RemarkDialog.h"

#include "model/LoginResult.h"
#include "model/ShopInfo.h"
#include "service/CacheManage.h"
#include "ui/QFlowLayout.h"

#include "VirtualKey.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QPushButton>
#include <QTextCursor>

namespace {
constexpr int kEnter = 13;
const QString kTagStyle = QStringLiteral("theme_line");
} // namespace

QString RemarkDialog::remarkText;

RemarkDialog::RemarkDialog(QWidget* parent) : BaseDialog(parent), ui(new Ui::RemarkDialog) {
    ui->setupUi(this);
    m_flow = new QFlowLayout(ui->layoutRemark);
    // Enter in the edit confirms, as the button's caption says, instead of starting a new line.
    ui->etRemark->installEventFilter(this);
    resize(330, 224);
    fixSize();
}

RemarkDialog::~RemarkDialog() {
    delete ui;
}

QStringList RemarkDialog::parseTags(const QString& json) {
    QStringList tags;
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8());
    const QJsonArray array = document.array();
    for (const QJsonValue& value : array) {
        if (value.isString())
            tags << value.toString();
    }
    return tags;
}

void RemarkDialog::initData() {
    ui->etRemark->setPlainText(remarkText);
    ui->etRemark->setFocus(Qt::OtherFocusReason);
    ui->etRemark->moveCursor(QTextCursor::End);

    // The buttons of an earlier show go: the tags are read afresh.
    const QList<QPushButton*> old =
        ui->layoutRemark->findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly);
    for (QPushButton* button : old)
        delete button;

    const QPointer<LoginResult> login = CacheManage::getInstance()->loginResult;
    const QPointer<ShopInfo> shop = login ? login->shopInfoObject() : QPointer<ShopInfo>();
    if (!shop)
        return;
    const QStringList tags = parseTags(shop->proceedsRemarkTags());
    for (const QString& tag : tags)
        addTag(tag);
}

void RemarkDialog::addTag(const QString& tag) {
    auto* button = new QPushButton(tag, ui->layoutRemark);
    button->setWhatsThis(kTagStyle);
    button->setAutoDefault(false);
    button->setFocusPolicy(Qt::NoFocus);
    m_flow->addWidget(button);
    connect(button, &QPushButton::clicked, this, [this, tag]() {
        ui->etRemark->setPlainText(ui->etRemark->toPlainText() + tag);
        ui->etRemark->setFocus(Qt::OtherFocusReason);
        ui->etRemark->moveCursor(QTextCursor::End);
    });
}

bool RemarkDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui->etRemark && event->type() == QEvent::KeyPress &&
        VirtualKey::fromKeyEvent(static_cast<QKeyEvent*>(event)) == kEnter) {
        ui->btnConfirm->click();
        return true;
    }
    return BaseDialog::eventFilter(watched, event);
}

void RemarkDialog::keyPressEvent(QKeyEvent* event) {
    BaseDialog::keyPressEvent(event);
    if (VirtualKey::fromKeyEvent(event) == kEnter)
        ui->btnConfirm->click();
}

void RemarkDialog::on_btnConfirm_clicked() {
    remarkText = ui->etRemark->toPlainText();
    close();
}
