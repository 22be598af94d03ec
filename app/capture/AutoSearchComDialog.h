#pragma once

#include "ui/BaseDialog.h"

#include <QString>

class Button;
class Loading;
class QLabel;

// "自动选择串口客显": helps the cashier find the serial port of the POS's customer display while
// IdentityLogic watches every port. It shows the last chunk of traffic with its port and the
// last amount parsed with its port; saving hands that port to the capture settings page
// (KvUiManage::refresh_identify_com). However it closes, it emits close_event, which ends the
// search.
class AutoSearchComDialog : public BaseDialog {
    Q_OBJECT
public:
    explicit AutoSearchComDialog(QWidget* parent = nullptr);

    // A chunk received from a port (upper-case hex text).
    void setDetectedData(QString data, QString port);
    // An amount parsed from a port's traffic: the port becomes the one to save.
    void setPortAmount(QString amount, QString port);

    QString currentPort() const { return m_currentPort; }

signals:
    void close_event();

public slots:
    // Closes the dialog, then hands the port on.
    void on_btnSave_clicked();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // accept() and reject() close without a close event.
    void done(int result) override;
    // Esc closes; Enter saves once an amount was found.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void finish();

    Loading* loading = nullptr;
    QLabel* lbMsg = nullptr;
    QLabel* lbResult = nullptr;
    Button* btnSave = nullptr;
    QString m_currentPort;
    bool m_finished = false;
};
