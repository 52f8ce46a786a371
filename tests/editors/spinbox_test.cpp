/*
 * Checks the spin boxes and the date edit: how a double box reads and writes text, the default
 * ranges, the cursor and selection signals passed on from the text field, and the text field's
 * place in the Ex boxes. The inner QLineEdit is fetched with findChild(), because QAbstractSpinBox
 * keeps lineEdit() protected. The plain boxes start without step buttons, the Ex boxes with them,
 * which is why the geometry test switches them off for its second pass.
 */
#include "editors_fixture.h"

#include "TBXDateTimeEdit.h"
#include "TBXSpinBoxEx.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <limits>

namespace {

using tbx::TBXDoubleSpinBox;
using tbx::TBXDoubleSpinBoxEx;
using tbx::TBXSpinBox;
using tbx::TBXSpinBoxEx;

// Intermediate means that more typing can still complete the number: "1e" may become "1e3", but
// nothing added to "1x" makes it one.
TEST(DoubleSpinBoxText, Validate)
{
    struct Case { const char *text; QValidator::State state; };
    const Case cases[] = {
        {"1e3", QValidator::Acceptable}, {"-2.5E-4", QValidator::Acceptable},
        {"12.75", QValidator::Acceptable}, {"-0", QValidator::Acceptable},
        {"", QValidator::Intermediate}, {"-", QValidator::Intermediate}, {"1e", QValidator::Intermediate},
        {"abc", QValidator::Invalid}, {"1x", QValidator::Invalid},
    };
    TBXDoubleSpinBox box(nullptr);
    for (const Case &c : cases) {
        // validate() takes text and cursor by non-const reference, so each case passes variables
        // of its own.
        QString text = QString::fromLatin1(c.text);
        int pos = text.size();
        EXPECT_EQ(box.validate(text, pos), c.state) << c.text;
    }
}

TEST(DoubleSpinBoxText, ValueAndTextConversion)
{
    TBXDoubleSpinBox box(nullptr);
    EXPECT_EQ(box.valueFromText("1e3"), 1000.0);
    EXPECT_EQ(box.valueFromText("-2.5E-4"), -2.5e-4);
    // Text that is no number reads as 0.
    EXPECT_EQ(box.valueFromText("nonsense"), 0.0);

    struct Case { double value; const char *text; };
    // Texts carry up to 15 significant digits: 1/3 stops after fifteen threes, 123456789012345
    // just fits, and 1e20 needs an exponent.
    const Case cases[] = {
        {1e20, "1e+20"}, {0.1, "0.1"}, {1.0 / 3.0, "0.333333333333333"}, {-42.5, "-42.5"},
        {123456789012345.0, "123456789012345"}, {0.0, "0"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(box.textFromValue(c.value), QString::fromLatin1(c.text)) << c.text;

    box.setValue(-7.25);
    EXPECT_EQ(box.value(), -7.25);
    EXPECT_EQ(box.text(), "-7.25");
    // The value follows the text field without Enter or a loss of focus.
    box.findChild<QLineEdit *>()->setText("2.5e2");
    EXPECT_EQ(box.value(), 250.0);
    EXPECT_EQ(box.buttonSymbols(), QAbstractSpinBox::NoButtons);
}

TEST(SpinBoxDefaults, WholeIntRange)
{
    TBXSpinBox box(nullptr);
    EXPECT_EQ(box.minimum(), std::numeric_limits<int>::min());
    EXPECT_EQ(box.maximum(), std::numeric_limits<int>::max());
    // Qt's own default range of 0 to 99 would clamp this to 0.
    box.setValue(std::numeric_limits<int>::min());
    EXPECT_EQ(box.value(), std::numeric_limits<int>::min());
    EXPECT_EQ(box.buttonSymbols(), QAbstractSpinBox::NoButtons);

    TBXDoubleSpinBox real(nullptr);
    EXPECT_EQ(real.decimals(), 15);
    // Guards against the default range of QDoubleSpinBox and against rounding to 15 decimals
    // spoiling a huge value.
    real.setValue(-1e300);
    EXPECT_EQ(real.value(), -1e300);
}

TEST(SpinBoxRelay, SelectionAndCursor)
{
    TBXSpinBox box(nullptr);
    box.setValue(1234);
    QSignalSpy cursor(&box, &TBXSpinBox::cursorPositionChanged);
    QSignalSpy selection(&box, &TBXSpinBox::selectionChanged);
    QLineEdit *edit = box.findChild<QLineEdit *>();
    edit->setCursorPosition(1);
    edit->setCursorPosition(2);
    EXPECT_EQ(cursor.count(), 2);
    // The relayed signal has no arguments, although QLineEdit's own carries the old and new
    // positions.
    EXPECT_TRUE(cursor.at(0).isEmpty());

    EXPECT_FALSE(box.hasSelectedText());
    // Without a selection this must leave the text alone.
    box.deleteSelectedText();
    EXPECT_EQ(box.text(), "1234");
    // Selects "23" in "1234", so deleting it leaves "14".
    edit->setSelection(1, 2);
    EXPECT_TRUE(box.property("hasSelectedText").toBool());
    EXPECT_GE(selection.count(), 1);
    box.deleteSelectedText();
    EXPECT_EQ(edit->text(), "14");

    TBXDateTimeEdit date(QDateTime(QDate(2020, 1, 2), QTime(3, 4)), nullptr);
    QSignalSpy dateCursor(&date, &TBXDateTimeEdit::cursorPositionChanged);
    date.findChild<QLineEdit *>()->setCursorPosition(3);
    EXPECT_EQ(dateCursor.count(), 1);
    EXPECT_FALSE(date.hasSelectedText());
}

// The text field reaches 22 pixels past the style's edit field without
// buttons, 6 with them.
class SpinBoxExTest : public EditorTest {};

TEST_F(SpinBoxExTest, TextFieldWidensPastEditField)
{
    for (bool buttons : {true, false}) {
        TBXDoubleSpinBoxEx box(nullptr);
        EXPECT_EQ(box.objectName(), "TBXDoubleSpinBoxEx");
        if (!buttons)
            box.setButtonSymbols(QAbstractSpinBox::NoButtons);
        box.resize(120, 24);
        // Showing the box delivers the resize event held back while it was hidden, so the text
        // field gets its place.
        box.show();
        // The expected rectangle comes from the box's current style and options, so no pixel
        // position of one platform's style is built in.
        QStyleOptionSpinBox option;
        option.initFrom(&box);
        option.buttonSymbols = box.buttonSymbols();
        option.subControls = QStyle::SC_SpinBoxFrame | QStyle::SC_SpinBoxEditField;
        option.frame = box.hasFrame();
        QRect field = box.style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxEditField, &box);
        // If the style's field ended at x = 80, the text field would end at 86 with buttons and at
        // 102 without.
        field.setRight(field.right() + (buttons ? 6 : 22));
        EXPECT_EQ(box.findChild<QLineEdit *>()->geometry(), field) << buttons;
        box.hide();
    }
    TBXSpinBoxEx whole(nullptr);
    EXPECT_EQ(whole.objectName(), "TBXSpinBoxEx");
    EXPECT_EQ(whole.buttonSymbols(), QAbstractSpinBox::UpDownArrows);
    whole.setHasBorder(false);
    EXPECT_EQ(whole.property("border"), QVariant(false));
    // Hover is simulated by sending the events straight to the box, so the test doesn't depend on
    // the real mouse position.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&whole, &enter);
    EXPECT_EQ(whole.property("UpDownBtnBorder"), QVariant(true));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&whole, &leave);
    EXPECT_EQ(whole.property("UpDownBtnBorder"), QVariant(false));
}

}
