// Reading the POS's amount control through the fake desktop: describing it, finding it again by
// its signatures, its neighbours and its parent, the cache, time-outs, and the amount in a text.
#include "PosWindows.h"
#include "TempProgramDir.h"
#include "window/AmountText.h"
#include "window/HwndHelper.h"
#include "window/HwndIdentify.h"

#include "platform/fake/FakeDesktop.h"

#include <QtTest>

using platform::FakeDesktop;
using platform::WindowHandle;

namespace {

// A cash desk window: a panel with the amount due and the amount given, and a status bar.
struct CashDesk {
    WindowHandle top = 0, panel = 0, dueLabel = 0, due = 0, givenLabel = 0, given = 0, status = 0;

    static CashDesk make(PosWindows& pos, const std::string& dueText = "应收 12.50") {
        CashDesk d;
        d.top = pos.add(0, "TFormMain", 600, "收银台", 0, 0);
        d.panel = pos.add(d.top, "TPanel", 100, "", 10, 10);
        d.dueLabel = pos.add(d.panel, "TLabel", 20, "应收", 10, 10);
        d.due = pos.add(d.panel, "TEdit", 24, dueText, 10, 40);
        d.givenLabel = pos.add(d.panel, "TLabel", 20, "实收", 10, 70);
        d.given = pos.add(d.panel, "TEdit", 24, "100.00", 10, 90);
        d.status = pos.add(d.top, "TStatusBar", 18, "就绪", 0, 580);
        return d;
    }
};

} // namespace

class TestWindowReading : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void describesAPickedControl();
    void readsTheDescribedControlAndFollowsItsText();
    void findsTheControlAgainAfterThePosWasRecreated();
    void rePickInTheSameWindowDropsTheCachedControl();
    void choosesAmongNeighbours_data();
    void choosesAmongNeighbours();
    void findsAnOnlyChild();
    void fewerDescendantsThanPatternEntries();
    void hungControlTimesOut();
    void climbsToTheOutermostWindow();
    void unavailableDesktopReadsNothing();
    void takesTheAmountFromAText_data();
    void takesTheAmountFromAText();

private:
    HwndIdentify* identify() { return HwndIdentify::getInstance(); }
    QString read(const HwndData& data) {
        *identify() = data;
        return identify()->getResult();
    }

    TempProgramDir m_programDir;
    FakeDesktop* m_desktop = nullptr;
    PosWindows m_pos;
};

void TestWindowReading::init() {
    auto desktop = std::make_unique<FakeDesktop>();
    m_desktop = desktop.get();
    platform::installDesktop(std::move(desktop));
    m_pos.desktop = m_desktop;
    // Nothing found under an empty description: the singleton forgets what an earlier test found.
    read(HwndData());
    HwndHelper::setTextTimeout(20);
}

void TestWindowReading::cleanup() {
    HwndHelper::setTextTimeout(0);
}

void TestWindowReading::describesAPickedControl() {
    const CashDesk desk = CashDesk::make(m_pos);
    const HwndData data = HwndHelper::describeControl(desk.due);
    QCOMPARE(data.szPWindowName, QStringLiteral("收银台"));
    QCOMPARE(data.szPClasName, QStringLiteral("TFormMain"));
    QCOMPARE(data.szWindowName, QStringLiteral("应收 12.50"));
    QCOMPARE(data.szClassName, QStringLiteral("TEdit"));
    QCOMPARE(data.width, 80);
    QCOMPARE(data.height, 24);
    QCOMPARE(data.index, 2); // panel, label, edit, ...
    QCOMPARE(data.childParentStr, QStringLiteral("TPanelX100"));
    QCOMPARE(data.windows, (QList<QString>{"TLabelX20", "TEditX24", "TLabelX20"}));

    // Listed first and last: the missing neighbour is an empty entry.
    QCOMPARE(HwndHelper::describeControl(desk.panel).windows,
             (QList<QString>{"", "TPanelX100", "TLabelX20"}));
    QCOMPARE(HwndHelper::describeControl(desk.status).windows,
             (QList<QString>{"TEditX24", "TStatusBarX18", ""}));
    QCOMPARE(HwndHelper::describeControl(0), HwndData());
}

void TestWindowReading::readsTheDescribedControlAndFollowsItsText() {
    const CashDesk desk = CashDesk::make(m_pos);
    const HwndData data = HwndHelper::describeControl(desk.due);
    QCOMPARE(read(data), QStringLiteral("12.50"));
    m_desktop->setText(desk.due, "应收 8.00");
    QCOMPARE(identify()->getResult(), QStringLiteral("8.00"));
    m_desktop->setText(desk.due, "");
    QCOMPARE(identify()->getResult(), QString());
}

void TestWindowReading::findsTheControlAgainAfterThePosWasRecreated() {
    CashDesk desk = CashDesk::make(m_pos);
    const HwndData data = HwndHelper::describeControl(desk.due);
    QCOMPARE(read(data), QStringLiteral("12.50"));

    m_desktop->removeWindow(desk.top);
    QCOMPARE(identify()->getResult(), QString());

    // The POS starts again: every handle is new.
    desk = CashDesk::make(m_pos, "应收 33.10");
    QCOMPARE(identify()->getResult(), QStringLiteral("33.10"));

    // The POS rebuilds its panel under the same top-level window: the vanished control is
    // looked for again instead of being read forever.
    m_desktop->removeWindow(desk.panel);
    const WindowHandle panel = m_pos.add(desk.top, "TPanel", 100);
    m_pos.add(panel, "TLabel", 20, "应收");
    m_pos.add(panel, "TEdit", 24, "应收 41.00");
    m_pos.add(panel, "TLabel", 20, "实收");
    QCOMPARE(identify()->getResult(), QStringLiteral("41.00"));
}

void TestWindowReading::rePickInTheSameWindowDropsTheCachedControl() {
    const CashDesk desk = CashDesk::make(m_pos);
    QCOMPARE(read(HwndHelper::describeControl(desk.due)), QStringLiteral("12.50"));
    // The cashier picks the other edit of the same POS window.
    QCOMPARE(read(HwndHelper::describeControl(desk.given)), QStringLiteral("100.00"));
}

void TestWindowReading::choosesAmongNeighbours_data() {
    QTest::addColumn<QList<QString>>("pattern");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QString>("expected");

    // Label-edit pairs at positions 3 and 7, lone edits at 0 and 10 (see the tree below).
    const QList<QString> pattern{"TLabelX20", "TEditX24", "TButtonX30"};
    QTest::newRow("nearer second, its parent matches") << pattern << 6 << "TGroupX200"
                                                       << "7.00";
    QTest::newRow("nearer second, only the first's parent matches") << pattern << 6 << "TPanelX100"
                                                                    << "3.00";
    QTest::newRow("neither parent matches") << pattern << 6 << "TOtherX1"
                                            << "";
    QTest::newRow("distance grows: the second is not visited") << pattern << 1 << "TGroupX200"
                                                               << "";
    QTest::newRow("index -1 takes the first whatever its parent") << pattern << -1 << "TOtherX1"
                                                                  << "3.00";
    QTest::newRow("first entry empty: every own-signature match")
        << QList<QString>{"", "TEditX24", ""} << 6 << "TGroupX200"
        << "7.00";
    QTest::newRow("first entry empty, index -1") << QList<QString>{"", "TEditX24", ""} << -1 << ""
                                                 << "0.50";
    QTest::newRow("third entry decides nothing")
        << QList<QString>{"TLabelX20", "TEditX24", "TNothingX9"} << 6 << "TGroupX200"
        << "7.00";
    QTest::newRow("predecessor must match")
        << QList<QString>{"TButtonX30", "TEditX24", ""} << 6 << "TGroupX200"
        << "";
    QTest::newRow("one candidate is taken whatever its parent")
        << QList<QString>{"TImageX5", "TEditX24", ""} << 3 << "TOtherX1"
        << "9.90";
}

void TestWindowReading::choosesAmongNeighbours() {
    QFETCH(QList<QString>, pattern);
    QFETCH(int, index);
    QFETCH(QString, parent);
    QFETCH(QString, expected);

    const WindowHandle top = m_pos.add(0, "TPos", 600, "POS");
    m_pos.add(top, "TEdit", 24, "0.50");                      // 0
    const WindowHandle panel = m_pos.add(top, "TPanel", 100); // 1
    m_pos.add(panel, "TLabel", 20);                           // 2
    m_pos.add(panel, "TEdit", 24, "3.00");                    // 3
    const WindowHandle group = m_pos.add(top, "TGroup", 200); // 4
    m_pos.add(group, "TImage", 5);                            // 5
    m_pos.add(group, "TLabel", 20);                           // 6
    m_pos.add(group, "TEdit", 24, "7.00");                    // 7
    m_pos.add(group, "TButton", 30);                          // 8
    m_pos.add(group, "TImage", 5);                            // 9
    m_pos.add(group, "TEdit", 24, "9.90");                    // 10

    HwndData data;
    data.szPWindowName = "POS";
    data.szPClasName = "TPos";
    data.szClassName = "TEdit";
    data.height = 24;
    data.windows = pattern;
    data.index = index;
    data.childParentStr = parent;
    QCOMPARE(read(data), expected);
}

void TestWindowReading::findsAnOnlyChild() {
    const WindowHandle top = m_pos.add(0, "TAmountForm", 80, "金额");
    const WindowHandle edit = m_pos.add(top, "TEdit", 24, "合计：56.00");
    const HwndData data = HwndHelper::describeControl(edit);
    QVERIFY(data.windows.isEmpty());
    QCOMPARE(data.index, 0);
    QCOMPARE(data.childParentStr, QStringLiteral("TAmountFormX80"));
    QCOMPARE(read(data), QStringLiteral("56.00"));

    HwndData otherParent = data;
    otherParent.childParentStr = "TPanelX80";
    QCOMPARE(read(otherParent), QString());
}

void TestWindowReading::fewerDescendantsThanPatternEntries() {
    const WindowHandle top = m_pos.add(0, "TPos", 600, "POS");
    const WindowHandle panel = m_pos.add(top, "TPanel", 50);
    m_pos.add(panel, "TEdit", 24, "5.00");
    HwndData data;
    data.szPWindowName = "POS";
    data.szPClasName = "tpos"; // class names are compared without regard to case
    data.szClassName = "TEdit";
    data.height = 24;
    data.windows = {"TLabelX20", "TEditX24", "TLabelX20"};
    data.childParentStr = "TPanelX50";
    QCOMPARE(read(data), QStringLiteral("5.00"));
    data.height = 25;
    QCOMPARE(read(data), QString());
}

void TestWindowReading::hungControlTimesOut() {
    const CashDesk desk = CashDesk::make(m_pos);
    const HwndData data = HwndHelper::describeControl(desk.due);
    m_desktop->calls.clear();
    m_desktop->setHung(desk.due, true);
    QCOMPARE(read(data), QString());
    const std::string asked = "windowTextByMessage " + std::to_string(desk.due) + " 256 20";
    QCOMPARE(m_desktop->calls, std::vector<std::string>{asked});
    QCOMPARE(HwndHelper::getWindowTextByMessage(desk.due), QString());

    // It answers again: the control found stays in use.
    m_desktop->setHung(desk.due, false);
    QCOMPARE(identify()->getResult(), QStringLiteral("12.50"));

    HwndHelper::setTextTimeout(0);
    QCOMPARE(HwndHelper::textTimeout(), HwndHelper::kTextTimeoutMs);
    QVERIFY(HwndHelper::kTextTimeoutMs > 0);
}

void TestWindowReading::climbsToTheOutermostWindow() {
    const WindowHandle main = m_pos.add(0, "TFormMain", 600, "POS");
    platform::FakeWindow dialog;
    dialog.className = "TPayDialog";
    dialog.owner = main; // an owned top-level window: GetParent gives its owner
    const WindowHandle pay = m_desktop->addWindow(dialog);
    const WindowHandle panel = m_pos.add(pay, "TPanel", 40);
    const WindowHandle edit = m_pos.add(panel, "TEdit", 24, "1.00");

    QCOMPARE(HwndHelper::getParent(edit, false), WId(main));
    // Only the first window is checked against the list of top-level windows: a control of the
    // owned dialog climbs on to the dialog's owner; the dialog itself stops at once.
    QCOMPARE(HwndHelper::getParent(edit, true), WId(main));
    QCOMPARE(HwndHelper::getParent(pay, true), WId(pay));
    QCOMPARE(HwndHelper::getParent(pay, false), WId(main));
    QCOMPARE(HwndHelper::getParent(main, true), WId(main));
    QCOMPARE(HwndHelper::getParent(0, true), WId(0));

    QCOMPARE(HwndHelper::enumWindows(), (QList<WId>{main, pay}));
    QCOMPARE(HwndHelper::enumChildWindows(pay), (QList<WId>{panel, edit}));
    QCOMPARE(HwndHelper::enumChildWindows(0), QList<WId>());
}

void TestWindowReading::unavailableDesktopReadsNothing() {
    const CashDesk desk = CashDesk::make(m_pos);
    const HwndData data = HwndHelper::describeControl(desk.due);
    m_desktop->available = false;
    QCOMPARE(read(data), QString());
    QVERIFY(HwndHelper::enumWindows().isEmpty());
    QCOMPARE(HwndHelper::getHwndForCursor(), WId(0));
    QCOMPARE(HwndHelper::getSize(desk.due), QSize());
    QCOMPARE(HwndHelper::describeControl(desk.due).windows, QList<QString>());
}

void TestWindowReading::takesTheAmountFromAText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("amount");
    QTest::newRow("plain") << "12.50"
                           << "12.50";
    QTest::newRow("label before") << "金额12.50"
                                  << "12.50";
    QTest::newRow("quantity before the amount") << "数量2 金额12.50"
                                                << "12.50";
    QTest::newRow("quantity after the amount") << "金额12.50 数量2"
                                               << "12.50";
    QTest::newRow("no decimals: the last number") << "共3件 合计45元"
                                                  << "45";
    QTest::newRow("thousands separator") << "应收：1,234.50"
                                         << "1234.50";
    QTest::newRow("comma that separates numbers") << "2,12.50"
                                                  << "12.50";
    QTest::newRow("currency sign") << "￥88"
                                   << "88";
    QTest::newRow("full-width digits") << "合计１２．５０"
                                       << "12.50";
    QTest::newRow("leading point") << "找零.50"
                                   << ".50";
    QTest::newRow("point without digits after it") << "12."
                                                   << "12";
    QTest::newRow("two points") << "1.2.3"
                                << "1.2";
    QTest::newRow("negative sign is not kept") << "-5.00"
                                               << "5.00";
    QTest::newRow("no digit") << "应收"
                              << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestWindowReading::takesTheAmountFromAText() {
    QFETCH(QString, text);
    QFETCH(QString, amount);
    QCOMPARE(AmountText::take(text), amount);
}

QTEST_MAIN(TestWindowReading)
#include "tst_windowreading.moc"
