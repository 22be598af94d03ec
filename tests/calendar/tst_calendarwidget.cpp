#include "TempProgramDir.h"
#include "ui/calendar/CalendarWidget.h"
#include "ui/calendar/DateCommonInfo.h"
#include "ui/calendar/DayLabel.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {

const QString kFullFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

QComboBox* chooser(CalendarWidget& calendar, const char* name) {
    return calendar.findChild<QComboBox*>(QLatin1String(name));
}

QPushButton* button(CalendarWidget& calendar, const QString& text) {
    const auto buttons = calendar.findChildren<QPushButton*>();
    for (QPushButton* b : buttons)
        if (b->text() == text)
            return b;
    return nullptr;
}

// The index of the cell that shows the given day with the given type, or -1.
int cellIndexOf(const CalendarWidget& calendar, int day, QList<int> types) {
    for (int i = 0; i < CalendarWidget::kCellCount; ++i) {
        DayLabel* cell = calendar.cell(i);
        if (cell->day() == day && types.contains(cell->type()))
            return i;
    }
    return -1;
}

QDateTime lastReport(const QSignalSpy& spy) {
    return spy.isEmpty() ? QDateTime() : spy.last().at(0).toDateTime();
}

} // namespace

class TestCalendarWidget : public QObject {
    Q_OBJECT
private slots:
    void calendarArithmetic();
    void firstWeekdayAgreesWithQDate();
    void monthGrid_data();
    void monthGrid();
    void todayIsMarked();
    void constructionReportsNothingAndShowsToday();
    void setDateTimeSelectsWithoutReporting();
    void setDateTimeOutsideRangeIsClamped();
    void clickingAWeekdayPicksIt();
    void clickingAGreyDayPicksThatDayInItsMonth_data();
    void clickingAGreyDayPicksThatDayInItsMonth();
    void steppingMonthsAcrossYearsLimitsTheDay();
    void steppingStopsAtTheRangeLimits();
    void monthChooserLimitsTheDay();
    void timeChoosersReportTheTime();
    void formatDecidesTheParts_data();
    void formatDecidesTheParts();
    void choosersOfHiddenPartsReportNothing();
    void backToTodayKeepsTimeAndStaysOpen();
    void nowReportsAndCloses();
    void keysCloseThePopup_data();
    void keysCloseThePopup();
    void greyDaysNeverShowHover();

private:
    TempProgramDir m_dir;
};

void TestCalendarWidget::calendarArithmetic() {
    QCOMPARE(DateCommonInfo::daysOfMonth(1900, 2), 28);
    QCOMPARE(DateCommonInfo::daysOfMonth(2000, 2), 29);
    QCOMPARE(DateCommonInfo::daysOfMonth(2024, 2), 29);
    QCOMPARE(DateCommonInfo::daysOfMonth(2023, 2), 28);
    QCOMPARE(DateCommonInfo::daysOfMonth(2099, 12), 31);
    QCOMPARE(DateCommonInfo::daysOfMonth(2024, 4), 30);
    QCOMPARE(DateCommonInfo::daysOfMonth(2024, 13), 30);
    QCOMPARE(DateCommonInfo::daysOfMonth(2024, 0), 30);
    QCOMPARE(DateCommonInfo::daysBeforeMonth(2024, 1), 0);
    QCOMPARE(DateCommonInfo::daysBeforeMonth(2024, 2), 31);
    QCOMPARE(DateCommonInfo::daysBeforeMonth(2023, 3), 59);
    QCOMPARE(DateCommonInfo::daysBeforeMonth(2024, 3), 60);
    QCOMPARE(DateCommonInfo::daysBeforeMonth(1900, 12), 334);
    QCOMPARE(DateCommonInfo::daysBeforeMonth(2024, 13), 0);
    QCOMPARE(DateCommonInfo::daysBeforeMonth(2024, -5), 0);
    QCOMPARE(DateCommonInfo::weekdayNames(),
             QStringList({QStringLiteral("周日"), QStringLiteral("周一"), QStringLiteral("周二"),
                          QStringLiteral("周三"), QStringLiteral("周四"), QStringLiteral("周五"),
                          QStringLiteral("周六")}));
}

void TestCalendarWidget::firstWeekdayAgreesWithQDate() {
    for (int year = 1900; year <= 2099; ++year) {
        for (int month = 1; month <= 12; ++month) {
            const int expected = QDate(year, month, 1).dayOfWeek() % 7; // Qt: Monday 1 .. Sunday 7
            if (DateCommonInfo::firstWeekday(year, month) != expected)
                QFAIL(qPrintable(QStringLiteral("%1-%2").arg(year).arg(month)));
        }
    }
}

void TestCalendarWidget::monthGrid_data() {
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("firstOfMonthCell");
    QTest::addColumn<int>("cell0Day");
    QTest::addColumn<int>("cell41Day");

    QTest::newRow("2026-02 starts on Sunday, 28 days") << 2026 << 2 << 7 << 25 << 7;
    QTest::newRow("2024-01 starts on Monday") << 2024 << 1 << 1 << 31 << 10;
    QTest::newRow("2024-02 leap") << 2024 << 2 << 4 << 28 << 9;
    QTest::newRow("2023-02 common") << 2023 << 2 << 3 << 29 << 11;
    QTest::newRow("2000-02 leap century") << 2000 << 2 << 2 << 30 << 11;
    QTest::newRow("2020-03 Sunday after leap Feb") << 2020 << 3 << 7 << 23 << 4;
    QTest::newRow("1900-01 first month") << 1900 << 1 << 1 << 31 << 10;
    QTest::newRow("1900-02 not leap") << 1900 << 2 << 4 << 28 << 10;
    QTest::newRow("2099-12 last month") << 2099 << 12 << 2 << 29 << 9;
}

void TestCalendarWidget::monthGrid() {
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, firstOfMonthCell);
    QFETCH(int, cell0Day);
    QFETCH(int, cell41Day);

    CalendarWidget calendar(kFullFormat);
    calendar.setDateTime(QDateTime(QDate(year, month, 1), QTime(8, 0)));

    QCOMPARE(calendar.cell(0)->day(), cell0Day);
    QCOMPARE(calendar.cell(41)->day(), cell41Day);
    QCOMPARE(calendar.cell(firstOfMonthCell)->day(), 1);

    // Every cell against QDate: the grid starts firstOfMonthCell days before the first.
    const QDate first(year, month, 1);
    const QDate today = QDate::currentDate();
    for (int i = 0; i < CalendarWidget::kCellCount; ++i) {
        const QDate date = first.addDays(i - firstOfMonthCell);
        DayLabel* cell = calendar.cell(i);
        int type = DayLabel::Weekday;
        if (date < first)
            type = DayLabel::PrevMonth;
        else if (date.month() != month)
            type = DayLabel::NextMonth;
        else if (date == today)
            type = DayLabel::Today;
        else if (i % 7 == 0 || i % 7 == 6)
            type = DayLabel::Weekend;
        QCOMPARE(cell->day(), date.day());
        QCOMPARE(cell->text(), QString::number(date.day()));
        QCOMPARE(cell->type(), type);
    }
    QCOMPARE(calendar.cell(-1), nullptr);
    QCOMPARE(calendar.cell(42), nullptr);
}

void TestCalendarWidget::todayIsMarked() {
    CalendarWidget calendar(kFullFormat);
    const QDate today = QDate::currentDate();
    calendar.setDateTime(QDateTime(today.addMonths(-1), QTime(0, 0)));
    calendar.setDateTime(QDateTime(today, QTime(12, 0)));
    const int index = cellIndexOf(calendar, today.day(), {DayLabel::Today});
    QVERIFY(index >= 0);
    QCOMPARE(calendar.selectedCell(), calendar.cell(index));
    QCOMPARE(cellIndexOf(calendar, today.day(), {DayLabel::Weekday, DayLabel::Weekend}), -1);
}

void TestCalendarWidget::constructionReportsNothingAndShowsToday() {
    CalendarWidget calendar(kFullFormat);
    const QDate today = QDate::currentDate();
    QCOMPARE(calendar.year(), today.year());
    QCOMPARE(calendar.month(), today.month());
    QCOMPARE(calendar.day(), today.day());
    QComboBox* years = chooser(calendar, "comboBox_Year");
    QCOMPARE(years->count(), 200);
    QCOMPARE(years->itemText(0), QStringLiteral("1900"));
    QCOMPARE(years->itemText(199), QStringLiteral("2099"));
    QCOMPARE(years->currentText(), QString::number(today.year()));
    QCOMPARE(chooser(calendar, "comboBox_Month")->itemText(11), QStringLiteral("十二月"));
    QCOMPARE(chooser(calendar, "comboBox_Min")->itemText(5), QStringLiteral("05"));
    QCOMPARE(calendar.objectName(), QStringLiteral("widgetCalendar"));
}

void TestCalendarWidget::setDateTimeSelectsWithoutReporting() {
    CalendarWidget calendar(kFullFormat);
    QSignalSpy spy(&calendar, &CalendarWidget::dayClicked);
    calendar.setDateTime(QDateTime(QDate(2024, 3, 31), QTime(10, 20, 30, 456)));

    QCOMPARE(spy.count(), 0);
    QCOMPARE(chooser(calendar, "comboBox_Year")->currentText(), QStringLiteral("2024"));
    QCOMPARE(chooser(calendar, "comboBox_Month")->currentIndex(), 2);
    QCOMPARE(chooser(calendar, "comboBox_Hour")->currentIndex(), 10);
    QCOMPARE(chooser(calendar, "comboBox_Min")->currentIndex(), 20);
    QCOMPARE(chooser(calendar, "comboBox_Sec")->currentIndex(), 30);
    // March 2024 starts on a Friday: day 31 sits in cell 5 + 30.
    QCOMPARE(calendar.selectedCell(), calendar.cell(35));
    QVERIFY(calendar.cell(35)->isSelected());
    QCOMPARE(calendar.chosenDateTime(), QDateTime(QDate(2024, 3, 31), QTime(10, 20, 30)));

    // Selecting another day drops the old selection.
    calendar.setDateTime(QDateTime(QDate(2024, 3, 1), QTime(10, 20, 30)));
    QVERIFY(!calendar.cell(35)->isSelected());
    QCOMPARE(calendar.selectedCell(), calendar.cell(5));
    calendar.setDay(99);
    QCOMPARE(calendar.day(), 31);
    QCOMPARE(calendar.selectedCell(), calendar.cell(35));

    calendar.setDateTime(QDateTime());
    QCOMPARE(calendar.chosenDateTime(), QDateTime(QDate(2024, 3, 31), QTime(10, 20, 30)));
    QCOMPARE(spy.count(), 0);
}

void TestCalendarWidget::setDateTimeOutsideRangeIsClamped() {
    CalendarWidget calendar(kFullFormat);
    QSignalSpy spy(&calendar, &CalendarWidget::dayClicked);

    calendar.setDateTime(QDateTime(QDate(1850, 6, 15), QTime(9, 0)));
    QCOMPARE(calendar.chosenDateTime(), QDateTime(QDate(1900, 1, 1), QTime(0, 0)));
    QCOMPARE(chooser(calendar, "comboBox_Year")->currentText(), QStringLiteral("1900"));

    // Choosing a month afterwards keeps a real year.
    chooser(calendar, "comboBox_Month")->setCurrentIndex(4);
    QCOMPARE(lastReport(spy), QDateTime(QDate(1900, 5, 1), QTime(0, 0)));

    calendar.setDateTime(QDateTime(QDate(3000, 1, 1), QTime(1, 0)));
    QCOMPARE(calendar.chosenDateTime(), QDateTime(QDate(2099, 12, 31), QTime(23, 59, 59)));
    QCOMPARE(chooser(calendar, "comboBox_Year")->currentText(), QStringLiteral("2099"));
}

void TestCalendarWidget::clickingAWeekdayPicksIt() {
    CalendarWidget calendar(kFullFormat);
    calendar.setDateTime(QDateTime(QDate(2024, 5, 20), QTime(14, 30, 0)));
    QSignalSpy spy(&calendar, &CalendarWidget::dayClicked);

    const int index = cellIndexOf(calendar, 22, {DayLabel::Weekday, DayLabel::Weekend, DayLabel::Today});
    QTest::mouseClick(calendar.cell(index), Qt::LeftButton);

    QCOMPARE(spy.count(), 1);
    QCOMPARE(lastReport(spy), QDateTime(QDate(2024, 5, 22), QTime(14, 30, 0)));
    QCOMPARE(lastReport(spy).time().msec(), 0);
    QCOMPARE(calendar.selectedCell(), calendar.cell(index));
}

void TestCalendarWidget::clickingAGreyDayPicksThatDayInItsMonth_data() {
    QTest::addColumn<QDate>("shown");
    QTest::addColumn<int>("cellIndex");
    QTest::addColumn<QDate>("picked");

    // January 2024: cell 0 is December 31 2023; February 1 is cell 32.
    QTest::newRow("next month from Jan 31") << QDate(2024, 1, 31) << 34 << QDate(2024, 2, 3);
    QTest::newRow("previous month across the year") << QDate(2024, 1, 31) << 0 << QDate(2023, 12, 31);
    // December 2023 starts on a Friday: January 1 2024 is cell 36.
    QTest::newRow("next month across the year") << QDate(2023, 12, 5) << 41 << QDate(2024, 1, 6);
    // March 2024 starts on a Friday: cells 0 to 4 are February 25 to 29.
    QTest::newRow("previous month leap day") << QDate(2024, 3, 31) << 4 << QDate(2024, 2, 29);
}

void TestCalendarWidget::clickingAGreyDayPicksThatDayInItsMonth() {
    QFETCH(QDate, shown);
    QFETCH(int, cellIndex);
    QFETCH(QDate, picked);

    CalendarWidget calendar(kFullFormat);
    calendar.setDateTime(QDateTime(shown, QTime(7, 8, 9)));
    QSignalSpy spy(&calendar, &CalendarWidget::dayClicked);

    DayLabel* grey = calendar.cell(cellIndex);
    QVERIFY(grey->type() == DayLabel::PrevMonth || grey->type() == DayLabel::NextMonth);
    QCOMPARE(grey->day(), picked.day());
    QTest::mouseClick(grey, Qt::LeftButton);

    QCOMPARE(spy.count(), 1);
    QCOMPARE(lastReport(spy), QDateTime(picked, QTime(7, 8, 9)));
    QCOMPARE(calendar.year(), picked.year());
    QCOMPARE(calendar.month(), picked.month());
    QCOMPARE(chooser(calendar, "comboBox_Year")->currentText(), QString::number(picked.year()));
    QCOMPARE(chooser(calendar, "comboBox_Month")->currentIndex(), picked.month() - 1);
    // The grid now shows the picked month, with the picked day selected and nothing else.
    DayLabel* selected = calendar.selectedCell();
    QVERIFY(selected);
    QCOMPARE(selected->day(), picked.day());
    QVERIFY(selected->type() != DayLabel::PrevMonth && selected->type() != DayLabel::NextMonth);
    int selectedCount = 0;
    for (int i = 0; i < CalendarWidget::kCellCount; ++i)
        selectedCount += calendar.cell(i)->isSelected() ? 1 : 0;
    QCOMPARE(selectedCount, 1);
}

void TestCalendarWidget::steppingMonthsAcrossYearsLimitsTheDay() {
    CalendarWidget calendar(kFullFormat);
    QSignalSpy spy(&calendar, &CalendarWidget::dayClicked);

    calendar.setDateTime(QDateTime(QDate(2024, 12, 31), QTime(1, 2, 3)));
    calendar.sltShowNextMonth();
    QCOMPARE(lastReport(spy), QDateTime(QDate(2025, 1, 31), QTime(1, 2, 3)));
    calendar.sltShowNextMonth();
    QCOMPARE(lastReport(spy), QDateTime(QDate(2025, 2, 28), QTime(1, 2, 3)));
    QCOMPARE(calendar.selectedCell()->day(), 28);

    calendar.setDateTime(QDateTime(QDate(2024, 3, 31), QTime(1, 2, 3)));
    calendar.sltShowPrevMonth();
    QCOMPARE(lastReport(spy), QDateTime(QDate(2024, 2, 29), QTime(1, 2, 3)));
    calendar.setDateTime(QDateTime(QDate(2024, 1, 15), QTime(1, 2, 3)));
    calendar.sltShowPrevMonth();
    QCOMPARE(lastReport(spy), QDateTime(QDate(2023, 12, 15), QTime(1, 2, 3)));
    QCOMPARE(chooser(calendar, "comboBox_Year")->currentText(), QStringLiteral("2023"));
    QCOMPARE(chooser(calendar, "comboBox_Month")->currentIndex(), 11);
    QCOMPARE(calendar.selectedCell()->day(), 15);
    QCOMPARE(spy.count(), 4);
}

void TestCalendarWidget::steppingStopsAtTheRangeLimits() {
    CalendarWidget calendar(kFullFormat);
    QSignalSpy spy(&calendar, &CalendarWidget::dayClicked);

    calendar.setDateTime(QDateTime(QDate(1900, 1, 10), QTime(5, 0)));
    QCOMPARE(calendar.cell(0)->type(), int(DayLabel::PrevMonth)); // December 31 1899
    QTest::mouseClick(calendar.cell(0), Qt::LeftButton);
    calendar.sltShowPrevMonth();
    QCOMPARE(spy.count(), 0);
    QCOMPARE(calendar.chosenDateTime(), QDateTime(QDate(1900, 1, 10), QTime(5, 0)));
    QCOMPARE(chooser(calendar, "comboBox_Year")->currentText(), QStringLiteral("1900"));
    QCOMPARE(calendar.selectedCell()->day(), 10);

    calendar.setDateTime(QDateTime(QDate(2099, 12, 20), QTime(5, 0)));
    QCOMPARE(calendar.cell(41)->type(), int(DayLabel::NextMonth)); // January 2100
    QTest::mouseClick(calendar.cell(41), Qt::LeftButton);
    calendar.sltShowNextMonth();
    QCOMPARE(spy.count(), 0);
    QCOMPARE(calendar.chosenDateTime(), QDateTime(QDate(2099, 12, 20), QTime(5, 0)));
    QCOMPARE(chooser(calendar, "comboBox_Year")->currentText(), QStringLiteral("2099"));

    // The limits' own months still step inwards.
    calendar.sltShowPrevMonth();
    QCOMPARE(lastReport(spy), QDateTime(QDate(2099, 11, 20), QTime(5, 0)));
}

void TestCalendarWidget::monthChooserLimitsTheDay() {
    CalendarWidget calendar(kFullFormat);
    calendar.setDateTime(QDateTime(QDate(2024, 3, 31), QTime(9, 0)));
    QSignalSpy spy(&calendar, &CalendarWidget::dayClicked);

    chooser(calendar, "comboBox_Month")->setCurrentIndex(3); // April
    QCOMPARE(spy.count(), 1);
    QCOMPARE(lastReport(spy), QDateTime(QDate(2024, 4, 30), QTime(9, 0)));
    QCOMPARE(calendar.selectedCell()->day(), 30);

    QComboBox* years = chooser(calendar, "comboBox_Year");
    chooser(calendar, "comboBox_Month")->setCurrentIndex(1); // February 2024, 29 days
    years->setCurrentIndex(years->findText(QStringLiteral("2023")));
    QCOMPARE(lastReport(spy), QDateTime(QDate(2023, 2, 28), QTime(9, 0)));
    QCOMPARE(calendar.cell(3)->day(), 1); // February 2023 starts on a Wednesday
}

void TestCalendarWidget::timeChoosersReportTheTime() {
    CalendarWidget calendar(kFullFormat);
    calendar.setDateTime(QDateTime(QDate(2024, 6, 1), QTime(0, 0, 0)));
    QSignalSpy spy(&calendar, &CalendarWidget::dayClicked);

    chooser(calendar, "comboBox_Hour")->setCurrentIndex(23);
    chooser(calendar, "comboBox_Min")->setCurrentIndex(59);
    chooser(calendar, "comboBox_Sec")->setCurrentIndex(7);
    QCOMPARE(spy.count(), 3);
    QCOMPARE(lastReport(spy), QDateTime(QDate(2024, 6, 1), QTime(23, 59, 7)));
}

void TestCalendarWidget::formatDecidesTheParts_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("visible"); // Y M W D h m s (today) (now) as letters
    QTest::addColumn<QSize>("minimumSize");

    QTest::newRow("full") << kFullFormat << "YMWDhmsTN" << QSize(200, 300);
    QTest::newRow("date only") << "yyyy-MM-dd"
                               << "YMWDT" << QSize(200, 300);
    QTest::newRow("hours and minutes") << "hh:mm"
                                       << "hmN" << QSize(40, 80);
    QTest::newRow("24h hours, no seconds") << "yyyy-MM-dd HH:mm"
                                           << "YMWDhmTN" << QSize(200, 300);
    QTest::newRow("year and month") << "yyyy-MM"
                                    << "YMT" << QSize(40, 80);
}

void TestCalendarWidget::formatDecidesTheParts() {
    QFETCH(QString, format);
    QFETCH(QString, visible);
    QFETCH(QSize, minimumSize);

    CalendarWidget calendar(kFullFormat);
    calendar.setFormat(format);
    QCOMPARE(calendar.format(), format);

    QLabel* secondColon = nullptr;
    for (QLabel* label : calendar.findChildren<QLabel*>())
        if (label->text() == QLatin1String(":") && label->objectName().isEmpty())
            secondColon = label;
    QVERIFY(secondColon);
    const auto shown = [&calendar](QWidget* w) { return w->isVisibleTo(&calendar); };

    QCOMPARE(shown(chooser(calendar, "comboBox_Year")), visible.contains('Y'));
    QCOMPARE(shown(chooser(calendar, "comboBox_Month")), visible.contains('M'));
    QCOMPARE(shown(calendar.findChild<QWidget*>("widgetWeek")), visible.contains('W'));
    QCOMPARE(shown(calendar.cell(0)->parentWidget()), visible.contains('D'));
    QCOMPARE(shown(chooser(calendar, "comboBox_Hour")), visible.contains('h'));
    QCOMPARE(shown(calendar.findChild<QLabel*>("label_splite")), visible.contains('h'));
    QCOMPARE(shown(chooser(calendar, "comboBox_Min")), visible.contains('m'));
    QCOMPARE(shown(chooser(calendar, "comboBox_Sec")), visible.contains('s'));
    QCOMPARE(shown(secondColon), visible.contains('s'));
    QCOMPARE(shown(button(calendar, QStringLiteral("返回今天"))), visible.contains('T'));
    QCOMPARE(shown(button(calendar, QStringLiteral("此刻"))), visible.contains('N'));
    QVERIFY(shown(button(calendar, QStringLiteral("确定"))));
    QCOMPARE(calendar.minimumSize(), minimumSize);

    // Back to the full format: every part shows again.
    calendar.setFormat(kFullFormat);
    QVERIFY(shown(chooser(calendar, "comboBox_Sec")));
    QVERIFY(shown(calendar.findChild<QWidget*>("widgetWeek")));
    QCOMPARE(calendar.minimumSize(), QSize(200, 300));
}

void TestCalendarWidget::choosersOfHiddenPartsReportNothing() {
    CalendarWidget calendar(QStringLiteral("hh:mm"));
    calendar.setDateTime(QDateTime(QDate(2024, 6, 1), QTime(8, 0)));
    QSignalSpy spy(&calendar, &CalendarWidget::dayClicked);
    chooser(calendar, "comboBox_Month")->setCurrentIndex(8);
    QCOMPARE(spy.count(), 0);
    QCOMPARE(calendar.month(), 6);

    calendar.setFormat(QStringLiteral("yyyy-MM-dd"));
    chooser(calendar, "comboBox_Hour")->setCurrentIndex(3);
    QCOMPARE(spy.count(), 0);
    QCOMPARE(calendar.hour(), 8);
}

void TestCalendarWidget::backToTodayKeepsTimeAndStaysOpen() {
    CalendarWidget calendar(kFullFormat, nullptr, Qt::Popup | Qt::FramelessWindowHint);
    calendar.setDateTime(QDateTime(QDate(2021, 7, 3), QTime(14, 5, 9)));
    calendar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&calendar));
    QSignalSpy spy(&calendar, &CalendarWidget::dayClicked);

    QTest::mouseClick(button(calendar, QStringLiteral("返回今天")), Qt::LeftButton);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(lastReport(spy), QDateTime(QDate::currentDate(), QTime(14, 5, 9)));
    QVERIFY(calendar.isVisible());
    QCOMPARE(calendar.selectedCell()->day(), QDate::currentDate().day());

    QTest::mouseClick(button(calendar, QStringLiteral("确定")), Qt::LeftButton);
    QVERIFY(!calendar.isVisible());
    QCOMPARE(spy.count(), 1);
}

void TestCalendarWidget::nowReportsAndCloses() {
    CalendarWidget calendar(kFullFormat, nullptr, Qt::Popup | Qt::FramelessWindowHint);
    calendar.setDateTime(QDateTime(QDate(2021, 7, 3), QTime(14, 5, 9)));
    calendar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&calendar));
    QSignalSpy spy(&calendar, &CalendarWidget::dayClicked);

    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    QTest::mouseClick(button(calendar, QStringLiteral("此刻")), Qt::LeftButton);
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);
    QCOMPARE(spy.count(), 1);
    QVERIFY(lastReport(spy) >= before && lastReport(spy) <= after);
    QVERIFY(!calendar.isVisible());
}

void TestCalendarWidget::keysCloseThePopup_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("Esc") << int(Qt::Key_Escape);
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
}

void TestCalendarWidget::keysCloseThePopup() {
    QFETCH(int, key);
    CalendarWidget calendar(kFullFormat, nullptr, Qt::Popup | Qt::FramelessWindowHint);
    calendar.setDateTime(QDateTime(QDate(2021, 7, 3), QTime(14, 5, 9)));
    calendar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&calendar));
    QSignalSpy spy(&calendar, &CalendarWidget::dayClicked);

    QTest::keyClick(&calendar, Qt::Key_A);
    QVERIFY(calendar.isVisible());
    QTest::keyClick(&calendar, Qt::Key(key));
    QVERIFY(!calendar.isVisible());
    QCOMPARE(spy.count(), 0);
}

void TestCalendarWidget::greyDaysNeverShowHover() {
    CalendarWidget calendar(kFullFormat);
    calendar.setDateTime(QDateTime(QDate(2024, 1, 15), QTime(9, 0)));
    QEvent enter(QEvent::Enter);
    QEvent leave(QEvent::Leave);

    QCoreApplication::sendEvent(calendar.cell(0), &enter); // December 31, grey
    QVERIFY(!calendar.cell(0)->isHovered());

    QCoreApplication::sendEvent(calendar.cell(40), &enter); // February 9, grey
    QVERIFY(!calendar.cell(40)->isHovered());
    QCoreApplication::sendEvent(calendar.cell(10), &enter); // January 10
    QVERIFY(calendar.cell(10)->isHovered());
    QCoreApplication::sendEvent(calendar.cell(10), &leave);
    QVERIFY(!calendar.cell(10)->isHovered());

    // A hovered cell that turns grey when the month changes loses its hover.
    QCoreApplication::sendEvent(calendar.cell(2), &enter); // January 2
    QVERIFY(calendar.cell(2)->isHovered());
    calendar.setDateTime(QDateTime(QDate(2024, 2, 15), QTime(9, 0))); // cell 2 is January 30
    QCOMPARE(calendar.cell(2)->type(), int(DayLabel::PrevMonth));
    QVERIFY(!calendar.cell(2)->isHovered());
}

QTEST_MAIN(TestCalendarWidget)
#include "tst_calendarwidget.moc"
