/*
 * Checks what TBXPlainTextEdit adds to QPlainTextEdit: a textChanged signal that carries the text,
 * deletion of the selection, and mouse presses that do not travel on to the parent. Each test
 * works on the editor directly and reads the result from a signal spy, from the text or from a
 * counting parent widget.
 */
#include "widgets_fixture.h"

#include "TBXPlainTextEdit.h"

#include <QSignalSpy>
#include <QTest>
#include <QTextCharFormat>
#include <QTextCursor>

namespace {

class PlainTextEditTest : public WidgetKitTest {};

// Qt offers a mouse press that a child ignores to its parent, so this count shows whether a press
// got past the editor.
class PressRecorder : public QWidget
{
public:
    int presses = 0;
protected:
    void mousePressEvent(QMouseEvent *) override { ++presses; }
};

}

TEST_F(PlainTextEditTest, ReportsOnlyRealChangesOfThePlainText)
{
    enum Step { SetText, Clear, BoldAll };
    struct Case { const char *name; QString initial; Step step; QString argument; QStringList expected; };
    // Setting "abc" over "abc" and making it bold both leave the plain text as it was, so nothing
    // may be reported. Clearing "abc" reports one empty text; clearing an editor that was never
    // filled reports none.
    const Case cases[] = {
        {"new text", "", SetText, "abc", {"abc"}},
        {"same text again", "abc", SetText, "abc", {}},
        {"format only", "abc", BoldAll, "", {}},
        {"clear filled", "abc", Clear, "", {""}},
        {"clear never filled", "", Clear, "", {}},
    };
    for (const Case &c : cases) {
        TBXPlainTextEdit edit;
        if (!c.initial.isEmpty())
            edit.setPlainText(c.initial);
        // The overload with a QString has to be picked, since the base class has a textChanged
        // without arguments that also fires for formatting. The spy starts after the initial text
        // is set, so that change is not counted.
        QSignalSpy spy(&edit, QOverload<QString>::of(&TBXPlainTextEdit::textChanged));
        switch (c.step) {
        case SetText: edit.setPlainText(c.argument); break;
        case Clear: edit.clear(); break;
        case BoldAll: {
            QTextCursor cursor(edit.document());
            cursor.select(QTextCursor::Document);
            QTextCharFormat bold;
            bold.setFontWeight(QFont::Bold);
            cursor.mergeCharFormat(bold);
            break;
        }
        }
        QStringList got;
        for (const QList<QVariant> &arguments : spy)
            got << arguments.at(0).toString();
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

TEST_F(PlainTextEditTest, DeletesTheSelectionOnly)
{
    TBXPlainTextEdit edit;
    edit.setPlainText("hello world");
    edit.deleteSelectedText();
    EXPECT_EQ(edit.toPlainText(), "hello world");
    EXPECT_FALSE(edit.property("hasSelectedText").toBool());
    // textCursor() returns a copy, so the selection takes effect only with setTextCursor.
    // Positions 5 to 11 cover " world", which leaves "hello".
    QTextCursor cursor = edit.textCursor();
    cursor.setPosition(5);
    cursor.setPosition(11, QTextCursor::KeepAnchor);
    edit.setTextCursor(cursor);
    EXPECT_TRUE(edit.property("hasSelectedText").toBool());
    edit.deleteSelectedText();
    EXPECT_EQ(edit.toPlainText(), "hello");
}

TEST_F(PlainTextEditTest, MousePressesStopAtTheEditor)
{
    PressRecorder parent;
    parent.resize(200, 100);
    auto *edit = new TBXPlainTextEdit(&parent);
    // Without text interaction the editor has no use for the press itself, the situation in which
    // it would otherwise pass on to the parent.
    edit->setTextInteractionFlags(Qt::NoTextInteraction);
    edit->setGeometry(0, 0, 200, 100);
    parent.show();
    QTest::mousePress(edit->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_EQ(parent.presses, 0);
}
