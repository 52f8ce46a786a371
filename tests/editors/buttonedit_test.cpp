/*
 * Drives editors that pair a text field with an ellipsis button, in a one-line and a multi-line
 * kind, using synthetic key, mouse and focus events. The fixture shows and activates an edit;
 * events then go to its focus proxy, the inner field. The tests check what comes out: the two
 * ellipsisButtonClicked signals, events re-sent to the outer edit, and the text. Other tests cover
 * deleting the edit from its own signal, selection, button geometry, border properties and blocked
 * pasting.
 */
#include "editors_fixture.h"

#include "TBXCustomLineEdit.h"
#include "TBXLineButtonEdit.h"
#include "TBXPlainButtonEdit.h"

#include <QFocusEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <memory>
#include "TestWait.h"

namespace {

// Records what the filter re-sends to the button edit itself, where the grid's
// delegate listens. Test key clicks are spontaneous; a re-sent event is not.
class Recorder : public QObject
{
public:
    QList<int> keys;
    // Focus events are taken whether spontaneous or not, because the focus test delivers its own
    // through sendEvent, which marks them as not spontaneous.
    QList<QEvent::Type> others;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && !event->spontaneous())
            keys << static_cast<QKeyEvent *>(event)->key();
        else if (event->type() == QEvent::FocusOut)
            others << event->type();
        // Returning false lets the event go on to the edit, so recording does not change what is
        // being tested.
        return false;
    }
};

// A line editor that notes the keys it handles itself.
class RecordingLineEdit : public QLineEdit
{
public:
    // A key consumed by an event filter does not reach keyPressEvent, so its absence here shows
    // that it was taken earlier.
    QList<int> keys;
protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        keys << event->key();
        QLineEdit::keyPressEvent(event);
    }
};

// One key press and its expected outcome. Where clicks, relayed and lineBreak are all false, the
// key is left to the inner field.
struct KeyCase
{
    bool multiLine;
    int key;
    Qt::KeyboardModifiers modifiers;
    bool clicks;       // both ellipsisButtonClicked signals
    bool relayed;      // re-sent to the button edit
    bool lineBreak;    // a line break went into the text
};

class ButtonEditTest : public EditorTest
{
protected:
    // Builds the edit and waits until its window is active, since focus depends on that. A given
    // line is used only for the one-line kind and ignored when multiLine is true. The wait is
    // checked with EXPECT because ASSERT cannot be used in a function that returns a value, so an
    // edit comes back even after a timeout.
    std::unique_ptr<TBXAbstractButtonEdit> make(bool multiLine, QLineEdit *line = nullptr)
    {
        std::unique_ptr<TBXAbstractButtonEdit> edit;
        if (multiLine)
            edit.reset(new TBXPlainButtonEditEx(nullptr));
        else if (line)
            edit.reset(new TBXLineButtonEdit(nullptr, line));
        else
            edit.reset(new TBXLineButtonEditEx(nullptr));
        edit->resize(200, 40);
        edit->show();
        edit->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(edit.get(), testwait::deadlineMs()));
        return edit;
    }
    // The outer edit hands its focus to the inner field, so the proxy finds that field for both
    // kinds without naming its class.
    static QWidget *inner(TBXAbstractButtonEdit *edit) { return edit->focusProxy(); }
};

TEST_F(ButtonEditTest, KeyTable)
{
    // Ctrl+Return and Alt+Up press the button in both kinds. They differ on Alt+Return, which the
    // one-line kind relays and the multi-line kind turns into a line break, and on a plain Down,
    // which the one-line field keeps and the multi-line kind relays.
    const KeyCase cases[] = {
        {false, Qt::Key_Return, Qt::ControlModifier, true, false, false},
        {false, Qt::Key_Enter, Qt::ControlModifier, true, false, false},
        {false, Qt::Key_Return, Qt::AltModifier, false, true, false},
        {false, Qt::Key_Return, Qt::NoModifier, false, true, false},
        {false, Qt::Key_Up, Qt::AltModifier, true, false, false},
        {false, Qt::Key_Down, Qt::AltModifier, true, false, false},
        {false, Qt::Key_Down, Qt::NoModifier, false, false, false},
        {false, Qt::Key_Tab, Qt::NoModifier, false, true, false},
        {false, Qt::Key_Backtab, Qt::ShiftModifier, false, true, false},
        {false, Qt::Key_Home, Qt::NoModifier, false, false, false},
        {false, Qt::Key_A, Qt::NoModifier, false, false, false},
        {true, Qt::Key_Return, Qt::ControlModifier, true, false, false},
        {true, Qt::Key_Return, Qt::AltModifier, false, false, true},
        {true, Qt::Key_Enter, Qt::AltModifier, false, false, true},
        {true, Qt::Key_Return, Qt::NoModifier, false, true, false},
        {true, Qt::Key_Enter, Qt::ShiftModifier, false, true, false},
        {true, Qt::Key_Up, Qt::AltModifier, true, false, false},
        {true, Qt::Key_Down, Qt::NoModifier, false, true, false},
        {true, Qt::Key_Tab, Qt::NoModifier, false, true, false},
        {true, Qt::Key_Right, Qt::NoModifier, false, false, false},
        {true, Qt::Key_End, Qt::NoModifier, false, false, false},
    };
    QStandardItemModel model(3, 3);
    // A cell away from row 0 and column 0 makes sure that a default or zeroed index cannot pass
    // for the right one.
    const QModelIndex cell = model.index(2, 1);
    for (const KeyCase &c : cases) {
        auto *line = c.multiLine ? nullptr : new RecordingLineEdit;
        auto edit = make(c.multiLine, line);
        edit->setModelIndex(cell);
        edit->setText("ab");
        inner(edit.get())->setFocus();
        // Installed after the text and focus are set, so events from that setup are not recorded.
        // Being declared after edit, it is destroyed first, and Qt then drops it as a filter.
        Recorder recorder;
        edit->installEventFilter(&recorder);
        QSignalSpy plain(edit.get(), QOverload<>::of(&TBXAbstractButtonEdit::ellipsisButtonClicked));
        QSignalSpy indexed(edit.get(), QOverload<QModelIndex>::of(&TBXAbstractButtonEdit::ellipsisButtonClicked));

        QTest::keyClick(inner(edit.get()), Qt::Key(c.key), c.modifiers);

        const QString name = QString("%1 key %2 mods %3").arg(c.multiLine ? "plain" : "line")
                                 .arg(c.key, 0, 16).arg(int(c.modifiers), 0, 16);
        EXPECT_EQ(plain.count(), c.clicks ? 1 : 0) << qPrintable(name);
        // This one has to be an ASSERT, since reading entry 0 below needs a recorded signal.
        ASSERT_EQ(indexed.count(), c.clicks ? 1 : 0) << qPrintable(name);
        if (c.clicks) {
            EXPECT_EQ(indexed.at(0).at(0).value<QModelIndex>(), cell) << qPrintable(name);
        }
        // A key the line editor leaves unhandled travels on to its parents by
        // itself, so for the one-line kind what counts is who handled the key.
        if (line) {
            // For example, Home neither clicks nor is relayed, so the field must have seen it;
            // Ctrl+Return clicks, so the field must not have.
            EXPECT_EQ(line->keys.contains(c.key), !c.clicks && !c.relayed) << qPrintable(name);
        } else {
            EXPECT_EQ(recorder.keys.contains(c.key), c.relayed) << qPrintable(name);
        }
        // The text started as ab, so a line break found here can only come from the key.
        EXPECT_EQ(edit->text().contains('\n'), c.lineBreak) << qPrintable(name);
    }
}

TEST_F(ButtonEditTest, HomeAndArrowsMoveTheInnerCursor)
{
    auto edit = make(false);
    edit->setText("abc");
    auto *line = static_cast<QLineEdit *>(inner(edit.get()));
    line->setFocus();
    // Starting from the end makes each step visible: Home goes from 3 to 0, Right to 1, and the x
    // lands between a and b.
    line->setCursorPosition(3);
    QTest::keyClick(line, Qt::Key_Home);
    EXPECT_EQ(line->cursorPosition(), 0);
    QTest::keyClick(line, Qt::Key_Right);
    EXPECT_EQ(line->cursorPosition(), 1);
    QTest::keyClick(line, Qt::Key_X);
    EXPECT_EQ(edit->text(), "axbc");
}

TEST_F(ButtonEditTest, ButtonAndNoIndexGiveInvalidIndex)
{
    auto edit = make(true);
    QSignalSpy indexed(edit.get(), QOverload<QModelIndex>::of(&TBXAbstractButtonEdit::ellipsisButtonClicked));
    // No model index was set, so the signal still fires once but carries an invalid index, which
    // receivers have to expect.
    edit->findChild<QPushButton *>()->click();
    ASSERT_EQ(indexed.count(), 1);
    EXPECT_FALSE(indexed.at(0).at(0).value<QModelIndex>().isValid());
}

// The receiver of the button may delete the edit (a grid closing its editor).
TEST_F(ButtonEditTest, TheButtonsReceiverMayDeleteTheEdit)
{
    for (const bool multiLine : {false, true}) {
        SCOPED_TRACE(multiLine);
        auto edit = make(multiLine);
        QPushButton *button = edit->findChild<QPushButton *>();
        int later = 0;
        // The plain signal comes first and its slot destroys the edit, so the indexed one must not
        // follow and later stays 0. After the first emit the edit's code may no longer touch its
        // own members.
        QObject::connect(edit.get(), QOverload<>::of(&TBXAbstractButtonEdit::ellipsisButtonClicked), edit.get(),
                [&edit] { edit.reset(); });
        QObject::connect(edit.get(), QOverload<QModelIndex>::of(&TBXAbstractButtonEdit::ellipsisButtonClicked), edit.get(),
                [&later] { ++later; });
        // A real mouse click also runs the button's release handling, which is still on the stack
        // when the slot deletes the button along with the edit.
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(edit, nullptr);
        EXPECT_EQ(later, 0);
    }
}

TEST_F(ButtonEditTest, FocusOutRelayedOnlyOnceUnblocked)
{
    for (bool multiLine : {false, true}) {
        auto edit = make(multiLine);
        Recorder recorder;
        edit->installEventFilter(&recorder);
        // sendEvent does not take ownership, so one event on the stack can serve for both
        // deliveries.
        QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
        QApplication::sendEvent(inner(edit.get()), &out);
        // Relaying is blocked from the start, so nothing arrives until the flag is cleared. The
        // count of 1 further down also shows that the first event was not kept and delivered late.
        EXPECT_TRUE(recorder.others.isEmpty());
        edit->blockFocusOutRelay = false;
        QApplication::sendEvent(inner(edit.get()), &out);
        EXPECT_EQ(recorder.others.size(), 1);
    }
}

TEST_F(ButtonEditTest, PlainTextDropsCarriageReturnsAndSelectsAll)
{
    TBXPlainButtonEdit edit(nullptr);
    edit.setText("one\r\ntwo\r\n");
    EXPECT_EQ(edit.text(), "one\ntwo\n");
    EXPECT_TRUE(edit.hasSelectedText());
    // Ten characters shrink to eight without the two carriage returns, and setText leaves all of
    // them selected. Only the size is compared because Qt returns line breaks in selectedText as
    // paragraph separators, not as \n.
    EXPECT_EQ(edit.findChild<QPlainTextEdit *>()->textCursor().selectedText().size(), 8);
    edit.deleteSelectedText();
    EXPECT_EQ(edit.text(), "");
}

TEST_F(ButtonEditTest, SelectAllTextNeedsFocusOnlyForPlain)
{
    TBXPlainButtonEdit plain(nullptr);
    plain.setText("x");
    // setText selects everything, so the cursor is moved first to clear that selection; otherwise
    // hasSelectedText would be true whatever selectAllText did.
    plain.findChild<QPlainTextEdit *>()->moveCursor(QTextCursor::End);
    // This edit was not shown and so has no focus, which makes the call refuse and select nothing.
    EXPECT_FALSE(plain.selectAllText());
    EXPECT_FALSE(plain.hasSelectedText());

    auto line = make(false);
    line->setText("abc");
    EXPECT_TRUE(line->selectAllText());
    EXPECT_TRUE(inner(line.get())->hasFocus());
    // Reading it by name checks that it is exposed as a property; an unknown name would give
    // false.
    EXPECT_TRUE(line->property("hasSelectedText").toBool());
}

TEST_F(ButtonEditTest, ButtonNeverNarrowerThan18)
{
    auto edit = make(false);
    QFont tiny = edit->font();
    // A font this small pushes the button's width down to its lower limit of 18.
    tiny.setPixelSize(2);
    edit->setFont(tiny);
    edit->resize(120, 24);
    // Rendering the widget brings pending layout up to date, so the geometry read next is current.
    edit->grab();
    auto *button = edit->findChild<QPushButton *>();
    EXPECT_EQ(button->width(), 19); // w + 1 with w = 18
    // The button is 24 + 2 high and starts at -1, so it sticks out one pixel above and below. It
    // also spans 102 to 121, one pixel past the right edge at 120.
    EXPECT_EQ(button->height(), 26);
    EXPECT_EQ(button->x(), 120 - 18);
    EXPECT_EQ(button->y(), -1);
    // That is 104, two pixels more than the button's left position of 102.
    EXPECT_EQ(inner(edit.get())->width(), 120 - 18 + 2);
}

TEST_F(ButtonEditTest, BorderProperties)
{
    TBXLineButtonEditEx line(nullptr);
    // With a border the property holds the class name. Without one it is noborder in lower case,
    // unlike the noBorder of the other class below, and the comparison is case-sensitive.
    EXPECT_EQ(line.property("EllipsisButtonWrap").toString(), "TBXLineButtonEditEx");
    line.setHasBorder(false);
    EXPECT_EQ(line.property("EllipsisButtonWrap").toString(), "noborder");

    TBXCustomLineEdit custom(nullptr);
    custom.setHasBorder(false);
    custom.setHasBorder(true);
    EXPECT_EQ(custom.property("border").toString(), "noBorder");
}

TEST_F(ButtonEditTest, EllipsisLineEditCanRefusePaste)
{
    TBXEllipsisLineEdit edit(nullptr);
    QApplication::clipboard();
    edit.blockPaste = true;
    // Built by hand and sent straight to the edit, so the edit needs neither a window nor the
    // focus.
    QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
    QApplication::sendEvent(&edit, &paste);
    // The refused paste still counts as handled, which keeps the key from travelling on to a
    // parent widget.
    EXPECT_TRUE(paste.isAccepted());
    EXPECT_EQ(edit.text(), "");
}

}
