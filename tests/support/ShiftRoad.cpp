#include "ShiftRoad.h"

#include "../checkout/CheckoutTestSupport.h"
#include "DefaultHotkeys.h"
#include "EscPosReader.h"
#include "ShownMessages.h"

#include "capture/IdentityLogic.h"
#include "checkout/AutoCheckoutManage.h"
#include "checkout/AutoCheckoutTimings.h"
#include "checkout/MainLogic.h"
#include "checkout/PayResultDialog.h"
#include "checkout/PayTimings.h"
#include "model/SettleDetailData.h"
#include "model/SettleResult.h"
#include "model/TradeData.h"
#include "model/settings/SettingAutoCheckout.h"
#include "model/settings/SettingCheckout.h"
#include "model/settings/SettingIdentify.h"
#include "model/settings/SettingPrint.h"
#include "model/settings/SettingShortCut.h"
#include "model/settings/StepData.h"
#include "records/HandoverChildForm.h"
#include "records/RefundDialog.h"
#include "records/StatisticsView.h"
#include "records/TradeChildForm.h"
#include "records/TradeDetailForm.h"
#include "service/CacheManage.h"
#include "service/HttpAction.h"
#include "service/SettingHelper.h"
#include "service/SocketAction.h"
#include "service/SocketTimings.h"
#include "session/CoreTimings.h"
#include "session/PermissionDialog.h"
#include "session/TipsSuspend.h"
#include "session/WindowSuspend.h"
#include "settings/ShortCutManage.h"
#include "shell/InitLogic.h"
#include "shell/LoginForm.h"
#include "shell/LoginInput.h"
#include "shell/ThemeStyle.h"
#include "shell/UpdateHelper.h"
#include "ui/Button.h"
#include "ui/KvListView.h"
#include "ui/KvUiManage.h"
#include "ui/UiTimings.h"

#include "media/MediaPlayer.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

using checkout_test::shownWindow;

namespace {

constexpr int kWaitMs = 15000;
constexpr int kPollMs = 100;         // payment polls
constexpr int kNoticePollMs = 200;   // payment notices while the socket is down
constexpr int kSocketRetryMs = 50;   // websocket reconnects
constexpr int kCountdownTickMs = 50; // the payment dialog's seconds
constexpr int kDebounceMs = 100;     // buttons
constexpr int kSettleMs = 50;        // a window shown, before its picture
const QString kAmount = QStringLiteral("128.50");
const QString kPaid = QStringLiteral("支付成功");
const QString kRefund = QStringLiteral("28.50");
constexpr int kCheckoutKey = 0x70;  // F1, the checkout page's hot key
constexpr int kTradeListKey = 0x71; // F2, the trade list's

// Customer codes of WeChat, none linked to a member of the demo shop.
QString wechatCode(int n) {
    return QStringLiteral("1345%1").arg(n, 14, 10, QLatin1Char('0'));
}

PayResultDialog* payDialog() {
    PayResultDialog* dialog = MainLogic::getInstance()->payResultDialog;
    return dialog && dialog->isVisible() ? dialog : nullptr;
}

QString payDialogText(const char* label) {
    PayResultDialog* dialog = payDialog();
    QLabel* found = dialog ? dialog->findChild<QLabel*>(QLatin1String(label)) : nullptr;
    return found ? found->text() : QString();
}

QString floatingAmount() {
    WindowSuspend* floating = WindowSuspend::existing();
    QLabel* label = floating ? floating->findChild<QLabel*>(QStringLiteral("lbAmount")) : nullptr;
    return floating && floating->isVisible() && label ? label->text() : QString();
}

QWidget* form(const char* className);

// The amount field of the checkout page.
QString checkoutAmount() {
    QWidget* page = form("CheckoutChildForm");
    QLineEdit* field = page ? page->findChild<QLineEdit*>(QStringLiteral("etAmount")) : nullptr;
    return field ? field->text() : QString();
}

QWidget* form(const char* className) {
    QWidget* widget = KvUiManage::getInstance()->forms.value(QLatin1String(className));
    return widget && widget->isVisible() ? widget : nullptr;
}

QString labelText(QWidget* parent, const char* name) {
    QLabel* label = parent ? parent->findChild<QLabel*>(QLatin1String(name)) : nullptr;
    return label ? label->text() : QString();
}

QString money(double amount) {
    return QString::number(amount, 'f', 2);
}

QJsonObject bodyOf(const QJsonValue& entry) {
    const QJsonValue body = entry.toObject().value(QStringLiteral("body"));
    return body.isObject() ? body.toObject() : QJsonDocument::fromJson(body.toString().toUtf8()).object();
}

// Keeps every clip queued, also after the play list has been played through.
class RecordingSound : public FakeMediaBackend {
public:
    explicit RecordingSound(QList<QUrl>* added) : m_added(added) {}
    void addMedia(const QUrl& url) override {
        m_added->append(url);
        FakeMediaBackend::addMedia(url);
    }

private:
    QList<QUrl>* m_added;
};

// The clip names of an announcement: "微信", "收款", "一", ...
QStringList clipNames(const QList<QUrl>& clips) {
    QStringList names;
    for (const QUrl& clip : clips)
        names << QFileInfo(clip.toLocalFile()).completeBaseName();
    return names;
}

} // namespace

// Collects the failed checks of one step.
class ShiftRoad::Check {
public:
    explicit Check(RoadStep* step) : m_step(step) {}

    bool that(bool condition, const QString& what) {
        if (!condition)
            m_step->problems << what;
        return condition;
    }
    template <class T> bool equal(const T& actual, const T& expected, const QString& what) {
        if (actual == expected)
            return true;
        m_step->problems << QStringLiteral("%1: got %2, expected %3")
                                .arg(what, QVariant::fromValue(actual).toString(),
                                     QVariant::fromValue(expected).toString());
        return false;
    }
    void add(const QStringList& problems) { m_step->problems << problems; }
    bool waitFor(const std::function<bool()>& done, const QString& what, int timeoutMs = kWaitMs) {
        return that(QTest::qWaitFor(done, timeoutMs),
                    QStringLiteral("not seen within %1 ms: %2").arg(timeoutMs).arg(what));
    }

private:
    RoadStep* m_step;
};

ShiftRoad::ShiftRoad() : ShiftRoad(Observers()) {}

ShiftRoad::ShiftRoad(Observers observers)
    : m_observers(std::move(observers)), m_surroundings(makeShiftSurroundings()),
      m_program(m_surroundings->backends()) {}

ShiftRoad::~ShiftRoad() = default;

bool ShiftRoad::setUp() {
    PayTimings pay;
    pay.pollIntervalMs = kPollMs;
    pay.countdownTickMs = kCountdownTickMs;
    pay.autoCloseTickMs = kCountdownTickMs;
    pay.countdownSeconds = 600; // 30 s of ticks: no time-out while the sandbox answers
    pay.closeWaitSeconds = 2;
    PayTimings::set(pay);
    SocketTimings socket;
    socket.reconnectMs = kSocketRetryMs;
    socket.timedReconnectMs = kSocketRetryMs;
    socket.pollMs = kNoticePollMs;
    SocketTimings::set(socket);
    UiTimings ui;
    ui.buttonDebounceMs = kDebounceMs;
    UiTimings::set(ui);
    AutoCheckoutTimings replay;
    replay.pressGapMs = 30;
    replay.handBackGraceMs = 500;
    AutoCheckoutTimings::set(replay);
    CoreTimings core = CoreTimings::current();
    core.qrPollMs = 200;
    CoreTimings::set(core);

    if (!m_program.setUp()) {
        m_error = m_program.errorString();
        return false;
    }
    if (!m_surroundings->setUp(m_program, &m_error))
        return false;
    auto sound = std::make_unique<RecordingSound>(&m_clips);
    m_sound = sound.get();
    MediaPlayer::getInstance()->setBackend(std::move(sound));
    ThemeStyle::apply(qApp);

    // Every payment code of the road is new; a repeat inside the window would be refused.
    scenario({{"pay", QJsonObject{{"reuse_window_ms", 60000}}}});
    return true;
}

void ShiftRoad::picture(const QString& name, QWidget* window) {
    if (m_observers.window && window) {
        QTest::qWait(kSettleMs); // the window's layout and first paint are done
        m_observers.window(name, window);
    }
}

QJsonObject ShiftRoad::scenario(const QJsonObject& switches) {
    return sandbox().control(QStringLiteral("scenario"), switches);
}

QJsonArray ShiftRoad::trades() {
    return sandbox().controlGet(QStringLiteral("trades")).value(QStringLiteral("trades")).toArray();
}

QList<QByteArray> ShiftRoad::newReceipts(int atLeast, const QString& kind) {
    const QList<QByteArray> jobs = m_surroundings->takeReceipts(atLeast, kWaitMs);
    for (const QByteArray& job : jobs)
        if (m_observers.receipt)
            m_observers.receipt(QStringLiteral("receipt-%1-%2").arg(++m_receipts).arg(kind), job);
    return jobs;
}

QJsonObject ShiftRoad::shiftFigures() {
    QSignalSpy replies(KvUiManage::getInstance(), &KvUiManage::handover_load_data);
    if (QWidget* main = KvUiManage::getInstance()->forms.value(QStringLiteral("MainForm")))
        main->hide(); // the page's show runs again
    InitLogic::getInstance()->links.showHandover();
    if (!QTest::qWaitFor([&replies]() { return !replies.isEmpty(); }, kWaitMs))
        return QJsonObject();
    LoggedInFixture::settle();
    const auto stat = replies.first().first().value<QSharedPointer<SettleResult>>();
    const SettleDetailData* d = stat ? stat->dataObject().data() : nullptr;
    auto* page = qobject_cast<HandoverChildForm*>(form("HandoverChildForm"));
    if (!d || !page)
        return QJsonObject();
    return {{"receivable", d->receivableAmount()},
            {"refund", d->refundAmount()},
            {"income", d->officialAmount()},
            {"shownReceivable", page->view->lbReceivableAmount->text()},
            {"shownIncome", page->view->lbIncomeAmount->text()},
            {"shownRefund", page->view->lbRefundAmount->text()},
            {"statRecordId", double(stat->statRecordId())}};
}

// ---- 1. start -------------------------------------------------------------------------------------

RoadStep ShiftRoad::start() {
    RoadStep step{QStringLiteral("start"), QString(), {}};
    Check check(&step);
    const QString config = m_program.programDir() + QStringLiteral("/config.ini");
    check.that(!QFile::exists(config) || QFileInfo(config).size() == 0,
               QStringLiteral("config.ini is not empty"));

    InitLogic::showLoginForm();
    auto* login = qobject_cast<LoginForm*>(form("LoginForm"));
    if (!check.that(login, QStringLiteral("no login window on screen")))
        return step;
    // The QR code arrives in the background; the picture shows it.
    check.waitFor(
        [login]() {
            QLabel* qr = login->findChild<QLabel*>(QStringLiteral("lbQrCode"));
            return qr && !qr->pixmap(Qt::ReturnByValue).isNull();
        },
        QStringLiteral("the login QR code"));
    picture(QStringLiteral("login-window"), login);

    // The cashier types the shop, the account and the password and presses "登录(Enter)".
    for (const char* name : {"etLoginShopId", "etLoginAccount"}) {
        LoginInput* box = login->findChild<LoginInput*>(QLatin1String(name));
        if (!check.that(box, QStringLiteral("no field %1").arg(QLatin1String(name))))
            return step;
        box->setFocus();
        box->setEditText(QLatin1String(name) == QLatin1String("etLoginShopId") ? QStringLiteral("200")
                                                                               : QStringLiteral("cashier01"));
    }
    login->findChild<QLineEdit*>(QStringLiteral("etLoginPsw"))->setText(QStringLiteral("123456"));
    login->findChild<QPushButton*>(QStringLiteral("btnLogin"))->click();
    if (!check.waitFor([]() { return bool(CacheManage::getInstance()->loginResult); },
                       QStringLiteral("the login")))
        return step;
    LoggedInFixture::settle();
    check.that(!login->isVisible(), QStringLiteral("the login window is still shown"));
    const QJsonArray logins = sandbox().requests(QStringLiteral("/api/User/login"));
    check.equal(logins.size(), 1, QStringLiteral("logins at the service"));
    check.equal(bodyOf(logins.last()).value(QStringLiteral("username")).toString(),
                QStringLiteral("cashier01"), QStringLiteral("account sent"));

    check.waitFor([]() { return floatingAmount() == QStringLiteral("0.00"); },
                  QStringLiteral("the floating window with 0.00"));
    picture(QStringLiteral("floating-window"), WindowSuspend::existing());

    // The websocket logs in; the main window, opened on its checkout page by the page's hot key,
    // shows it. (The shift's figures so far are taken first, for the handover's comparison.)
    check.that(m_program.waitForSocketLogin(), QStringLiteral("the websocket did not log in"));
    m_figuresAtStart = shiftFigures();
    check.that(!m_figuresAtStart.isEmpty(), QStringLiteral("no shift statistics"));
    // The shop's hot keys, as the settings page's "一键生成" and its save set them: F1 ... F7.
    SettingShortCut saved;
    SettingHelper::load(&saved);
    const QList<QPointer<HotkeyData>> rows =
        ShortCutManage::getInstance()->mergeSavedHotkeys(saved.listObjects());
    applyDefaultHotkeys(rows);
    check.that(ShortCutManage::getInstance()->saveHotkeys(rows),
               QStringLiteral("the hot keys were not saved"));
    if (QWidget* shown = form("MainForm"))
        shown->hide();
    m_surroundings->pressHotKey(kCheckoutKey);
    QWidget* main = nullptr;
    if (check.waitFor(
            [&main]() {
                main = form("MainForm");
                return main && form("CheckoutChildForm");
            },
            QStringLiteral("the main window with the checkout page after its hot key"))) {
        check.equal(labelText(main, "lbNetwork"), QStringLiteral("网络良好"),
                    QStringLiteral("network state"));
        picture(QStringLiteral("main-window"), main);
    }
    step.summary = QStringLiteral("cashier01 logged in by password; floating window %1; hot keys saved, F1 "
                                  "opened the main window, which says %2")
                       .arg(floatingAmount(), labelText(main, "lbNetwork"));
    return step;
}

// ---- 2. amount ------------------------------------------------------------------------------------

RoadStep ShiftRoad::amount() {
    RoadStep step{QStringLiteral("amount"), QString(), {}};
    Check check(&step);
    CacheManage* cache = CacheManage::getInstance();
    if (!check.that(cache->settingIdentify && cache->settingCheckout && cache->settingPrint,
                    QStringLiteral("no settings after the login")))
        return step;
    // The shop's set-up, as the settings pages save it: the amount is captured from the POS;
    // payments over HTTPS; the voucher and the handover receipt on the receipt printer; the result
    // dialog closes itself after ten seconds.
    SettingIdentify* identify = cache->settingIdentify;
    identify->setIsOpenMonitor(true);
    m_surroundings->setCapture(identify);
    check.that(SettingHelper::save(identify), QStringLiteral("the capture settings were not saved"));
    cache->settingCheckout->setIsUseSocket(false);
    cache->settingCheckout->setCheckoutFormTime(10);
    check.that(SettingHelper::save(cache->settingCheckout),
               QStringLiteral("the checkout settings were not saved"));
    cache->settingPrint->setPrinter(m_surroundings->printer());
    cache->settingPrint->setIsHandoverPrint(true);
    check.that(SettingHelper::save(cache->settingPrint), QStringLiteral("the print settings were not saved"));
    IdentityLogic::getInstance()->startMonitor();
    // Auto checkout: after a WeChat payment scanned while the POS was in front, the paid amount
    // is typed on the keypad and Enter pressed.
    SettingAutoCheckout* autoCheckout = cache->settingAutoCheckout;
    autoCheckout->setIsOpen(true);
    const QPointer<AutoCheckoutData> wx = autoCheckout->script(SettingAutoCheckout::TenderWx);
    wx->setStep(0);
    wx->setInputAmount(1);
    wx->setPeriodSecond(50);
    const QPointer<StepData> enter = wx->steps().at(0);
    enter->setStepType(StepData::StepKey);
    enter->hotkey()->setNativeKey(13);
    enter->setClickCount(1);
    check.that(SettingHelper::save(autoCheckout),
               QStringLiteral("the auto-checkout settings were not saved"));

    // The POS shows the total while the checkout page is open.
    posShows(&check, false);
    check.waitFor([]() { return floatingAmount() == kAmount; },
                  QStringLiteral("128.50 on the floating window"));
    check.equal(checkoutAmount(), kAmount, QStringLiteral("amount on the checkout page"));
    picture(QStringLiteral("floating-window-amount"), WindowSuspend::existing());
    picture(QStringLiteral("checkout-page"), form("MainForm"));
    // The cashier goes back to the POS for the customer's code: the program's window, which keeps
    // itself in front while it is shown, is closed.
    if (QWidget* main = form("MainForm"))
        main->hide();
    QStringList problems;
    m_surroundings->bringPosToFront(&problems);
    check.add(problems);
    step.summary =
        QStringLiteral("the POS shows %1; floating window shows %2").arg(kAmount, floatingAmount());
    return step;
}

// ---- 3. pay ---------------------------------------------------------------------------------------

void ShiftRoad::posShows(Check* check, bool closePages) {
    // The last sale's auto checkout has ended in the POS (it may shield the keyboard meanwhile).
    check->that(AutoCheckoutManage::waitForDone(kWaitMs), QStringLiteral("the last replay did not end"));
    // The cashier is back at the POS (the program reads a POS window only while none of its
    // pages is in front, but for its first read after capture starts).
    if (closePages) {
        if (QWidget* main = form("MainForm"))
            main->hide();
    }
    QStringList problems;
    m_surroundings->posShows(kAmount, &problems);
    check->add(problems);
    check->waitFor([]() { return MainLogic::getInstance()->amount == kAmount; },
                   QStringLiteral("the captured amount at the checkout"));
}

bool ShiftRoad::scanAndWait(const QString& code, const QString& title) {
    m_surroundings->scan(code);
    return QTest::qWaitFor([&title]() { return payDialogText("lbTime") == title; }, kWaitMs);
}

RoadStep ShiftRoad::pay() {
    RoadStep step{QStringLiteral("pay"), QString(), {}};
    Check check(&step);
    // Pending at first, paid at the second poll.
    check.that(scenario({{"pay", QJsonObject{{"outcome", "pending"}, {"polls", 1}, {"final", "SUCCESS"}}}})
                   .value(QStringLiteral("ok"))
                   .toBool(),
               QStringLiteral("the sandbox refused the scenario"));
    sandbox().control(QStringLiteral("requests"), {}, "DELETE");
    m_surroundings->clearPosKeys();

    const QString code = wechatCode(1);
    m_surroundings->scan(code);
    check.waitFor([]() { return payDialog() != nullptr; }, QStringLiteral("the payment dialog"));
    // While the payment is pending the dialog counts its seconds down.
    check.waitFor([]() { return payDialogText("lbTime").endsWith(QLatin1Char('S')); },
                  QStringLiteral("the count-down of the pending payment"));
    picture(QStringLiteral("pay-result-dialog-pending"), payDialog());
    check.waitFor([]() { return payDialogText("lbTime") == kPaid; }, QStringLiteral("\"支付成功\""));
    picture(QStringLiteral("pay-result-dialog"), payDialog());

    // The scanner's keys never reached the POS.
    int digitsPassed = 0;
    for (const int key : m_surroundings->posKeys())
        if (key >= 0x30 && key <= 0x39)
            ++digitsPassed;
    check.equal(digitsPassed, 0, QStringLiteral("digits of the burst that reached the POS"));

    const QJsonArray made = trades();
    if (check.equal(made.size(), 1, QStringLiteral("payments at the sandbox"))) {
        const QJsonObject trade = made.first().toObject();
        m_tradeId = trade.value(QStringLiteral("tradeId")).toVariant().toLongLong();
        check.equal(trade.value(QStringLiteral("codeTail")).toString(), code.right(4),
                    QStringLiteral("code paid"));
        check.equal(money(trade.value(QStringLiteral("amount")).toVariant().toDouble()), kAmount,
                    QStringLiteral("amount paid"));
        check.equal(trade.value(QStringLiteral("channel")).toString(), QStringLiteral("https"),
                    QStringLiteral("road of the payment"));
    }
    // Pending at the first query, paid at the next. The poll asks on every tick, so on a loaded
    // machine a tick may ask once more while the paid answer is on its way; the paid answer ends it.
    const int queries = sandbox().requests(QStringLiteral("/api/Pay/queryTrade")).size();
    check.that(
        queries >= 2,
        QStringLiteral("status queries (pending, then paid): got %1, expected 2 or more").arg(queries));
    check.equal(MainLogic::getInstance()->polls.count(), 0,
                QStringLiteral("polls left after the paid answer"));
    scenario({{"pay", QJsonObject{{"outcome", "auto"}}}});
    step.summary = QStringLiteral("WeChat code swallowed; pending, then paid at the second poll: trade %1")
                       .arg(m_tradeId);
    return step;
}

// ---- 4. after the payment -------------------------------------------------------------------------

RoadStep ShiftRoad::afterPayment() {
    RoadStep step{QStringLiteral("after the payment"), QString(), {}};
    Check check(&step);
    const QList<QByteArray> receipts = newReceipts(1, QStringLiteral("payment"));
    if (check.equal(receipts.size(), 1, QStringLiteral("vouchers printed"))) {
        const QString text = EscPosReader::read(receipts.first()).texts().join(QLatin1Char('\n'));
        check.that(text.contains(QString::number(m_tradeId)),
                   QStringLiteral("the voucher lacks the trade number"));
        check.that(text.contains(kAmount), QStringLiteral("the voucher lacks 128.50"));
    }
    // "微信收款一百二十八点五元", one clip a word.
    const QStringList expected{"微信", "收款", "一", "百", "二", "十", "八", "点", "五", "元"};
    check.waitFor([this]() { return !m_clips.isEmpty(); }, QStringLiteral("the announcement"));
    check.equal(clipNames(m_clips), expected, QStringLiteral("clips of the announcement"));
    m_clips.clear();
    // The dialog counts down and closes; auto checkout follows.
    check.waitFor([]() { return payDialog() == nullptr; }, QStringLiteral("the result dialog closed"));
    // The POS gets "128.50" on the keypad and Enter, as injected keys.
    check.that(AutoCheckoutManage::waitForDone(kWaitMs), QStringLiteral("the replay did not end"));
    const QList<int> typed{97, 98, 104, 110, 101, 96, 13};
    check.equal(m_surroundings->replayedKeys(), typed, QStringLiteral("keys replayed into the POS"));
    check.equal(m_surroundings->posKeys(), typed, QStringLiteral("keys that reached the POS"));
    const QString tendered = m_surroundings->posTendered();
    if (!tendered.isNull())
        check.equal(tendered, kAmount, QStringLiteral("amount the POS took"));
    step.summary =
        QStringLiteral("one voucher; announcement %1; dialog closed; 128.50 and Enter replayed into the POS")
            .arg(expected.join(QString()));
    return step;
}

// ---- 5. records -----------------------------------------------------------------------------------

RoadStep ShiftRoad::records() {
    RoadStep step{QStringLiteral("records"), QString(), {}};
    Check check(&step);
    m_surroundings->pressHotKey(kTradeListKey);
    check.waitFor([]() { return form("TradeChildForm") != nullptr; },
                  QStringLiteral("the trade list after its hot key"));
    auto* page = qobject_cast<TradeChildForm*>(form("TradeChildForm"));
    if (!check.that(page, QStringLiteral("no trade list on screen")))
        return step;
    check.waitFor([page]() { return page->receivedPage() == 1 && page->listView()->count() > 0; },
                  QStringLiteral("the trade list's first page"));
    LoggedInFixture::settle();
    const auto* first = page->listView()->rowData.isEmpty()
                            ? nullptr
                            : qobject_cast<TradeData*>(page->listView()->rowData.first().data());
    if (check.that(first, QStringLiteral("no first row")))
        check.equal(qint64(first->tradeId()), m_tradeId, QStringLiteral("trade of the first row"));
    picture(QStringLiteral("trade-list"), form("MainForm"));

    // Its detail, from the row's "详情".
    QWidget* row = page->listView()->itemWidget(page->listView()->item(0));
    QPushButton* detailButton = row ? row->findChild<QPushButton*>(QStringLiteral("btnDetail")) : nullptr;
    if (!check.that(detailButton, QStringLiteral("no detail button on the first row")))
        return step;
    detailButton->click();
    const auto detail = [this]() {
        auto* shown = qobject_cast<TradeDetailForm*>(form("TradeDetailForm"));
        return shown && shown->trade && shown->trade->tradeId() == m_tradeId ? shown : nullptr;
    };
    if (!check.waitFor([&detail]() { return detail() != nullptr; }, QStringLiteral("the trade's detail")))
        return step;
    LoggedInFixture::settle();
    TradeDetailForm* window = detail();
    picture(QStringLiteral("trade-detail"), window);

    // A partial refund of 28.50 by cashier01, who lacks the right: 王芳 (admin) authorises it.
    window->btnRefund->click();
    QPointer<RefundDialog> refund = shownWindow<RefundDialog>();
    if (!check.that(refund, QStringLiteral("no refund dialog")))
        return step;
    refund->etRefundAmount->setText(kRefund);
    picture(QStringLiteral("refund-dialog"), refund);
    refund->btnConfirm->click();
    auto* question = shownWindow<PermissionDialog>();
    if (!check.that(question, QStringLiteral("no authorisation asked")))
        return step;
    picture(QStringLiteral("authorisation-dialog"), question);
    auto* accounts = question->findChild<QComboBox*>();
    accounts->setCurrentIndex(accounts->findText(QStringLiteral("王芳")));
    question->findChild<QLineEdit*>()->setText(QStringLiteral("123456"));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(question, &enter);
    MessageDialog* confirm = nullptr;
    check.waitFor(
        [&confirm]() {
            const QList<MessageDialog*> shownDialogs = shown::messageDialogs();
            confirm = shownDialogs.isEmpty() ? nullptr : shownDialogs.last();
            return confirm != nullptr;
        },
        QStringLiteral("the refund's confirmation"));
    if (!confirm)
        return step;
    check.that(
        confirm->findChild<QLabel*>(QStringLiteral("lbMsg"))->text().contains(QStringLiteral("￥") + kRefund),
        QStringLiteral("the confirmation lacks the amount"));
    confirm->findChild<QPushButton*>(QStringLiteral("btnConfirm"))->click();
    const QList<QByteArray> vouchers = newReceipts(1, QStringLiteral("refund"));
    if (check.equal(vouchers.size(), 1, QStringLiteral("refund vouchers")))
        check.that(
            EscPosReader::read(vouchers.first()).rowStartingWith(QStringLiteral("退款金额：") + kRefund),
            QStringLiteral("the refund voucher lacks 退款金额：28.50"));
    const QJsonArray refunds = sandbox().requests(QStringLiteral("/api/Pay/refund"));
    if (check.equal(refunds.size(), 1, QStringLiteral("refunds at the service")))
        check.equal(bodyOf(refunds.first()).value(QStringLiteral("refundFee")).toString(), kRefund,
                    QStringLiteral("amount refunded"));
    check.waitFor([]() { return form("TradeChildForm") != nullptr && form("TradeDetailForm") == nullptr; },
                  QStringLiteral("the trade list again"));
    step.summary =
        QStringLiteral("trade %1 first of %2; detail shown; 28.50 refunded after 王芳 authorised it; "
                       "refund voucher printed")
            .arg(m_tradeId)
            .arg(page->totalCount());
    return step;
}

// ---- 6. the websocket and lost answers ------------------------------------------------------------

RoadStep ShiftRoad::otherRoads() {
    RoadStep step{QStringLiteral("websocket and lost answers"), QString(), {}};
    Check check(&step);
    CacheManage* cache = CacheManage::getInstance();
    cache->settingCheckout->setIsUseSocket(true);
    check.that(m_program.waitForSocketLogin(), QStringLiteral("the websocket is not logged in"));

    // a) The same payment over the websocket.
    const int before = trades().size();
    posShows(&check);
    check.that(scanAndWait(wechatCode(2), kPaid), QStringLiteral("no success over the websocket"));
    QJsonArray made = trades();
    if (check.equal(made.size(), before + 1, QStringLiteral("payments at the sandbox")))
        check.equal(made.last().toObject().value(QStringLiteral("channel")).toString(), QStringLiteral("wss"),
                    QStringLiteral("road of the socket payment"));
    check.equal(newReceipts(1, QStringLiteral("socket-payment")).size(), 1,
                QStringLiteral("vouchers printed"));
    check.waitFor([]() { return payDialog() == nullptr; }, QStringLiteral("the result dialog closed"));

    // b) The socket drops after the service took the money and stays down: the cashier is asked,
    //    knows the customer was charged and declines; the notice poll reports the payment.
    scenario({{"ws", QJsonObject{{"drop_after_processing", true}, {"refuse", true}}}});
    posShows(&check);
    m_surroundings->scan(wechatCode(3));
    const QString wobble =
        QStringLiteral("支付时发生网络波动，请校验客户是否扣款成功。若未扣款成功，请点击【确定】重新支付。");
    check.waitFor([&wobble]() { return shown::messageDialog(wobble) != nullptr; },
                  QStringLiteral("the network question"));
    MessageDialog* question = shown::messageDialog(wobble);
    picture(QStringLiteral("network-question"), question);
    if (question)
        question->findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
    check.waitFor([]() { return SocketAction::getInstance()->isPolling(); },
                  QStringLiteral("the notice poll"));
    const QList<QByteArray> noticeReceipts = newReceipts(1, QStringLiteral("payment-notice"));
    check.equal(noticeReceipts.size(), 1, QStringLiteral("vouchers of the dropped payment"));
    made = trades();
    check.equal(made.size(), before + 2, QStringLiteral("payments at the sandbox after the drop"));
    // The notice pops up beside the floating window.
    if (check.waitFor([]() { return !TipsSuspend::openTips().isEmpty(); },
                      QStringLiteral("the notice pop-up")))
        picture(QStringLiteral("payment-notice"), TipsSuspend::openTips().last());
    QTest::qWait(kNoticePollMs * 2); // two more polls report nothing new
    LoggedInFixture::settle();
    check.equal(newReceipts(0, QStringLiteral("extra")).size(), 0, QStringLiteral("vouchers printed again"));
    scenario({{"ws", QJsonObject{{"drop_after_processing", false}, {"refuse", false}}}});
    check.that(m_program.waitForSocketLogin(), QStringLiteral("the websocket did not come back"));

    // c) Over HTTPS the answer is lost after the charge: the result is unknown, once charged.
    cache->settingCheckout->setIsUseSocket(false);
    posShows(&check);
    sandbox().control(QStringLiteral("fault"),
                      {{"path", "/api/Pay/v3Micropay"}, {"kind", "drop"}, {"process", true}, {"times", 1}});
    check.that(scanAndWait(wechatCode(4), QStringLiteral("支付结果未知")),
               QStringLiteral("no \"支付结果未知\""));
    picture(QStringLiteral("pay-result-unknown"), payDialog());
    check.equal(trades().size(), before + 3, QStringLiteral("payments at the sandbox after the lost answer"));
    if (PayResultDialog* dialog = payDialog())
        dialog->findChild<QPushButton*>(QStringLiteral("btnOperate"))->click();
    check.waitFor([]() { return payDialog() == nullptr; }, QStringLiteral("the unknown result closed"));
    step.summary =
        QStringLiteral("socket payment paid; dropped socket: one charge, one voucher by the notice poll; "
                       "lost HTTPS answer: 支付结果未知, one charge");
    return step;
}

// ---- 7. handover ----------------------------------------------------------------------------------

RoadStep ShiftRoad::handover() {
    RoadStep step{QStringLiteral("handover"), QString(), {}};
    Check check(&step);
    const QJsonObject figures = shiftFigures();
    auto* page = qobject_cast<HandoverChildForm*>(form("HandoverChildForm"));
    if (!check.that(page && !figures.isEmpty(), QStringLiteral("no handover page with figures")))
        return step;
    // The page shows the service's figures, and they hold this shift's payments.
    double paid = 0;
    for (const QJsonValue& trade : trades())
        paid += trade.toObject().value(QStringLiteral("amount")).toVariant().toDouble();
    check.equal(figures.value("shownReceivable").toString(),
                QStringLiteral("应收金额：￥") + money(figures.value("receivable").toDouble()),
                QStringLiteral("receivable shown"));
    check.equal(figures.value("shownIncome").toString(),
                QStringLiteral("实收金额：￥") + money(figures.value("income").toDouble()),
                QStringLiteral("income shown"));
    check.equal(
        money(figures.value("receivable").toDouble() - m_figuresAtStart.value("receivable").toDouble()),
        money(paid), QStringLiteral("receivable added by this shift's payments"));
    check.equal(money(figures.value("refund").toDouble() - m_figuresAtStart.value("refund").toDouble()),
                kRefund, QStringLiteral("refunds added by this shift"));
    picture(QStringLiteral("handover-page"), form("MainForm"));

    page->btnHandover->click();
    MessageDialog* question = shown::messageDialog(QStringLiteral("确定交班？"));
    if (!check.that(question, QStringLiteral("no \"确定交班？\"")))
        return step;
    question->findChild<QPushButton*>(QStringLiteral("btnConfirm"))->click();
    check.waitFor([]() { return !CacheManage::getInstance()->loginResult; }, QStringLiteral("the logout"));
    LoggedInFixture::settle();
    const QJsonArray handovers = sandbox().requests(QStringLiteral("/api/StaffStat/printCount"));
    if (check.equal(handovers.size(), 1, QStringLiteral("handovers at the service")))
        check.equal(bodyOf(handovers.first()).value(QStringLiteral("statRecordId")).toVariant().toLongLong(),
                    qlonglong(figures.value("statRecordId").toDouble()), QStringLiteral("shift handed over"));
    const QList<QByteArray> receipts = newReceipts(1, QStringLiteral("handover"));
    if (check.equal(receipts.size(), 1, QStringLiteral("handover receipts")))
        check.that(
            EscPosReader::read(receipts.first()).trimmedTexts().contains(QStringLiteral("收银员工：李明")),
            QStringLiteral("the handover receipt lacks the cashier"));
    check.waitFor([]() { return form("LoginForm") != nullptr; }, QStringLiteral("the login window again"));
    picture(QStringLiteral("login-window-after-handover"), form("LoginForm"));
    step.summary = QStringLiteral("handover of %1 received; receipt printed; logged out").arg(money(paid));
    return step;
}

// ---- what is left ---------------------------------------------------------------------------------

QStringList ShiftRoad::leftRunning() const {
    QStringList running;
    if (MainLogic::getInstance()->polls.count() > 0)
        running << QStringLiteral("payment polls");
    if (!AutoCheckoutManage::waitForDone(0))
        running << QStringLiteral("auto-checkout replay");
    running << m_surroundings->leftRunning();
    if (IdentityLogic::getInstance()->isPolling())
        running << QStringLiteral("amount capture");
    SocketAction* socket = SocketAction::getInstance();
    if (socket->socketState() != QAbstractSocket::UnconnectedState)
        running << QStringLiteral("websocket");
    if (socket->isPolling())
        running << QStringLiteral("notice poll");
    // Timers of the program's objects; the login window's QR poll runs while it is shown.
    QList<QObject*> owners{MainLogic::getInstance(), SocketAction::getInstance(),
                           IdentityLogic::getInstance(), InitLogic::getInstance(), KvUiManage::getInstance()};
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (!qobject_cast<LoginForm*>(widget) && !widget->inherits("Toast"))
            owners << widget;
    for (QObject* owner : owners)
        for (QTimer* timer : owner->findChildren<QTimer*>())
            if (timer->isActive() && timer->interval() > 0)
                running << QStringLiteral("timer of %1 (%2 ms)")
                               .arg(QLatin1String(owner->metaObject()->className()))
                               .arg(timer->interval());
    return running;
}

QStringList ShiftRoad::unwiredCalls() {
    QStringList calls;
    auto add = [&calls](const char* owner, const QStringList& names) {
        for (const QString& name : names)
            calls << QLatin1String(owner) + name;
    };
    add("HttpAction::hooks.", HttpAction::getInstance()->hooks.unwiredCalls);
    add("SocketLinks.", SocketAction::getInstance()->unwiredCalls);
    add("CoreLinks.", InitLogic::getInstance()->links.unwiredCalls);
    add("KvUiManage.", KvUiManage::getInstance()->unwiredCalls);
    add("MainLogic.", MainLogic::getInstance()->unwiredCalls);
    add("UpdateHelper.", UpdateHelper::unwiredCalls);
    calls.removeDuplicates();
    return calls;
}
