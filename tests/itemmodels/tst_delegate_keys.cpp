// Keys inside an open editor and the commit check that may keep it open.

#include "TBXDefaultItemDelegate.h"
#include "TBXException.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <gtest/gtest.h>

namespace {

class KeyDelegate : public TabrixDefaultItemDelegate
{
public:
    int editStyle(const QModelIndex &, bool &) override { return style; }
    int style = 3;
};

// What the listener on checkCommitData does when the delegate asks whether the editor may close.
enum class Listener { Accepts, Vetoes, Throws };

// Opens an editor in a shown window, and counts the commit checks and records the close hints that
// the keys cause. An empty hint list means the editor was not asked to close.
struct KeyFixture
{
    explicit KeyFixture(int style, Listener listener = Listener::Accepts) : model(1, 1)
    {
        window.resize(200, 60);
        window.show();
        // Focus is given only inside the active window, so this has to come before the editor's
        // setFocus().
        QApplication::setActiveWindow(&window);
        model.setData(model.index(0, 0), "some text");
        delegate.style = style;
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, 150, 24);
        editor = delegate.createEditor(&window, option, model.index(0, 0));
        delegate.setEditorData(editor, model.index(0, 0));
        editor->setGeometry(option.rect);
        editor->show();
        editor->setFocus();
        // An item view would normally install its delegate as the editor's event filter. There is
        // no view here, so the fixture does it to let the delegate see keys and focus events
        // first.
        editor->installEventFilter(&delegate);
        QObject::connect(&delegate, &TabrixDefaultItemDelegate::checkCommitData,
                         [this, listener](QWidget *, bool &canClose) {
                             // Counted before the throw, so a listener that throws still shows one
                             // check. In that case canClose is left as the delegate set it.
                             ++checks;
                             if (listener == Listener::Throws)
                                 throw TBXException("refused by the model", -1);
                             canClose = listener == Listener::Accepts;
                         });
        QObject::connect(&delegate, &QAbstractItemDelegate::closeEditor,
                         [this](QWidget *, QAbstractItemDelegate::EndEditHint hint) { hints.append(hint); });
    }
    bool press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // sendEvent() delivers at once, so the counters are up to date when this returns.
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        return QApplication::sendEvent(editor, &event) && event.isAccepted();
    }
    // Works for styles 2 and 3 only; with another kind of editor the second cast would give null.
    QString selected() const
    {
        if (auto line = qobject_cast<QLineEdit *>(editor))
            return line->selectedText();
        return qobject_cast<QPlainTextEdit *>(editor)->textCursor().selectedText();
    }

    QWidget window;
    QStandardItemModel model;
    KeyDelegate delegate;
    QWidget *editor = nullptr;
    int checks = 0;
    QVector<QAbstractItemDelegate::EndEditHint> hints;
};

using Hint = QAbstractItemDelegate::EndEditHint;

struct KeyCase
{
    const char *name;
    int key;
    Qt::KeyboardModifiers modifiers;
    Listener listener;
    int checks;
    QVector<Hint> hints;
    bool textSelected;
};

class EditorKeyTable : public ::testing::TestWithParam<KeyCase>
{
};

} // namespace

TEST_P(EditorKeyTable, KeysCommitCloseOrStay)
{
    const KeyCase &c = GetParam();
    KeyFixture f(3, c.listener);
    // Clears any selection left from opening the editor, so that selected text afterwards is the
    // work of the key.
    qobject_cast<QLineEdit *>(f.editor)->deselect();
    f.press(c.key, c.modifiers);
    EXPECT_EQ(f.checks, c.checks);
    EXPECT_EQ(f.hints, c.hints);
    EXPECT_EQ(f.selected() == QString("some text"), c.textSelected);
}

// An accepted key makes one check and one hint; a veto makes one check, no hint, and selects the
// whole text. When the listener throws, the editor stays open without the selection, and the
// exception must not leave the delegate, as press() does not catch it. Escape closes without a
// check, and Ctrl+Down does nothing.
INSTANTIATE_TEST_SUITE_P(
    Delegate, EditorKeyTable,
    ::testing::Values(
        KeyCase{"tabAccepted", Qt::Key_Tab, Qt::NoModifier, Listener::Accepts, 1, {Hint::EditNextItem}, false},
        KeyCase{"tabVetoed", Qt::Key_Tab, Qt::NoModifier, Listener::Vetoes, 1, {}, true},
        KeyCase{"backtab", Qt::Key_Backtab, Qt::ShiftModifier, Listener::Accepts, 1, {Hint::EditPreviousItem}, false},
        KeyCase{"returnAccepted", Qt::Key_Return, Qt::NoModifier, Listener::Accepts, 1, {Hint::SubmitModelCache}, false},
        KeyCase{"enterVetoed", Qt::Key_Enter, Qt::KeypadModifier, Listener::Vetoes, 1, {}, true},
        KeyCase{"returnThrows", Qt::Key_Return, Qt::NoModifier, Listener::Throws, 1, {}, false},
        KeyCase{"escape", Qt::Key_Escape, Qt::NoModifier, Listener::Accepts, 0, {Hint::RevertModelCache}, false},
        KeyCase{"upAccepted", Qt::Key_Up, Qt::NoModifier, Listener::Accepts, 1, {Hint::SubmitModelCache}, false},
        KeyCase{"downVetoed", Qt::Key_Down, Qt::NoModifier, Listener::Vetoes, 1, {}, true},
        KeyCase{"ctrlDownDropped", Qt::Key_Down, Qt::ControlModifier, Listener::Accepts, 0, {}, false},
        KeyCase{"leftStays", Qt::Key_Left, Qt::NoModifier, Listener::Accepts, 0, {}, false}),
    [](const ::testing::TestParamInfo<KeyCase> &info) { return std::string(info.param.name); });

TEST(EditorKeys, LeftAndRightMoveTheCursorInsideTheEditor)
{
    KeyFixture f(3);
    auto line = qobject_cast<QLineEdit *>(f.editor);
    // Position 4 is just after "some". Left goes to 3, Shift+Right selects the "e" and ends at 4
    // again, and Alt+Right must leave the cursor there.
    line->setCursorPosition(4);
    EXPECT_TRUE(f.press(Qt::Key_Left));
    EXPECT_EQ(line->cursorPosition(), 3);
    f.press(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(line->selectedText(), QString("e"));
    f.press(Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(line->cursorPosition(), 4);
    f.press(Qt::Key_F2);
    EXPECT_TRUE(f.hints.isEmpty());
}

TEST(EditorKeys, CtrlReturnBreaksTheLineOfAMultiLineEditor)
{
    KeyFixture f(2);
    auto text = qobject_cast<QPlainTextEdit *>(f.editor);
    ASSERT_NE(text, nullptr);
    // With the cursor at the end, the line break is appended and the expected text is easy to
    // state.
    text->moveCursor(QTextCursor::End);
    EXPECT_TRUE(f.press(Qt::Key_Return, Qt::ControlModifier));
    EXPECT_EQ(f.checks, 0);
    EXPECT_EQ(text->toPlainText(), QString("some text\n"));
    f.press(Qt::Key_Return);
    EXPECT_EQ(f.hints, QVector<Hint>({Hint::SubmitModelCache}));
}

TEST(EditorKeys, FocusLossCommitsOnlyWhenAsked)
{
    // A listener that vetoes keeps the editor open, so focus events can be sent to it repeatedly
    // and each commit attempt shows only as a check.
    KeyFixture f(3, Listener::Vetoes);
    QFocusEvent out(QEvent::FocusOut, Qt::MouseFocusReason);
    // Declared after the fixture and so destroyed before it, which takes this field out of the
    // window's children in time.
    QLineEdit other(&f.window);
    other.show();
    other.setFocus();
    QApplication::sendEvent(f.editor, &out);
    EXPECT_EQ(f.checks, 0);

    f.delegate.setHideEditOnExit(true);
    // The skip flag works once: the first focus loss is swallowed and clears it, and the second
    // makes the check.
    f.delegate.setSkipNextFocusOut(true);
    QApplication::sendEvent(f.editor, &out);
    EXPECT_EQ(f.checks, 0);
    EXPECT_FALSE(f.delegate.skipNextFocusOut());
    QApplication::sendEvent(f.editor, &out);
    EXPECT_EQ(f.checks, 1);

    // With the switch off, a focus loss makes no check, as seen above, so focus can move to the
    // other field here without disturbing the count.
    f.delegate.setHideEditOnExit(false);
    other.setFocus();
    f.delegate.setHideEditOnExit(true);
    f.delegate.setIgnoreDeactivation(true);
    // A focus loss because the window was deactivated is told apart by its reason, and the count
    // stays at 1.
    QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(f.editor, &away);
    EXPECT_EQ(f.checks, 1);
}

TEST(EditorKeys, ComboActivationCommitsAndCloses)
{
    KeyFixture f(15);
    QSignalSpy commit(&f.delegate, &TabrixDefaultItemDelegate::onCommitDataAndCloseEditor);
    // Neither 2 nor -1, so a listener that never ran would be noticed.
    int seen = -2;
    QObject::connect(&f.delegate, &TabrixDefaultItemDelegate::onCommitDataAndCloseEditor,
                     [&] { seen = f.delegate.comboItemIndex(); });
    f.delegate.doComboBoxActivated(2);
    EXPECT_EQ(commit.count(), 1);
    // The activated index can be read only while the signal is being handled; once the call
    // returns it is back to -1.
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(f.delegate.comboItemIndex(), -1);
    EXPECT_TRUE(f.delegate.commitOnFocusOut());
}
