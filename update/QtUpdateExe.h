#pragma once

#include "UpdateArgs.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>

namespace Ui {
class QtUpdateExeClass;
}

namespace updater {

class UpdateHelper;

// Update's window: a small frameless window on top of the others that shows the run's progress
// and, once the run has ended, offers to start the main program and to close. It starts the run
// when it is first shown (a later show starts nothing). It can be dragged anywhere.
class QtUpdateExe : public QMainWindow {
    Q_OBJECT
public:
    static const QString MSG_CHECKING;      // "正在检查更新中..."
    static const QString MSG_START_REFUSED; // argument 6 is not the main program beside Update
    static const QString MSG_START_FAILED;  // the main program did not start

    // helper runs the update (UpdateHelper::getInstance() when null); args gives the program to
    // start.
    explicit QtUpdateExe(UpdateHelper* helper = nullptr, const UpdateArgs& args = UpdateArgs::current(),
                         QWidget* parent = nullptr);
    ~QtUpdateExe() override;

    bool dragging = false;

public slots:
    void updateMsg(QString message);
    void updateCount(QString count);
    void updatePercent(qlonglong curr, qlonglong all);
    // The run has ended: both buttons show.
    void updateBtn();

private slots:
    // Ends Update.
    void on_btnClose_clicked();
    // Starts the main program beside Update (only that one), then ends Update; when it cannot
    // be started Update stays and says so.
    void on_btnEnter_clicked();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // While the run goes on (files may be half moved) the window does not close.
    void closeEvent(QCloseEvent* event) override;

private:
    Ui::QtUpdateExeClass* ui;
    QPointer<UpdateHelper> m_helper;
    UpdateArgs m_args;
    bool m_started = false;
    bool m_ended = false;
};

} // namespace updater
