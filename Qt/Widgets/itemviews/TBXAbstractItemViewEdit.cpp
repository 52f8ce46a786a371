// Delegates, opening editors, commit under a check, closing, and the editor clipboard state.

#include "TBXAbstractItemView_p.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMetaMethod>

namespace {

// The widget inside an editor that actually receives the keys.
QWidget *innerInputWidget(QWidget *editor)
{
    // A null result means that filtering the editor itself is enough. That covers plain editors
    // and a combo box that is not editable, whose lineEdit() is null.
    if (auto area = qobject_cast<QAbstractScrollArea *>(editor))
        return area->viewport();
    if (editor->inherits("TBXCustomComboBox"))
        if (auto box = qobject_cast<QComboBox *>(editor))
            return box->lineEdit();
    return nullptr;
}

// Installs or removes the filter on the editor and its inner input widget together, so the two
// stay in step. Installing a filter twice is harmless, as Qt keeps one entry per filter object; a
// null editor or filter does nothing.
void setEditorFilter(QWidget *editor, QObject *filter, bool install)
{
    if (!editor || !filter)
        return;
    QWidget *inner = innerInputWidget(editor);
    if (install) {
        editor->installEventFilter(filter);
        if (inner)
            inner->installEventFilter(filter);
    } else {
        editor->removeEventFilter(filter);
        if (inner)
            inner->removeEventFilter(filter);
    }
}

// Connects only when both ends exist, as editors of several kinds are hooked alike.
bool connectBySignature(QObject *sender, const char *signal, QObject *receiver, const char *slot)
{
    // Signatures are looked up at run time, so an editor lacking the signal or slot gives false,
    // where a string based connect() would print a warning. hookEditorClipboard() uses that result
    // to choose a fallback.
    const QMetaObject *from = sender->metaObject();
    const QMetaObject *to = receiver->metaObject();
    int signalIndex = from->indexOfSignal(QMetaObject::normalizedSignature(signal));
    int slotIndex = to->indexOfMethod(QMetaObject::normalizedSignature(slot));
    if (signalIndex < 0 || slotIndex < 0)
        return false;
    return bool(QObject::connect(sender, from->method(signalIndex), receiver, to->method(slotIndex)));
}

bool styleHasNoClipboard(int style)
{
    switch (style) {
    case 0: case 7: case 9: case 10: case 11: case 12: case 13:
        return true;
    default:
        return false;
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Delegates

QAbstractItemDelegate *TabrixAbstractItemViewPrivate::delegateForIndex(const QModelIndex &index) const
{
    // A row delegate wins over a column delegate, and the view's own delegate comes last. With
    // delegates set for row 3 and column 2, cell (3, 2) uses the one for row 3. The key is the row
    // number alone, so in a tree it matches row 3 under any parent.
    auto row = rowDelegates.constFind(index.row());
    // An entry can be null after its delegate was unset or deleted. It then counts as missing and
    // the search goes on.
    if (row != rowDelegates.constEnd() && row.value())
        return row.value();
    auto column = columnDelegates.constFind(index.column());
    if (column != columnDelegates.constEnd() && column.value())
        return column.value();
    return itemDelegate;
}

TabrixDefaultItemDelegate *TabrixAbstractItemViewPrivate::defaultDelegate() const
{
    // Null if the view's delegate is of another class, so callers must check the result.
    return qobject_cast<TabrixDefaultItemDelegate *>(itemDelegate.data());
}

TabrixDefaultItemDelegate *TabrixAbstractItemViewPrivate::defaultDelegateFor(const QModelIndex &index) const
{
    return qobject_cast<TabrixDefaultItemDelegate *>(delegateForIndex(index));
}

namespace {

// Counts the places where this view uses the delegate, so that a shared one is connected once and
// stays connected until its last use ends. A delegate set for the view and for row 2 counts 2;
// replacing either one leaves its connections alone.
int delegateUseCount(const TabrixAbstractItemViewPrivate *d, QAbstractItemDelegate *delegate)
{
    int count = d->itemDelegate == delegate ? 1 : 0;
    for (const auto &row : d->rowDelegates)
        count += row == delegate ? 1 : 0;
    for (const auto &column : d->columnDelegates)
        count += column == delegate ? 1 : 0;
    return count;
}

} // namespace

// Disconnects the old delegate if this was its last use, connects the new one if it is not in use
// yet, copies the view's editing settings into it and repaints. Both counts must be taken before
// itemDelegate is reassigned.
void TabrixAbstractItemView::setItemDelegate(QAbstractItemDelegate *delegate)
{
    auto d = d_func();
    if (delegate == d->itemDelegate)
        return;
    using V = TabrixAbstractItemView;
    using T = TabrixDefaultItemDelegate;
    // The default delegate's own questions and requests the view answers.
    auto linkDefault = [this](T *t, bool on) {
        auto link = [&](auto signal, auto slot) {
            if (on)
                connect(t, signal, this, slot);
            else
                disconnect(t, signal, this, slot);
        };
        // The slot reports through a bool reference that the delegate reads after the emit, so
        // this connection must not be queued.
        link(&T::checkCommitData, &V::checkCommitData);
        link(&T::onQueryImageAspectRatioMode, &V::onQueryImageRatioMode);
        link(&T::onQueryFloatOrDoubleViewFormat, &V::onQueryFloatOrDoubleViewFormat);
        // The question is passed on as the view's own signal, the same one isHyperlinkAt() emits,
        // so one listener answers both.
        link(&T::onQueryIndexDataType, &V::onQueryIndexDataType);
        link(&T::onCommitDataAndCloseEditor, &V::commitDataAndCloseEditor);
    };
    // The old delegate is still installed here, so a count of 1 means this is its only use.
    if (d->itemDelegate && delegateUseCount(d, d->itemDelegate) == 1) {
        QAbstractItemDelegate *old = d->itemDelegate;
        disconnect(old, &QAbstractItemDelegate::closeEditor, this, &V::closeEditor);
        disconnect(old, &QAbstractItemDelegate::sizeHintChanged, this, &V::doItemsLayout);
        if (auto oldDefault = qobject_cast<T *>(old))
            linkDefault(oldDefault, false);
    }
    auto newDefault = qobject_cast<T *>(delegate);
    if (delegate) {
        if (delegateUseCount(d, delegate) == 0) {
            connect(delegate, &QAbstractItemDelegate::closeEditor, this, &V::closeEditor);
            qRegisterMetaType<QModelIndex>("QModelIndex");
            // Queued, so the layout runs once control is back in the event loop and not in the
            // middle of the delegate call that reported the new size.
            connect(delegate, &QAbstractItemDelegate::sizeHintChanged, this, &V::doItemsLayout,
                    Qt::QueuedConnection);
            if (newDefault)
                linkDefault(newDefault, true);
        }
        // These settings are copied even if the delegate already serves a row or column, since
        // they come from the view and not from the connection.
        if (newDefault) {
            newDefault->setUseBlendColor(d->useBlendColor);
            newDefault->setHideEditOnExit(d->hideEditOnExit);
            newDefault->setIgnoreDeactivation(d->hideEditOnExitCompanion);
            newDefault->setReturnKeyAsTab(d->returnKeyAsTab);
            newDefault->setIncludeLeading(true);
            newDefault->setUseCompleter(true);
        }
    }
    if (newDefault)
        newDefault->setView(this);
    d->itemDelegate = delegate;
    viewport()->update();
}

namespace {

// Shared by the row and column setters, which differ only in the map they pass. A null delegate
// stays in the map as a null entry, and delegateForIndex() then falls back to the next level.
void bindLineDelegate(TabrixAbstractItemView *view, TabrixAbstractItemViewPrivate *d,
                      QMap<int, QPointer<QAbstractItemDelegate>> &map, int key, QAbstractItemDelegate *delegate)
{
    QAbstractItemDelegate *old = map.value(key, nullptr);
    if (old == delegate)
        return;
    // The count is taken before the map changes, so 1 means this entry is the last use. The
    // disconnect then removes whatever connected the delegate to the view.
    if (old && delegateUseCount(d, old) == 1)
        QObject::disconnect(old, nullptr, view, nullptr);
    if (delegate && delegateUseCount(d, delegate) == 0) {
        QObject::connect(delegate, SIGNAL(closeEditor(QWidget*,QAbstractItemDelegate::EndEditHint)),
                         view, SLOT(closeEditor(QWidget*,QAbstractItemDelegate::EndEditHint)));
        QObject::connect(delegate, SIGNAL(sizeHintChanged(QModelIndex)), view, SLOT(doItemsLayout()),
                         Qt::QueuedConnection);
        if (qobject_cast<TabrixDefaultItemDelegate *>(delegate))
            QObject::connect(delegate, SIGNAL(checkCommitData(QWidget*,bool&)),
                             view, SLOT(checkCommitData(QWidget*,bool&)));
    }
    map.insert(key, delegate);
    view->viewport()->update();
}

} // namespace

void TabrixAbstractItemView::setItemDelegateForRow(int row, QAbstractItemDelegate *delegate)
{
    bindLineDelegate(this, d_func(), d_func()->rowDelegates, row, delegate);
}

void TabrixAbstractItemView::setItemDelegateForColumn(int column, QAbstractItemDelegate *delegate)
{
    bindLineDelegate(this, d_func(), d_func()->columnDelegates, column, delegate);
}

// ---------------------------------------------------------------------------
// Editor registry

// A look-up makes a persistent index of the cell: not while no editor is open.
QWidget *TabrixAbstractItemViewPrivate::editorForIndex(const QModelIndex &index) const
{
    if (indexEditorHash.isEmpty())
        return nullptr;
    auto it = indexEditorHash.constFind(index);
    return it == indexEditorHash.constEnd() ? nullptr : it->widget.data();
}

bool TabrixAbstractItemViewPrivate::hasEditor(const QModelIndex &index) const
{
    return !indexEditorHash.isEmpty() && indexEditorHash.contains(index);
}

QModelIndex TabrixAbstractItemViewPrivate::indexForEditor(QWidget *editor) const
{
    // An unknown editor gives an invalid index. commitTarget() and closeEditor() rely on this to
    // ignore editors that are not registered.
    return editorIndexHash.value(editor);
}

// The two hashes mirror each other, so whatever changes one must change the other. isStatic marks
// widgets from setIndexWidget(), whose contents updateEditorData() leaves alone.
void TabrixAbstractItemViewPrivate::addEditor(const QModelIndex &index, QWidget *editor, bool isStatic)
{
    editorIndexHash.insert(editor, index);
    indexEditorHash.insert(index, TabrixEditorInfo(editor, isStatic));
}

void TabrixAbstractItemViewPrivate::removeEditor(QWidget *editor)
{
    // Only unregisters the editor; hiding and deleting are left to the caller. The pointer serves
    // purely as a key, so editorDestroyed() may pass a widget that is already being destroyed.
    auto it = editorIndexHash.find(editor);
    if (it == editorIndexHash.end())
        return;
    indexEditorHash.remove(it.value());
    editorIndexHash.erase(it);
}

// Takes leave of an editor that is no longer registered: signals and filters are removed first,
// then it is hidden and deleted later.
void TabrixAbstractItemViewPrivate::releaseEditor(QWidget *editor, const QModelIndex &index) const
{
    if (!editor)
        return;
    // Without this, the later deletion would run editorDestroyed() and could reset EditingState
    // while another editor is already open.
    QObject::disconnect(editor, &QObject::destroyed, q_ptr, &TabrixAbstractItemView::editorDestroyed);
    setEditorFilter(editor, itemDelegate, false);
    // An index that is no longer valid, for instance because its row was removed, cannot name a
    // delegate, so this step is skipped.
    if (index.isValid())
        setEditorFilter(editor, delegateForIndex(index), false);
    editor->hide();
    // The call may come from one of the editor's own events, so it must survive until control is
    // back in the event loop.
    editor->deleteLater();
}

// Returns the cell's registered editor, or creates, fills and registers a new one. The result is
// null if the cell has no delegate or the delegate declines to create an editor.
QWidget *TabrixAbstractItemViewPrivate::editor(const QModelIndex &index, const QStyleOptionViewItem &options)
{
    if (QWidget *existing = editorForIndex(index))
        return existing;
    QAbstractItemDelegate *delegate = delegateForIndex(index);
    if (!delegate)
        return nullptr;
    QWidget *widget = delegate->createEditor(q_ptr->viewport(), options, index);
    if (!widget)
        return nullptr;
    if (auto tabrix = qobject_cast<TabrixDefaultItemDelegate *>(delegate))
        tabrix->setCurrentEditor(widget);
    // Set before the delegate fills the editor, so that shouldEdit() refuses another edit
    // triggered by those calls.
    state = TabrixAbstractItemView::EditingState;
    setEditorFilter(widget, delegate, true);
    QObject::connect(widget, &QObject::destroyed, q_ptr, &TabrixAbstractItemView::editorDestroyed);
    delegate->updateEditorGeometry(widget, options, index);
    delegate->setEditorData(widget, index);
    addEditor(index, widget, false);
    if (widget->parent() == q_ptr->viewport())
        QWidget::setTabOrder(q_ptr, widget);
    return widget;
}

bool TabrixAbstractItemViewPrivate::openEditor(const QModelIndex &index, QEvent *event)
{
    // The buddy is the cell that is really edited in place of this one. Position, focus state and
    // registration all refer to it.
    QModelIndex buddy = model->buddy(index);
    editingIndex = buddy;
    QStyleOptionViewItem options = viewOptionsV4();
    options.rect = q_ptr->visualRect(buddy);
    if (buddy == q_ptr->currentIndex())
        options.state |= QStyle::State_HasFocus;
    QWidget *widget = editor(buddy, options);
    if (!widget) {
        // Undoes the assignment above, so that a failed attempt does not leave a cell marked as
        // being edited.
        editingIndex = QModelIndex();
        return false;
    }
    // editor() returns an existing editor without touching the state, so it is set here for that
    // case too.
    state = TabrixAbstractItemView::EditingState;
    widget->show();
    widget->setFocus(Qt::OtherFocusReason);
    // The key that opened the editor is passed on, so typing "a" on a cell opens the editor and
    // also enters the "a". An editor with a focus proxy takes its input there.
    if (event && event->type() == QEvent::KeyPress)
        QCoreApplication::sendEvent(widget->focusProxy() ? widget->focusProxy() : widget, event);
    return true;
}

bool TabrixAbstractItemViewPrivate::sendDelegateEvent(const QModelIndex &index, QEvent *event) const
{
    QModelIndex buddy = model->buddy(index);
    QStyleOptionViewItem options = viewOptionsV4();
    options.rect = q_ptr->visualRect(buddy);
    if (buddy == q_ptr->currentIndex())
        options.state |= QStyle::State_HasFocus;
    QAbstractItemDelegate *delegate = delegateForIndex(index);
    // A null event ends the expression at once, so edits started by program never reach
    // editorEvent(). The delegate is the one for the given index, while the options and the index
    // passed on are the buddy's.
    return event && delegate && delegate->editorEvent(event, model, options, buddy);
}

bool TabrixAbstractItemViewPrivate::shouldEdit(TabrixAbstractItemView::EditTrigger trigger,
                                               const QModelIndex &index) const
{
    if (!index.isValid())
        return false;
    Qt::ItemFlags flags = model->flags(index);
    if (!(flags & Qt::ItemIsEditable) || !(flags & Qt::ItemIsEnabled))
        return false;
    // One edit at a time: while the view is in EditingState no other cell may start one, nor may a
    // cell that already has an editor.
    if (state == TabrixAbstractItemView::EditingState || hasEditor(index))
        return false;
    // edit(index) passes AllEditTriggers, so it works even when the view's own triggers are
    // switched off.
    if (trigger == TabrixAbstractItemView::AllEditTriggers)
        return true;
    // A click on a cell that is not selected yet should only select it; editing by this trigger
    // needs a cell that is selected already.
    if ((trigger & editTriggers) == TabrixAbstractItemView::SelectedClicked
        && !(selectionModel && selectionModel->isSelected(index)))
        return false;
    return trigger & editTriggers;
}

bool TabrixAbstractItemViewPrivate::shouldForwardEvent(TabrixAbstractItemView::EditTrigger trigger,
                                                       const QEvent *event) const
{
    // The event matters only if the edit began through AnyKeyPressed. openEditor() passes on key
    // presses alone, so the mouse events accepted below go no further.
    if (!event || (trigger & editTriggers) != TabrixAbstractItemView::AnyKeyPressed)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
        return true;
    default:
        return false;
    }
}

// ---------------------------------------------------------------------------
// Opening

bool TabrixAbstractItemView::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    // The cell's existing widget comes first, then the delegate's editorEvent(), then the trigger
    // rules, and last the opening of an editor. True means that one of these took the request;
    // false leaves the event to the caller.
    auto d = d_func();
    if (!d->isIndexValid(index))
        return false;
    // With index widgets present, a cell that has a widget gets the focus instead of a second
    // editor. A widget that takes no focus refuses the edit.
    if (!d->persistent.isEmpty()) {
        if (QWidget *widget = d->editorForIndex(index)) {
            if (widget->focusPolicy() == Qt::NoFocus)
                return false;
            widget->setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    // A double click overtakes the delayed edit that its first click may have started.
    if (trigger == DoubleClicked) {
        d->delayedEditing.stop();
        d->delayedAutoScroll.stop();
    } else if (trigger == CurrentChanged) {
        d->delayedEditing.stop();
    }
    // The delegate may use up the event itself, in which case no editor opens and the cell is just
    // repainted.
    if (d->sendDelegateEvent(index, event)) {
        update(index);
        return true;
    }
    // Kept before it is overwritten, because the test for SelectedClicked below needs to know what
    // came before.
    const EditTrigger previousTrigger = d->lastTrigger;
    d->lastTrigger = trigger;
    if (!d->shouldEdit(trigger, d->model->buddy(index)))
        return false;
    if (d->delayedEditing.isActive())
        return false;
    // Editing waits for the double click interval, so that a second click can still turn this into
    // a double click. If the last trigger was a double click, this one belongs to it and no timer
    // starts.
    if (trigger == SelectedClicked) {
        if (previousTrigger != DoubleClicked)
            d->delayedEditing.start(QApplication::doubleClickInterval(), this);
        return false;
    }
    if (!d->openEditor(index, d->shouldForwardEvent(trigger, event) ? event : nullptr))
        return false;
    emit isInEditing(true);
    // This must follow openEditor(), since it works on the delegate's current editor, which is set
    // when the editor is created.
    d->hookEditorClipboard(index);
    if (d->returnKeyAsTab)
        d->enterState = 1;
    return true;
}

void TabrixAbstractItemView::edit(const QModelIndex &index)
{
    // An invalid index gives both warnings, as the call below fails for it too.
    if (!d_func()->isIndexValid(index))
        qWarning("edit: index was invalid");
    if (!edit(index, AllEditTriggers, nullptr))
        qWarning("edit: editing failed");
}

// ---------------------------------------------------------------------------
// Committing and closing

namespace {

// Keeps the re-entry guard and the editor's filter right whatever setModelData does.
class CommitScope
{
public:
    // While the guard is set, commitTarget() refuses any further commit. The filter is off so that
    // a focus change during setModelData(), for example through a message box, does not make the
    // delegate act on the editor a second time.
    CommitScope(QWidget *&guard, QWidget *editor, QAbstractItemDelegate *delegate)
        : guard(guard), editor(editor), delegate(delegate)
    {
        guard = editor;
        setEditorFilter(editor, delegate, false);
    }
    ~CommitScope() { finish(); }
    // May be called early, as the catch block in checkCommitData() does; the destructor then finds
    // done set and does nothing.
    void finish()
    {
        if (done)
            return;
        done = true;
        guard = nullptr;
        // The editor can be deleted while its data is written. The QPointer is null then and no
        // filter is reinstalled.
        if (editor)
            setEditorFilter(editor, delegate, true);
    }

private:
    // A reference to the view's currentlyCommittingEditor, so the scope must not outlive the
    // view's private object.
    QWidget *&guard;
    QPointer<QWidget> editor;
    QAbstractItemDelegate *delegate;
    bool done = false;
};

// The cell an editor may write to now: none without a delegate, during another
// commit, or for an editor the view does not know.
QModelIndex commitTarget(const TabrixAbstractItemViewPrivate *d, QWidget *editor)
{
    if (!editor || !d->itemDelegate || d->currentlyCommittingEditor)
        return QModelIndex();
    return d->indexForEditor(editor);
}

} // namespace

// Writes the editor's value without reporting success. The scope restores guard and filter even if
// setModelData() throws. Use checkCommitData() where the result decides whether the editor may
// close.
void TabrixAbstractItemView::commitData(QWidget *editor)
{
    auto d = d_func();
    const QModelIndex index = commitTarget(d, editor);
    if (!index.isValid())
        return;
    QAbstractItemDelegate *delegate = d->delegateForIndex(index);
    CommitScope scope(d->currentlyCommittingEditor, editor, delegate);
    delegate->setModelData(editor, d->model, index);
}

// canCloseEditor is changed only on an exception or with a TabrixDefaultItemDelegate. With another
// delegate, or without a valid target, it keeps the caller's value, so callers must initialise it.
void TabrixAbstractItemView::checkCommitData(QWidget *editor, bool &canCloseEditor)
{
    auto d = d_func();
    const QModelIndex index = commitTarget(d, editor);
    if (!index.isValid())
        return;
    QAbstractItemDelegate *delegate = d->delegateForIndex(index);
    auto tabrix = qobject_cast<TabrixDefaultItemDelegate *>(delegate);
    CommitScope scope(d->currentlyCommittingEditor, editor, delegate);
    try {
        delegate->setModelData(editor, d->model, index);
    } catch (...) {
        // Guard and filter must be restored before setFocus(), so that the delegate sees the focus
        // events and a new commit is possible.
        scope.finish();
        setCommitDataSucceeded(false);
        canCloseEditor = false;
        editor->setFocus(Qt::OtherFocusReason);
        if (tabrix && tabrix->hideEditOnExit())
            tabrix->setSkipNextFocusOut(true);
        // The exception goes on to the caller; checkCommitDataAndCloseEditor() selects the text
        // and throws it again.
        throw;
    }
    if (tabrix) {
        // The delegate keeps the outcome of its last setModelData(). A rejected value leaves the
        // editor open and editingIndex set.
        canCloseEditor = tabrix->lastCommitSucceeded();
        setCommitDataSucceeded(canCloseEditor);
        if (canCloseEditor)
            d->editingIndex = QModelIndex();
    } else {
        setCommitDataSucceeded(true);
    }
}

void TabrixAbstractItemViewPrivate::checkPersistentEditorFocus()
{
    // If the focus has gone to an index widget, its cell becomes the current one. Only the
    // registered widget itself counts, not a child inside it.
    QWidget *focus = QApplication::focusWidget();
    if (!focus || !persistent.contains(focus))
        return;
    QModelIndex index = indexForEditor(focus);
    if (selectionModel && selectionModel->currentIndex() != index)
        q_ptr->setCurrentIndex(index);
}

void TabrixAbstractItemView::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Switches off the clipboard actions, unregisters and releases the editor, settles the focus
    // and then follows the hint. With a null editor the hint alone is carried out after the
    // clipboard signals.
    auto d = d_func();
    emit onEditorCanCopy(false);
    emit onEditorCanDelete(false);
    emit onEditorCanCut(false);
    emit onEditorCanPaste(false);
    if (editor) {
        const bool isPersistent = d->persistent.contains(editor);
        // Focus and index are read now, because unregistering the editor below loses the index and
        // the later steps can move the focus.
        const bool hadFocus = editor->hasFocus();
        const QModelIndex index = d->indexForEditor(editor);
        // An editor that is already closed is not registered any more. A second close request for
        // it ends here, so the hint does not move the current cell twice.
        if (!index.isValid())
            return;
        // Index widgets stay registered and visible. For ordinary editors the registration goes
        // first, so a nested call caused by the focus change finds nothing left to close.
        if (!isPersistent) {
            d->state = NoState;
            setEditorFilter(editor, d->delegateForIndex(index), false);
            d->removeEditor(editor);
            d->editingIndex = QModelIndex();
            // A closed editor still reports while it loses the focus and waits for
            // deletion; it must not undo the cleared clipboard state.
            disconnect(editor, nullptr, this, nullptr);
            disconnect(this, nullptr, editor, nullptr);
        }
        if (hadFocus)
            setFocus(Qt::OtherFocusReason);
        else
            d->checkPersistentEditorFocus();
        // Delivering the editor's posted events can delete it, so it is tested again through the
        // QPointer before it is released.
        QPointer<QWidget> guarded = editor;
        QCoreApplication::sendPostedEvents(editor, 0);
        if (guarded && !isPersistent) {
            d->releaseEditor(guarded, index);
            if (!hasFocus())
                setFocus(Qt::OtherFocusReason);
        }
        emit isInEditing(false);
    }
    const QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::ClearAndSelect | d->selectionBehaviorFlags();
    switch (hint) {
    case QAbstractItemDelegate::EditNextItem:
    case QAbstractItemDelegate::EditPreviousItem: {
        // moveCursor() only works out the neighbouring cell; moveCurrent() goes there. At the end
        // of the table the index may be invalid, and the current cell stays.
        QModelIndex next = moveCursor(hint == QAbstractItemDelegate::EditNextItem ? MoveNext : MovePrevious,
                                      Qt::NoModifier);
        if (next.isValid())
            moveCurrent(currentIndex(), next, flags, MoveByProgram);
        break;
    }
    case QAbstractItemDelegate::SubmitModelCache:
        d->model->submit();
        break;
    case QAbstractItemDelegate::RevertModelCache:
        if (d->returnKeyAsTab)
            d->enterState = 0;
        d->model->revert();
        break;
    default:
        break;
    }
    if (d->returnKeyAsTab)
        d->enterState = 2;
}

// Closes the cell's editor whether or not the model accepted the value. With commit false the text
// is dropped. Without an open editor, or outside EditingState, nothing happens.
void TabrixAbstractItemView::closeAndCommitData(QModelIndex index, bool commit)
{
    auto d = d_func();
    if (!d->isIndexValid(index))
        qWarning("edit: index was invalid");
    QWidget *editor = d->editorForIndex(index);
    if (d->state != EditingState || !editor)
        return;
    if (commit)
        commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
    // closeEditor() leaves the state alone for index widgets, so it is reset here for them as
    // well.
    d->state = NoState;
}

// Closes the editor only if the commit allows it. Otherwise the editor stays open, and with a
// TabrixDefaultItemDelegate its text is selected so the user can type over the rejected value.
void TabrixAbstractItemView::checkCommitDataAndCloseEditor(QModelIndex index, bool &canCloseEditor)
{
    auto d = d_func();
    if (!d->isIndexValid(index))
        qWarning("edit: index was invalid");
    // Writing to the model can destroy the editor, so it is held by a QPointer and tested again in
    // the catch block.
    QPointer<QWidget> editor = d->editorForIndex(index);
    if (d->state != EditingState || !editor)
        return;
    TabrixDefaultItemDelegate *tabrix = d->defaultDelegateFor(index);
    try {
        checkCommitData(editor, canCloseEditor);
        if (canCloseEditor) {
            closeEditor(editor, QAbstractItemDelegate::NoHint);
            d->state = NoState;
        } else if (tabrix) {
            tabrix->selectEditorText(editor);
        }
    } catch (...) {
        if (tabrix && editor)
            tabrix->selectEditorText(editor);
        throw;
    }
}

void TabrixAbstractItemView::commitDataAndCloseEditor()
{
    // Starts as true so that a delegate which reports no result still lets the editor close.
    bool canClose = true;
    checkCommitDataAndCloseEditor(currentIndex(), canClose);
}

// ---------------------------------------------------------------------------
// Editor bookkeeping

void TabrixAbstractItemView::editorDestroyed(QObject *editor)
{
    auto d = d_func();
    // The object is already past its QWidget part here; only its address is used.
    QWidget *widget = static_cast<QWidget *>(editor);
    // Both kinds of widget arrive here, editors and index widgets; removing one that is not
    // registered does nothing.
    d->removeEditor(widget);
    d->persistent.remove(widget);
    if (d->state == EditingState)
        d->state = NoState;
}

void TabrixAbstractItemView::updateEditorData()
{
    auto d = d_func();
    for (auto it = d->indexEditorHash.constBegin(); it != d->indexEditorHash.constEnd(); ++it) {
        QWidget *editor = it.value().widget;
        // Index widgets show their own contents and are not refilled. A key that has become
        // invalid has no data to read.
        if (!editor || it.value().isStatic || !it.key().isValid())
            continue;
        if (QAbstractItemDelegate *delegate = d->delegateForIndex(it.key()))
            delegate->setEditorData(editor, it.key());
    }
}

void TabrixAbstractItemView::updateEditorGeometries()
{
    // Moves the editors to their cells after scrolling or layout changes, hides those without a
    // visible rectangle and drops those whose cell is gone.
    auto d = d_func();
    if (d->editorIndexHash.isEmpty())
        return;
    // With a layout pending, visualRect() may still return old positions, so the layout runs
    // first.
    if (d->delayedPendingLayout) {
        d->executePostedLayout();
        return;
    }
    QStyleOptionViewItem option = d->viewOptionsV4();
    // Hiding and releasing wait until the loop is over, because they can cause focus events whose
    // handlers change the hash being iterated.
    QList<QWidget *> toHide;
    QList<std::pair<QWidget *, QModelIndex>> toRelease;
    for (auto it = d->indexEditorHash.begin(); it != d->indexEditorHash.end();) {
        QWidget *editor = it.value().widget;
        const QModelIndex index = it.key();
        if (editor && index.isValid()) {
            option.rect = visualRect(index);
            if (option.rect.isValid()) {
                editor->show();
                if (QAbstractItemDelegate *delegate = d->delegateForIndex(index))
                    delegate->updateEditorGeometry(editor, option, index);
            } else {
                toHide.append(editor);
            }
            ++it;
        } else {
            // The key is invalid here if a widget remains, as after its row was removed. It leaves
            // the other two registers as well, so they do not keep a stale pointer.
            if (editor) {
                d->editorIndexHash.remove(editor);
                d->persistent.remove(editor);
                toRelease.append({editor, index});
            }
            // erase() returns the next entry, which is why the loop header does not advance the
            // iterator.
            it = d->indexEditorHash.erase(it);
        }
    }
    for (QWidget *editor : toHide)
        editor->hide();
    for (const auto &pair : toRelease)
        d->releaseEditor(pair.first, pair.second);
}

QWidget *TabrixAbstractItemView::indexWidget(const QModelIndex &index) const
{
    auto d = d_func();
    return d->isIndexValid(index) ? d->editorForIndex(index) : nullptr;
}

// Replaces the widget shown in a cell; null just removes it. The old one is deleted, so callers
// must not go on using it. Passing the same widget again does nothing.
void TabrixAbstractItemView::setIndexWidget(const QModelIndex &index, QWidget *widget)
{
    auto d = d_func();
    if (!d->isIndexValid(index))
        return;
    QWidget *old = indexWidget(index);
    if (old == widget)
        return;
    if (old) {
        d->persistent.remove(old);
        d->removeEditor(old);
        old->deleteLater();
    }
    if (!widget)
        return;
    // The viewport becomes the owner. setParent() also hides the widget, which is why show() is
    // needed below.
    widget->setParent(viewport());
    d->persistent.insert(widget);
    d->addEditor(index, widget, true);
    // A widget deleted by its owner must not stay registered.
    connect(widget, &QObject::destroyed, this, &TabrixAbstractItemView::editorDestroyed);
    widget->show();
    dataChanged(index, index);
    // With a layout pending the cell's rectangle may still change, so the geometry is not set from
    // it now.
    if (!d->delayedPendingLayout)
        widget->setGeometry(visualRect(index));
}

// ---------------------------------------------------------------------------
// Editor clipboard state for the application's Edit menu

void TabrixAbstractItemViewPrivate::hookEditorClipboard(const QModelIndex &index)
{
    // Links the open editor to the view's clipboard signals in both directions. Editors of other
    // delegates, and the edit styles listed in styleHasNoClipboard(), are left out.
    TabrixDefaultItemDelegate *tabrix = defaultDelegateFor(index);
    if (!tabrix || !tabrix->currentEditor())
        return;
    QWidget *editor = tabrix->currentEditor();
    bool readOnly = false;
    if (styleHasNoClipboard(tabrix->editStyle(tabrix->dataIndex(index), readOnly)))
        return;
    TabrixAbstractItemView *q = q_ptr;
    // Text edits announce copyAvailable(bool), and then nothing else is needed. A QLineEdit does
    // not, so it is followed through cursorPositionChanged(int,int) and selectionChanged().
    if (!connectBySignature(editor, "copyAvailable(bool)", q, "doEditorCopyAvailable(bool)")) {
        if (!connectBySignature(editor, "cursorPositionChanged()", q, "doCursorPositionChanged()"))
            connectBySignature(editor, "cursorPositionChanged(int,int)", q, "doCursorPositionChanged(int,int)");
        connectBySignature(editor, "selectionChanged()", q, "doSelectionChanged()");
    }
    // From the view to the editor. closeEditor() cuts these connections, so an editor waiting for
    // deletion no longer reacts. An editor without one of these slots simply misses that action.
    connectBySignature(q, "onEditorCopy()", editor, "copy()");
    connectBySignature(q, "onEditorCut()", editor, "cut()");
    connectBySignature(q, "onEditorPaste()", editor, "paste()");
    connectBySignature(q, "onEditorDelete()", editor, "deleteSelectedText()");
    // No signal has come from the new editor yet, so the first state is sent by hand.
    updateEditorClipboardState(editor);
}

void TabrixAbstractItemViewPrivate::updateEditorClipboardState(QWidget *editor)
{
    if (!editor)
        return;
    // A property the editor does not have reads as false. A writable line edit with no selection
    // and text on the clipboard gives copy off, cut off, delete on and paste on.
    const bool hasSelection = editor->property("hasSelectedText").toBool();
    const bool readOnly = editor->property("readOnly").toBool();
    const bool clipboardHasText = !QApplication::clipboard()->text().isEmpty();
    TabrixAbstractItemView *q = q_ptr;
    emit q->onEditorCanCopy(hasSelection);
    emit q->onEditorCanDelete(!readOnly);
    emit q->onEditorCanCut(hasSelection && !readOnly);
    emit q->onEditorCanPaste(!readOnly && clipboardHasText);
}

void TabrixAbstractItemView::doSelectionChanged()
{
    // sender() is null unless a signal led here. The update then returns without emitting, so
    // calling this slot directly has no effect.
    d_func()->updateEditorClipboardState(qobject_cast<QWidget *>(sender()));
}

void TabrixAbstractItemView::doCursorPositionChanged()
{
    d_func()->updateEditorClipboardState(qobject_cast<QWidget *>(sender()));
}

void TabrixAbstractItemView::doCursorPositionChanged(int, int)
{
    d_func()->updateEditorClipboardState(qobject_cast<QWidget *>(sender()));
}

void TabrixAbstractItemView::doEditorCopyAvailable(bool yes)
{
    // Here the selection state comes from the signal's argument and not from a property, and
    // delete needs a selection too. Without a sender the editor counts as writable.
    QWidget *editor = qobject_cast<QWidget *>(sender());
    const bool readOnly = editor && editor->property("readOnly").toBool();
    const bool clipboardHasText = !QApplication::clipboard()->text().isEmpty();
    emit onEditorCanCopy(yes);
    emit onEditorCanCut(yes && !readOnly);
    emit onEditorCanDelete(yes && !readOnly);
    emit onEditorCanPaste(!readOnly && clipboardHasText);
}

void TabrixAbstractItemView::editorCopy()
{
    // Reaches the editor through the connections made in hookEditorClipboard(); with no editor
    // open nothing is copied. The state is refreshed afterwards because the clipboard may now hold
    // text, which can make paste available.
    emit onEditorCopy();
    if (TabrixDefaultItemDelegate *tabrix = d_func()->defaultDelegateFor(currentIndex()))
        d_func()->updateEditorClipboardState(tabrix->currentEditor());
}

void TabrixAbstractItemView::editorCut() { emit onEditorCut(); }
void TabrixAbstractItemView::editorPaste() { emit onEditorPaste(); }
void TabrixAbstractItemView::editorDelete() { emit onEditorDelete(); }

// ---------------------------------------------------------------------------
// Clearing a cell with Delete

void TabrixAbstractItemView::clearCell(const QModelIndex &index, const QVariant &value)
{
    // Writes value into the cell without opening an editor. It applies the delegate's rules first:
    // the cell must be editable, not read-only, and its style must not be 0. NoEditTriggers on the
    // view also blocks it.
    auto d = d_func();
    TabrixDefaultItemDelegate *tabrix = d->defaultDelegateFor(index);
    if (!tabrix)
        return;
    const QModelIndex dataIndex = tabrix->dataIndex(index);
    if (!tabrix->canEdit(dataIndex))
        return;
    bool readOnly = false;
    const int style = tabrix->editStyle(dataIndex, readOnly);
    if (d->editTriggers == NoEditTriggers || readOnly || style == 0)
        return;
    // A listener can veto by setting this to false. With no listener it stays true and the value
    // is written.
    bool commit = true;
    // The listener validates what is about to be written, not a placeholder.
    emit onCommitEditor(dataIndex, value, commit);
    if (commit)
        d->model->setData(index, value, Qt::EditRole);
}
