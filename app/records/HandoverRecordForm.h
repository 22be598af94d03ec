#pragma once

#include "ui/BaseForm.h"

#include <QPointer>
#include <QSharedPointer>
#include <QString>

class Button;
class KvListView;
class SettleRecordData;
class SettleRecordResult;
class TitleBar;
class ZDateTimeEdit;

// "交班记录": the handovers the service recorded in a time range (today when shown), 20 to a
// page, the next page loaded when the list is scrolled to its end. A row's "详情" opens the
// detail window in its place; the title bar's close button and Esc go back to the handover page.
//
// Paging: a query asks for page 1 of the edits' range; each load-more asks for the page after the
// last one received, of the same range, so a page that failed is asked again and never skipped.
// A reply of page 1 replaces the rows; a reply of the page after the last one appends its rows;
// any other reply (a page asked twice, an older query's page) is not shown.
//
// Ownership: the list takes the records of a page shown and owns them until a page 1 replaces
// them. The record
// chosen for the detail is this window's own copy, kept until another is chosen or the login
// ends, so the detail can show and reprint it whatever happens to the rows.
class HandoverRecordForm : public BaseForm {
    Q_OBJECT
public:
    explicit HandoverRecordForm(QWidget* parent = nullptr);

    // The page asked for last, the total of the last reply shown, the last page shown.
    int pageIndex() const { return m_pageIndex; }
    int totalCount() const { return m_totalCount; }
    int lastPage() const { return m_lastPage; }
    // The record the detail window shows (null until a row's detail was asked for).
    QPointer<SettleRecordData> chosen() const { return m_chosen; }

    TitleBar* widget = nullptr;
    ZDateTimeEdit* dtStartTime = nullptr;
    ZDateTimeEdit* dtEndTime = nullptr;
    Button* btnFilterAccount = nullptr;
    Button* btnQuery = nullptr;
    Button* btnReset = nullptr;
    KvListView* lv = nullptr;

public slots:
    // One page of records.
    void loadData(QSharedPointer<SettleRecordResult> page);
    void onLoadMore();
    void on_btnQuery_clicked();
    void on_btnClose_clicked();
    void on_btnFilterAccount_clicked();
    void on_btnReset_clicked();

protected:
    void initView() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Page 1 of the range in the two edits.
    void queryFirstPage();
    // Sends the request of m_pageIndex over the range of the last page 1.
    void query();
    // Shows the detail of a copy of record.
    void showDetail(SettleRecordData* record);
    void dropChosen();

    int m_pageIndex = 1;
    int m_totalCount = 0;
    int m_lastPage = 0;
    QString m_startTime;
    QString m_endTime;
    QPointer<SettleRecordData> m_chosen;
};
