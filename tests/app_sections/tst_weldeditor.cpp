/*
 * Tests the weld section editor alone: a drawing with a hidden input field at each named spot,
 * opened by a click and reporting its text through valueChanged. The fixture saves a blank drawing
 * and places two fields on it; the tests then click, type or redraw and watch the fields and the
 * signal.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "STKTCWeldSectionEditor.h"

namespace {

class WeldEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        drawing = dir.filePath("drawing.png");
        QImage image(300, 200, QImage::Format_RGB32);
        image.fill(Qt::white);
        ASSERT_TRUE(image.save(drawing));
        editor.reset(new STKTCWeldSectionEditor(&owner));
        editor->updateSectionInfo(drawing, {{"t1", QPoint(10, 10)}, {"B", QPoint(100, 10)}});
    }
    void click(const QPoint& pos)
    {
        QMouseEvent release(QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        editor->mouseReleaseEvent(&release);
    }

    QTemporaryDir dir;
    QString drawing;
    QObject owner;
    // Declared last and so destroyed first, while the owner and the folder with the drawing still
    // exist.
    std::unique_ptr<STKTCWeldSectionEditor> editor;
};

}

TEST_F(WeldEditorTest, FieldsFollowNameOrderAndOpenOnTheirSpot)
{
    EXPECT_EQ(editor->size(), QSize(300, 200));
    // Names come back sorted, upper case before lower, although SetUp passed t1 first.
    EXPECT_EQ(editor->names(), (QStringList{"B", "t1"}));
    QLineEdit* b = editor->editorOf("B");
    ASSERT_TRUE(b);
    EXPECT_TRUE(b->isHidden());
    click(QPoint(120, 20));
    EXPECT_FALSE(b->isHidden());
    EXPECT_EQ(b->text(), "0");
    // The initial 0 is selected, so the first key typed replaces it.
    EXPECT_EQ(b->selectedText(), "0");
    EXPECT_EQ(b->toolTip(), "B");
    EXPECT_TRUE(editor->editorOf("t1")->isHidden());
    // A click on an open field keeps what was typed.
    b->setText("12");
    click(QPoint(120, 20));
    EXPECT_EQ(b->text(), "12");
    click(QPoint(250, 150));
    EXPECT_TRUE(editor->editorOf("t1")->isHidden());
}

TEST_F(WeldEditorTest, TypingEmitsEveryTextAndTheValidatorRefusesBadInput)
{
    click(QPoint(120, 20));
    QLineEdit* b = editor->editorOf("B");
    QSignalSpy spy(editor.get(), &STKTCWeldSectionEditor::valueChanged);
    b->clear();
    // Clearing the field changes its text too; what that emitted is thrown away so that only the
    // typed keys are counted.
    spy.clear();
    QTest::keyClicks(b, "12.5");
    QStringList texts;
    for (const auto& args : spy) {
        EXPECT_EQ(args.at(0).toString(), "B");
        texts << args.at(1).toString();
    }
    EXPECT_EQ(texts, (QStringList{"1", "12", "12.", "12.5"}));
    QTest::keyClicks(b, "1a-");
    EXPECT_EQ(b->text(), "12.51");
    QTest::keyClicks(b, "94");
    // After 12.51 the 9 fits as the third decimal and the 4 is refused.
    EXPECT_EQ(b->text(), "12.519") << "a fourth decimal";
}

TEST_F(WeldEditorTest, ReturnInTheLastFieldGoesToTheFirst)
{
    QSignalSpy spy(editor.get(), &STKTCWeldSectionEditor::valueChanged);
    // Index 1 is t1, the last in name order: its value is emitted, then the move wraps round to
    // index 0 and opens B.
    editor->returnPressedSolt(1);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toString(), "t1");
    EXPECT_FALSE(editor->editorOf("B")->isHidden());
}

TEST_F(WeldEditorTest, RedrawReplacesFieldsAndEachEditEndEmitsOnce)
{
    editor->updateSectionInfo(drawing, {{"H", QPoint(5, 5)}});
    editor->updateSectionInfo(drawing, {{"H", QPoint(5, 5)}, {"tw", QPoint(60, 5)}});
    // findChildren would also find replaced fields that still wait for deletion, so the old ones
    // must be gone as soon as the redraw returns.
    EXPECT_EQ(editor->findChildren<QLineEdit*>().size(), 2);
    click(QPoint(10, 10));
    QSignalSpy spy(editor.get(), &STKTCWeldSectionEditor::valueChanged);
    emit editor->editorOf("H")->editingFinished();
    // H has been drawn twice by now; a connection left over from the first drawing would make this
    // 2.
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toString(), "H");
}

TEST_F(WeldEditorTest, MissingDrawingKeepsTheFields)
{
    editor->updateSectionInfo(dir.filePath("none.png"), {{"X", QPoint(0, 0)}});
    EXPECT_EQ(editor->text(), "图像已丢失");
    EXPECT_EQ(editor->names(), (QStringList{"B", "t1"}));
}

TEST_F(WeldEditorTest, SetValuesFillsNamedFieldsOnly)
{
    // Values and names pair up by position: 10 goes to t1, while 200 is dropped because no field
    // is called X.
    editor->setValues({"10", "200"}, {"t1", "X"});
    EXPECT_EQ(editor->editorOf("t1")->text(), "10");
    EXPECT_FALSE(editor->editorOf("t1")->isHidden());
    EXPECT_EQ(editor->editorOf("B")->text(), "0");
    EXPECT_TRUE(editor->editorOf("B")->isHidden());
}
