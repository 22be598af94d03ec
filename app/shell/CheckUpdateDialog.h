#pragma once

#include "ui/BaseDialog.h"

#include <QList>
#include <QPointer>

class QFlowLayout;
class QLabel;
class UpdateData;

namespace Ui {
class CheckUpdateDialog;
}

// "检查更新": the newer versions an update check found (given by UpdateHelper), oldest first,
// each with its release notes, and the offer to update now. Enter or "立即更新(Enter)" asks for the
// update (the signal startUpdate; the dialog stays open); Esc or "取消" closes it.
class CheckUpdateDialog : public BaseDialog {
    Q_OBJECT
public:
    explicit CheckUpdateDialog(QWidget* parent = nullptr);
    ~CheckUpdateDialog() override;

    // The versions to show, oldest first (records deleted meanwhile are left out when it shows).
    void setVersions(const QList<QPointer<UpdateData>>& versions);

signals:
    void startUpdate();

private slots:
    void on_btnConfirm_clicked();
    void on_btnCancel_clicked();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // Fills the title and one title and one description label per version, from the list as it
    // is now.
    void showEvent(QShowEvent* event) override;

private:
    Ui::CheckUpdateDialog* ui;
    QFlowLayout* m_flow = nullptr;
    QList<QPointer<QLabel>> m_labels;
    QList<QPointer<UpdateData>> m_versions;
};
