#pragma once

#include "model/SearchTrade.h"
#include "ui/BaseForm.h"

#include <QSharedPointer>
#include <QString>

class KvListView;
class QueryTradeListResult;
class QKeyEvent;

namespace Ui {
class TradeChildForm;
}

// "流水", the trade page of the main window: a search field, a date-time range, the filter
// dialog and the paged list of trades. Every show starts again at today 00:00:00–23:59:59 with
// no filter and asks for page 1.
//
// A query is taken whole when a search starts (show, search, reset, confirmed filter): the filters,
// the search text and the range as they are then, page 1. Loading more asks that same query for
// the page after the last one received, so editing the search field without searching changes
// nothing, and a page that failed or was refused is asked again at the next scroll. A reply of
// page 1 replaces the rows; the next page is appended; any other reply (a repeat, or a late page
// of an earlier query) is dropped.
//
// The list view owns the rows' trades. The trade on show in the detail window may be one of
// them: it is taken out of the rows before they are replaced, so the detail window keeps it.
class TradeChildForm : public BaseForm {
    Q_OBJECT
public:
    explicit TradeChildForm(QWidget* parent = nullptr);
    ~TradeChildForm() override;

    static const QString NO_MORE_TEXT; // "已经没有更多数据啦！"

    // Shows the page in the main window, when the cashier holds "pay_record_view".
    static void showPage();

    // The query of page 1 as taken last; the last page received of it (0: none yet); the number
    // of matching trades the service reported.
    SearchTrade query() const { return m_query; }
    int receivedPage() const { return m_receivedPage; }
    int totalCount() const { return m_total; }
    KvListView* listView() const;

public slots:
    // A reply page, bound by the request layer off the GUI thread; its trades become the rows.
    void loadTrades(QSharedPointer<QueryTradeListResult> page);
    void onLoadMore();
    void on_btnSearch_clicked();
    void on_btnFilter_clicked();
    void on_btnReset_clicked();

protected:
    void initView() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Today 00:00:00 to 23:59:59 in the range edits.
    void resetRange();
    // Takes the query from the filters and the fields and asks for its page 1.
    void startQuery();
    void send(int index);
    // Takes the detail window's trade out of the rows, so that replacing them leaves it alive.
    void keepDetailTrade();

    Ui::TradeChildForm* ui;
    SearchTrade m_filter; // the filter choices (module, amounts, lists)
    SearchTrade m_query;  // the query that page 1 was asked with
    int m_receivedPage = 0;
    int m_total = 0;
};
