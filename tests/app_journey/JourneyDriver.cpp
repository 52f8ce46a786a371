/*
 * Drives the program's windows with synthetic mouse and key events and answers the modal dialogs
 * those events open. The click helpers bring the target's window to the front through activate and
 * finish with settle, so the caller sees the posted effects of its step. Lookups that match
 * nothing return null, an invalid index or false, while a wait that runs out also records a test
 * failure. DialogScript works alongside from a timer: a modal dialog runs its own event loop
 * inside the click that opened it, so the script has to exist and hold its answers before that
 * click.
 */
#include "JourneyDriver.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTimer>
#include <QTimerEvent>
#include <QToolBar>
#include <QTreeView>
#include <QWindow>

#include "TBXAbstractItemView.h"

namespace journey {

void settle(int ms)
{
    // processEvents alone leaves out deferred deletes posted at the same loop level; closed
    // editors would then stay alive and still turn up in findChildren.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    if (ms > 0)
        QTest::qWait(ms);
    QApplication::processEvents();
}

bool waitFor(const QString& what, const std::function<bool()>& holds)
{
    const ::testing::AssertionResult held = testwait::waitFor(what.toStdString(), holds);
    // The failure is non-fatal: the test runs on, and the caller has to act on the false result.
    if (!held)
        ADD_FAILURE() << held.message();
    return bool(held);
}

void activate(QWidget* widget)
{
    QWidget* window = widget->window();
    // A window behind a modal one takes no click; a popup is never the active window.
    QWidget* modal = QApplication::activeModalWidget();
    if ((modal && modal != window) || window->windowType() == Qt::Popup)
        return;
    // Both views must agree: the application's active window and the platform's state of the
    // native handle, which is null until the window has been created.
    const auto active = [window] {
        return QApplication::activeWindow() == window && window->windowHandle() && window->windowHandle()->isActive();
    };
    if (active())
        return;
    window->activateWindow();
    QApplication::setActiveWindow(window);
    // Shortcuts and keys follow the active window, which the platform confirms later.
    waitFor(QStringLiteral("the window \"%1\" active").arg(describe(window)), [&] {
        // Asked again on every poll, because another window can take the activation during the
        // wait; an open popup suspends the request.
        if (QApplication::activeWindow() != window && !QApplication::activePopupWidget())
            QApplication::setActiveWindow(window);
        return active();
    });
}

// Compares the display text of column 0 exactly. With duplicates the topmost in tree order wins,
// and rows a model still holds back for fetchMore are not seen.
QModelIndex findText(const QAbstractItemModel* model, const QString& text, const QModelIndex& parent)
{
    if (!model)
        return {};
    for (int r = 0; r < model->rowCount(parent); ++r) {
        const QModelIndex index = model->index(r, 0, parent);
        if (index.data().toString() == text)
            return index;
        const QModelIndex below = findText(model, text, index);
        if (below.isValid())
            return below;
    }
    return {};
}

bool clickTreeText(QTreeView* tree, const QString& text)
{
    // A null tree ends here too: findText returns an invalid index for a null model.
    const QModelIndex index = findText(tree ? tree->model() : nullptr, text);
    if (!index.isValid())
        return false;
    clickIndex(tree, index);
    return true;
}

bool clickCheckBox(QTreeView* tree, const QString& text)
{
    const QModelIndex index = findText(tree->model(), text);
    if (!index.isValid())
        return false;
    activate(tree);
    tree->scrollTo(index);
    // A click in the middle of the item would miss its check box, so the style is asked where it
    // draws the indicator. The answer depends on the rectangle, features and text set here, and
    // the rectangle is only right after scrollTo.
    QStyleOptionViewItem option;
    option.initFrom(tree->viewport());
    option.rect = tree->visualRect(index);
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    option.text = text;
    option.checkState = Qt::CheckState(index.data(Qt::CheckStateRole).toInt());
    const QRect box = tree->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, tree);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
    settle();
    return true;
}

QAbstractButton* findButton(QWidget* root, const QString& text)
{
    if (!root)
        return nullptr;
    for (QAbstractButton* b : root->findChildren<QAbstractButton*>()) {
        // isVisible also needs every ancestor shown, so a button on a tab page that is not in
        // front is passed over.
        if (!b->isVisible())
            continue;
        QString shown = b->text();
        // Mnemonic marks are dropped, so "&Open" is found as "Open"; callers pass the text without
        // them.
        shown.remove(u'&');
        if (shown == text || b->toolTip() == text)
            return b;
    }
    return nullptr;
}

void click(QWidget* widget)
{
    activate(widget);
    // If the click opens a dialog with exec, this call returns only once that dialog has closed.
    // The widget may be gone by then and is not touched afterwards.
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
    settle();
}

void pressKey(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    activate(widget);
    QTest::keyClick(widget, key, modifiers);
    settle();
}

bool clickButton(QWidget* root, const QString& text)
{
    QAbstractButton* b = findButton(root, text);
    if (!b)
        return false;
    click(b);
    return true;
}

bool clickAction(QToolBar* bar, const QString& text)
{
    if (!bar)
        return false;
    // An action with the right text but no visible button, such as one pushed into the bar's
    // overflow, is skipped and the search goes on.
    for (QAction* a : bar->actions())
        if (a->text() == text)
            if (QWidget* w = bar->widgetForAction(a); w && w->isVisible()) {
                click(w);
                return true;
            }
    return false;
}

bool chooseInCombo(QComboBox* combo, const QString& text)
{
    const int row = combo ? combo->findText(text) : -1;
    if (row < 0)
        return false;
    // Choosing an entry can destroy the box and its list, so both are checked again after every
    // step that runs events.
    QPointer<QComboBox> box = combo;
    QPointer<QAbstractItemView> list = combo->view();
    // Taken now, since the choice changes the current text and the messages should name the box as
    // it was found.
    const QString what = QStringLiteral("the list of the box showing \"%1\"").arg(combo->currentText());
    // An editable box takes a click in its text; its list opens with F4.
    if (!list->isVisible()) {
        if (combo->isEditable()) {
            activate(combo);
            QTest::keyClick(combo, Qt::Key_F4);
        } else {
            click(combo);
        }
    }
    if (!waitFor(what + QStringLiteral(" open"), [&] { return box && list && list->isVisible(); }))
        return false;
    // The list ignores a release until a timer of a double-click time from its
    // opening has been delivered: the time is counted from when the list was
    // seen open, and events run once it is over. A click the list still
    // ignored leaves it open, and is given again.
    const qint64 guard = QApplication::doubleClickInterval() + 50;
    // The row from findText counts under the box's root index and in its model column, so the
    // index is built from the same two.
    const QModelIndex index = combo->model()->index(row, combo->modelColumn(), combo->rootModelIndex());
    int clicks = 0;
    QElapsedTimer shown;
    shown.start();
    const bool closed = testwait::waitUntil([&] {
        if (!box || !list || !list->isVisible())
            return true;
        // With a double-click interval of 400 ms, for example, no click is given before 450 ms
        // have passed.
        if (shown.elapsed() <= guard)
            return false;
        // Delivers the list's overdue timer before the click. These events may also close the
        // list, hence the second check.
        QApplication::processEvents();
        if (!box || !list || !list->isVisible())
            return true;
        list->scrollTo(index);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualRect(index).center());
        ++clicks;
        // An ignored click has to wait out the whole guard time again before the next one.
        shown.restart();
        return !box || !list || !list->isVisible();
    });
    if (!closed) {
        ADD_FAILURE() << (what + QStringLiteral(" closed after %1 click(s) on \"%2\"").arg(clicks).arg(text)).toStdString()
                      << ": waited " << testwait::deadlineMs() / 1000 << " s";
        return false;
    }
    settle();
    // An entry that opens something else may leave the box where it was.
    return !box || box->currentIndex() == row;
}

QLineEdit* gridEditor(TabrixAbstractItemView* grid)
{
    // The focused editor comes first; a visible line edit in the viewport is the fallback when the
    // focus is elsewhere.
    auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (line && grid->isAncestorOf(line))
        return line;
    for (QLineEdit* e : grid->viewport()->findChildren<QLineEdit*>())
        if (e->isVisible())
            return e;
    return nullptr;
}

bool typeInCell(TabrixAbstractItemView* grid, const QModelIndex& index, const QString& text, Qt::Key end)
{
    if (!index.isValid())
        return false;
    clickIndex(grid, index);
    if (grid->currentIndex() != index) {
        // Recorded as a failure, yet the click is repeated so that the remaining steps can still
        // run.
        ADD_FAILURE() << "a click on the cell (" << index.row() << ", " << index.column() << ") does not make it current";
        clickIndex(grid, index);
    }
    // The first key opens the editor; the others go where the keyboard then is.
    for (const QChar c : text) {
        // Looked up for each character: in "3000" the "3" goes to the grid and opens the editor,
        // which then receives "000". Focus leaving the grid stops the typing halfway.
        QWidget* target = QApplication::focusWidget();
        if (!target || !(target == grid || grid->isAncestorOf(target)))
            return false;
        QTest::keyClicks(target, QString(c));
    }
    QLineEdit* line = gridEditor(grid);
    if (!line)
        return false;
    if (end != Qt::Key_unknown)
        QTest::keyClick(line, end);
    settle();
    return true;
}

bool chooseInCell(TabrixAbstractItemView* grid, const QModelIndex& index, const QString& text)
{
    if (!index.isValid())
        return false;
    clickIndex(grid, index);
    clickIndex(grid, index, true);
    QComboBox* box = nullptr;
    // Hidden boxes may be earlier editors awaiting deletion, so only a visible one counts.
    for (QComboBox* c : grid->viewport()->findChildren<QComboBox*>())
        if (c->isVisible())
            box = c;
    if (!box || !chooseInCombo(box, text))
        return false;
    settle();
    return true;
}

QString describe(QWidget* window)
{
    // Title and text together tell apart message boxes that share a title.
    if (auto* box = qobject_cast<QMessageBox*>(window))
        return box->windowTitle() + QStringLiteral(": ") + box->text();
    return window->windowTitle();
}

namespace {

// The scripts alive, latest last: only the latest answers.
QList<DialogScript*>& liveScripts()
{
    static QList<DialogScript*> scripts;
    return scripts;
}

}

// The timer also fires inside a modal dialog's own event loop, which is how a script acts while
// the test's call is still blocked.
DialogScript::DialogScript() : m_timer(startTimer(30))
{
    liveScripts().append(this);
}

DialogScript::~DialogScript()
{
    // The script created before this one, if still alive, takes over answering from here.
    liveScripts().removeOne(this);
    killTimer(m_timer);
}

DialogScript& DialogScript::then(Answer answer)
{
    m_answers << std::move(answer);
    return *this;
}

bool DialogScript::waitDone(int ms)
{
    // An answer still running counts as not done, so an answer that waits on its own script would
    // wait until the time runs out.
    const bool given = testwait::waitUntil([this] { return done(); }, ms);
    settle();
    if (!given)
        ADD_FAILURE() << "waited " << ms / 1000.0 << " s for " << m_answers.size() << " more window(s) to answer"
                      << (m_running ? " and for an answer to return" : "") << "; answered: "
                      << seen.join(QStringLiteral(" | ")).toStdString()
                      << "; now modal: " << (QApplication::activeModalWidget() ? describe(QApplication::activeModalWidget()).toStdString() : "none");
    return done();
}

void DialogScript::timerEvent(QTimerEvent*)
{
    if (liveScripts().value(liveScripts().size() - 1) != this)
        return;
    QWidget* modal = QApplication::activeModalWidget();
    // A progress window comes and goes by itself.
    if (!modal || !modal->isVisible() || modal->inherits("QProgressDialog"))
        return;
    // A window that is modal again once the one it opened is gone was answered.
    for (const QPointer<QWidget>& known : qAsConst(m_known))
        if (known == modal)
            return;
    // Noted before the answer runs, because the timer fires again while the window is still modal.
    m_known << modal;
    QPointer<QWidget> window = modal;
    if (m_answers.isEmpty()) {
        unexpected << describe(modal);
        // Closed from a later event, so that a close that asks a question of its own does not hold
        // up this timer.
        QTimer::singleShot(0, this, [window] {
            if (window)
                window->close();
        });
        return;
    }
    seen << describe(modal);
    Answer answer = m_answers.takeFirst();
    // Counted in the same step that empties the queue, so done() cannot turn true before the last
    // answer has run.
    ++m_running;
    // Later, so that an answer that opens a further modal loop leaves this timer free.
    QTimer::singleShot(0, this, [this, window, answer] {
        // A window that vanished before its turn still uses up its answer.
        if (window)
            answer(window);
        --m_running;
    });
}

DialogScript::Answer pressButton(const QString& text)
{
    // When no button matches, the window stays open and the answer is spent all the same.
    return [text](QWidget* window) {
        if (QAbstractButton* b = findButton(window, text))
            click(b);
    };
}

DialogScript::Answer pressEscape()
{
    return [](QWidget* window) { QTest::keyClick(window, Qt::Key_Escape); };
}

namespace {

// Types path into the window's file-name field and accepts with the dialog's own button:
// Return would go to the completer's list, should it be open.
void acceptFileName(QWidget* window, const QString& field, const QString& buttonBox, const QString& path)
{
    auto* name = window->findChild<QLineEdit*>(field);
    auto* buttons = window->findChild<QDialogButtonBox*>(buttonBox);
    if (!name || !buttons)
        return;
    click(name);
    // Selects the proposed name, so the typed path replaces it instead of being added to it.
    QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(name, path);
    // Stops at the first accepting button, since clicking it may close the dialog and destroy the
    // rest.
    for (QAbstractButton* b : buttons->buttons())
        if (buttons->buttonRole(b) == QDialogButtonBox::AcceptRole) {
            click(b);
            break;
        }
}

}

DialogScript::Answer typeFileName(const QString& path)
{
    return [path](QWidget* window) {
        acceptFileName(window, QStringLiteral("fileNameEdit"), QStringLiteral("buttonBox"), path);
    };
}

DialogScript::Answer printToFile(const QString& path)
{
    // Without an object name findChild goes by type alone and takes the first button box it finds
    // in the dialog.
    return [path](QWidget* window) { acceptFileName(window, QStringLiteral("filename"), QString(), path); };
}

} // namespace journey
