#include "AppInfo.h"
#include "TempProgramDir.h"
#include "ui/calendar/CalendarWidget.h"
#include "ui/calendar/DayLabel.h"
#include "ui/calendar/ZDateEdit.h"
#include "ui/calendar/ZDateTimeEdit.h"
#include "ui/calendar/ZTimeEdit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {

const QString kFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

int cellOfDay(const CalendarWidget* calendar, int day) {
    for (int i = 0; i < CalendarWidget::kCellCount; ++i) {
        const int type = calendar->cell(i)->type();
        if (calendar->cell(i)->day() == day && type != DayLabel::PrevMonth && type != DayLabel::NextMonth)
            return i;
    }
    return -1;
}

QDateTime shownBy(const CalendarWidget* calendar) {
    return calendar->chosenDateTime();
}

// Types a new value section by section, as a cashier does: select a section (click or Tab),
// type its digits.
void typeText(QDateTimeEdit* edit, const QString& text) {
    edit->setFocus();
    const QStringList parts = text.split(QRegularExpression(QStringLiteral("[^0-9]+")));
    for (int i = 0; i < parts.size() && i < edit->sectionCount(); ++i) {
        edit->setSelectedSection(edit->sectionAt(i));
        QTest::keyClicks(edit, parts.at(i));
    }
}

} // namespace

class TestDateTimeEdits : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { initAppResources(); }

    void dateTimeEditIsStyledWithACalendarButton();
    void formatAndKeyboardEditing();
    void openingShowsTheTypedValue();
    void formatBeforeFirstOpeningReachesTheCalendar();
    void formatWithoutSecondsHidesThemEverywhere();
    void pickingADayUpdatesTheEditAtOnce();
    void dismissingKeepsPicks();
    void dateEditOpensOnTheLastPick();
    void timeEditPicksTheTime();

private:
    TempProgramDir m_dir;
};

void TestDateTimeEdits::dateTimeEditIsStyledWithACalendarButton() {
    ZDateTimeEdit edit;
    QVERIFY(edit.styleSheet().contains(QLatin1String("QPushButton#popupButton")));
    QVERIFY(QFile::exists(QStringLiteral(":/image/Resources/image/date_gray_icon.png")));
    QVERIFY(QFile::exists(QStringLiteral(":/image/Resources/image/arrows_down_gray_icon.png")));
    QCOMPARE(QImage(QStringLiteral(":/image/Resources/image/date_gray_icon.png")).size(), QSize(10, 10));

    QPushButton* button = edit.popupButton();
    QCOMPARE(button->objectName(), QStringLiteral("popupButton"));
    QCOMPARE(button->whatsThis(), QStringLiteral("theme_label"));
    QCOMPARE(button->styleSheet(), QStringLiteral("padding:6px"));
    QCOMPARE(button->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(edit.layout()->contentsMargins(), QMargins(0, 0, 0, 0));
    QCOMPARE(edit.calendar(), nullptr);
    QVERIFY(qAbs(edit.dateTime().secsTo(QDateTime::currentDateTime())) < 5);

    ZDateEdit dateEdit;
    QVERIFY(dateEdit.popupButton()->whatsThis().isEmpty());
    QCOMPARE(dateEdit.layout()->contentsMargins(), QMargins(0, 0, 20, 0));
    QVERIFY(dateEdit.calendar());
    QCOMPARE(dateEdit.calendar()->parent(), &dateEdit);
}

void TestDateTimeEdits::formatAndKeyboardEditing() {
    ZDateTimeEdit edit;
    edit.setFormat(kFormat);
    edit.setDateTime(QDateTime(QDate(2024, 5, 20), QTime(14, 30, 0)));
    QCOMPARE(edit.text(), QStringLiteral("2024-05-20 14:30:00"));

    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    typeText(&edit, QStringLiteral("2023-01-15 08:09:10"));
    QCOMPARE(edit.text(), QStringLiteral("2023-01-15 08:09:10"));
    QCOMPARE(edit.dateTime(), QDateTime(QDate(2023, 1, 15), QTime(8, 9, 10)));

    // Arrow keys step the section under the cursor.
    edit.setCurrentSection(QDateTimeEdit::DaySection);
    QTest::keyClick(&edit, Qt::Key_Up);
    QCOMPARE(edit.date(), QDate(2023, 1, 16));
    edit.setCurrentSection(QDateTimeEdit::HourSection);
    QTest::keyClick(&edit, Qt::Key_Down);
    QCOMPARE(edit.time(), QTime(7, 9, 10));
}

void TestDateTimeEdits::openingShowsTheTypedValue() {
    QWidget window;
    auto* edit = new ZDateTimeEdit(&window);
    edit->setFormat(kFormat);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    typeText(edit, QStringLiteral("2022-11-03 06:07:08"));

    QTest::mouseClick(edit->popupButton(), Qt::LeftButton);
    CalendarWidget* calendar = edit->calendar();
    QVERIFY(calendar);
    QVERIFY(calendar->isVisible());
    QCOMPARE(calendar->parent(), edit);
    QVERIFY(calendar->windowFlags() & Qt::Popup);
    QVERIFY(calendar->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(shownBy(calendar), QDateTime(QDate(2022, 11, 3), QTime(6, 7, 8)));
    QCOMPARE(calendar->pos(), edit->mapToGlobal(QPoint(0, edit->height() + 5)));
    calendar->close();

    // Reopening hands the calendar the edit's value again.
    typeText(edit, QStringLiteral("2021-02-28 23:00:00"));
    edit->showCalendarWidget();
    QCOMPARE(edit->calendar(), calendar);
    QCOMPARE(shownBy(calendar), QDateTime(QDate(2021, 2, 28), QTime(23, 0, 0)));
}

void TestDateTimeEdits::formatBeforeFirstOpeningReachesTheCalendar() {
    ZDateTimeEdit edit;
    edit.setFormat(QStringLiteral("yyyy-MM-dd"));
    QCOMPARE(edit.calendar(), nullptr);
    QCOMPARE(edit.displayFormat(), QStringLiteral("yyyy-MM-dd"));
    edit.showCalendarWidget();
    QCOMPARE(edit.calendar()->format(), QStringLiteral("yyyy-MM-dd"));
    QVERIFY(!edit.calendar()->findChild<QComboBox*>("comboBox_Hour")->isVisibleTo(edit.calendar()));

    // Later formats go to the existing calendar too.
    edit.setFormat(kFormat);
    QCOMPARE(edit.calendar()->format(), kFormat);
    QVERIFY(edit.calendar()->findChild<QComboBox*>("comboBox_Hour")->isVisibleTo(edit.calendar()));
}

void TestDateTimeEdits::formatWithoutSecondsHidesThemEverywhere() {
    ZDateTimeEdit edit;
    edit.setFormat(QStringLiteral("yyyy-MM-dd hh:mm"));
    edit.setDateTime(QDateTime(QDate(2024, 5, 20), QTime(14, 30, 45)));
    QCOMPARE(edit.text(), QStringLiteral("2024-05-20 14:30"));
    edit.showCalendarWidget();
    CalendarWidget* calendar = edit.calendar();
    QVERIFY(!calendar->findChild<QComboBox*>("comboBox_Sec")->isVisibleTo(calendar));
    QVERIFY(calendar->findChild<QComboBox*>("comboBox_Min")->isVisibleTo(calendar));
}

void TestDateTimeEdits::pickingADayUpdatesTheEditAtOnce() {
    ZDateTimeEdit edit;
    edit.setFormat(kFormat);
    edit.setDateTime(QDateTime(QDate(2024, 5, 20), QTime(14, 30, 0)));
    edit.showCalendarWidget();
    CalendarWidget* calendar = edit.calendar();

    QTest::mouseClick(calendar->cell(cellOfDay(calendar, 22)), Qt::LeftButton);
    QCOMPARE(edit.text(), QStringLiteral("2024-05-22 14:30:00"));

    // A grey day of the next month lands in June.
    QTest::mouseClick(calendar->cell(41), Qt::LeftButton);
    QCOMPARE(edit.text(), QStringLiteral("2024-06-08 14:30:00"));

    calendar->findChild<QComboBox*>("comboBox_Min")->setCurrentIndex(45);
    QCOMPARE(edit.text(), QStringLiteral("2024-06-08 14:45:00"));

    edit.slotDayClicked(QDateTime());
    QCOMPARE(edit.text(), QStringLiteral("2024-06-08 14:45:00"));
}

void TestDateTimeEdits::dismissingKeepsPicks() {
    QWidget window;
    auto* edit = new ZDateTimeEdit(&window);
    edit->setFormat(kFormat);
    edit->setDateTime(QDateTime(QDate(2024, 5, 20), QTime(14, 30, 0)));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    edit->showCalendarWidget();
    CalendarWidget* calendar = edit->calendar();
    QTest::mouseClick(calendar->cell(cellOfDay(calendar, 3)), Qt::LeftButton);
    calendar->close();
    QVERIFY(!calendar->isVisible());
    QCOMPARE(edit->dateTime(), QDateTime(QDate(2024, 5, 3), QTime(14, 30, 0)));
}

void TestDateTimeEdits::dateEditOpensOnTheLastPick() {
    QWidget window;
    auto* edit = new ZDateEdit(&window);
    edit->setFormat(QStringLiteral("yyyy-MM-dd"));
    const QDateTime constructed = edit->lastValue();
    QVERIFY(qAbs(constructed.secsTo(QDateTime::currentDateTime())) < 5);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    typeText(edit, QStringLiteral("2020-02-29"));
    QCOMPARE(edit->date(), QDate(2020, 2, 29));
    QTest::mouseClick(edit->popupButton(), Qt::LeftButton);
    CalendarWidget* calendar = edit->calendar();
    QVERIFY(calendar->isVisible());
    QCOMPARE(calendar->pos(), edit->mapToGlobal(QPoint(-17, edit->height() - 10)));
    // Typed text does not reach the calendar: it opens on the construction time.
    QCOMPARE(shownBy(calendar).date(), constructed.date());

    calendar->setDateTime(QDateTime(QDate(2019, 7, 1), QTime(0, 0)));
    QTest::mouseClick(calendar->cell(cellOfDay(calendar, 9)), Qt::LeftButton);
    QCOMPARE(edit->date(), QDate(2019, 7, 9));
    QCOMPARE(edit->lastValue().date(), QDate(2019, 7, 9));
    calendar->close();

    typeText(edit, QStringLiteral("2018-01-01"));
    edit->showCalendarWidget();
    QCOMPARE(shownBy(calendar).date(), QDate(2019, 7, 9));
}

void TestDateTimeEdits::timeEditPicksTheTime() {
    ZTimeEdit edit;
    edit.setFormat(QStringLiteral("hh:mm:ss"));
    edit.setTime(QTime(1, 2, 3));
    CalendarWidget* calendar = edit.calendar();
    QVERIFY(!calendar->findChild<QComboBox*>("comboBox_Year")->isVisibleTo(calendar));
    QCOMPARE(calendar->minimumSize(), QSize(40, 80));

    edit.showCalendarWidget();
    // The popup opens on the last pick (the construction time, so the hour shown depends on the
    // clock): pick an hour that differs from the one shown.
    QComboBox* hours = calendar->findChild<QComboBox*>("comboBox_Hour");
    const int hour = (hours->currentIndex() + 7) % 24;
    hours->setCurrentIndex(hour);
    QCOMPARE(edit.time().hour(), hour);
    QCOMPARE(edit.text().left(2), QStringLiteral("%1").arg(hour, 2, 10, QLatin1Char('0')));
    QCOMPARE(edit.lastValue().time().hour(), hour);
}

QTEST_MAIN(TestDateTimeEdits)
#include "tst_datetimeedits.moc"
