/*
 * Covers a date-time editor whose drop-down arrow opens a calendar. With the popup enabled, a
 * press creates the calendar as the editor's child; on the arrow it also lets listeners of
 * onshowPopup veto before the calendar is shown. Picking a day writes back to the editor and
 * closes the popup. Tests get a fresh visible editor and call setHasPopup before pressing, as that
 * mode decides whether a calendar is made. Mouse and hover events are synthesised, so no real
 * pointer is needed.
 */
#include "editors_fixture.h"

#include "TBXCalendarWidget.h"
#include "TBXDateTimeEditEx.h"

#include <QCalendarWidget>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QScreen>
#include <memory>

namespace {

class DateTimeEditTest : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        editor.reset(new TBXDateTimeEditEx(nullptr));
        editor->setGeometry(100, 100, 160, 24);
        editor->show();
    }
    // Asks the style where an editable combo box of this size has its arrow, so no pixel position
    // is fixed in the tests.
    QPoint arrowCentre() const
    {
        QStyleOptionComboBox option;
        option.initFrom(editor.get());
        option.editable = true;
        option.subControls = QStyle::SC_All;
        return editor->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow,
                                               editor.get()).center();
    }
    // Null until a press has made the calendar.
    TBXCalendarWidget *popup() const { return editor->findChild<TBXCalendarWidget *>(); }
    void pressArrow() { QTest::mousePress(editor.get(), Qt::LeftButton, Qt::NoModifier, arrowCentre()); }

    std::unique_ptr<TBXDateTimeEditEx> editor;
};

TEST_F(DateTimeEditTest, ArrowOpensCalendarUnderEditor)
{
    editor->setHasPopup(true);
    pressArrow();
    ASSERT_TRUE(popup());
    EXPECT_TRUE(popup()->isVisible());
    EXPECT_TRUE(popup()->windowFlags() & Qt::Popup);
    // The offscreen platform may add a frame margin of a few pixels.
    const QPoint corner = editor->mapToGlobal(editor->rect().bottomLeft());
    EXPECT_LE((popup()->geometry().topLeft() - corner).manhattanLength(), 4);

    // A second press on the arrow while it is open does not open it again.
    int shows = 0;
    // The slot takes the flag by reference and leaves it unchanged, so this counts the questions
    // without vetoing.
    QObject::connect(editor.get(), &TBXDateTimeEditEx::onshowPopup, [&shows](bool &) { ++shows; });
    QMouseEvent press(QEvent::MouseButtonPress, arrowCentre(), editor->mapToGlobal(arrowCentre()),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor.get(), &press);
    EXPECT_TRUE(popup()->isVisible());
    EXPECT_EQ(shows, 1); // the veto is asked, the open popup is left as it is
}

// A press on the editor's arrow while the calendar is open closes it, and
// Qt is told not to replay the press (which would open it again).
TEST_F(DateTimeEditTest, ArrowPressWhileOpenClosesWithoutReplay)
{
    editor->setHasPopup(true);
    pressArrow();
    TBXCalendarWidget *calendar = popup();
    ASSERT_TRUE(calendar && calendar->isVisible());
    // The event goes to the calendar, as Qt sends presses to an open popup, but its position is
    // the editor's arrow and so lies outside the calendar.
    const QPoint global = editor->mapToGlobal(arrowCentre());
    QMouseEvent press(QEvent::MouseButtonPress, calendar->mapFromGlobal(global), global,
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(calendar, &press);
    EXPECT_FALSE(calendar->isVisible());
    EXPECT_TRUE(calendar->testAttribute(Qt::WA_NoMouseReplay));

    // A press elsewhere outside closes it too, but may be replayed.
    TBXDateTimeEditEx other(nullptr);
    other.setGeometry(100, 300, 160, 24);
    other.show();
    other.setHasPopup(true);
    // The arrow position computed for the first editor fits here because both are 160 by 24.
    QTest::mousePress(&other, Qt::LeftButton, Qt::NoModifier, arrowCentre());
    auto *second = other.findChild<TBXCalendarWidget *>();
    ASSERT_TRUE(second && second->isVisible());
    // (5, 5) on screen is off both the popup and its editor, which starts at (100, 300).
    const QPoint away(5, 5);
    QMouseEvent elsewhere(QEvent::MouseButtonPress, second->mapFromGlobal(away), away,
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(second, &elsewhere);
    EXPECT_FALSE(second->isVisible());
    EXPECT_FALSE(second->testAttribute(Qt::WA_NoMouseReplay));
}

TEST_F(DateTimeEditTest, PopupGoesAboveWhenNoRoomBelow)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Leaves about 17 pixels under the 24-pixel editor, too few for the calendar.
    editor->move(100, screen.bottom() - 40);
    editor->setHasPopup(true);
    pressArrow();
    ASSERT_TRUE(popup() && popup()->isVisible());
    // bottom() is the last row inside the popup, so adding 1 gives the edge that should meet the
    // editor's top.
    EXPECT_LE(std::abs(popup()->geometry().bottom() + 1 - editor->mapToGlobal(QPoint(0, 0)).y()), 2);
}

TEST_F(DateTimeEditTest, VetoKeepsPopupClosed)
{
    editor->setHasPopup(true);
    QObject::connect(editor.get(), &TBXDateTimeEditEx::onshowPopup, [](bool &value) { value = false; });
    pressArrow();
    ASSERT_TRUE(popup()); // made ready all the same
    EXPECT_FALSE(popup()->isVisible());
}

TEST_F(DateTimeEditTest, PressOutsideArrowOnlyPreparesPopup)
{
    editor->setHasPopup(true);
    int shows = 0;
    QObject::connect(editor.get(), &TBXDateTimeEditEx::onshowPopup, [&shows](bool &) { ++shows; });
    // Pressing near the left edge makes the calendar ready but asks no listener and shows nothing.
    QTest::mousePress(editor.get(), Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    ASSERT_TRUE(popup());
    EXPECT_FALSE(popup()->isVisible());
    EXPECT_EQ(shows, 0);
}

TEST_F(DateTimeEditTest, TimeCellNeverCreatesPopup)
{
    editor->setHasPopup(false);
    pressArrow();
    EXPECT_EQ(popup(), nullptr);
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(editor.get(), &enter);
    EXPECT_TRUE(editor->property("UpDownBtnBorder").toBool());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(editor.get(), &leave);
    EXPECT_FALSE(editor->property("UpDownBtnBorder").toBool());
}

TEST_F(DateTimeEditTest, PopupSwitchedOffKeepsDropDownButNoPopup)
{
    editor->setHasPopup(true);
    // Turning the popup off after it was on does not undo the drop-down mode, unlike an editor
    // that starts with false.
    editor->setHasPopup(false);
    EXPECT_FALSE(editor->property("TBXHasPopup").toBool());
    pressArrow();
    EXPECT_EQ(popup(), nullptr);
    // popup mode stays: hovering sets no button border
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(editor.get(), &enter);
    // isValid tells a property that was never set from one set to false.
    EXPECT_FALSE(editor->property("UpDownBtnBorder").isValid());
}

// Picking a day of another month moves the page there; the editor takes the
// day with the current time of day and the popup closes.
TEST_F(DateTimeEditTest, PickedDayKeepsCurrentTimeOfDay)
{
    editor->setHasPopup(true);
    editor->setDateTime(QDateTime(QDate(2020, 5, 5), QTime(1, 2, 3)));
    pressArrow();
    ASSERT_TRUE(popup() && popup()->isVisible());
    auto *calendar = popup()->findChild<QCalendarWidget *>();
    const QDate picked(2018, 11, 20);
    const QTime before = QTime::currentTime();
    // Emitted directly in place of a mouse click, between two clock readings that bound the time
    // taken.
    emit calendar->clicked(picked);
    const QTime after = QTime::currentTime();
    EXPECT_EQ(editor->date(), picked);
    // Compared in whole seconds, so milliseconds dropped by the editor do not matter.
    EXPECT_GE(editor->time().msecsSinceStartOfDay() / 1000, before.msecsSinceStartOfDay() / 1000);
    EXPECT_LE(editor->time().msecsSinceStartOfDay() / 1000, after.msecsSinceStartOfDay() / 1000);
    EXPECT_FALSE(popup()->isVisible());
    EXPECT_EQ(popup()->currentDateTime().date().year(), 2018);
    EXPECT_EQ(popup()->currentDateTime().date().month(), 11);
    EXPECT_EQ(calendar->selectedDate(), picked);
}

TEST_F(DateTimeEditTest, BorderSwitchSetsPropertyOnlyWhenOff)
{
    editor->setHasBorder(true);
    // Asking for a border leaves the property unset; switching the border off is what gives it a
    // value.
    EXPECT_FALSE(editor->property("TBXBorderStyle").isValid());
    editor->setHasBorder(false);
    EXPECT_EQ(editor->property("TBXBorderStyle").toString(), "noBorder");
    EXPECT_EQ(editor->objectName(), "TBXDateTimeEditEx");
}

}
