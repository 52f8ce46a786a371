#ifndef TESTS_APP_JOURNEY_JOURNEYDRIVER_H
#define TESTS_APP_JOURNEY_JOURNEYDRIVER_H

#include <QApplication>
#include <QList>
#include <QModelIndex>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTest>

#include <functional>

#include "TestWait.h"

class QAbstractButton;
class QComboBox;
class QLineEdit;
class QToolBar;
class QTreeView;
class TabrixAbstractItemView;

// What a user's hands do to the window: clicks on what they see, keys into what
// has the focus. Nothing here calls a slot of the program.
namespace journey {

// Lets posted events and deferred deletes run (and the event loop for ms more).
void settle(int ms = 0);

// Runs the event loop until holds() is true or the suite's deadline has passed;
// a failure of the test names what was waited for.
bool waitFor(const QString& what, const std::function<bool()>& holds);

// The first index under parent, depth first, whose text is text.
QModelIndex findText(const QAbstractItemModel* model, const QString& text, const QModelIndex& parent = QModelIndex());

// Makes the widget's window the active one, as a window manager does on a
// click, and waits until it is (keys and shortcuts go to the active window).
void activate(QWidget* widget);

// Scrolls the index into view and clicks the middle of its cell; twice: the
// second click of a double-click (a view edits only where it was pressed).
template <class View>
void clickIndex(View* view, const QModelIndex& index, bool twice = false)
{
    activate(view);
    view->scrollTo(index);
    const QPoint at = view->visualRect(index).center();
    if (twice)
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    else
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    settle();
}

// Clicks the tree item shown with the text; false when there is none.
bool clickTreeText(QTreeView* tree, const QString& text);

// Clicks the check box of the tree item shown with the text.
bool clickCheckBox(QTreeView* tree, const QString& text);

// A visible button under root whose text or tool tip is text.
QAbstractButton* findButton(QWidget* root, const QString& text);
// Clicks the widget's middle.
void click(QWidget* widget);
// Presses the key on the widget, its window made the active one first (a
// shortcut is heard only there).
void pressKey(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Clicks the visible button under root named text; false when there is none.
bool clickButton(QWidget* root, const QString& text);
// Clicks the tool bar's button of the action with that text.
bool clickAction(QToolBar* bar, const QString& text);

// Opens the box's list (a click; F4 for an editable box, whose text takes the
// click), waits for it to show, and clicks the entry with the text; true once
// the list has closed on that entry.
bool chooseInCombo(QComboBox* combo, const QString& text);

// The editor that has the focus inside the grid, if any.
QLineEdit* gridEditor(TabrixAbstractItemView* grid);
// Clicks the cell and types the text, whose first key opens the editor, then
// presses end (none with Qt::Key_unknown); false when no editor opened.
bool typeInCell(TabrixAbstractItemView* grid, const QModelIndex& index, const QString& text,
                Qt::Key end = Qt::Key_Return);
// Double-clicks a cell with a list and chooses the entry with the text.
bool chooseInCell(TabrixAbstractItemView* grid, const QModelIndex& index, const QString& text);

// Answers the modal windows that open while it lives, one answer each, in
// order; a window beyond the script is closed and counted as unexpected. Of
// several scripts alive, the latest answers. An answer runs once the window
// is modal and shown.
class DialogScript : public QObject
{
public:
    using Answer = std::function<void(QWidget*)>;

    DialogScript();
    ~DialogScript() override;

    DialogScript& then(Answer answer);
    // Whether every answer has been given.
    bool done() const { return m_answers.isEmpty() && m_running == 0; }
    // Runs the event loop until every answer has been given or ms have passed
    // (the suite's deadline unless told); a failure of the test names the
    // windows still awaited.
    bool waitDone(int ms = testwait::deadlineMs());

    QStringList seen;        // title: text of every window answered
    QStringList unexpected;  // the same, of windows beyond the script

protected:
    void timerEvent(QTimerEvent*) override;

private:
    QList<Answer> m_answers;
    QList<QPointer<QWidget>> m_known;
    int m_running = 0;  // answers handed out and not yet returned
    int m_timer;
};

// Answers: the message box's (or dialog's) button with the text; Esc; the file
// dialog given a path typed into its name field and Enter.
DialogScript::Answer pressButton(const QString& text);
DialogScript::Answer pressEscape();
DialogScript::Answer typeFileName(const QString& path);
// The print dialog given a file to print to, typed into its file field, and its
// print button.
DialogScript::Answer printToFile(const QString& path);

// The text of a message box, or its title for any other window.
QString describe(QWidget* window);

} // namespace journey

#endif
