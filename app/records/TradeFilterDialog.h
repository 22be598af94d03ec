#pragma once

#include "model/SearchTrade.h"
#include "ui/BaseDialog.h"

#include <QList>
#include <QPointer>
#include <QVariant>

#include <functional>

class QCheckBox;
class QFlowLayout;

namespace Ui {
class TradeFilterDialog;
}

// "更多筛选": narrows the trade list by module, amount range, tender, trade state, acquiring kind
// and staff member. Works on a copy of the page's query; confirming closes the dialog and then
// hands the edited copy to the callback; Esc closes it without calling anything.
//
// The option boxes come from the filter options cached after login (tenders, states, acquiring
// kinds; acquiring kinds only for a shop that uses pre-authorisation) and from the staff
// payment-code list; missing lists leave their areas empty. Each module item carries the mode it
// sends: "消费收款" … "次/月卡" 1 to 5, and the sixth item SIXTH_MODE: "押金收款" for a shop that
// uses pre-authorisation, "油品收款" for a fuel shop without it. "油品收款" in the seventh place
// (a shop with both) keeps the query's mode. Mode SIXTH_MODE selects the sixth item on opening.
class TradeFilterDialog : public BaseDialog {
    Q_OBJECT
public:
    // The mode of the sixth module item.
    static constexpr int SIXTH_MODE = 8;
    // What the seventh item sends: nothing, the mode stays.
    static constexpr int FUEL_MODE = -1;

    TradeFilterDialog(SearchTrade search, std::function<void(SearchTrade)> callback,
                      QWidget* parent = nullptr);
    ~TradeFilterDialog() override;

    // The working copy as edited so far.
    SearchTrade search() const { return m_search; }

private slots:
    void on_cbModule_currentIndexChanged(int index);
    void on_btnConfirm_clicked();
    void on_btnReset_clicked();

protected:
    void initData() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void addModule(const QString& text, int mode);
    // Empties the four option areas (their boxes are deleted) and builds them again from the
    // working copy.
    void rebuildOptions();
    // A box in area, checked when list holds value; a click edits list at once.
    void addOption(QFlowLayout* area, const QString& text, QVariantList* list, const QVariant& value);

    Ui::TradeFilterDialog* ui;
    SearchTrade m_search;
    std::function<void(SearchTrade)> m_callback;
    QFlowLayout* m_payTypeArea = nullptr;
    QFlowLayout* m_payStatusArea = nullptr;
    QFlowLayout* m_posTypeArea = nullptr;
    QFlowLayout* m_userArea = nullptr;
    QList<QPointer<QCheckBox>> m_boxes;
};
