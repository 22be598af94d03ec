// Toasts, message dialogs, floating notices and the payment notice texts.

#include "AppInfo.h"
#include "ShownMessages.h"
#include "TempProgramDir.h"
#include "UiTestForms.h"
#include "ui/BaseDialog.h"
#include "ui/Button.h"
#include "ui/DialogManage.h"
#include "ui/KvRunnable.h"
#include "ui/MessageDialog.h"
#include "ui/MessageSuspend.h"
#include "ui/Toast.h"
#include "ui/UiTimings.h"

#include "platform/fake/FakeDesktop.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScopeGuard>
#include <QScreen>
#include <QThreadPool>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

template <class T> QList<T*> windowsOf() {
    QList<T*> result;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows) {
        if (auto* t = qobject_cast<T*>(w)) {
            result << t;
        }
    }
    return result;
}

MessageDialog* onlyMessageDialog() {
    const QList<MessageDialog*> dialogs = windowsOf<MessageDialog>();
    return dialogs.size() == 1 ? dialogs.first() : nullptr;
}

QSize screenSize() {
    return QGuiApplication::primaryScreen()->size();
}

} // namespace

class TestMessages : public QObject {
    Q_OBJECT
private:
    TempProgramDir m_dir;

    // A notice's second lasts `ms` until the returned guard ends.
    static auto noticeSecondsOf(int ms) {
        const UiTimings saved = UiTimings::current();
        UiTimings changed = saved;
        changed.suspendSecondMs = ms;
        UiTimings::set(changed);
        return qScopeGuard([saved] { UiTimings::set(saved); });
    }

private slots:
    void initTestCase() {
        initAppResources();
        UiTimings timings;
        timings.buttonDebounceMs = 100;
        timings.toastFadeMs = 20;
        timings.toastStayMs = 40;
        timings.suspendSecondMs = 10;
        UiTimings::set(timings);
    }

    void cleanup() {
        QTRY_VERIFY(windowsOf<Toast>().isEmpty());
        QTRY_VERIFY(windowsOf<MessageDialog>().isEmpty());
        QCOMPARE(BaseDialog::openDialogCount, 0);
    }

    void toastFromAPoolThreadAppearsOnTheGuiThread() {
        FormA form(nullptr);
        form.setFixedSize(400, 300);
        form.move(50, 60);
        form.show();
        KvUiManage::getInstance()->currentForm = &form;

        const QString text = QStringLiteral("<b>网络异常：</b>");
        QThreadPool::globalInstance()->start(new KvRunnable([text]() {
            Toast::showTip(text, 0, true);
            Toast::showTip(text, 0, false); // off the GUI thread it is posted all the same
        }));
        QThreadPool::globalInstance()->waitForDone();
        QVERIFY(windowsOf<Toast>().isEmpty()); // not made on the pool thread
        QTRY_COMPARE(windowsOf<Toast>().size(), 2);
        Toast* toast = windowsOf<Toast>().first();
        QCOMPARE(toast->thread(), qApp->thread());
        QCOMPARE(toast->text(), text);
        QCOMPARE(toast->findChild<QLabel*>(QStringLiteral("label"))->textFormat(), Qt::PlainText);
        QCOMPARE(toast->height(), 52);
        QCOMPARE(toast->pos(), QPoint(50 + (400 - toast->width()) / 2, 60 + 150));
        // It fades out and deletes itself.
        QPointer<Toast> guard = toast;
        QTRY_VERIFY(guard.isNull());
        KvUiManage::getInstance()->currentForm = nullptr;
    }

    // Where the window system blends no translucent window (Wine without a compositing window
    // manager showed a black box or nothing), the toast is opaque, cut to its pill, and never
    // below full opacity; elsewhere it is translucent and fades in from nothing.
    void toastIsOpaqueWhereTheWindowSystemBlendsNothing() {
        auto desktop = std::make_unique<platform::FakeDesktop>();
        desktop->available = false; // as on Linux: the program's own windows go through Qt
        platform::FakeDesktop* fake = desktop.get();
        platform::installDesktop(std::move(desktop));
        for (const bool blends : {true, false}) {
            fake->blendsWindows = blends;
            Toast::showTip(QStringLiteral("不支持该交易退款"), 0, false);
            QCOMPARE(windowsOf<Toast>().size(), 1);
            QPointer<Toast> toast = windowsOf<Toast>().first();
            QCOMPARE(toast->testAttribute(Qt::WA_TranslucentBackground), blends);
            QCOMPARE(toast->windowOpacity(), blends ? 0.0 : 1.0);
            QCOMPARE(toast->mask().isEmpty(), blends);
            if (!blends) {
                QCOMPARE(toast->fadeOut->endValue().toReal(), 1.0);
                QVERIFY(toast->mask().contains(toast->rect().center()));
                QVERIFY(!toast->mask().contains(QPoint(0, 0)));
                QVERIFY(!toast->mask().contains(QPoint(toast->width() - 1, toast->height() - 1)));
            }
            QTRY_VERIFY(toast.isNull()); // it still goes after its time
        }
    }

    void confirmationAnswersOnceWhenClosed_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("answer");
        QTest::newRow("Enter") << "enter" << true;
        QTest::newRow("confirm button") << "btnConfirm" << true;
        QTest::newRow("Esc") << "esc" << false;
        QTest::newRow("cancel button") << "btnCancel" << false;
        QTest::newRow("close button") << "btnClose" << false;
    }

    void confirmationAnswersOnceWhenClosed() {
        QFETCH(QString, action);
        QFETCH(bool, answer);
        QList<bool> answers;
        DialogManage::showConfirm(QStringLiteral("是否确认退出帐号？"),
                                  [&answers](bool ok) { answers << ok; });
        QPointer<MessageDialog> dialog = onlyMessageDialog();
        QVERIFY(dialog);
        QCOMPARE(BaseDialog::openDialogCount, 1);
        QVERIFY(BaseDialog::openDialogs.isEmpty()); // not a base dialog
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("lbTitle"))->text(), QStringLiteral("温馨提示"));
        auto* confirm = dialog->findChild<Button*>(QStringLiteral("btnConfirm"));
        QCOMPARE(confirm->text(), QStringLiteral("确定(Enter)"));
        QCOMPARE(dialog->findChild<Button*>(QStringLiteral("btnCancel"))->text(),
                 QStringLiteral("取消(Esc)"));

        if (action == QLatin1String("enter") || action == QLatin1String("esc")) {
            // Sent to the focused button: the key goes on to the dialog.
            QKeyEvent key(QEvent::KeyPress,
                          action == QLatin1String("enter") ? Qt::Key_Return : Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(confirm, &key);
        } else {
            QTest::mouseClick(dialog->findChild<Button*>(action), Qt::LeftButton);
        }
        QCOMPARE(answers, QList<bool>{answer});
        QCOMPARE(BaseDialog::openDialogCount, 0);
        QTRY_VERIFY(dialog.isNull());
        QCOMPARE(answers, QList<bool>{answer});
    }

    void tipShowsOnlyTheConfirmButtonAndStillClosesWithEsc() {
        DialogManage::showTip(QStringLiteral("当前正在支付中，请完成当前支付后再进行支付...."), 2);
        QPointer<MessageDialog> dialog = onlyMessageDialog();
        QVERIFY(dialog);
        QVERIFY(dialog->findChild<Button*>(QStringLiteral("btnConfirm"))->isVisible());
        QVERIFY(!dialog->findChild<Button*>(QStringLiteral("btnCancel"))->isVisible());
        QCOMPARE(dialog->size(), QSize(302, 125));
        // No form is visible: centred horizontally, top edge at half the screen height.
        QCOMPARE(dialog->pos(),
                 QPoint((screenSize().width() - dialog->width()) / 2, screenSize().height() / 2));
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(dialog, &esc);
        QTRY_VERIFY(dialog.isNull());
    }

    // The program's own markup is shown formatted; text from the service, a customer or a file
    // is shown as it is, whatever it holds. The title is always plain.
    void messageTextFormats_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("red");
        QTest::newRow("refund amount in red")
            << QStringLiteral("是否确认退款<font size=\"5\" color = red>￥5.00</font>元？")
            << QStringLiteral("是否确认退款￥5.00元？") << true;
        QTest::newRow("program text with line breaks")
            << QStringLiteral("当前识别金额【￥1.00】\n当前收款金额【￥2.00】")
            << QStringLiteral("当前识别金额【￥1.00】\n当前收款金额【￥2.00】") << false;
        QTest::newRow("service bold") << DialogManage::asPlainText(QStringLiteral("<b>余额不足</b>"))
                                      << QStringLiteral("<b>余额不足</b>") << false;
        QTest::newRow("service image")
            << DialogManage::asPlainText(
                   QStringLiteral("<img src=\":/image/Resources/image/pelto_ico_32.ico\">登录失败:"))
            << QStringLiteral("<img src=\":/image/Resources/image/pelto_ico_32.ico\">登录失败:") << false;
        QTest::newRow("service red font")
            << DialogManage::asPlainText(QStringLiteral("<font color=red>退款</font>"))
            << QStringLiteral("<font color=red>退款</font>") << false;
        QTest::newRow("service entities and lines")
            << DialogManage::asPlainText(QStringLiteral("A &amp; B &lt;\n  两个空格"))
            << QStringLiteral("A &amp; B &lt;\n  两个空格") << false;
    }

    void messageTextFormats() {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QFETCH(bool, red);
        DialogManage::showMessage(QStringLiteral("<i>标题</i>"), message, 0, nullptr);
        MessageDialog* dialog = onlyMessageDialog();
        QVERIFY(dialog);
        QLabel* label = dialog->findChild<QLabel*>(QStringLiteral("lbMsg"));
        QCOMPARE(shown::shownText(label), shown);
        QCOMPARE(shown::shownText(dialog->findChild<QLabel*>(QStringLiteral("lbTitle"))),
                 QStringLiteral("<i>标题</i>"));
        // Only the program's red amount is drawn red.
        const QImage picture = label->grab().toImage();
        int redPixels = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QColor colour = picture.pixelColor(x, y);
                if (colour.red() > 180 && colour.green() < 90 && colour.blue() < 90)
                    ++redPixels;
            }
        QCOMPARE(redPixels > 20, red);
        dialog->close();
    }

    // A message longer than the dialog's room makes it taller: no line is cut off.
    void longMessageIsShownWhole() {
        DialogManage::showConfirm(
            QStringLiteral(
                "支付时发生网络波动，请校验客户是否扣款成功。若未扣款成功，请点击【确定】重新支付。")
                .repeated(4),
            [](bool) {});
        MessageDialog* dialog = onlyMessageDialog();
        QVERIFY(dialog);
        const QLabel* message = dialog->findChild<QLabel*>(QStringLiteral("lbMsg"));
        QVERIFY(dialog->height() > 125);
        QTRY_VERIFY(message->height() >= message->heightForWidth(message->width()));
        QCOMPARE(dialog->width(), 302);
        dialog->close();
    }

    void logoutClosesMessagesWithoutAnswering() {
        int answered = 0;
        DialogManage::showConfirm(QStringLiteral("a"), [&answered](bool) { ++answered; });
        DialogManage::showMessage(QStringLiteral("b"), QStringLiteral("c"), 1,
                                  [&answered](bool) { ++answered; });
        QCOMPARE(windowsOf<MessageDialog>().size(), 2);
        QCOMPARE(BaseDialog::openDialogCount, 2);
        DialogManage::closeAllMessages();
        QCOMPARE(BaseDialog::openDialogCount, 0);
        QTRY_VERIFY(windowsOf<MessageDialog>().isEmpty());
        QCOMPARE(answered, 0);
    }

    void noticesStackAndCloseInAnyOrderWithoutGaps() {
        QVERIFY(MessageSuspend::openSuspends.isEmpty());
        DialogManage::showMessageSuspend(QString(), 5);
        QVERIFY(windowsOf<MessageSuspend>().isEmpty());

        // Lifetimes that never end before the checks, however loaded the machine (in seconds of
        // 10 ms, the lowest notice's timer ended before the check of its own close under Wine):
        // seconds of 1 s here. A notice's own timer closing it is checked on its own below.
        const auto restore = noticeSecondsOf(1000);
        const QList<int> lifetimes{60, 40, 80, 50};
        for (int seconds : lifetimes) {
            DialogManage::showMessageSuspend(QStringLiteral("收款成功 %1").arg(seconds), seconds);
        }
        QList<QPointer<MessageSuspend>> notices;
        for (MessageSuspend* notice : MessageSuspend::openSuspends) {
            notices << notice;
        }
        QCOMPARE(notices.size(), 4);
        const int h = notices.first()->height();
        const int w = notices.first()->width();
        QCOMPARE(QSize(w, h), QSize(300, 92));
        const QScreen* screen = QGuiApplication::primaryScreen();
        const QPoint bottom(screen->size().width() - w - 10, screen->virtualSize().height() - h - 40);

        // The notices on screen always fill the lowest slots, oldest lowest.
        auto checkStack = [&]() {
            const QList<MessageSuspend*>& open = MessageSuspend::openSuspends;
            for (int i = 0; i < open.size(); ++i) {
                if (open.at(i)->pos() != bottom - QPoint(0, i * (h + 10))) {
                    return false;
                }
            }
            return true;
        };
        QVERIFY(checkStack());
        QCOMPARE(notices.at(1)->message(), QStringLiteral("收款成功 40"));

        delete notices.at(2); // a middle one: only the one above it moves down
        QCOMPARE(MessageSuspend::openSuspends.size(), 3);
        QVERIFY(checkStack());
        notices.at(0)->close(); // the lowest
        QTRY_COMPARE(MessageSuspend::openSuspends.size(), 2);
        QVERIFY(checkStack());
        DialogManage::showMessageSuspend(QStringLiteral("新的"), 60); // goes on top of the stack
        QCOMPARE(MessageSuspend::openSuspends.size(), 3);
        QVERIFY(checkStack());
        QPointer<MessageSuspend> newest = MessageSuspend::openSuspends.last();
        newest->close(); // the top one: nothing moves
        QTRY_VERIFY(newest.isNull());
        QVERIFY(checkStack());

        // The rest closed: nothing is left open.
        for (const QPointer<MessageSuspend>& notice : notices) {
            if (notice)
                notice->close();
        }
        QTRY_VERIFY(MessageSuspend::openSuspends.isEmpty());
        for (const QPointer<MessageSuspend>& notice : notices) {
            QTRY_VERIFY(notice.isNull());
        }
    }

    void noticeWithoutSecondsStaysTheDefaultTime() {
        // Seconds of 100 ms here: the look after 50 ms has most of a second to spare on a loaded
        // machine, where a wait can end late.
        const auto restore = noticeSecondsOf(100);
        MessageSuspend* notice = new MessageSuspend(nullptr);
        notice->showMessage(QStringLiteral("x"), 0);
        QCOMPARE(notice->seconds, 10);
        QPointer<MessageSuspend> guard = notice;
        QTest::qWait(50);
        QVERIFY(!guard.isNull()); // 10 seconds of 100 ms
        QTRY_VERIFY(guard.isNull());
        auto* negative = new MessageSuspend(nullptr);
        negative->showMessage(QStringLiteral("y"), -3);
        QCOMPARE(negative->seconds, 10);
        negative->close();
    }

    void payTipsTexts_data() {
        QTest::addColumn<QVariantMap>("trade");
        QTest::addColumn<QString>("discount");
        const QVariantMap base{{"incomeAmount", 12.5},
                               {"createTime", "2021-03-11 09:08:07"},
                               {"merchantUserName", "张三"},
                               {"payType", "wx_pay"}};
        auto with = [&base](QVariantMap extra) {
            QVariantMap m = base;
            for (auto it = extra.cbegin(); it != extra.cend(); ++it) {
                m.insert(it.key(), it.value());
            }
            return m;
        };
        QTest::newRow("recharge") << with({{"module", "recharge"}}) << QStringLiteral("会员充值收款");
        QTest::newRow("pay without discount") << with({{"module", "pay"}}) << QString();
        QTest::newRow("pay with discounts") << with({{"module", "pay"},
                                                     {"memberCoupon", 1},
                                                     {"activityCoupon", 0.5},
                                                     {"pointDeduction", 0.25}})
                                            << QStringLiteral("已优惠1.75");
        QTest::newRow("pay below the epsilon")
            << with({{"module", "pay"}, {"cardCoupon", 1e-7}}) << QString();
        QTest::newRow("gas") << with({{"module", "gas"}, {"originProductAmount", 20}})
                             << QStringLiteral("已优惠7.50");
        QTest::newRow("gas without discount")
            << with({{"module", "gas"}, {"originProductAmount", 12.5}}) << QString();
        QTest::newRow("module compared exactly") << with({{"module", "Recharge"}}) << QString();
    }

    void payTipsTexts() {
        QFETCH(QVariantMap, trade);
        QFETCH(QString, discount);
        QObject record;
        for (auto it = trade.cbegin(); it != trade.cend(); ++it) {
            record.setProperty(it.key().toLatin1().constData(), it.value());
        }
        const PayTipsText tips = DialogManage::payTipsOf(&record);
        QCOMPARE(tips.amount, QStringLiteral("12.50"));
        QCOMPARE(tips.time, QStringLiteral("03-11 09:08:07"));
        QCOMPARE(tips.operatorName, QStringLiteral("张三"));
        QCOMPARE(tips.payType, QStringLiteral("wx_pay"));
        QCOMPARE(tips.discount, discount);
    }

    void payTipsFollowTheSetting() {
        QObject record;
        record.setProperty("module", "recharge");
        QList<int> shown;
        DialogManage::setPayTipsPresenter([&shown](const PayTipsText& tips, int seconds) {
            QCOMPARE(tips.discount, QStringLiteral("会员充值收款"));
            shown << seconds;
        });
        DialogManage::showPayTips(&record); // no settings loaded
        int seconds = 0;
        DialogManage::setPayTipsSeconds([&seconds]() { return seconds; });
        DialogManage::showPayTips(&record);
        QVERIFY(shown.isEmpty());
        seconds = 5;
        DialogManage::showPayTips(nullptr);
        DialogManage::showPayTips(&record);
        QCOMPARE(shown, QList<int>{5});
        DialogManage::setPayTipsPresenter(nullptr);
        DialogManage::setPayTipsSeconds(nullptr);
    }
};

QTEST_MAIN(TestMessages)
#include "tst_messages.moc"
