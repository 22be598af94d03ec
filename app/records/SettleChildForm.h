#pragma once

#include "model/ServiceId.h"
#include "ui/BaseForm.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QSharedPointer>

class Button;
class QLabel;
class SettleDetailData;
class StatisticsView;

// "结算单": the shop's settlement statistics for a time range (today when shown), for all staff or
// the payment codes chosen in "筛选条件", with the turnover ("营业额") and "打印(Enter)" for the
// settlement receipt. Every show starts over with today and everybody and asks for the
// statistics; the filter asks again with its choice.
//
// The page keeps the statistics it shows. They are dropped when a new request is sent, so the
// receipt always prints what the latest request answered; printing before that answer says
// "暂无结算数据，无法打印".
class SettleChildForm : public BaseForm {
    Q_OBJECT
public:
    explicit SettleChildForm(QWidget* parent = nullptr);
    ~SettleChildForm() override;

    // Shows the page in the main window (no permission is asked).
    static void showPage();

    // The statistics shown (null until the reply of the latest request has come).
    QPointer<SettleDetailData> detail() const;
    QDateTime startTime() const { return m_startTime; }
    QDateTime endTime() const { return m_endTime; }
    QList<qint64> staffIds() const { return m_staffIds; }

    QLabel* lbSettleAmount = nullptr;
    Button* btnFilter = nullptr;
    StatisticsView* view = nullptr;
    Button* btnPrint = nullptr;

public slots:
    // Renders a statistics reply.
    void loadData(QSharedPointer<SettleDetailData> detail);
    void on_btnFilter_clicked();
    void on_btnPrint_clicked();

protected:
    void initView() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Asks for the statistics of the current range and staff.
    void requestStat();

    QSharedPointer<SettleDetailData> m_detail;
    QDateTime m_startTime;
    QDateTime m_endTime;
    QList<qint64> m_staffIds;
    static_assert(isIdType<decltype(m_staffIds)::value_type>, "staff ids are qint64");
};
