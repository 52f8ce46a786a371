/*
 * Drives a TBXWAbstractSpinBox with synthetic key, wheel and focus events and checks that it
 * behaves as a text field rather than a stepper. Input goes to the box itself, while the effects
 * are read from the QPlainTextEdit that lineEdit() returns or from the box's text(). The
 * table-driven tests build a new box for each case, so text, caret and selection do not carry
 * over. The later tests cover sizes and properties that ignore their setters, and the replacing of
 * the inner editor.
 */
#include "widgets_fixture.h"

#include "TBXWAbstractSpinBox.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>
#include <QWheelEvent>

namespace {

class AbstractSpinBoxTest : public WidgetKitTest {};

// Counts calls through the virtual clear(), so a test can tell a clear made by the box from text
// removed inside the editor.
class CountingSpinBox : public TBXWAbstractSpinBox
{
public:
    int clears = 0;
    void clear() override
    {
        ++clears;
        TBXWAbstractSpinBox::clear();
    }
};

void setTextAtEnd(TBXWAbstractSpinBox &box, const QString &text)
{
    // setPlainText leaves the caret at the start. Without the move to the end, Backspace on "12"
    // would do nothing and typing 3 would give "312" instead of "123".
    box.lineEdit()->setPlainText(text);
    box.lineEdit()->moveCursor(QTextCursor::End);
}

}

TEST_F(AbstractSpinBoxTest, KeysNeverStepAndReachTheTextPart)
{
    struct Case { Qt::Key key; Qt::KeyboardModifiers modifiers; QString expected; };
    const Case cases[] = {
        {Qt::Key_Up, Qt::NoModifier, "12"},
        {Qt::Key_Down, Qt::NoModifier, "12"},
        {Qt::Key_PageUp, Qt::NoModifier, "12"},
        {Qt::Key_PageDown, Qt::NoModifier, "12"},
        {Qt::Key_Home, Qt::NoModifier, "12"},
        {Qt::Key_Return, Qt::NoModifier, "12\n"},
        {Qt::Key_Enter, Qt::KeypadModifier, "12\n"},
        {Qt::Key_3, Qt::NoModifier, "123"},
        {Qt::Key_Backspace, Qt::NoModifier, "1"},
    };
    for (const Case &c : cases) {
        TBXWAbstractSpinBox box;
        box.show();
        setTextAtEnd(box, "12");
        QTest::keyClick(&box, c.key, c.modifiers);
        EXPECT_EQ(box.text(), c.expected) << c.key;
    }
}

TEST_F(AbstractSpinBoxTest, WheelIsSwallowed)
{
    TBXWAbstractSpinBox box;
    setTextAtEnd(box, "7");
    // An angle delta of 120 is one ordinary wheel notch, so a box that stepped would turn "7" into
    // another number.
    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(0, 0), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&box, &wheel);
    EXPECT_TRUE(wheel.isAccepted());
    EXPECT_EQ(box.text(), "7");
}

TEST_F(AbstractSpinBoxTest, CtrlUClearsOnlyOnX11)
{
    CountingSpinBox box;
    box.show();
    setTextAtEnd(box, "abc");
    QTest::keyClick(&box, Qt::Key_U, Qt::ControlModifier);
    // The platform plugin in use at run time picks the branch, so a run on another plugin, such as
    // offscreen, checks only that clear() was not called.
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        EXPECT_EQ(box.clears, 1);
        EXPECT_EQ(box.text(), "");
    } else {
        EXPECT_EQ(box.clears, 0);   // handed to the text part instead
    }
}

TEST_F(AbstractSpinBoxTest, SelectAllSelectsTheWholeText)
{
    TBXWAbstractSpinBox box;
    box.show();
    setTextAtEnd(box, "hello");
    QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(box.lineEdit()->textCursor().selectedText(), "hello");
}

TEST_F(AbstractSpinBoxTest, FocusRules)
{
    struct Case { Qt::FocusReason reason; bool selectsAll; };
    for (const Case &c : {Case{Qt::TabFocusReason, true}, Case{Qt::BacktabFocusReason, true},
                          Case{Qt::MouseFocusReason, false}, Case{Qt::OtherFocusReason, false}}) {
        TBXWAbstractSpinBox box;
        box.show();
        setTextAtEnd(box, "abc");
        QSignalSpy finished(&box, &TBXWAbstractSpinBox::editingFinished);
        // The focus events are sent straight to the box, so the outcome does not depend on the
        // window being active. The caret was set without a selection, so one found afterwards
        // comes from the focus event: Tab selects "abc", a mouse click does not.
        QFocusEvent in(QEvent::FocusIn, c.reason);
        QApplication::sendEvent(&box, &in);
        EXPECT_EQ(box.lineEdit()->textCursor().hasSelection(), c.selectsAll) << c.reason;
        QFocusEvent out(QEvent::FocusOut, c.reason);
        QApplication::sendEvent(&box, &out);
        // A second focus-out with no edit in between must emit the signal again, hence the count
        // of 2.
        QApplication::sendEvent(&box, &out);
        EXPECT_EQ(finished.count(), 2) << c.reason;   // also when nothing changed
    }
}

TEST_F(AbstractSpinBoxTest, FixedHeightAndInertProperties)
{
    TBXWAbstractSpinBox box;
    QFont big = box.font();
    // A 40-point font needs far more than 25 pixels, so the hints can only match if they ignore
    // the font.
    big.setPointSize(40);
    box.setFont(big);
    EXPECT_EQ(box.sizeHint().height(), 25);
    EXPECT_EQ(box.minimumSizeHint().height(), 25);

    box.setAlignment(Qt::AlignRight);
    EXPECT_EQ(box.alignment(), Qt::Alignment(Qt::AlignLeft));
    box.lineEdit()->setPlainText("not a number");
    EXPECT_TRUE(box.property("acceptableInput").toBool());
}

TEST_F(AbstractSpinBoxTest, TextPartIsReplacedOnlyByARealEditor)
{
    TBXWAbstractSpinBox box;
    QPlainTextEdit *original = box.lineEdit();
    EXPECT_EQ(original->objectName(), "TBXPlainTextEdit");
    EXPECT_EQ(original->focusProxy(), &box);
    // A null editor is refused and the current one stays, so lineEdit() remains usable after the
    // call.
    box.setLineEdit(nullptr);
    EXPECT_EQ(box.lineEdit(), original);

    // Created without a parent; the box becomes its parent and so deletes it.
    auto *other = new QPlainTextEdit;
    box.setLineEdit(other);
    EXPECT_EQ(box.lineEdit(), other);
    EXPECT_EQ(other->parentWidget(), &box);
    EXPECT_EQ(other->contextMenuPolicy(), Qt::NoContextMenu);
}

TEST_F(AbstractSpinBoxTest, ReadOnlyReachesTheTextPart)
{
    TBXWAbstractSpinBox box;
    box.setReadOnly(true);
    EXPECT_TRUE(box.lineEdit()->isReadOnly());
    box.setReadOnly(false);
    EXPECT_FALSE(box.lineEdit()->isReadOnly());
}
