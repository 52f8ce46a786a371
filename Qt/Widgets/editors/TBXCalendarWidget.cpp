/*
 * Builds a month calendar popup out of a navigation row, a row of day names and a QCalendarWidget
 * whose own bar and headers are switched off. The navigator holds the date being paged through;
 * its buttons, spin box and month chooser change that date first, then bring the controls in line
 * and emit setCurrentPage, which turns the calendar's page. selectedDate works from the outside:
 * it moves the navigator and then the calendar. Dates picked in the calendar are passed on as
 * signals, and showing and hiding the popup are announced in the same way.
 */
#include "TBXCalendarWidget.h"

#include "TBXConsts.h"
#include "TBXDateTimeEditEx.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QHBoxLayout>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTextCharFormat>
#include <QToolButton>
#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// One clock for the whole process, read when a navigator is created; changing it later does not
// move the navigators that already exist.
QDateTime (*navigatorClock)() = nullptr;

QDateTime navigatorNow()
{
    return navigatorClock ? navigatorClock() : QDateTime::currentDateTime();
}

// The kept day may not exist in the month moved to (the 31st, 29 February):
// it is brought back to that month's last day, as the calendar does for its pages.
QDate clampedDate(int year, int month, int day)
{
    // 31 January 2023 moved to February: the month has 28 days, so min(31, 28) gives the 28th.
    // That result is what gets stored, so going on to March stays on the 28th.
    const QDate first(year, month, 1);
    return QDate(year, month, qMin(day, first.daysInMonth()));
}

void markWidget(QWidget *widget, const char *property)
{
    // A dynamic property gives style sheets something to select this one widget by, without a
    // subclass or an object name.
    widget->setProperty(property, true);
}

QTextCharFormat cellFormat(const QString &foreground, const QString &background)
{
    QTextCharFormat format;
    format.setForeground(QBrush(QColor(foreground), Qt::SolidPattern));
    format.setBackground(QBrush(QColor(background), Qt::SolidPattern));
    return format;
}

}

void tbx::setNavigatorClock(QDateTime (*clock)())
{
    navigatorClock = clock;
}

class TBXCalendarNavigatorPrivate
{
public:
    QDateTime dateTime = navigatorNow();
    QHBoxLayout *outerLayout = nullptr;
    QHBoxLayout *innerLayout = nullptr;
    QPushButton *prevMonthButton = nullptr;
    QPushButton *nextMonthButton = nullptr;
    QPushButton *yearSuffixButton = nullptr;
    QToolButton *yearButton = nullptr;
    QSpinBox *yearSpinBox = nullptr;
    QComboBox *monthComboBox = nullptr;

    // QDateTime::setDate leaves the time part alone, so paging keeps the time of day.
    void setDate(const QDate &date) { dateTime.setDate(date); }
    // Brings the year and month controls in line with dateTime.
    void showMonth();
};

// Call it after setDate: the setters may emit change signals that run selectedMonthByComboBox and
// selectedYearBySpinBox, and these return at once only because dateTime already holds the new
// month and year. With the old date still in place they would page a second time.
void TBXCalendarNavigatorPrivate::showMonth()
{
    const QDate date = dateTime.date();
    monthComboBox->setCurrentIndex(date.month() - 1);
    yearButton->setText(QStringLiteral("%1").arg(date.year()));
    yearSpinBox->setValue(date.year());
}

TBXCalendarNavigator::TBXCalendarNavigator(QWidget *parent)
    : QWidget(parent)
    , d(new TBXCalendarNavigatorPrivate)
{
    d->outerLayout = new QHBoxLayout(this);
    d->innerLayout = new QHBoxLayout;
    d->prevMonthButton = new QPushButton(this);
    d->nextMonthButton = new QPushButton(this);
    d->yearSuffixButton = new QPushButton(this);
    d->yearButton = new QToolButton(this);
    d->yearSpinBox = new QSpinBox(this);
    d->monthComboBox = new QComboBox(this);

    d->outerLayout->setSpacing(46);
    d->outerLayout->setContentsMargins(0, 0, 6, 0);
    d->innerLayout->setSpacing(0);
    d->innerLayout->setContentsMargins(0, 0, 0, 0);

    markWidget(d->prevMonthButton, "TBXPrevMonth");
    d->prevMonthButton->setFixedSize(26, 28);
    d->prevMonthButton->setFlat(true);
    d->outerLayout->addWidget(d->prevMonthButton);
    d->outerLayout->addStretch();
    connect(d->prevMonthButton, &QPushButton::clicked, this, &TBXCalendarNavigator::preMonthClicked);

    const int year = d->dateTime.date().year();
    markWidget(d->yearButton, "TBXYearToolBtn");
    d->yearButton->setFixedSize(35, 28);
    d->yearButton->setAutoRaise(true);
    d->yearButton->setText(QStringLiteral("%1").arg(year));
    d->innerLayout->addWidget(d->yearButton);
    d->yearSpinBox->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    // The range has to come before the value: a spin box starts with 0 to 99 and would cut 2024
    // down to 99. The value in turn is set before the signals are connected, so building the row
    // reports no page change.
    d->yearSpinBox->setRange(1756, 8000);
    d->yearSpinBox->setFrame(false);
    d->yearSpinBox->setValue(year);
    d->yearSpinBox->setFixedSize(43, 18);
    markWidget(d->yearSpinBox, "TBXYearSpinBox");
    d->yearSpinBox->setContentsMargins(0, 0, 0, 0);
    // The spin box joins no layout; it stays hidden until yearClicked lays it over the year
    // button.
    d->yearSpinBox->hide();
    d->yearSpinBox->setFocusPolicy(Qt::StrongFocus);
    d->yearButton->setFocusPolicy(Qt::NoFocus);
    connect(d->yearButton, &QToolButton::clicked, this, &TBXCalendarNavigator::yearClicked);
    connect(d->yearSpinBox, &QSpinBox::editingFinished, this, &TBXCalendarNavigator::yearEditingFinished);
    connect(d->yearSpinBox, QOverload<int>::of(&QSpinBox::valueChanged),
            this, &TBXCalendarNavigator::selectedYearBySpinBox);

    markWidget(d->yearSuffixButton, "TBXDisplayText");
    d->yearSuffixButton->setFlat(true);
    d->yearSuffixButton->setFixedSize(14, 28);
    d->yearSuffixButton->setContentsMargins(0, 0, 0, 0);
    d->yearSuffixButton->setText(QStringLiteral("年"));
    d->innerLayout->addWidget(d->yearSuffixButton);

    d->monthComboBox->setView(new QListView);
    d->monthComboBox->setFixedSize(46, 18);
    d->monthComboBox->setContentsMargins(0, 0, 0, 0);
    for (int i = 1; i <= 12; ++i)
        d->monthComboBox->addItem(QIcon(), QStringLiteral("%1").arg(i) + QStringLiteral("月"));
    d->monthComboBox->setCurrentIndex(d->dateTime.date().month() - 1);
    markWidget(d->monthComboBox, "TBXMonthComboBox");
    d->monthComboBox->view()->setFixedHeight(226);
    d->innerLayout->addWidget(d->monthComboBox);
    d->outerLayout->addStretch();
    connect(d->monthComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged),
            this, &TBXCalendarNavigator::selectedMonthByComboBox);

    d->outerLayout->addLayout(d->innerLayout);
    markWidget(d->nextMonthButton, "TBXNextMonth");
    d->nextMonthButton->setFixedSize(28, 28);
    d->nextMonthButton->setFlat(true);
    d->outerLayout->addWidget(d->nextMonthButton);
    connect(d->nextMonthButton, &QPushButton::clicked, this, &TBXCalendarNavigator::nextMonthClicked);
}

TBXCalendarNavigator::~TBXCalendarNavigator() = default;

QDateTime TBXCalendarNavigator::dateTime() const
{
    return d->dateTime;
}

// dateTime moves before the controls do, so that the controls' own signals,
// which call back into these slots, find nothing changed.
void TBXCalendarNavigator::selectedMonthByComboBox(int month)
{
    const QDate date = d->dateTime.date();
    // Index 1 is February, month 2, hence the + 1. A month that is already current ends the round
    // of signals started by setCurrentIndex; the range check also drops the -1 a combo box reports
    // when it has no current item.
    if (month + 1 == date.month() || month < 0 || month > 11)
        return;
    d->setDate(clampedDate(date.year(), month + 1, date.day()));
    d->monthComboBox->setCurrentIndex(month);
    emit setCurrentPage(d->dateTime.date().year(), d->dateTime.date().month());
}

void TBXCalendarNavigator::selectedYearBySpinBox(int year)
{
    const QDate date = d->dateTime.date();
    if (year == date.year())
        return;
    // 29 February 2024 moved to 2023 becomes 28 February.
    d->setDate(clampedDate(year, date.month(), date.day()));
    d->yearSpinBox->setValue(year);
    d->yearButton->setText(QStringLiteral("%1").arg(year));
    emit setCurrentPage(d->dateTime.date().year(), d->dateTime.date().month());
}

void TBXCalendarNavigator::preMonthClicked(bool)
{
    const QDate date = d->dateTime.date();
    // January wraps to December of the year before: from 15 January 2024 this goes to 15 December
    // 2023.
    if (date.month() == 1)
        d->setDate(clampedDate(date.year() - 1, 12, date.day()));
    else
        d->setDate(clampedDate(date.year(), date.month() - 1, date.day()));
    d->showMonth();
    emit setCurrentPage(d->dateTime.date().year(), d->dateTime.date().month());
}

void TBXCalendarNavigator::nextMonthClicked(bool)
{
    const QDate date = d->dateTime.date();
    if (date.month() == 12)
        d->setDate(clampedDate(date.year() + 1, 1, date.day()));
    else
        d->setDate(clampedDate(date.year(), date.month() + 1, date.day()));
    d->showMonth();
    emit setCurrentPage(d->dateTime.date().year(), d->dateTime.date().month());
}

void TBXCalendarNavigator::yearClicked()
{
    QToolButton *button = d->yearButton;
    // The 5 pixels centre the 18 high spin box on the 28 high button. Its fixed size of 43 x 18
    // holds, whatever size is asked for here.
    d->yearSpinBox->setGeometry(button->x(), button->y() + 5,
                                d->yearSpinBox->sizeHint().width(), button->height());
    button->hide();
    d->yearSpinBox->show();
    d->yearSpinBox->raise();
    d->yearSpinBox->selectAll();
    d->yearSpinBox->setFocus(Qt::MouseFocusReason);
    for (QWidget *widget : {static_cast<QWidget *>(d->yearSuffixButton), static_cast<QWidget *>(d->monthComboBox)})
        widget->move(widget->x() + 9, widget->y());
}

void TBXCalendarNavigator::yearEditingFinished()
{
    // Runs on Enter or loss of focus. The spin box has by then reported a new value through
    // selectedYearBySpinBox, so only the display is switched back.
    d->yearButton->setText(d->yearSpinBox->text());
    d->yearSpinBox->hide();
    d->yearButton->show();
}

class TBXCalendarWidgetPrivate
{
public:
    TBXCalendarNavigator *navigator = nullptr;
    QCalendarWidget *calendar = nullptr;
    QVBoxLayout *layout = nullptr;
};

TBXCalendarWidget::TBXCalendarWidget(QWidget *parent)
    : QWidget(parent)
    , d(new TBXCalendarWidgetPrivate)
{
    d->navigator = new TBXCalendarNavigator(this);
    d->calendar = new QCalendarWidget(this);

    setFixedSize(251, 266);
    markWidget(this, "TBXCalendarWidget");
    d->layout = new QVBoxLayout(this);
    d->layout->setSpacing(0);
    d->layout->setContentsMargins(3, 0, 3, 5);

    // The two connections form a ring: the navigator turns the calendar, and the calendar's page
    // change is sent out again as the navigator's signal. It ends because QCalendarWidget emits
    // currentPageChanged only when the page really differs.
    connect(d->navigator, &TBXCalendarNavigator::setCurrentPage, d->calendar, &QCalendarWidget::setCurrentPage);
    connect(d->calendar, &QCalendarWidget::currentPageChanged, d->navigator, &TBXCalendarNavigator::setCurrentPage);
    connect(d->calendar, &QCalendarWidget::clicked, this, &TBXCalendarWidget::clicked);
    connect(d->calendar, &QCalendarWidget::activated, this, &TBXCalendarWidget::activated);

    d->navigator->setFixedSize(251, 30);
    d->layout->addWidget(d->navigator);

    // Set before the day names are chosen below, as they follow firstDayOfWeek.
    d->calendar->setFirstDayOfWeek(Qt::Sunday);

    auto *head = new QWidget(this);
    markWidget(head, "TBXCalendarHead");
    head->setFixedSize(245, 30);
    auto *headLayout = new QHBoxLayout(head);
    // Without spacing the seven names of 32 pixels take 224; after the 12 at the left, 9 of the
    // 245 pixels remain for the right margin.
    headLayout->setSpacing(0);
    // The names stand over the day columns: they start where the day grid starts
    // and are as wide as its columns.
    headLayout->setContentsMargins(12, 0, 245 - 12 - 7 * 32, 0);
    QStringList names;
    // Only Sunday and Monday have a list; with another first day the head stays without names.
    if (d->calendar->firstDayOfWeek() == Qt::Sunday)
        names = QStringList{"日", "一", "二", "三", "四", "五", "六"};
    else if (d->calendar->firstDayOfWeek() == Qt::Monday)
        names = QStringList{"一", "二", "三", "四", "五", "六", "日"};
    for (const QString &name : qAsConst(names)) {
        auto *button = new QPushButton(name, head);
        button->setFlat(true);
        markWidget(button, "TBXHeadBtn");
        button->setFixedSize(32, 30);
        headLayout->addWidget(button);
    }
    d->layout->addWidget(head);

    auto *body = new QWidget(this);
    markWidget(body, "TBXCalendarBody");
    body->setFixedSize(245, 203);
    auto *bodyLayout = new QHBoxLayout(body);
    bodyLayout->setSpacing(0);
    bodyLayout->setContentsMargins(5, 0, 5, 11);
    d->calendar->setNavigationBarVisible(false);
    d->calendar->setGridVisible(true);
    d->calendar->setHorizontalHeaderFormat(QCalendarWidget::NoHorizontalHeader);
    d->calendar->setFixedSize(225, 193);
    d->calendar->setContentsMargins(0, 0, 0, 0);
    d->calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    markWidget(d->calendar, "TBXCalendar");
    // The day grid shares the calendar's fixed size out among its columns and rows;
    // the headers' font-based minimum would otherwise push Saturday out of sight.
    if (auto *days = d->calendar->findChild<QTableView *>()) {
        // The table view is internal to QCalendarWidget and found by its type, so the code goes on
        // without this adjustment if there is none.
        days->horizontalHeader()->setMinimumSectionSize(0);
        days->verticalHeader()->setMinimumSectionSize(0);
    }
    bodyLayout->addWidget(d->calendar);
    d->layout->addWidget(body);

    d->calendar->setHeaderTextFormat(cellFormat(calendarHeaderTextColor, calendarHeaderBackColor));
    const QTextCharFormat weekday = cellFormat(calendarWeekdayTextColor, calendarWeekdayBackColor);
    for (Qt::DayOfWeek day : {Qt::Monday, Qt::Tuesday, Qt::Wednesday, Qt::Thursday, Qt::Friday})
        d->calendar->setWeekdayTextFormat(day, weekday);
    const QTextCharFormat weekend = cellFormat(calendarWeekendTextColor, calendarWeekendBackColor);
    d->calendar->setWeekdayTextFormat(Qt::Saturday, weekend);
    d->calendar->setWeekdayTextFormat(Qt::Sunday, weekend);
}

TBXCalendarWidget::~TBXCalendarWidget() = default;

QDateTime TBXCalendarWidget::currentDateTime() const
{
    // This is the navigator's date, not the day selected in the calendar.
    return d->navigator->dateTime();
}

void TBXCalendarWidget::selectedDate(QDate date)
{
    if (!date.isValid())
        return;
    // Year and month go through the same slots as the controls, and the navigator keeps its own
    // day: standing at 10 March 2024, a call with 25 May 2024 moves it to 10 May, while the
    // calendar selects the 25th.
    d->navigator->selectedYearBySpinBox(date.year());
    d->navigator->selectedMonthByComboBox(date.month() - 1);
    // The slots emit nothing when year and month already match, so the page is set directly too.
    d->calendar->setCurrentPage(date.year(), date.month());
    d->calendar->setSelectedDate(date);
}

void TBXCalendarWidget::mousePressEvent(QMouseEvent *event)
{
    // A press on the owner's arrow closes the popup; it must not open it again.
    if (auto *editor = qobject_cast<TBXDateTimeEditEx *>(parentWidget())) {
        // The style gives the arrow's rectangle in the editor's coordinates; its corner is mapped
        // to the screen so that it can be compared with the global mouse position.
        // WA_NoMouseReplay then keeps Qt from sending the closing press again to the widget
        // beneath.
        QStyleOptionComboBox option;
        option.initFrom(editor);
        option.editable = true;
        option.subControls = QStyle::SC_All;
        QRect arrow = editor->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                      QStyle::SC_ComboBoxArrow, editor);
        arrow.moveTopLeft(editor->mapToGlobal(arrow.topLeft()));
        if (arrow.contains(event->globalPos()))
            setAttribute(Qt::WA_NoMouseReplay);
    }
    QWidget::mousePressEvent(event);
}

void TBXCalendarWidget::showEvent(QShowEvent *)
{
    // The signal carries a reference to this local, so a receiver has to be connected directly and
    // must not keep it.
    bool value = true;
    emit onShowPopup(value);
}

void TBXCalendarWidget::hideEvent(QHideEvent *)
{
    emit onhide();
}
