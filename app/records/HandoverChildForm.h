#pragma once

#include "ui/BaseForm.h"

#include <QList>
#include <QPointer>
#include <QSharedPointer>
#include <QString>

class Button;
class SettleResult;
class StatisticsView;

// "交班": the logged-in cashier's current shift as the service counts it, and the handover.
// Every show asks for the statistics afresh; "交班(Enter)" asks "确定交班？", then hands the shift
// of this show's statistics over (the receipt prints when the print settings ask for it, and the
// cashier is logged out). "交班记录" opens the records of past handovers in place of the main
// window.
//
// The page keeps the statistics record of the reply it shows. The record is dropped at every show
// and at logout, so a handover only ever sends the shift this show's reply reported; until that
// reply has come (with its statistics), "交班" is refused with a tip. A record whose handover is
// on its way is kept until the handover's reply has been handled (and its receipt printed).
class HandoverChildForm : public BaseForm {
    Q_OBJECT
public:
    explicit HandoverChildForm(QWidget* parent = nullptr);
    ~HandoverChildForm() override;

    // Shows the page in the main window (no permission is asked).
    static void showPage();

    // The tip while no statistics of this show are there to hand over.
    static const QString NOT_READY_TEXT;

    // The statistics shown; null until this show's reply has come.
    QPointer<SettleResult> current() const;

    StatisticsView* view = nullptr;
    Button* btnHandover = nullptr;
    Button* btnRecord = nullptr;

public slots:
    // Renders a statistics reply.
    void loadData(QSharedPointer<SettleResult> stat);
    void on_btnHandover_clicked();
    void on_btnRecord_clicked();

protected:
    void initView() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // True, or the tip shown and false.
    bool readyToHandOver() const;
    // After the confirmation: sends the handover of the current record.
    void handOver();
    // The handover of record has been answered (whatever the answer).
    void onHandoverAnswered(SettleResult* record);
    // Forgets the current record (a handover of it on its way keeps it).
    void dropCurrent();

    QSharedPointer<SettleResult> m_current;
    // Records whose handover has not been answered yet (once per handover sent).
    QList<QSharedPointer<SettleResult>> m_handingOver;
    // The login the last show belongs to; replies under another login are not shown.
    quint64 m_session = 0;
};
