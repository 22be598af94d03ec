#include "CalendarWidget.h"

#include "DateCommonInfo.h"
#include "DayLabel.h"
#include "VirtualKey.h"
#include "platform/VirtualKeys.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

const QStringList& monthNames() {
    static const QStringList names = {
        QStringLiteral("一月"), QStringLiteral("二月"), QStringLiteral("三月"),   QStringLiteral("四月"),
        QStringLiteral("五月"), QStringLiteral("六月"), QStringLiteral("七月"),   QStringLiteral("八月"),
        QStringLiteral("九月"), QStringLiteral("十月"), QStringLiteral("十一月"), QStringLiteral("十二月")};
    return names;
}

QComboBox* makeChooser(const QString& objectName, QWidget* parent) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(objectName);
    combo->setItemDelegate(new QStyledItemDelegate(combo));
    return combo;
}

void fillTwoDigits(QComboBox* combo, int count) {
    for (int i = 0; i < count; ++i)
        combo->addItem(QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')));
}

QPushButton* makeButton(const QString& text, const QString& objectName, const QString& whatsThis,
                        QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    if (!whatsThis.isEmpty())
        button->setWhatsThis(whatsThis);
    button->setFixedSize(67, 23);
    return button;
}

void setIndexQuietly(QComboBox* combo, int index) {
    const QSignalBlocker blocker(combo);
    combo->setCurrentIndex(index);
}

} // namespace

CalendarWidget::CalendarWidget(const QString& format, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), m_format(format) {
    const QDate today = QDate::currentDate();
    m_year = today.year();
    m_month = today.month();
    m_day = today.day();
    m_latest = QDateTime(QDate(2099, 12, 31), QTime(23, 59, 59));
    m_earliest = QDateTime(QDate(1900, 1, 1), QTime(0, 0, 0));

    buildWidgets();
    applyFormat();
    showMonth();
    setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);

    {
        const QSignalBlocker blocker(m_comboYear);
        for (int year = m_earliest.date().year(); year <= m_latest.date().year(); ++year)
            m_comboYear->addItem(QString::number(year));
    }
    setChoosersQuietly();
}

void CalendarWidget::buildWidgets() {
    setObjectName(QStringLiteral("widgetCalendar"));
    setMinimumSize(350, 300);

    auto* outer = new QGridLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_baseWidget = new QWidget(this);
    m_baseWidget->setObjectName(QStringLiteral("baseWidget"));
    outer->addWidget(m_baseWidget);

    auto* column = new QVBoxLayout(m_baseWidget);
    column->setContentsMargins(0, 10, 0, 0);

    // Title row: year and month, then hour:minute:second.
    m_widgetTitle = new QWidget(m_baseWidget);
    m_widgetTitle->setObjectName(QStringLiteral("widgetTitle"));
    m_widgetTitle->setMinimumHeight(32);
    auto* title = new QHBoxLayout(m_widgetTitle);
    title->setContentsMargins(14, 0, 14, 0);
    title->setSpacing(0);
    m_comboYear = makeChooser(QStringLiteral("comboBox_Year"), m_widgetTitle);
    m_comboMonth = makeChooser(QStringLiteral("comboBox_Month"), m_widgetTitle);
    m_comboMonth->addItems(monthNames());
    m_comboHour = makeChooser(QStringLiteral("comboBox_Hour"), m_widgetTitle);
    fillTwoDigits(m_comboHour, 24);
    m_labelHourSplit = new QLabel(QStringLiteral(":"), m_widgetTitle);
    m_labelHourSplit->setObjectName(QStringLiteral("label_splite"));
    m_labelHourSplit->setMinimumWidth(4);
    m_comboMinute = makeChooser(QStringLiteral("comboBox_Min"), m_widgetTitle);
    fillTwoDigits(m_comboMinute, 60);
    m_labelSecondSplit = new QLabel(QStringLiteral(":"), m_widgetTitle);
    m_labelSecondSplit->setMinimumWidth(4);
    m_comboSecond = makeChooser(QStringLiteral("comboBox_Sec"), m_widgetTitle);
    fillTwoDigits(m_comboSecond, 60);
    title->addWidget(m_comboYear);
    title->addStretch();
    title->addWidget(m_comboMonth);
    title->addStretch();
    title->addWidget(m_comboHour);
    title->addWidget(m_labelHourSplit);
    title->addWidget(m_comboMinute);
    title->addWidget(m_labelSecondSplit);
    title->addWidget(m_comboSecond);
    title->addStretch();
    column->addWidget(m_widgetTitle);

    // Weekday header, Sunday first; the weekend columns are drawn grey by the style sheet.
    m_widgetWeek = new QWidget(m_baseWidget);
    m_widgetWeek->setObjectName(QStringLiteral("widgetWeek"));
    auto* week = new QHBoxLayout(m_widgetWeek);
    week->setContentsMargins(0, 0, 0, 0);
    week->setSpacing(0);
    const QStringList& weekdays = DateCommonInfo::weekdayNames();
    for (int i = 0; i < weekdays.size(); ++i) {
        auto* label = new QLabel(weekdays.at(i), m_widgetWeek);
        const bool weekend = i == 0 || i == weekdays.size() - 1;
        label->setObjectName(weekend ? QStringLiteral("labelWeekend") : QStringLiteral("labelWeek"));
        label->setMinimumHeight(30);
        label->setAlignment(Qt::AlignCenter);
        week->addWidget(label);
    }
    column->addWidget(m_widgetWeek);

    // Six weeks of day cells.
    m_dayArea = new QWidget(m_baseWidget);
    auto* grid = new QGridLayout(m_dayArea);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    m_cells.reserve(kCellCount);
    for (int i = 0; i < kCellCount; ++i) {
        auto* cell = new DayLabel(m_dayArea);
        cell->setObjectName(QStringLiteral("labelDay"));
        cell->setAlignment(Qt::AlignCenter);
        grid->addWidget(cell, i / 7, i % 7);
        connect(cell, &DayLabel::signalClicked, this, &CalendarWidget::sltDayClicked);
        m_cells.append(cell);
    }
    column->addWidget(m_dayArea, 1);

    // Buttons.
    auto* buttons = new QHBoxLayout();
    buttons->setContentsMargins(25, 0, 25, 13);
    m_btnToday = makeButton(QStringLiteral("返回今天"), QStringLiteral("btnToday"),
                            QStringLiteral("theme_line"), m_baseWidget);
    m_btnNow = makeButton(QStringLiteral("此刻"), QStringLiteral("btnNow"), QStringLiteral("theme_line"),
                          m_baseWidget);
    m_btnOk = makeButton(QStringLiteral("确定"), QStringLiteral("btnOk"), QString(), m_baseWidget);
    buttons->addWidget(m_btnToday);
    buttons->addStretch();
    buttons->addWidget(m_btnNow);
    buttons->addStretch();
    buttons->addWidget(m_btnOk);
    column->addLayout(buttons);

    const auto dateChanged = QOverload<int>::of(&QComboBox::currentIndexChanged);
    connect(m_comboYear, dateChanged, this, &CalendarWidget::sltComboBoxDateChange);
    connect(m_comboMonth, dateChanged, this, &CalendarWidget::sltComboBoxDateChange);
    connect(m_comboHour, dateChanged, this, &CalendarWidget::sltComboBoxTimeChange);
    connect(m_comboMinute, dateChanged, this, &CalendarWidget::sltComboBoxTimeChange);
    connect(m_comboSecond, dateChanged, this, &CalendarWidget::sltComboBoxTimeChange);
    connect(m_btnToday, &QPushButton::clicked, this, &CalendarWidget::slotPushBtnRtn);
    connect(m_btnNow, &QPushButton::clicked, this, &CalendarWidget::slotPushBtnNow);
    connect(m_btnOk, &QPushButton::clicked, this, &CalendarWidget::slotPushBtnOk);
}

void CalendarWidget::setFormat(const QString& format) {
    m_format = format;
    applyFormat();
}

void CalendarWidget::applyFormat() {
    const auto has = [this](QChar letter) { return m_format.contains(letter, Qt::CaseSensitive); };
    const bool year = has(QLatin1Char('y'));
    const bool month = has(QLatin1Char('M'));
    const bool day = has(QLatin1Char('d'));
    const bool hour = has(QLatin1Char('h')) || has(QLatin1Char('H'));
    const bool minute = has(QLatin1Char('m'));
    const bool second = has(QLatin1Char('s'));
    const bool anyDate = year || month || day;
    const bool anyTime = hour || minute || second;

    m_comboYear->setVisible(year);
    m_comboMonth->setVisible(month);
    m_widgetWeek->setVisible(day);
    m_dayArea->setVisible(day);
    m_comboHour->setVisible(hour);
    m_labelHourSplit->setVisible(hour);
    m_comboMinute->setVisible(minute);
    m_comboSecond->setVisible(second);
    m_labelSecondSplit->setVisible(second);
    m_btnToday->setVisible(anyDate);
    m_btnNow->setVisible(!anyDate || anyTime);

    setMinimumHeight(day ? 300 : 80);
    setMinimumWidth(anyDate && (anyTime || day) ? 200 : 40);
}

int CalendarWidget::firstCellOfMonth() const {
    const int first = DateCommonInfo::firstWeekday(m_year, m_month);
    return first == 0 ? 7 : first;
}

void CalendarWidget::showMonth() {
    const int start = firstCellOfMonth();
    const int days = DateCommonInfo::daysOfMonth(m_year, m_month);
    const int prevDays = m_month == 1 ? DateCommonInfo::daysOfMonth(m_year - 1, 12)
                                      : DateCommonInfo::daysOfMonth(m_year, m_month - 1);

    for (int i = 0; i < start; ++i)
        m_cells[i]->setDay(prevDays - start + 1 + i, DayLabel::PrevMonth);
    for (int d = 1; d <= days; ++d) {
        const int index = start + d - 1;
        const int column = index % 7;
        m_cells[index]->setDay(d, column == 0 || column == 6 ? DayLabel::Weekend : DayLabel::Weekday);
    }
    for (int index = start + days, next = 1; index < kCellCount; ++index, ++next)
        m_cells[index]->setDay(next, DayLabel::NextMonth);

    const QDate today = QDate::currentDate();
    if (today.year() == m_year && today.month() == m_month)
        m_cells[start + today.day() - 1]->setDay(today.day(), DayLabel::Today);

    for (DayLabel* cell : qAsConst(m_cells))
        cell->update();
}

void CalendarWidget::selectDay() {
    m_day = qBound(1, m_day, DateCommonInfo::daysOfMonth(m_year, m_month));
    DayLabel* cell = m_cells[firstCellOfMonth() + m_day - 1];
    if (m_selectedCell && m_selectedCell != cell)
        m_selectedCell->setSelected(false);
    m_selectedCell = cell;
    cell->setSelected(true);
}

DayLabel* CalendarWidget::cell(int index) const {
    return index >= 0 && index < m_cells.size() ? m_cells[index] : nullptr;
}

void CalendarWidget::setChoosersQuietly() {
    // A year outside the list leaves no item chosen.
    setIndexQuietly(m_comboYear, m_comboYear->findText(QString::number(m_year), Qt::MatchFixedString));
    setIndexQuietly(m_comboMonth, m_month - 1);
    setIndexQuietly(m_comboHour, m_hour);
    setIndexQuietly(m_comboMinute, m_minute);
    setIndexQuietly(m_comboSecond, m_second);
}

void CalendarWidget::setDateTime(const QDateTime& dateTime) {
    if (!dateTime.isValid())
        return;
    const QDateTime value = qBound(m_earliest, dateTime, m_latest);
    const QDate date = value.date();
    const QTime time = value.time();
    m_year = date.year();
    m_month = date.month();
    m_day = date.day();
    m_hour = time.hour();
    m_minute = time.minute();
    m_second = time.second();
    setChoosersQuietly();
    showMonth();
    selectDay();
}

void CalendarWidget::setDay(int day) {
    m_day = day;
    selectDay();
}

QDateTime CalendarWidget::chosenDateTime() const {
    return QDateTime(QDate(m_year, m_month, m_day), QTime(m_hour, m_minute, m_second, 0), Qt::LocalTime);
}

void CalendarWidget::emitChosen() {
    emit dayClicked(chosenDateTime());
}

bool CalendarWidget::stepMonth(int delta) {
    int year = m_year;
    int month = m_month + delta;
    if (month < 1) {
        month = 12;
        --year;
    } else if (month > 12) {
        month = 1;
        ++year;
    }
    // The grey cells around January 1900 and December 2099 lead nowhere.
    if (year < m_earliest.date().year() || year > m_latest.date().year())
        return false;
    m_year = year;
    m_month = month;
    m_day = qMin(m_day, DateCommonInfo::daysOfMonth(m_year, m_month));
    setChoosersQuietly();
    showMonth();
    return true;
}

void CalendarWidget::sltDayClicked(int type, int day) {
    switch (type) {
    case DayLabel::PrevMonth:
    case DayLabel::NextMonth:
        // A grey day picks that day of its own month.
        if (!stepMonth(type == DayLabel::PrevMonth ? -1 : 1))
            return;
        m_day = day;
        selectDay();
        emitChosen();
        return;
    case DayLabel::Weekday:
    case DayLabel::Weekend:
    case DayLabel::Today:
        m_day = day;
        selectDay();
        emitChosen();
        return;
    default:
        selectDay();
        return;
    }
}

void CalendarWidget::sltShowPrevMonth() {
    if (!stepMonth(-1))
        return;
    selectDay();
    emitChosen();
}

void CalendarWidget::sltShowNextMonth() {
    if (!stepMonth(1))
        return;
    selectDay();
    emitChosen();
}

void CalendarWidget::sltComboBoxDateChange(int) {
    if (!m_comboYear->isVisibleTo(this) && !m_comboMonth->isVisibleTo(this))
        return;
    bool ok = false;
    const int year = m_comboYear->currentText().toInt(&ok);
    if (ok && year >= m_earliest.date().year() && year <= m_latest.date().year())
        m_year = year;
    const int monthIndex = m_comboMonth->currentIndex();
    if (monthIndex >= 0 && monthIndex < 12)
        m_month = monthIndex + 1;
    showMonth();
    selectDay();
    emitChosen();
}

void CalendarWidget::sltComboBoxTimeChange(int) {
    if (!m_comboHour->isVisibleTo(this) && !m_comboMinute->isVisibleTo(this) &&
        !m_comboSecond->isVisibleTo(this))
        return;
    m_hour = qBound(0, m_comboHour->currentIndex(), 23);
    m_minute = qBound(0, m_comboMinute->currentIndex(), 59);
    m_second = qBound(0, m_comboSecond->currentIndex(), 59);
    emitChosen();
}

void CalendarWidget::slotPushBtnRtn() {
    setDateTime(QDateTime(QDate::currentDate(), QTime(m_hour, m_minute, m_second)));
    emitChosen();
}

void CalendarWidget::slotPushBtnNow() {
    setDateTime(QDateTime::currentDateTime());
    emitChosen();
    close();
}

void CalendarWidget::slotPushBtnOk() {
    close();
}

void CalendarWidget::keyPressEvent(QKeyEvent* event) {
    switch (VirtualKey::fromKeyEvent(event)) {
    case platform::vk::Escape:
        event->accept();
        close();
        return;
    case platform::vk::Return:
        event->accept();
        slotPushBtnOk();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}
