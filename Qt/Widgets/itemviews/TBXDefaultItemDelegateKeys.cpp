/*
 * Turns the keys, focus changes and combo box choices of an open cell editor into commits, cancels
 * and cursor moves. Events enter at eventFilter and go by type to the key or the focus handler,
 * whose commits all run through checkCommitAndClose. Combo box choices take a separate way in,
 * doComboBoxActivated, which holds off focus commits while it works. Both ways in report a
 * TBXException or std::exception as a warning and put the shared state back.
 */
#include "TBXDefaultItemDelegate_p.h"

#include "TBXAbstractButtonEdit.h"
#include "TBXAbstractItemView.h"
#include "TBXException.h"
#include "TBXWindowComboBoxEx.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTextEdit>
#include <QtDebug>

namespace {

void report(const QString &text)
{
    // Without noquote the text would be printed in quotes with its special characters escaped.
    qWarning().noquote() << text;
}

} // namespace

bool TabrixDefaultItemDelegate::checkCommitAndClose(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Closing the editor or moving the focus can raise a FocusOut before this call returns. The
    // flag turns that nested call away, so one Tab press does not ask for the commit twice.
    if (d->checkingCommit)
        return false;
    d->checkingCommit = true;
    bool canClose = true;
    try {
        emit checkCommitData(editor, canClose);
        if (canClose)
            emit closeEditor(editor, hint);
        else if (editor)
            editor->setFocus(Qt::OtherFocusReason);
    } catch (...) {
        // If the flag stayed set after a throw, every later commit would be turned away.
        d->checkingCommit = false;
        throw;
    }
    d->checkingCommit = false;
    return canClose;
}

bool TabrixDefaultItemDelegate::selectEditorText(QWidget *editor)
{
    if (!editor || !editor->isVisible() || !editor->isActiveWindow())
        return false;
    if (auto text = qobject_cast<QPlainTextEdit *>(editor)) {
        text->selectAll();
        return true;
    }
    if (qobject_cast<QSpinBox *>(editor) || qobject_cast<QDoubleSpinBox *>(editor)) {
        static_cast<QAbstractSpinBox *>(editor)->selectAll();
        return true;
    }
    if (auto button = qobject_cast<TBXAbstractButtonEdit *>(editor))
        return button->selectAllText();
    if (!editor->hasFocus())
        return false;
    // The remaining types, such as QLineEdit, get a synthetic Ctrl+A. It passes this object's own
    // filter, where Key_A falls to the default branch and goes on to the editor.
    QKeyEvent selectAll(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier, QString());
    return QApplication::sendEvent(editor, &selectAll);
}

bool TabrixDefaultItemDelegate::moveEditorCursorToEnd(QWidget *editor)
{
    if (auto button = qobject_cast<TBXAbstractButtonEdit *>(editor))
        return button->moveCursorToEnd();
    if (qobject_cast<QSpinBox *>(editor) || qobject_cast<QDoubleSpinBox *>(editor)) {
        // QAbstractSpinBox has no public call to move its cursor, so the End key does it.
        QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
        return QApplication::sendEvent(editor, &end);
    }
    if (auto text = qobject_cast<QTextEdit *>(editor)) {
        text->moveCursor(QTextCursor::End);
        return true;
    }
    if (auto text = qobject_cast<QPlainTextEdit *>(editor)) {
        text->moveCursor(QTextCursor::End);
        return true;
    }
    return false;
}

void TabrixDefaultItemDelegate::sendToEditor(QWidget *editor, QEvent *event)
{
    // With the filter in place a forwarded Left key would come back to filterEditorKey and be
    // forwarded again without end. Installing it anew also puts it ahead of other filters on the
    // editor, as Qt runs the latest one first.
    editor->removeEventFilter(this);
    QApplication::sendEvent(editor, event);
    editor->installEventFilter(this);
}

bool TabrixDefaultItemDelegate::insertLineBreak(QWidget *editor)
{
    if (!qobject_cast<QTextEdit *>(editor) && !qobject_cast<TBXWindowComboBoxEx *>(editor)
        && !qobject_cast<QPlainTextEdit *>(editor))
        return false;
    // The key that leads here from filterEditorKey carries Ctrl or Alt, so a plain Enter is made
    // for the editor. It bypasses the filter, which would take it as a commit.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Enter, Qt::NoModifier, QStringLiteral("\r"));
    sendToEditor(editor, &enter);
    return true;
}

bool TabrixDefaultItemDelegate::eventFilter(QObject *object, QEvent *event)
{
    QWidget *editor = qobject_cast<QWidget *>(object);
    if (!editor)
        return false;
    // What the view's commit throws ends here: the editor stays open for another try.
    try {
        return filterEditorEvent(editor, event);
    } catch (const TBXException &e) {
        report(e.message());
    } catch (const std::exception &e) {
        report(QString::fromLocal8Bit(e.what()));
    }
    // A throw skips the reset in filterReturnKey, and the pointer must not outlive its event.
    d->currentKeyEvent = nullptr;
    return true;
}

bool TabrixDefaultItemDelegate::filterEditorEvent(QWidget *editor, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        return filterEditorKey(editor, static_cast<QKeyEvent *>(event));
    case QEvent::ShortcutOverride:
        // Accepting the override makes Qt deliver Escape as a key press instead of running a
        // shortcut, so filterEditorKey can cancel the edit.
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            event->accept();
            return true;
        }
        return false;
    case QEvent::FocusOut:
        return filterFocusLoss(editor, event);
    case QEvent::Hide:
        return editor->isWindow() && filterFocusLoss(editor, event);
    default:
        return false;
    }
}

bool TabrixDefaultItemDelegate::filterFocusLoss(QWidget *editor, QEvent *event)
{
    QWidget *focus = QApplication::focusWidget();
    if (editor->isActiveWindow() && focus == editor)
        return false;
    // Focus on a child, such as an inner line edit, still counts as being in the editor. A null
    // focus widget, as after a switch to another application, goes on to the checks below.
    if (focus && (focus == editor || editor->isAncestorOf(focus)))
        return false;
    if (!d->hideEditOnExit || !d->commitOnFocusOut)
        return false;
    // Tested before the deactivation check, so a window switch uses up the skip too.
    if (d->skipNextFocusOut) {
        d->skipNextFocusOut = false;
        return false;
    }
    if (d->ignoreDeactivation && event->type() == QEvent::FocusOut
        && static_cast<QFocusEvent *>(event)->reason() == Qt::ActiveWindowFocusReason)
        return false;
    return !checkCommitAndClose(editor, NoHint);
}

bool TabrixDefaultItemDelegate::filterReturnKey(QWidget *editor, QKeyEvent *event)
{
    d->currentKeyEvent = event;
    // QPlainTextEdit is listed, so a plain Return commits it, while a QTextEdit gets the key as
    // input and stays open.
    const bool known = qobject_cast<QLineEdit *>(editor) || qobject_cast<QPlainTextEdit *>(editor)
                       || qobject_cast<TBXAbstractButtonEdit *>(editor) || qobject_cast<QSpinBox *>(editor)
                       || qobject_cast<QDoubleSpinBox *>(editor) || qobject_cast<QComboBox *>(editor)
                       || qobject_cast<QDateTimeEdit *>(editor) || qobject_cast<TBXWindowComboBoxEx *>(editor);
    bool result;
    if (known) {
        if (checkCommitAndClose(editor, SubmitModelCache)) {
            if (d->returnKeyAsTab && parent())
                QApplication::sendEvent(parent(), event);
        } else {
            selectEditorText(editor);
        }
        result = true;
    } else if (qobject_cast<QTextEdit *>(editor)) {
        result = false;
    } else {
        // For other editors a successful commit lets the key through, and a refused one stops it.
        result = !checkCommitAndClose(editor, SubmitModelCache);
    }
    d->currentKeyEvent = nullptr;
    return result;
}

bool TabrixDefaultItemDelegate::filterEditorKey(QWidget *editor, QKeyEvent *event)
{
    // Numpad keys carry KeypadModifier. Without this mask, Shift with numpad Left would not equal
    // ShiftModifier below and would not be forwarded.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    switch (event->key()) {
    case Qt::Key_Escape:
        // Cancels without emitting checkCommitData, so a value that would be refused cannot hold
        // the editor open.
        emit closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
        if (auto owner = qobject_cast<TabrixAbstractItemView *>(parent()))
            owner->resetEnterState();
        if (editor->parentWidget())
            editor->parentWidget()->setFocus(Qt::OtherFocusReason);
        return true;
    case Qt::Key_Tab:
        if (!checkCommitAndClose(editor, EditNextItem))
            selectEditorText(editor);
        return true;
    case Qt::Key_Backtab:
        if (!checkCommitAndClose(editor, EditPreviousItem))
            selectEditorText(editor);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (modifiers & (Qt::AltModifier | Qt::ControlModifier))
            return insertLineBreak(editor);
        return filterReturnKey(editor, event);
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (modifiers & Qt::AltModifier) {
            event->accept();
            return true;
        }
        // The editor gets the key here, and the true below prevents a second delivery. A mix such
        // as Ctrl+Shift matches none of the three and stops here.
        if (modifiers == Qt::NoModifier || modifiers == Qt::ControlModifier || modifiers == Qt::ShiftModifier)
            sendToEditor(editor, event);
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (modifiers & Qt::AltModifier) {
            if (auto combo = qobject_cast<QComboBox *>(editor)) {
                combo->showPopup();
            } else if (qobject_cast<QDateTimeEdit *>(editor)) {
                // A click near the lower right corner opens the popup: in an editor 120 wide and
                // 24 high it lands at (110, 19).
                QMouseEvent press(QEvent::MouseButtonPress, QPointF(editor->width() - 10, editor->height() - 5),
                                  Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(editor, &press);
            } else if (auto window = qobject_cast<TBXWindowComboBoxEx *>(editor)) {
                window->showPopup();
            }
            event->accept();
            return true;
        }
        if (modifiers & Qt::ControlModifier)
            return true;
        // Plain Up and Down leave the cell instead of stepping a spin box or list; the view gets
        // the same event once the commit succeeds.
        if (checkCommitAndClose(editor, SubmitModelCache)) {
            if (d->view)
                QApplication::sendEvent(d->view, event);
        } else {
            selectEditorText(editor);
        }
        return true;
    case Qt::Key_F2:
        moveEditorCursorToEnd(editor);
        return true;
    default:
        return false;
    }
}

void TabrixDefaultItemDelegate::doComboBoxActivated(int index)
{
    // Run by the editor's signal: what the commit throws is reported here.
    try {
        d->comboItemIndex = index;
        if (auto box = qobject_cast<QComboBox *>(d->currentEditor.data())) {
            d->commitOnFocusOut = false;
            comboBoxActivated(box, d->workIndex, box->view() ? box->view()->currentIndex() : QModelIndex());
            d->commitOnFocusOut = true;
        }
        // Off again for the signal, which is emitted even if the current editor is not a
        // QComboBox.
        d->commitOnFocusOut = false;
        emit onCommitDataAndCloseEditor();
        d->commitOnFocusOut = true;
        d->comboItemIndex = -1;
    } catch (const TBXException &e) {
        // The throw skipped the resets above; with commitOnFocusOut left false, later focus losses
        // would not commit.
        d->comboItemIndex = -1;
        d->commitOnFocusOut = true;
        report(e.message());
    } catch (const std::exception &e) {
        d->comboItemIndex = -1;
        d->commitOnFocusOut = true;
        report(QString::fromLocal8Bit(e.what()));
    }
}
