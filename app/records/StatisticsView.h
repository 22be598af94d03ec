#pragma once

#include <QLabel>
#include <QScrollArea>
#include <QString>
#include <QVariant>
#include <QVariantList>

class QFlowLayout;
class SettleDetailData;

// The statistics of a shift or a settlement as the handover page, the handover detail and the
// settlement page show them: a frameless scroll area with the title, the shop, time and cashier
// lines, the amounts (handover kinds only), the sections of the statistics in a flow layout, and
// the agent footer (handover kinds only). Every label shows its text as plain text.
//
// The labels and the section area carry the object names the forms are known by (lbTitle,
// lbSubbranchName, ..., layoutContent), so they are found by name inside the form as well.
// The section widgets belong to the view: a clear deletes them.
class StatisticsView : public QScrollArea {
    Q_OBJECT
public:
    enum Kind {
        Handover,       // the handover page: device code line, rules 18 px short of half the rest
        HandoverDetail, // a past handover: no device code line, title label measured unsized
        Settlement      // the settlement page: no amounts and no footer, rules 16 px short
    };

    // The logged-in values the captions need, read from the cache (empty when nobody is logged in).
    struct Login {
        QString shopName;
        QString cashier;
        bool gasShop = false;
        // The agent footer: shown, and its two texts.
        bool agentShown = false;
        QString agentName;
        QString agentPhone;
        static Login current();
    };

    explicit StatisticsView(Kind kind, QWidget* parent = nullptr);

    Kind kind() const { return m_kind; }

    // The labels; those a kind does not have are null.
    QLabel* lbTitle = nullptr;
    QLabel* lbSubbranchName = nullptr;
    QLabel* lbStartTime = nullptr;
    QLabel* lbEndTime = nullptr;
    QLabel* lbDeviceCode = nullptr;
    QLabel* lbAccount = nullptr;
    QLabel* lbCashCode = nullptr;
    QLabel* lbSettleType = nullptr;
    QLabel* lbGasAmount = nullptr;
    QLabel* lbAllOrderAmount = nullptr;
    QLabel* lbReceivableAmount = nullptr;
    QLabel* lbRefundAmount = nullptr;
    QLabel* lbDiscountAmount = nullptr;
    QLabel* lbIncomeAmount = nullptr;
    QLabel* lbSupport = nullptr;
    QLabel* lbAgent = nullptr;
    QLabel* lbAgentPhone = nullptr;
    // The section area and its flow layout.
    QWidget* layoutContent = nullptr;
    QFlowLayout* flow = nullptr;

    // The captions of a page just shown, before its figures arrive: the shop and the cashier
    // filled in, every other line without value, the order line "订单金额", the fuel line only for
    // fuel shops, the cash desk line hidden.
    void showCaptions(const Login& login);
    // The figures of one statistics record, with the shift's times and cashier as given.
    void showFigures(const Login& login, const SettleDetailData& detail, const QString& startTime,
                     const QString& endTime, const QString& cashier);
    // The agent footer as the login says: shown when the agent prints one.
    void showAgentFooter(const Login& login);

    // Deletes every section widget.
    void clearSections();
    // One section title, between two rules, or (title empty) one row of three columns.
    void addStatRow(const QString& name, const QString& count, const QString& amount, const QString& title);
    // The sections of a statistics record's recordList (see StatSections), in order.
    void addSections(const QVariantList& recordList);

    // Money as the lines show it: two decimals.
    static QString money(double amount);

private:
    QLabel* addLabel(const char* name, const QString& text, bool wrap = true);
    int ruleShortening() const;
    // Adds a section widget to the flow.
    void place(QWidget* widget);

    Kind m_kind;
    QWidget* m_content = nullptr;
};
