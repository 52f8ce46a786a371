/*
 * Checks the calendar popup and its month and year navigator by driving their real child widgets
 * and reading the dates back. One fixture holds the whole widget, so its tests can compare the Qt
 * calendar's page with what the navigator shows. The other builds a bare navigator under a
 * replaced clock, which makes the starting date known. Page changes are observed by spying on
 * setCurrentPage, a signal in spite of its name. A last test shows the widget and measures whether
 * columns, rows and weekday names line up.
 */
#include "editors_fixture.h"

#include "TBXCalendarWidget.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QHeaderView>
#include <QTableView>
#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QToolButton>
#include <memory>

namespace {

class CalendarTest : public EditorTest
{
protected:
    TBXCalendarWidget widget{nullptr};
    TBXCalendarNavigator *navigator() { return widget.findChild<TBXCalendarNavigator *>(); }
    QCalendarWidget *calendar() { return widget.findChild<QCalendarWidget *>(); }
    QComboBox *months() { return navigator()->findChild<QComboBox *>(); }
    QSpinBox *years() { return navigator()->findChild<QSpinBox *>(); }
    QToolButton *yearButton() { return navigator()->findChild<QToolButton *>(); }
    QPushButton *navButton(const char *property)
    {
        for (QPushButton *button : navigator()->findChildren<QPushButton *>())
            if (button->property(property).toBool())
                return button;
        return nullptr;
    }
};

TEST_F(CalendarTest, WeekdayRowStartsOnSunday)
{
    QStringList names;
    for (QPushButton *button : widget.findChildren<QPushButton *>())
        if (button->property("TBXHeadBtn").toBool())
            names << button->text();
    EXPECT_EQ(names, (QStringList{"日", "一", "二", "三", "四", "五", "六"}));
    EXPECT_EQ(calendar()->firstDayOfWeek(), Qt::Sunday);
    EXPECT_EQ(widget.size(), QSize(251, 266));
}

TEST_F(CalendarTest, SelectedDateMovesPageAndSelects)
{
    // This is a setter: one call must move the Qt calendar and the navigator together. The month
    // box counts from 0, so March shows as index 2.
    widget.selectedDate(QDate(2019, 3, 14));
    EXPECT_EQ(calendar()->yearShown(), 2019);
    EXPECT_EQ(calendar()->monthShown(), 3);
    EXPECT_EQ(calendar()->selectedDate(), QDate(2019, 3, 14));
    EXPECT_EQ(widget.currentDateTime().date().year(), 2019);
    EXPECT_EQ(widget.currentDateTime().date().month(), 3);
    EXPECT_EQ(months()->currentIndex(), 2);
    EXPECT_EQ(yearButton()->text(), "2019");

    // An invalid date must be ignored: the selection and the page stay on 14 March 2019.
    widget.selectedDate(QDate());
    EXPECT_EQ(calendar()->selectedDate(), QDate(2019, 3, 14));
    EXPECT_EQ(widget.currentDateTime().date().month(), 3);
}

// fixedClock takes no arguments and captures nothing, so the day reaches it through this variable.
QDate clockDate;
QDateTime fixedClock() { return QDateTime(clockDate, QTime(10, 30)); }

// A navigator built "on" the given day, so that the kept day is known.
class NavigatorTest : public EditorTest
{
protected:
    void TearDown() override
    {
        // The clock is set through a free function rather than on one navigator, so fixedClock
        // would otherwise stay installed for later tests.
        tbx::setNavigatorClock(nullptr);
        EditorTest::TearDown();
    }
    TBXCalendarNavigator *make(const QDate &day)
    {
        // The day and the clock must be in place before the constructor runs, which takes its
        // starting date from them. reset also destroys the navigator of an earlier call, so
        // pointers to that one must not be used any more.
        clockDate = day;
        tbx::setNavigatorClock(fixedClock);
        nav.reset(new TBXCalendarNavigator(nullptr));
        return nav.get();
    }
    // An unset dynamic property reads as false, so unmarked buttons are skipped; null comes back
    // if no button carries the mark.
    QPushButton *button(const char *property)
    {
        for (QPushButton *b : nav->findChildren<QPushButton *>())
            if (b->property(property).toBool())
                return b;
        return nullptr;
    }
    std::unique_ptr<TBXCalendarNavigator> nav;
};

// Month steps cross year ends; a kept day that the target month lacks is
// brought to that month's last day, and the page announced is the new month.
TEST_F(NavigatorTest, MonthButtonsCrossYearsAndClampDay)
{
    struct Case { QDate start; const char *button; QDate expected; };
    // 31 March 2021 stepped back lands on 28 February, while 31 January 2020 stepped forward lands
    // on 29 February because 2020 is a leap year.
    const Case cases[] = {
        {QDate(2020, 1, 15), "TBXPrevMonth", QDate(2019, 12, 15)},
        {QDate(2020, 12, 15), "TBXNextMonth", QDate(2021, 1, 15)},
        {QDate(2021, 3, 31), "TBXPrevMonth", QDate(2021, 2, 28)},
        {QDate(2020, 1, 31), "TBXNextMonth", QDate(2020, 2, 29)},
        {QDate(2021, 5, 31), "TBXNextMonth", QDate(2021, 6, 30)},
    };
    for (const Case &c : cases) {
        make(c.start);
        // Created after the navigator, so nothing emitted during construction is counted.
        QSignalSpy pages(nav.get(), &TBXCalendarNavigator::setCurrentPage);
        button(c.button)->click();
        const QString name = c.start.toString(Qt::ISODate);
        EXPECT_EQ(nav->dateTime().date(), c.expected) << qPrintable(name);
        EXPECT_EQ(nav->dateTime().time(), QTime(10, 30)) << qPrintable(name);
        ASSERT_EQ(pages.count(), 1) << qPrintable(name);
        EXPECT_EQ(pages.at(0).at(0).toInt(), c.expected.year());
        EXPECT_EQ(pages.at(0).at(1).toInt(), c.expected.month());
        EXPECT_EQ(nav->findChild<QComboBox *>()->currentIndex(), c.expected.month() - 1);
        EXPECT_EQ(nav->findChild<QSpinBox *>()->value(), c.expected.year());
        EXPECT_EQ(nav->findChild<QToolButton *>()->text(), QString::number(c.expected.year()));
    }
}

TEST_F(NavigatorTest, YearAndMonthChoosersClampDay)
{
    make(QDate(2020, 2, 29));
    QSignalSpy pages(nav.get(), &TBXCalendarNavigator::setCurrentPage);
    nav->selectedYearBySpinBox(2021);
    EXPECT_EQ(nav->dateTime().date(), QDate(2021, 2, 28));
    ASSERT_EQ(pages.count(), 1);
    EXPECT_EQ(pages.at(0).at(0).toInt(), 2021);
    EXPECT_EQ(pages.at(0).at(1).toInt(), 2);

    make(QDate(2021, 1, 31));
    QSignalSpy pages2(nav.get(), &TBXCalendarNavigator::setCurrentPage);
    // Index 3 is April, which has 30 days, so the kept 31 becomes 30.
    nav->findChild<QComboBox *>()->setCurrentIndex(3);
    EXPECT_EQ(nav->dateTime().date(), QDate(2021, 4, 30));
    EXPECT_EQ(pages2.count(), 1);
    // Choosing the month shown changes nothing.
    nav->selectedMonthByComboBox(3);
    nav->selectedYearBySpinBox(2021);
    EXPECT_EQ(pages2.count(), 1);
}

TEST_F(NavigatorTest, YearSpinBoxRangeAndEditing)
{
    make(QDate(2020, 6, 1));
    auto *spin = nav->findChild<QSpinBox *>();
    EXPECT_EQ(spin->minimum(), 1756);
    EXPECT_EQ(spin->maximum(), 8000);
    EXPECT_TRUE(spin->isHidden());
    nav->show();
    // The click swaps the year button for the spin box; editingFinished, emitted by hand below,
    // swaps them back.
    nav->findChild<QToolButton *>()->click();
    EXPECT_FALSE(spin->isHidden());
    EXPECT_TRUE(nav->findChild<QToolButton *>()->isHidden());
    // The date follows the value at once, without waiting for editing to finish.
    spin->setValue(1999);
    EXPECT_EQ(nav->dateTime().date(), QDate(1999, 6, 1));
    emit spin->editingFinished();
    EXPECT_TRUE(spin->isHidden());
    EXPECT_EQ(nav->findChild<QToolButton *>()->text(), "1999");
}

// The calendar's own page moves are announced but leave the navigator alone.
TEST_F(CalendarTest, CalendarPageChangesDoNotMoveNavigator)
{
    const QDateTime before = widget.currentDateTime();
    QSignalSpy pages(navigator(), &TBXCalendarNavigator::setCurrentPage);
    calendar()->showNextYear();
    EXPECT_EQ(pages.count(), 1);
    EXPECT_EQ(widget.currentDateTime(), before);
}

}

namespace {

// All seven day columns and their names lie inside the popup at the default font.
TEST(CalendarLayout, AllSevenColumnsFitAtTheDefaultFont)
{
    TBXCalendarWidget widget(nullptr);
    widget.show();
    // Lets pending show and layout events run before any geometry is read.
    QApplication::processEvents();

    auto *days = widget.findChild<QCalendarWidget *>()->findChild<QTableView *>();
    ASSERT_NE(days, nullptr);
    QHeaderView *columns = days->horizontalHeader();
    ASSERT_EQ(columns->count(), 7);
    // Position plus size is the first pixel past the last column, so it may equal the viewport
    // width.
    const int lastRight = columns->sectionViewportPosition(6) + columns->sectionSize(6);
    EXPECT_LE(lastRight, days->viewport()->width());
    QHeaderView *rows = days->verticalHeader();
    EXPECT_LE(rows->sectionViewportPosition(rows->count() - 1) + rows->sectionSize(rows->count() - 1),
              days->viewport()->height());

    // Each weekday name stands over its column.
    QVector<QPushButton *> names;
    for (QPushButton *button : widget.findChildren<QPushButton *>())
        if (button->property("TBXHeadBtn").toBool())
            names << button;
    ASSERT_EQ(names.size(), 7);
    for (int column = 0; column < 7; ++column) {
        QWidget *head = names[column]->parentWidget();
        EXPECT_LE(names[column]->geometry().right(), head->contentsRect().right()) << column;
        // The two centres come from different parents, so both are mapped into the popup before
        // comparing. Up to 3 pixels of difference is accepted.
        const int nameCentre = names[column]->mapTo(&widget, names[column]->rect().center()).x();
        const int dayCentre = days->viewport()->mapTo(&widget, QPoint(columns->sectionViewportPosition(column)
                                                                      + columns->sectionSize(column) / 2, 0)).x();
        EXPECT_LE(qAbs(nameCentre - dayCentre), 3) << column;
    }
}

} // namespace
