#include "CheckUpdateDialog.h"

#include "ui_CheckUpdateDialog.h"

#include "VirtualKey.h"
#include "model/UpdateData.h"
#include "ui/QFlowLayout.h"

#include <QKeyEvent>
#include <QLabel>

namespace {
constexpr int kEnter = 13;
} // namespace

CheckUpdateDialog::CheckUpdateDialog(QWidget* parent) : BaseDialog(parent), ui(new Ui::CheckUpdateDialog) {
    ui->setupUi(this);
    ui->lbTop->setTextFormat(Qt::PlainText);
    m_flow = new QFlowLayout(ui->layoutContent, 0, -1, -1);
    resize(400, 475);
    fixSize();
}

CheckUpdateDialog::~CheckUpdateDialog() {
    delete ui;
}

void CheckUpdateDialog::setVersions(const QList<QPointer<UpdateData>>& versions) {
    m_versions = versions;
}

void CheckUpdateDialog::on_btnConfirm_clicked() {
    emit startUpdate();
}

void CheckUpdateDialog::on_btnCancel_clicked() {
    close();
}

void CheckUpdateDialog::keyPressEvent(QKeyEvent* event) {
    BaseDialog::keyPressEvent(event);
    if (VirtualKey::fromKeyEvent(event) == kEnter)
        ui->btnConfirm->click();
}

void CheckUpdateDialog::showEvent(QShowEvent* event) {
    BaseDialog::showEvent(event);
    for (const QPointer<QLabel>& label : qAsConst(m_labels))
        delete label.data();
    m_labels.clear();

    QList<UpdateData*> versions;
    for (const QPointer<UpdateData>& record : qAsConst(m_versions)) {
        if (record)
            versions << record.data();
    }
    if (versions.size() > 1)
        ui->lbTop->setText(QStringLiteral("发现新版本(V%1-V%2)")
                               .arg(versions.first()->versionName(), versions.last()->versionName()));
    else if (versions.size() == 1)
        ui->lbTop->setText(QStringLiteral("发现新版本(V%1)").arg(versions.first()->versionName()));

    const int width = ui->layoutContent->width() - 20;
    for (UpdateData* record : qAsConst(versions)) {
        auto* title = new QLabel(ui->layoutContent);
        title->setTextFormat(Qt::PlainText);
        title->setText(QStringLiteral("■ V%1").arg(record->versionName()));
        title->setMinimumWidth(width);
        title->setStyleSheet(QStringLiteral("font-size:14px;padding-top:10px;"));
        title->setWhatsThis(QStringLiteral("theme_color"));
        auto* description = new QLabel(ui->layoutContent);
        description->setTextFormat(Qt::PlainText);
        description->setText(record->description());
        description->setWordWrap(true);
        description->setMinimumWidth(width);
        description->setStyleSheet(QStringLiteral("padding-left:10px;"));
        m_flow->addWidget(title);
        m_flow->addWidget(description);
        m_labels << title << description;
    }
}
