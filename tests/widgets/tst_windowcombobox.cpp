/*
 * Drives a combo box with a free-form popup through the popup's life: where it opens, what a
 * second showPopup does, how receivers stop a key or the arrow, who owns the content and which
 * state is left after hiding. Tests that need a known position call placeBox first, which measures
 * from the bottom of the screen. The line edit's TBXPlainTextEditState property is read as the
 * record of opening and closing.
 */
#include "widgets_fixture.h"

#include "TBXWindowComboBoxEx.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QSizeGrip>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QTextCursor>

namespace {

class WindowComboBoxTest : public WidgetKitTest {};

// A top-level box of 200 x 25 whose top edge lies `fromBottom` pixels above
// the screen's available bottom.
void placeBox(TBXWindowComboBoxEx &box, int fromBottom)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // QRect::bottom() is the last row inside the rectangle, so the added 1 makes fromBottom count
    // from the real edge. With 40, the box of height 25 leaves 15 pixels below it.
    box.setGeometry(screen.left() + 50, screen.bottom() + 1 - fromBottom, 200, 25);
    box.show();
}

}

TEST_F(WindowComboBoxTest, OpensBelowWhenThereIsRoomElseAbove)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case { int fromBottom; bool below; };
    for (const Case &c : {Case{400, true}, Case{40, false}}) {
        TBXWindowComboBoxEx box;
        placeBox(box, c.fromBottom);
        // This call has to create the popup at once, since its window flag is changed before
        // showPopup runs.
        box.setPopupWidget(new QLabel("content"));
        // Popups have no frame under X11; the offscreen platform would add one.
        box.popup()->setWindowFlag(Qt::FramelessWindowHint);
        box.showPopup();
        TBXComboBoxPopupEx *popup = box.popup();
        ASSERT_TRUE(popup && popup->isVisible());
        const QPoint topLeft = box.mapToGlobal(QPoint(0, 0));
        EXPECT_EQ(popup->isShownBelow(), c.below) << c.fromBottom;
        EXPECT_EQ(popup->x(), topLeft.x());
        // Below, the popup overlaps the last pixel row of the box, hence the height minus 1.
        // Above, it ends right where the box begins.
        if (c.below)
            EXPECT_EQ(popup->y(), topLeft.y() + box.height() - 1);
        else
            EXPECT_EQ(popup->y(), topLeft.y() - popup->sizeHint().height());
        EXPECT_LE(popup->geometry().bottom(), screen.bottom());

        const QSizeGrip *grip = popup->findChild<QSizeGrip *>();
        ASSERT_TRUE(grip);
        EXPECT_EQ(grip->y() == 0, !c.below) << "grip at the top only when opened above";
        popup->hide();
    }
}

TEST_F(WindowComboBoxTest, ShowPopupWhileOpenDoesNothing)
{
    TBXWindowComboBoxEx box;
    placeBox(box, 400);
    box.showPopup();
    TBXComboBoxPopupEx *popup = box.popup();
    ASSERT_TRUE(popup);
    EXPECT_FALSE(popup->isSizeGripEnabled());   // empty popup: no grip
    // Moving the popup by hand makes a repeated placement visible: it would jump back by 5 pixels.
    popup->move(popup->pos() + QPoint(5, 5));
    const QPoint moved = popup->pos();
    box.showPopup();
    EXPECT_EQ(box.popup(), popup);
    EXPECT_EQ(popup->pos(), moved);
}

TEST_F(WindowComboBoxTest, KeyPressTypeReceiverCanStopTheKey)
{
    // An accepted Return both adds a line break and finishes editing, while a vetoed one does
    // neither.
    struct Case { Qt::Key key; bool veto; QString expected; int finished; };
    const Case cases[] = {
        {Qt::Key_X, true, "ab", 0},
        {Qt::Key_Return, true, "ab", 0},
        {Qt::Key_X, false, "abx", 0},
        {Qt::Key_Return, false, "ab\n", 1},
    };
    for (const Case &c : cases) {
        TBXWindowComboBoxEx box;
        box.show();
        box.setText("ab");
        box.lineEdit()->moveCursor(QTextCursor::End);
        QList<Qt::Key> seen;
        // The receiver answers through the reference. That works because a lambda connected
        // without a context object runs directly inside the emission.
        QObject::connect(&box, &TBXWindowComboBoxEx::keyPressType, [&](Qt::Key key, bool &handled) {
            seen << key;
            handled = c.veto;
        });
        QSignalSpy finished(&box, &TBXWAbstractSpinBox::editingFinished);
        QTest::keyClick(&box, c.key);
        EXPECT_EQ(seen, QList<Qt::Key>{c.key});
        EXPECT_EQ(box.text(), c.expected) << c.key << c.veto;
        EXPECT_EQ(finished.count(), c.finished) << c.key << c.veto;
    }
}

TEST_F(WindowComboBoxTest, ShouldShowPopupCanKeepTheArrowClosed)
{
    for (bool allow : {false, true}) {
        TBXWindowComboBoxEx box;
        placeBox(box, 400);
        QObject::connect(&box, &TBXWindowComboBoxEx::shouldShowPopup, [allow](bool &value) { value = allow; });
        QStyleOptionComboBox option;
        option.initFrom(&box);
        // The style is asked where the arrow lies, so the press hits it whichever style is active.
        const QRect arrow = box.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, &box);
        QTest::mousePress(&box, Qt::LeftButton, Qt::NoModifier, arrow.center());
        // The first half covers a box whose popup was never created.
        EXPECT_EQ(box.popup() && box.popup()->isVisible(), allow);
        if (allow) {
            EXPECT_EQ(box.lineEdit()->property("TBXPlainTextEditState").toString(), "ComboBoxArrow-show");
        }
    }
}

TEST_F(WindowComboBoxTest, HandingTheHeldWidgetAgainKeepsIt)
{
    TBXWindowComboBoxEx box;
    // QPointer turns null when the label is deleted, which is how the test sees who destroyed
    // what.
    QPointer<QLabel> first = new QLabel("first");
    box.setPopupWidget(first);
    // Deleting the old widget before storing the new one would destroy the very label being handed
    // over.
    box.setPopupWidget(first);
    ASSERT_TRUE(first);
    EXPECT_EQ(box.popup()->popupWidget(), first.data());

    QPointer<QLabel> second = new QLabel("second");
    box.setPopupWidget(second);
    EXPECT_FALSE(first);   // a replaced widget belongs to the popup and goes
    EXPECT_EQ(box.popup()->popupWidget(), second.data());

    // Null is ignored and does not empty the popup.
    box.setPopupWidget(nullptr);
    EXPECT_EQ(box.popup()->popupWidget(), second.data());
}

TEST_F(WindowComboBoxTest, PopupHidingResetsTheState)
{
    TBXWindowComboBoxEx box;
    placeBox(box, 400);
    QSignalSpy hidden(&box, &TBXWindowComboBoxEx::onHide);
    box.setPopupWidget(new QLabel("content"));
    box.showPopup();
    box.popup()->hide();
    // Only a lower bound is set, so announcing the hide more than once is allowed.
    EXPECT_GE(hidden.count(), 1);
    EXPECT_EQ(box.lineEdit()->property("TBXPlainTextEditState").toString(), "ComboBoxArrow-hide");
}

TEST_F(WindowComboBoxTest, TextPartCoversTheBoxAndBorderStaysOff)
{
    TBXWindowComboBoxEx box;
    box.resize(180, 25);
    box.show();
    EXPECT_EQ(box.lineEdit()->geometry(), box.rect());
    box.setHasBorder(false);
    // Switching off and then on again would bring a border back if the setter had an effect on
    // this property.
    box.setHasBorder(true);
    EXPECT_EQ(box.lineEdit()->property("borderStyle").toString(), "noBorder");
    box.setEditable(false);
    EXPECT_TRUE(box.lineEdit()->isReadOnly());
}
