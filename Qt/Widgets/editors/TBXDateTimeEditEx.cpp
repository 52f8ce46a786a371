/*
 * Edits a date-time as a plain spin box or, once a popup was asked for, as a combo box with a
 * month calendar. A press on the arrow first asks the receivers of onshowPopup, then places and
 * shows the calendar; a clicked date comes back through selectDate(), which sets the editor and
 * hides the calendar. Dynamic properties are set before applySheet() runs, because Qt does not
 * re-evaluate a sheet's property selectors by itself.
 */
#include "TBXDateTimeEditEx.h"

#include "TBXCalendarWidget.h"
#include "TBXShadow.h"
#include "TBXStyleSheet.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionSpinBox>

namespace {

const QString sheetPath = QStringLiteral(":/qsses/TBXDateTimeEditEx.qss");

}

class TBXDateTimeEditExPrivate
{
public:
    bool popupEnabled = false;
    bool hasBorder = true;
    // Set by the first setHasPopup(true) and kept from then on: it selects the combo box look,
    // while popupEnabled can still turn the arrow's mouse handling off.
    bool popupMode = false;
    TBXCalendarWidget *popup = nullptr;
};

TBXDateTimeEditEx::TBXDateTimeEditEx(QWidget *parent)
    : TBXDateTimeEdit(QDateTime::currentDateTime(), parent)
    , d(new TBXDateTimeEditExPrivate)
{
    setObjectName(QStringLiteral("TBXDateTimeEditEx"));
    setProperty("TBXHasPopup", false);
    applySheet();
    auto *shadow = new TBXShadow(this);
    shadow->install();
}

TBXDateTimeEditEx::~TBXDateTimeEditEx()
{
    // Deleted while d still exists, since hidePopupIfVisible(), which is connected to the
    // calendar, reads d. The base class would delete its children only after d is gone.
    delete d->popup;
}

void TBXDateTimeEditEx::applySheet()
{
    loadStyleSheet(this, sheetPath);
}

void TBXDateTimeEditEx::setHasPopup(bool on)
{
    d->popupEnabled = on;
    if (on)
        d->popupMode = true;
    setProperty("TBXHasPopup", on);
    applySheet();
}

void TBXDateTimeEditEx::setHasBorder(bool on)
{
    d->hasBorder = on;
    if (!on)
        setProperty("TBXBorderStyle", QStringLiteral("noBorder"));
    applySheet();
}

QRect TBXDateTimeEditEx::arrowRect() const
{
    // The style is asked as if this were an editable combo box, so the area that reacts to the
    // mouse matches the arrow drawn in paintEvent().
    QStyleOptionComboBox option;
    option.initFrom(this);
    option.editable = true;
    option.subControls = QStyle::SC_All;
    return style()->proxy()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, this);
}

void TBXDateTimeEditEx::mousePressEvent(QMouseEvent *event)
{
    if (!d->popupEnabled || !d->popupMode) {
        QDateTimeEdit::mousePressEvent(event);
        return;
    }
    const QRect arrow = arrowRect();
    // In popup mode the spin box does not get the press, so a click beside the arrow only prepares
    // the calendar.
    event->accept();
    preparePopup();
    if (arrow.contains(event->pos())) {
        // The signal passes a reference: a directly connected receiver can set it to false before
        // emit returns, and the popup stays closed.
        bool value = true;
        emit onshowPopup(value);
        if (value)
            showPopup();
    }
}

void TBXDateTimeEditEx::preparePopup()
{
    // The connections belong to the creation, so repeated calls do not double them. Until the
    // calendar exists dateChanged does not reach selectDate(), and a changed date keeps its time
    // of day.
    if (!d->popup) {
        d->popup = new TBXCalendarWidget(this);
        d->popup->setWindowFlags(Qt::Popup);
        connect(d->popup, &TBXCalendarWidget::clicked, this, &TBXDateTimeEditEx::selectDate);
        connect(d->popup, &TBXCalendarWidget::activated, this, &QDateTimeEdit::setDate);
        connect(this, &QDateTimeEdit::dateChanged, this, &TBXDateTimeEditEx::selectDate);
        connect(d->popup, &TBXCalendarWidget::onhide, this, &TBXDateTimeEditEx::hidePopupIfVisible);
        connect(d->popup, &TBXCalendarWidget::onShowPopup, this, &TBXDateTimeEditEx::onshowPopup);
    }
    applySheet();
}

void TBXDateTimeEditEx::hidePopupIfVisible()
{
    if (d->popup && d->popup->isVisible())
        d->popup->hide();
}

// Placed under the editor, or over it when the screen has no room below.
void TBXDateTimeEditEx::showPopup()
{
    if (d->popup && d->popup->isVisible())
        return;
    preparePopup();
    TBXCalendarWidget *popup = d->popup;
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    QPoint pos = mapToGlobal(rightToLeft ? rect().bottomRight() : rect().bottomLeft());
    QPoint pos2 = mapToGlobal(rightToLeft ? rect().topRight() : rect().topLeft());
    const QSize size = popup->sizeHint().expandedTo(popup->minimumSize()).boundedTo(popup->maximumSize());
    QScreen *screenAt = QGuiApplication::screenAt(pos);
    if (!screenAt)
        screenAt = QGuiApplication::primaryScreen();
    const QRect screen = screenAt ? screenAt->availableGeometry() : QRect(pos, size);
    if (rightToLeft) {
        pos.setX(pos.x() - size.width());
        pos2.setX(pos2.x() - size.width());
        if (pos.x() < screen.left())
            pos.setX(qMax(pos.x(), screen.left()));
        else if (pos.x() + size.width() > screen.right())
            pos.setX(qMax(pos.x() - size.width(), screen.right() - size.width()));
    } else {
        // On a screen ending at x 1919, a calendar 300 wide for an editor at x 1800 moves to 1619.
        // The left edge is checked last and wins on a narrow screen.
        if (pos.x() + size.width() > screen.right())
            pos.setX(screen.right() - size.width());
        pos.setX(qMax(pos.x(), screen.left()));
    }
    // pos2 is the editor's top corner. With top 976, bottom 1000, a calendar 250 high and a screen
    // ending at 1079, 1250 does not fit, so the calendar goes to 726.
    if (pos.y() + size.height() > screen.bottom())
        pos.setY(pos2.y() - size.height());
    else if (pos.y() < screen.top())
        pos.setY(screen.top());
    if (pos.y() < screen.top())
        pos.setY(screen.top());
    if (pos.y() + size.height() > screen.bottom())
        pos.setY(screen.bottom() - size.height());
    popup->move(pos);
    popup->show();
}

// The date part changed or was picked: the time of day becomes the current one.
void TBXDateTimeEditEx::selectDate(QDate date)
{
    if (!date.isValid())
        return;
    if (d->popup) {
        const QDate shown = d->popup->currentDateTime().date();
        if (shown.year() != date.year() || shown.month() != date.month())
            d->popup->selectedDate(date);
    }
    QDateTime now = QDateTime::currentDateTime();
    now.setDate(date);
    // A new date makes this emit dateChanged, which enters the slot again; the second pass sets
    // the same date, so it stops there.
    setDateTime(now);
    hidePopupIfVisible();
}

void TBXDateTimeEditEx::paintEvent(QPaintEvent *event)
{
    QDateTimeEdit::paintEvent(event);
    if (!d->popupMode)
        return;
    QStyleOptionSpinBox spinOption;
    initStyleOption(&spinOption);
    QStyleOptionComboBox option;
    option.initFrom(this);
    option.frame = spinOption.frame;
    option.subControls = spinOption.subControls;
    option.activeSubControls = spinOption.activeSubControls;
    option.state = spinOption.state;
    option.editable = true;
    // A read-only editor gets a disabled arrow.
    if (lineEdit()->isReadOnly())
        option.state &= ~QStyle::State_Enabled;

    // Paint events carry no mouse position, so it is fetched here; away from the arrow no part is
    // marked active.
    const QPoint cursor = mapFromGlobal(QCursor::pos());
    if (arrowRect().contains(cursor)) {
        QStyleOptionComboBox hitOption = option;
        hitOption.subControls = QStyle::SC_ComboBoxArrow;
        hitOption.editable = true;
        option.activeSubControls |= style()->hitTestComplexControl(QStyle::CC_ComboBox, &hitOption, cursor, this);
    } else {
        option.activeSubControls = QStyle::SC_None;
    }
    QPainter painter(this);
    style()->drawComplexControl(QStyle::CC_ComboBox, &option, &painter, this);
}

void TBXDateTimeEditEx::enterEvent(QEvent *event)
{
    if (!d->popupMode)
        setProperty("UpDownBtnBorder", true);
    applySheet();
    QDateTimeEdit::enterEvent(event);
}

void TBXDateTimeEditEx::leaveEvent(QEvent *event)
{
    if (!d->popupMode)
        setProperty("UpDownBtnBorder", false);
    applySheet();
    QDateTimeEdit::leaveEvent(event);
}
