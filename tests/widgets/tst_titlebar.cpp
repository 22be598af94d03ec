// The title bar inside a host form (its close button reaches the form's on_btnClose_clicked,
// presses on the strip reach the form's drag) and the local pages opened beside the program.

#include "AppInfo.h"
#include "AppPaths.h"
#include "TempProgramDir.h"
#include "ui/BaseForm.h"
#include "ui/Button.h"
#include "ui/TitleBar.h"
#include "ui/UiTimings.h"
#include "ui/WebHtmlLogic.h"

#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// A settings-like page: its designer form puts a TitleBar in, then connects slots by name.
class HostForm : public BaseForm {
    Q_OBJECT
public:
    int closes = 0;
    TitleBar* titleBar;

    explicit HostForm(QWidget* parent = nullptr) : BaseForm(parent) {
        QWidget* central = centralWidget();
        auto* layout = new QVBoxLayout(central);
        titleBar = new TitleBar(central);
        titleBar->setProperty("text", QStringLiteral("系统设置"));
        layout->addWidget(titleBar);
        layout->addStretch();
        resize(400, 300);
        QMetaObject::connectSlotsByName(this);
        initForm();
    }

public slots:
    void on_btnClose_clicked() { ++closes; }
};

// Takes the URLs the desktop would open.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened << url; }
};

} // namespace

class TestTitleBar : public QObject {
    Q_OBJECT
private:
    TempProgramDir m_dir;

private slots:
    void initTestCase() {
        initAppResources();
        UiTimings timings;
        timings.foregroundMs = 20;
        UiTimings::set(timings);
    }

    void textAndForm() {
        TitleBar bar;
        QCOMPARE(bar.objectName(), QStringLiteral("TitleBar"));
        QCOMPARE(bar.size(), QSize(400, 24));
        bar.setText(QStringLiteral("交易详情"));
        QCOMPARE(bar.property("text").toString(), QStringLiteral("交易详情"));
        QCOMPARE(bar.findChild<QLabel*>(QStringLiteral("lbTitleBar"))->text(), QStringLiteral("交易详情"));
        Button* close = bar.closeButton();
        QVERIFY(close);
        QCOMPARE(close->objectName(), QStringLiteral("btnClose"));
        QCOMPARE(close->whatsThis(), QStringLiteral("theme_label"));
        QVERIFY(!close->icon().isNull());
    }

    void closeReachesTheHostAndPressesDrag() {
        HostForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.titleBar->text(), QStringLiteral("系统设置"));

        QTest::mouseClick(form.titleBar->closeButton(), Qt::LeftButton);
        QCOMPARE(form.closes, 1);
        QVERIFY(!form.pressed);

        // A press on the strip's label is the host form's: it starts dragging the window.
        QLabel* label = form.titleBar->findChild<QLabel*>(QStringLiteral("lbTitleBar"));
        QTest::mousePress(label, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QVERIFY(form.pressed);
        QTest::mouseRelease(label, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QVERIFY(!form.pressed);
        QCOMPARE(form.closes, 1);
    }

    // The pages are file URLs of the program folder, also when its path holds characters that
    // mean something in a URL.
    void localPagesBesideTheProgram() {
#ifdef Q_OS_WIN
        const QString folder = m_dir.filePath(QStringLiteral("程序 #1%")); // no '?' in a Windows name
#else
        const QString folder = m_dir.filePath(QStringLiteral("程序 #1?"));
#endif
        QVERIFY(QDir().mkpath(folder));
        AppPaths::setBaseDir(folder);
        UrlRecorder recorder;
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "open");

        WebHtmlLogic::openAgreement();
        WebHtmlLogic::openDisclaimer();
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        AppPaths::setBaseDir(m_dir.path());

        QCOMPARE(recorder.opened.size(), 2);
        QVERIFY(recorder.opened.at(0).isLocalFile());
        QCOMPARE(recorder.opened.at(0).toLocalFile(), folder + QStringLiteral("/agreement.html"));
        QCOMPARE(recorder.opened.at(1).toLocalFile(), folder + QStringLiteral("/disclaimer.html"));
        QVERIFY(recorder.opened.at(0).fragment().isEmpty());
        QVERIFY(!recorder.opened.at(0).hasQuery());
    }
};

QTEST_MAIN(TestTitleBar)
#include "tst_titlebar.moc"
