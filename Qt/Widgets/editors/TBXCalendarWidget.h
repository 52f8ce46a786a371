#ifndef TBXCALENDARWIDGET_H
#define TBXCALENDARWIDGET_H

#include <QDate>
#include <QDateTime>
#include <QScopedPointer>
#include <QWidget>

class TBXCalendarNavigatorPrivate;

namespace tbx {
// Where new navigators take "now" from; null restores the system clock.
// Tests set a fixed moment with it.
void setNavigatorClock(QDateTime (*clock)());
}
class TBXCalendarWidgetPrivate;

// Navigation row of the date editor's calendar: previous month, the year (a
// button that turns into a spin box), the month chooser and next month.
class TBXCalendarNavigator : public QWidget
{
    Q_OBJECT
public:
    explicit TBXCalendarNavigator(QWidget *parent);
    ~TBXCalendarNavigator() override;

    // The month page shown; day and time of day are kept across moves.
    QDateTime dateTime() const;

signals:
    void setCurrentPage(int year, int month);

public slots:
    // month is the chooser's index, 0 to 11.
    void selectedMonthByComboBox(int month);
    void selectedYearBySpinBox(int year);

private slots:
    void preMonthClicked(bool checked = false);
    void nextMonthClicked(bool checked = false);
    void yearClicked();
    void yearEditingFinished();

private:
    QScopedPointer<TBXCalendarNavigatorPrivate> d;
};

// Month calendar popup of TBXDateTimeEditEx, dressed by its owner's style sheet.
class TBXCalendarWidget : public QWidget
{
    Q_OBJECT
public:
    explicit TBXCalendarWidget(QWidget *parent);
    ~TBXCalendarWidget() override;

    QDateTime currentDateTime() const;

signals:
    void clicked(QDate date);
    void activated(QDate date);
    void onhide();
    void onShowPopup(bool &value);

public slots:
    void selectedDate(QDate date);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QScopedPointer<TBXCalendarWidgetPrivate> d;
};

#endif
