// The full-screen pickers over a still of the screen: the rectangle picker's states, clamps,
// cancel and confirm, and the point picker.
#include "CaptureTestSupport.h"
#include "capture/CaptureScreen.h"
#include "capture/ChoosePointScreen.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QtTest>

using capturetest::mouse;

namespace {

// The colour the backdrop shows at a screen point: every pixel tells where it is.
QRgb colourAt(int x, int y) {
    return qRgb(x % 256, y % 256, (x / 256) * 16 + (y / 256));
}

// Covers the whole screen, so that the pickers' still shows it (offscreen, a grab works only
// inside one shown window).
class Backdrop : public QWidget {
public:
    Backdrop() {
        setWindowFlags(Qt::FramelessWindowHint);
        setGeometry(QGuiApplication::primaryScreen()->geometry());
        m_image = QImage(size(), QImage::Format_RGB32);
        for (int y = 0; y < m_image.height(); ++y)
            for (int x = 0; x < m_image.width(); ++x)
                m_image.setPixel(x, y, colourAt(x, y));
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(0, 0, m_image); }

private:
    QImage m_image;
};

// One step of a script: a mouse event at a point, or a key.
struct Step {
    QEvent::Type type;
    Qt::MouseButton button;
    QPoint pos;
    int key;
};

Step press(int x, int y, Qt::MouseButton b = Qt::LeftButton) {
    return {QEvent::MouseButtonPress, b, QPoint(x, y), 0};
}
Step moveTo(int x, int y) {
    return {QEvent::MouseMove, Qt::LeftButton, QPoint(x, y), 0};
}
Step release(int x, int y) {
    return {QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(x, y), 0};
}
Step doubleClick(int x, int y) {
    return {QEvent::MouseButtonDblClick, Qt::LeftButton, QPoint(x, y), 0};
}
Step key(int k) {
    return {QEvent::KeyPress, Qt::NoButton, QPoint(), k};
}

void run(QWidget* picker, const QList<Step>& script) {
    QPointer<QWidget> guard(picker);
    for (const Step& step : script) {
        if (!guard)
            return;
        if (step.type == QEvent::KeyPress)
            QTest::keyClick(picker, Qt::Key(step.key));
        else
            mouse(picker, step.type, step.button, step.pos);
    }
}

// Draws (10, 20) to (110, 70): the rectangle (10, 20, 100, 50).
QList<Step> drawSelection() {
    return {press(10, 20), moveTo(60, 40), release(110, 70)};
}

// The selection drawn, then more steps.
QList<Step> afterSelection(const QList<Step>& more) {
    return drawSelection() + more;
}

} // namespace

Q_DECLARE_METATYPE(QList<Step>)

class TestScreenPickers : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void captureScreen_data();
    void captureScreen();
    void cursorFollowsTheSelection();
    void paintsTheSelectionUndimmed();
    void choosePointScreen_data();
    void choosePointScreen();

private:
    Backdrop m_backdrop;
    QWidget m_form;
    int m_width = 0;
    int m_height = 0;
};

void TestScreenPickers::initTestCase() {
    m_backdrop.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m_backdrop));
    m_width = m_backdrop.width();
    m_height = m_backdrop.height();
    m_form.setGeometry(100, 100, 200, 100);
}

void TestScreenPickers::cleanup() {
    KvUiManage::getInstance()->currentForm = nullptr;
    m_form.hide();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestScreenPickers::captureScreen_data() {
    QTest::addColumn<QList<Step>>("script");
    QTest::addColumn<bool>("reported");
    QTest::addColumn<QRect>("rect");
    const int w = QGuiApplication::primaryScreen()->geometry().width();
    const int h = QGuiApplication::primaryScreen()->geometry().height();

    QTest::newRow("drawn, Enter") << afterSelection({key(Qt::Key_Enter)}) << true << QRect(10, 20, 100, 50);
    QTest::newRow("drawn up and left, Return")
        << QList<Step>{press(110, 70), moveTo(50, 50), release(10, 20), key(Qt::Key_Return)} << true
        << QRect(10, 20, 100, 50);
    QTest::newRow("click without moving")
        << QList<Step>{press(50, 60), release(50, 60), key(Qt::Key_Enter)} << true << QRect(50, 60, 1, 1);
    QTest::newRow("double click") << QList<Step>{press(50, 60), release(50, 60), doubleClick(50, 60)} << true
                                  << QRect(50, 60, 1, 1);
    QTest::newRow("dragged by (30, 5)")
        << afterSelection({press(20, 30), moveTo(40, 30), release(50, 35), key(Qt::Key_Enter)}) << true
        << QRect(40, 25, 100, 50);
    QTest::newRow("dragged twice") << afterSelection({press(20, 30), release(50, 35), press(50, 35),
                                                      release(60, 45), key(Qt::Key_Enter)})
                                   << true << QRect(50, 35, 100, 50);
    QTest::newRow("dragged past the left and top edges")
        << afterSelection({press(20, 30), moveTo(-500, -500), release(-500, -500), key(Qt::Key_Enter)})
        << true << QRect(0, 0, 100, 50);
    // The last column and row stay on the screen.
    QTest::newRow("dragged past the right and bottom edges")
        << afterSelection({press(20, 30), release(5000, 5000), key(Qt::Key_Enter)}) << true
        << QRect(w - 100, h - 50, 100, 50);
    QTest::newRow("press outside the selection does nothing")
        << afterSelection({press(400, 400), moveTo(500, 500), release(500, 500), key(Qt::Key_Enter)}) << true
        << QRect(10, 20, 100, 50);
    QTest::newRow("Enter before anything") << QList<Step>{key(Qt::Key_Enter)} << true << QRect(0, 0, 0, 0);
    QTest::newRow("right click cancels")
        << afterSelection({press(20, 30, Qt::RightButton)}) << false << QRect();
    QTest::newRow("Esc cancels") << afterSelection({key(Qt::Key_Escape)}) << false << QRect();
}

void TestScreenPickers::captureScreen() {
    QFETCH(QList<Step>, script);
    QFETCH(bool, reported);
    QFETCH(QRect, rect);
    // The caller hid its form before making the picker.
    KvUiManage::getInstance()->currentForm = &m_form;

    auto* picker = new CaptureScreen();
    QPointer<CaptureScreen> guard(picker);
    QSignalSpy done(picker, &CaptureScreen::signalCompleteCature);
    picker->show();
    QCOMPARE(picker->screenWidth, m_width);
    QCOMPARE(picker->screenHeight, m_height);
    run(picker, script);

    QVERIFY(guard && !picker->isVisible()); // closed, deleted later
    QTRY_VERIFY(!guard);
    QCOMPARE(m_form.isVisible(), !reported);
    QCOMPARE(done.count(), reported ? 1 : 0);
    if (!reported)
        return;
    const QPixmap image = done.at(0).at(0).value<QPixmap>();
    QCOMPARE(done.at(0).at(1).toRect(), rect);
    QCOMPARE(image.size(), rect.size());
    if (!rect.isEmpty()) {
        // The undimmed screen inside the rectangle.
        const QImage pixels = image.toImage();
        QCOMPARE(pixels.pixel(0, 0), colourAt(rect.left(), rect.top()));
        QCOMPARE(pixels.pixel(rect.width() - 1, rect.height() - 1), colourAt(rect.right(), rect.bottom()));
    }
}

void TestScreenPickers::cursorFollowsTheSelection() {
    CaptureScreen picker;
    picker.setAttribute(Qt::WA_DeleteOnClose, false);
    picker.show();
    mouse(&picker, QEvent::MouseMove, Qt::NoButton, QPoint(30, 30));
    QCOMPARE(picker.cursor().shape(), Qt::CrossCursor);
    run(&picker, drawSelection());
    QCOMPARE(picker.captureState, CaptureState::Selected);
    mouse(&picker, QEvent::MouseMove, Qt::NoButton, QPoint(30, 30));
    QCOMPARE(picker.cursor().shape(), Qt::SizeAllCursor);
    mouse(&picker, QEvent::MouseMove, Qt::NoButton, QPoint(300, 300));
    QCOMPARE(picker.cursor().shape(), Qt::ArrowCursor);
    run(&picker, {press(30, 30), moveTo(300, 300)});
    QCOMPARE(picker.captureState, CaptureState::Moving);
    QCOMPARE(picker.cursor().shape(), Qt::SizeAllCursor);
    run(&picker, {release(300, 300)});
    QCOMPARE(picker.captureState, CaptureState::Moved);
    // The move is committed once: the selection stays where it went.
    QCOMPARE(picker.selectedRect(), QRect(280, 290, 100, 50));
    QCOMPARE(picker.selectedRect(), QRect(280, 290, 100, 50));
    QCOMPARE(picker.beginPoint, QPoint(280, 290));
}

void TestScreenPickers::paintsTheSelectionUndimmed() {
    CaptureScreen picker;
    picker.setAttribute(Qt::WA_DeleteOnClose, false);
    picker.show();
    run(&picker, drawSelection());
    const QImage shown = picker.grab().toImage();
    QCOMPARE(shown.pixel(50, 50), colourAt(50, 50));                        // inside: as the screen was
    QCOMPARE(QColor(shown.pixel(10, 40)), QColor(Qt::red));                 // the outline
    QVERIFY(qGray(shown.pixel(250, 250)) < qGray(colourAt(250, 250)) - 50); // outside: dimmed
    QCOMPARE(picker.paintedRect, QRect(10, 20, 100, 50));
}

void TestScreenPickers::choosePointScreen_data() {
    QTest::addColumn<QList<Step>>("script");
    QTest::addColumn<bool>("reported");
    QTest::addColumn<QPoint>("point");
    QTest::newRow("left press") << QList<Step>{press(30, 40)} << true << QPoint(30, 40);
    QTest::newRow("right press") << QList<Step>{press(31, 41, Qt::RightButton)} << true << QPoint(31, 41);
    QTest::newRow("middle button ignored")
        << QList<Step>{press(30, 40, Qt::MiddleButton)} << false << QPoint();
    QTest::newRow("Esc") << QList<Step>{key(Qt::Key_Escape)} << true << QPoint(-1, -1);
    QTest::newRow("Return") << QList<Step>{key(Qt::Key_Return)} << true << QPoint(-1, -1);
    QTest::newRow("Enter") << QList<Step>{key(Qt::Key_Enter)} << true << QPoint(-1, -1);
}

void TestScreenPickers::choosePointScreen() {
    QFETCH(QList<Step>, script);
    QFETCH(bool, reported);
    QFETCH(QPoint, point);
    KvUiManage::getInstance()->currentForm = &m_form;
    auto* picker = new ChoosePointScreen();
    QPointer<ChoosePointScreen> guard(picker);
    QSignalSpy chosen(picker, &ChoosePointScreen::choosPoint);
    picker->show();
    QCOMPARE(picker->cursor().shape(), Qt::SizeAllCursor);
    run(picker, script);
    QCOMPARE(chosen.count(), reported ? 1 : 0);
    // The caller shows its window again, never the picker.
    QVERIFY(!m_form.isVisible());
    if (!reported) {
        QVERIFY(picker->isVisible());
        delete picker;
        return;
    }
    QCOMPARE(chosen.at(0).at(0).toPoint(), point);
    QTRY_VERIFY(!guard);
}

QTEST_MAIN(TestScreenPickers)
#include "tst_screenpickers.moc"
