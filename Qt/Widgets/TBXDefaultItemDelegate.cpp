/*
 * Runs in-place editing for an item view: it creates and fills the editor, writes its value back
 * to the model, and decides from the keyboard when the editor may close. Tab and Return go through
 * a check that listeners can veto by signal; Escape closes without asking. The private object
 * holds the index being worked on, the current editor and the outcome of the last write, and the
 * const overrides update it too. Key events reach this logic only while the delegate is installed
 * as the editor's event filter.
 */
#include "TBXDefaultItemDelegate.h"

#include "TBXAbstractItemView.h"
#include "TBXException.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSpinBox>
#include <QTextOption>
#include <QtDebug>

class TabrixDefaultItemDelegatePrivate
{
public:
    QModelIndex workIndex;
    // A guarded pointer, which turns null by itself when the editor is destroyed elsewhere.
    QPointer<QWidget> currentEditor;
    QPointer<TabrixAbstractItemView> view;
    // Holds a row only while doComboBoxActivated is emitting its signal; -1 at other times.
    int comboItemIndex = -1;
    bool hideEditOnExit = false;
    // Set while a close check is running, to stop a second one from nesting inside it.
    bool checkingCommit = false;
    bool lastCommitSucceeded = true;
    bool useBlendColor = false;
    bool includeLeading = false;
    bool returnKeyAsTab = false;
    bool skipNextFocusOut = false;
    bool ignoreDeactivation = false;
    bool useCompleter = true;
    int textWrapMode = QTextOption::WrapAtWordBoundaryOrAnywhere;
};

TabrixDefaultItemDelegate::TabrixDefaultItemDelegate(QObject *parent)
    : QItemDelegate(parent), d(new TabrixDefaultItemDelegatePrivate)
{
    // Lets painting run past the cell rectangle, which QItemDelegate clips by default.
    setClipping(false);
}

// Defined here because the unique_ptr can delete the private class only where its full definition
// is known.
TabrixDefaultItemDelegate::~TabrixDefaultItemDelegate() = default;

TabrixAbstractItemView *TabrixDefaultItemDelegate::view() const { return d->view; }
void TabrixDefaultItemDelegate::setView(TabrixAbstractItemView *view) { d->view = view; }
QModelIndex TabrixDefaultItemDelegate::workIndex() const { return d->workIndex; }
void TabrixDefaultItemDelegate::setWorkIndex(const QModelIndex &index) { d->workIndex = index; }
QWidget *TabrixDefaultItemDelegate::currentEditor() const { return d->currentEditor; }
void TabrixDefaultItemDelegate::setCurrentEditor(QWidget *editor) { d->currentEditor = editor; }
bool TabrixDefaultItemDelegate::useBlendColor() const { return d->useBlendColor; }
void TabrixDefaultItemDelegate::setUseBlendColor(bool on) { d->useBlendColor = on; }
bool TabrixDefaultItemDelegate::hideEditOnExit() const { return d->hideEditOnExit; }
void TabrixDefaultItemDelegate::setHideEditOnExit(bool on) { d->hideEditOnExit = on; }
bool TabrixDefaultItemDelegate::ignoreDeactivation() const { return d->ignoreDeactivation; }
void TabrixDefaultItemDelegate::setIgnoreDeactivation(bool on) { d->ignoreDeactivation = on; }
bool TabrixDefaultItemDelegate::returnKeyAsTab() const { return d->returnKeyAsTab; }
void TabrixDefaultItemDelegate::setReturnKeyAsTab(bool on) { d->returnKeyAsTab = on; }
bool TabrixDefaultItemDelegate::includeLeading() const { return d->includeLeading; }
void TabrixDefaultItemDelegate::setIncludeLeading(bool on) { d->includeLeading = on; }
bool TabrixDefaultItemDelegate::useCompleter() const { return d->useCompleter; }
void TabrixDefaultItemDelegate::setUseCompleter(bool on) { d->useCompleter = on; }
bool TabrixDefaultItemDelegate::skipNextFocusOut() const { return d->skipNextFocusOut; }
void TabrixDefaultItemDelegate::setSkipNextFocusOut(bool on) { d->skipNextFocusOut = on; }
bool TabrixDefaultItemDelegate::lastCommitSucceeded() const { return d->lastCommitSucceeded; }
int TabrixDefaultItemDelegate::textWrapMode() const { return d->textWrapMode; }

QModelIndex TabrixDefaultItemDelegate::dataIndex(const QModelIndex &index) const
{
    return index;
}

bool TabrixDefaultItemDelegate::canEdit(const QModelIndex &)
{
    return true;
}

int TabrixDefaultItemDelegate::editStyle(const QModelIndex &, bool &)
{
    // Leaves the readOnly argument as the caller set it.
    return 1;
}

QVariant TabrixDefaultItemDelegate::editorValue(const QModelIndex &index, QWidget *editor)
{
    if (!editor || !index.isValid())
        return QVariant();
    // Qt marks one property per editor class as the user property, such as text for QLineEdit or
    // value for QSpinBox. An editor class without one yields an invalid QVariant, just as a null
    // editor or invalid index does.
    QMetaProperty user = editor->metaObject()->userProperty();
    return user.isValid() ? user.read(editor) : QVariant();
}

QWidget *TabrixDefaultItemDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                                 const QModelIndex &index) const
{
    d->workIndex = index;
    // Qt declares this override const, while canEdit is not, so that subclasses may change state
    // in it.
    auto self = const_cast<TabrixDefaultItemDelegate *>(this);
    if (!self->canEdit(dataIndex(index))) {
        // A refused edit also forgets the previous editor, so currentEditor() does not return one
        // that belongs to another cell.
        d->currentEditor = nullptr;
        return nullptr;
    }
    QWidget *editor = QItemDelegate::createEditor(parent, option, index);
    d->currentEditor = editor;
    return editor;
}

void TabrixDefaultItemDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    d->workIndex = index;
    QItemDelegate::setEditorData(editor, index);
    // Selection comes after the base class has filled in the text, because setting the text would
    // clear it. Typing then replaces the old value.
    if (auto line = qobject_cast<QLineEdit *>(editor))
        line->selectAll();
}

void TabrixDefaultItemDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                             const QModelIndex &index) const
{
    d->workIndex = index;
    if (!editor || !model)
        return;
    QVariant value = const_cast<TabrixDefaultItemDelegate *>(this)->editorValue(index, editor);
    // Cleared before the write so that an exception from setData leaves the commit recorded as
    // failed. The early return above keeps the result of the previous commit instead.
    d->lastCommitSucceeded = false;
    d->lastCommitSucceeded = model->setData(index, value, Qt::EditRole);
}

bool TabrixDefaultItemDelegate::checkCommitAndClose(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Emitting closeEditor or moving the focus can lead back here; the nested call returns false
    // and emits nothing.
    if (d->checkingCommit)
        return false;
    d->checkingCommit = true;
    // Closing is the default, so with no listener on checkCommitData the editor closes.
    bool canClose = true;
    try {
        emit checkCommitData(editor, canClose);
    } catch (...) {
        // Without this reset, one throwing listener would make each later call return false and no
        // editor could be closed by Tab or Return.
        d->checkingCommit = false;
        throw;
    }
    // The value is not written here and commitData is not emitted; a veto keeps the editor open
    // and gives it the focus back.
    if (canClose)
        emit closeEditor(editor, hint);
    else if (editor)
        editor->setFocus(Qt::OtherFocusReason);
    d->checkingCommit = false;
    return canClose;
}

bool TabrixDefaultItemDelegate::selectEditorText(QWidget *editor)
{
    // Selecting makes sense only in an editor the user can see, in the active window.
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
    // The class is matched by name and its selectAll is called through the meta-object, so no
    // header is needed, but renaming either breaks this without a compile error. If the call
    // fails, done stays false.
    if (editor->inherits("TBXAbstractButtonEdit")) {
        bool done = false;
        QMetaObject::invokeMethod(editor, "selectAll", Qt::DirectConnection, Q_RETURN_ARG(bool, done));
        return done;
    }
    if (!editor->hasFocus())
        return false;
    // Other editors get a simulated Ctrl+A, which acts on the focused widget's own shortcut
    // handling; hence the focus test before it.
    QKeyEvent selectAll(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier, QString());
    return QApplication::sendEvent(editor, &selectAll);
}

bool TabrixDefaultItemDelegate::eventFilter(QObject *object, QEvent *event)
{
    QWidget *editor = qobject_cast<QWidget *>(object);
    // Events other than key presses go on to the editor, and the base class filter is not called
    // for them.
    if (!editor || event->type() != QEvent::KeyPress)
        return false;
    try {
        return filterEditorKey(editor, static_cast<QKeyEvent *>(event));
    } catch (const TBXException &e) {
        // Exceptions must not travel through Qt's event dispatch, so they are logged and the key
        // is then swallowed.
        qWarning() << e.message();
    } catch (const std::exception &e) {
        qWarning() << e.what();
    }
    return true;
}

bool TabrixDefaultItemDelegate::filterEditorKey(QWidget *editor, QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        // Escape skips checkCommitData, so listeners cannot keep the editor open.
        emit closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
        if (auto owner = qobject_cast<TabrixAbstractItemView *>(parent()))
            owner->resetEnterState();
        if (editor->parentWidget())
            editor->parentWidget()->setFocus(Qt::OtherFocusReason);
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // The key is consumed even after a veto, so focus does not leave the editor; its text is
        // selected for retyping.
        if (!checkCommitAndClose(editor, event->key() == Qt::Key_Tab ? EditNextItem : EditPreviousItem))
            selectEditorText(editor);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Alt and Ctrl combinations stay with the editor, which may use them for a line break or
        // its ellipsis button.
        if (event->modifiers() & (Qt::AltModifier | Qt::ControlModifier))
            return false;
        if (checkCommitAndClose(editor, SubmitModelCache)) {
            // The same Return event goes to the delegate's parent once the close has been
            // requested, so the parent can move on as it sees fit.
            if (d->returnKeyAsTab && parent())
                QApplication::sendEvent(parent(), event);
        } else {
            selectEditorText(editor);
        }
        return true;
    default:
        return false;
    }
}

void TabrixDefaultItemDelegate::doComboBoxActivated(int index)
{
    d->comboItemIndex = index;
    // Slots must be connected directly to see the chosen row, since it is reset as soon as the
    // signal returns.
    emit onCommitDataAndCloseEditor();
    d->comboItemIndex = -1;
}
