// What the login window leaves until it is on screen: its first QR code request and the start-up
// line with the start-up task come after its first paint; a window hidden before it ever painted
// still asks for its code.
#include "LoggedInFixture.h"
#include "LoggedLines.h"
#include "StartupLine.h"

#include "shell/LoginForm.h"
#include "ui/KvUiManage.h"

#include <QRadioButton>
#include <QtTest>

namespace {

// The paints of login windows, and whether the start-up line had been written at the first.
class PaintSpy : public QObject {
public:
    explicit PaintSpy(const QString& startLine) : m_startLine(startLine) {}

    int paints = 0;
    bool startLineAtFirstPaint = false;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && qobject_cast<LoginForm*>(watched)) {
            if (paints++ == 0)
                startLineAtFirstPaint = logged::lines().contains(m_startLine);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    const QString m_startLine;
};

} // namespace

class TestLoginStartup : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        logged::start();
        QVERIFY2(m_program.setUp(), qPrintable(m_program.errorString()));
    }

    void cleanupTestCase() { logged::stop(); }

    void init() {
        QVERIFY(m_program.sandbox().control(QStringLiteral("requests"), {}, "DELETE").value("ok").toBool());
    }

    void cleanup() {
        QApplication::instance()->removeEventFilter(&m_spy);
        delete KvUiManage::getInstance()->forms.take(QStringLiteral("LoginForm"));
        LoggedInFixture::settle();
    }

    void workAfterFirstPaint() {
        QApplication::instance()->installEventFilter(&m_spy);
        LoginForm* form = qobject_cast<LoginForm*>(KvUiManage::getInstance()->showForm<LoginForm>(false));
        QVERIFY(form);
        QTRY_VERIFY(m_spy.paints > 0);
        QVERIFY2(!m_spy.startLineAtFirstPaint, "the start-up line was written before the window painted");
        QTRY_COMPARE(logged::lines().count(m_startLine), 1);
        QTRY_COMPARE(codeRequests(), 1);
        // The code arrived and the window offers the QR login.
        QTRY_VERIFY_WITH_TIMEOUT(form->findChild<QRadioButton*>(QStringLiteral("rbScan"))->isVisible(),
                                 10000);
    }

    void hiddenBeforeItPainted() {
        QApplication::instance()->installEventFilter(&m_spy);
        const int paintsBefore = m_spy.paints;
        QWidget* form = KvUiManage::getInstance()->showForm<LoginForm>(false);
        form->hide();
        QCOMPARE(m_spy.paints, paintsBefore);
        QTRY_COMPARE(codeRequests(), 1);
        QTest::qWait(100);
        QCOMPARE(codeRequests(), 1);
        QCOMPARE(m_spy.paints, paintsBefore);
    }

private:
    int codeRequests() {
        return m_program.sandbox().requests(QStringLiteral("/api/User/getLoginCode")).size();
    }

    LoggedInFixture m_program;
    const QString m_startLine = expectedStartupLine();
    PaintSpy m_spy{m_startLine};
};

QTEST_MAIN(TestLoginStartup)
#include "tst_loginstartup.moc"
