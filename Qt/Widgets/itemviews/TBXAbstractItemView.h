/*
 * Declares the common base of the item views, built straight on QAbstractScrollArea and tied to
 * the standard Qt model, selection model and delegate classes. Model, selection, scroll bar and
 * editor changes have matching protected slots, while user input arrives through the event
 * overrides. The base leaves geometry, hit testing and cursor movement to pure virtuals, so a
 * concrete view decides where cells lie. Moves of the current cell, commits and editor closing can
 * be steered from outside by signals whose reference arguments carry the answer back. Working
 * state sits in a private object owned by the view and reached through d_func().
 */
#ifndef QT_WIDGETS_TBXABSTRACTITEMVIEW_H
#define QT_WIDGETS_TBXABSTRACTITEMVIEW_H

#include <QAbstractItemDelegate>
#include <QAbstractItemModel>
#include <QAbstractScrollArea>
#include <QEvent>
#include <QItemSelectionModel>
#include <QStyleOptionViewItem>
#include <memory>

#include "TBXDefaultItemDelegate.h"

// Sent synchronously to a view's event() to move or query its current cell;
// the view writes its answer into result.
class TBXEvent : public QEvent
{
public:
    // The type comes in as a plain int, while QEvent works with QEvent::Type. Numbers for custom
    // events must lie from QEvent::User (1000) to QEvent::MaxUser (65535), or they collide with
    // Qt's own events.
    TBXEvent(int type, int value1, int value2);
    ~TBXEvent() override;

    int value1;
    int value2;
    // Read by the sender after sendEvent() returns, so the event has to outlive that call; a local
    // variable does. postEvent() would take ownership and delete the event after delivery, leaving
    // the sender nothing to read.
    int result;
};

// A forward declaration is enough for the pointer and reference uses below, but code that destroys
// the object needs the full definition.
class TabrixAbstractItemViewPrivate;

// A concrete view has to implement the ten pure virtuals, from visualRect() to
// visualRegionForSelection(), before it can be created. This class is not a QAbstractItemView: a
// qobject_cast to that type yields null, and Qt helpers that expect one cannot take this view.
class TabrixAbstractItemView : public QAbstractScrollArea
{
    Q_OBJECT
    Q_PROPERTY(bool autoScroll READ hasAutoScroll WRITE setAutoScroll)
    Q_PROPERTY(int autoScrollMargin READ autoScrollMargin WRITE setAutoScrollMargin)
    Q_PROPERTY(EditTriggers editTriggers READ editTriggers WRITE setEditTriggers)
    Q_PROPERTY(bool tabKeyNavigation READ tabKeyNavigation WRITE setTabKeyNavigation)
    Q_PROPERTY(bool showDropIndicator READ showDropIndicator WRITE setDropIndicatorShown)
    Q_PROPERTY(bool dragEnabled READ dragEnabled WRITE setDragEnabled)
    Q_PROPERTY(bool dragDropOverwriteMode READ dragDropOverwriteMode WRITE setDragDropOverwriteMode)
    Q_PROPERTY(DragDropMode dragDropMode READ dragDropMode WRITE setDragDropMode)
    Q_PROPERTY(Qt::DropAction defaultDropAction READ defaultDropAction WRITE setDefaultDropAction)
    Q_PROPERTY(bool alternatingRowColors READ alternatingRowColors WRITE setAlternatingRowColors)
    Q_PROPERTY(SelectionMode selectionMode READ selectionMode WRITE setSelectionMode)
    Q_PROPERTY(SelectionBehavior selectionBehavior READ selectionBehavior WRITE setSelectionBehavior)
    Q_PROPERTY(QSize iconSize READ iconSize WRITE setIconSize)
    Q_PROPERTY(Qt::TextElideMode textElideMode READ textElideMode WRITE setTextElideMode)
    Q_PROPERTY(ScrollMode verticalScrollMode READ verticalScrollMode WRITE setVerticalScrollMode)
    Q_PROPERTY(ScrollMode horizontalScrollMode READ horizontalScrollMode WRITE setHorizontalScrollMode)

public:
    // The values run from 0 to 4 by position, so inserting or reordering names changes the number
    // behind a stored or passed mode. The same holds for the other enums here without explicit
    // values.
    enum SelectionMode { NoSelection, SingleSelection, MultiSelection, ExtendedSelection, ContiguousSelection };
    Q_ENUM(SelectionMode)
    enum SelectionBehavior { SelectItems, SelectRows, SelectColumns };
    Q_ENUM(SelectionBehavior)
    enum ScrollHint { EnsureVisible, PositionAtTop, PositionAtBottom, PositionAtCenter };
    Q_ENUM(ScrollHint)
    enum EditTrigger {
        // The triggers are single bits so that several can be held at once: DoubleClicked |
        // EditKeyPressed is 2 + 8 = 10, and testing that for SelectedClicked gives 10 & 4 = 0.
        NoEditTriggers = 0,
        CurrentChanged = 1,
        DoubleClicked = 2,
        SelectedClicked = 4,
        EditKeyPressed = 8,
        AnyKeyPressed = 16,
        // The sum of the five bits, 1 + 2 + 4 + 8 + 16. A further trigger would take 32, and this
        // mask would have to grow to 63 to include it.
        AllEditTriggers = 31
    };
    Q_DECLARE_FLAGS(EditTriggers, EditTrigger)
    Q_FLAG(EditTriggers)
    enum ScrollMode { ScrollPerItem, ScrollPerPixel };
    Q_ENUM(ScrollMode)
    enum DragDropMode { NoDragDrop, DragOnly, DropOnly, DragDrop, InternalMove };
    Q_ENUM(DragDropMode)

    enum CursorAction {
        MoveUp, MoveDown, MoveLeft, MoveRight, MoveHome, MoveEnd,
        MovePageUp, MovePageDown, MoveNext, MovePrevious
    };
    // These are successive numbers, not bits, so a view is in one state at a time and states must
    // be compared with ==. Combining them misleads: DraggingState | DragSelectingState is 1 | 2 =
    // 3, which is EditingState.
    enum State {
        NoState, DraggingState, DragSelectingState, EditingState,
        ExpandingState, CollapsingState, AnimatingState,
        // The table view's own: a range dragged to fill or to move, a row or
        // column resized from inside the cells.
        RangeFillingState, RangeMovingState, ResizingInViewportState
    };
    enum DropIndicatorPosition { OnItem, AboveItem, BelowItem, OnViewport };
    // Why the current index moves; 2 is never produced.
    enum MoveReason { MoveByKeyboard = 0, MoveByMouse = 1, MoveByProgram = 3 };

    // Has to be defined where TabrixAbstractItemViewPrivate is complete, because destroying d_ptr
    // deletes that object. A destructor defaulted in this header would not compile for users who
    // see just the forward declaration.
    ~TabrixAbstractItemView() override;

    virtual void setModel(QAbstractItemModel *model);
    QAbstractItemModel *model() const;
    QAbstractItemModel *dataModel() const;
    virtual void setSelectionModel(QItemSelectionModel *selectionModel);
    // Takes the selection model as setSelectionModel() does, its changes told
    // by the owner's own slots instead of connections of this view (a table's
    // headers); setSelectionModel() makes the view hear for itself again.
    void shareSelectionModel(QItemSelectionModel *selectionModel, const TabrixAbstractItemView *owner);
    // The view that tells this one, null while it hears for itself.
    const TabrixAbstractItemView *selectionTeller() const;
    QItemSelectionModel *selectionModel() const;

    void setItemDelegate(QAbstractItemDelegate *delegate);
    QAbstractItemDelegate *itemDelegate() const;
    // Delegates can be set for a row or a column as well as for the whole view, so code working on
    // a cell should ask with its index; the overload without one cannot take the cell's position
    // into account.
    QAbstractItemDelegate *itemDelegate(const QModelIndex &index) const;
    void setItemDelegateForRow(int row, QAbstractItemDelegate *delegate);
    QAbstractItemDelegate *itemDelegateForRow(int row) const;
    void setItemDelegateForColumn(int column, QAbstractItemDelegate *delegate);
    QAbstractItemDelegate *itemDelegateForColumn(int column) const;

    void setSelectionMode(SelectionMode mode);
    SelectionMode selectionMode() const;
    void setSelectionBehavior(SelectionBehavior behavior);
    SelectionBehavior selectionBehavior() const;
    // Returned as a plain QModelIndex, which is good for immediate use. Code that keeps it while
    // rows or columns may change should store it in a QPersistentModelIndex.
    QModelIndex currentIndex() const;
    QModelIndex rootIndex() const;
    // Takes the complete set in one value. To add a trigger, combine it with what editTriggers()
    // returns.
    void setEditTriggers(EditTriggers triggers);
    EditTriggers editTriggers() const;
    void setVerticalScrollMode(ScrollMode mode);
    ScrollMode verticalScrollMode() const;
    void setHorizontalScrollMode(ScrollMode mode);
    ScrollMode horizontalScrollMode() const;
    void setAutoScroll(bool enable);
    bool hasAutoScroll() const;
    void setAutoScrollMargin(int margin);
    int autoScrollMargin() const;
    void setTabKeyNavigation(bool enable);
    bool tabKeyNavigation() const;
    void setDropIndicatorShown(bool enable);
    bool showDropIndicator() const;
    void setDragEnabled(bool enable);
    bool dragEnabled() const;
    void setDragDropOverwriteMode(bool overwrite);
    bool dragDropOverwriteMode() const;
    void setDragDropMode(DragDropMode behavior);
    DragDropMode dragDropMode() const;
    void setDefaultDropAction(Qt::DropAction dropAction);
    Qt::DropAction defaultDropAction() const;
    void setAlternatingRowColors(bool enable);
    bool alternatingRowColors() const;
    void setIconSize(const QSize &size);
    QSize iconSize() const;
    void setTextElideMode(Qt::TextElideMode mode);
    Qt::TextElideMode textElideMode() const;

    virtual void keyboardSearch(const QString &search);
    virtual QRect visualRect(const QModelIndex &index) const = 0;
    // Default arguments are chosen by the static type of the caller's pointer, not by the override
    // that runs. An override should therefore repeat EnsureVisible, or the same call could scroll
    // differently through a base pointer.
    virtual void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) = 0;
    virtual QModelIndex indexAt(const QPoint &point) const = 0;
    virtual QModelIndex indexAtPoint(const QPoint &point) const = 0;
    virtual int sizeHintForRow(int row) const;
    virtual int sizeHintForColumn(int column) const;

    // Setter and getter are both virtual, here and for range moving. A subclass that keeps the
    // flag itself must override the two together, or they stop agreeing.
    virtual void setCellFilling(bool on);
    virtual bool cellFilling() const;
    virtual void setRangeMoving(bool on);
    virtual bool rangeMoving() const;
    // The matching getter is not virtual, so an override that keeps the colour in a field of its
    // own does not change what gridColor() reports to callers.
    virtual void setGridColor(QColor color);
    QColor gridColor() const;
    virtual int fixedColCount() const;
    virtual int fixedRowCount() const;

    QWidget *indexWidget(const QModelIndex &index) const;
    void setIndexWidget(const QModelIndex &index, QWidget *widget);

    State state() const;
    // Public, unlike its counterpart in QAbstractItemView, so objects outside the class hierarchy
    // can change the state too. Code in the view should not assume that its own handlers made the
    // last change.
    void setState(State state);
    QModelIndex editingIndex() const;

    void setHighlightMode(int mode);
    int highlightMode() const;
    bool isHighlighted(const QModelIndex &index) const;
    bool isHyperlinkAt(QPoint point);
    void showComment(const QModelIndex &index);
    bool hasComment(const QModelIndex &index);
    void clearCell(const QModelIndex &index, const QVariant &value);

    void setAlwaysShowEditor(bool on);
    bool alwaysShowEditor() const;
    void setMultiSelection(bool on);
    bool multiSelection() const;
    void setAllowSelectAll(bool on);
    bool allowSelectAll() const;
    void setBorderStyle(bool on);
    bool borderStyle() const;
    void setRangeSelect(bool on);
    bool rangeSelect() const;
    void setReturnKeyAsTab(bool on);
    bool returnKeyAsTab() const;
    void setUseBlendColor(bool on);
    bool useBlendColor() const;
    void setHideEditOnExit(bool hide, bool companion);
    bool hideEditOnExit() const;
    bool isTextLeadingIncluded() const;
    bool isPassiveEditing() const;

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

signals:
    void pressed(QModelIndex index);
    void clicked(QModelIndex index);
    void doubleClicked(QModelIndex index);
    void activated(QModelIndex index);
    void entered(QModelIndex index);
    void viewportEntered();
    // Signals with a non-const reference are questions: the emitter reads the variable once the
    // emit returns. They need direct connections, since Qt cannot queue such arguments. With no
    // slot connected the emitter's initial value stands, and with several the last one to write
    // wins, so the variable must be initialised before the emit.
    void onQueryImageRatioMode(QModelIndex index, TabrixDefaultItemDelegate::GAspectRatioMode &ratioMode);
    void onQueryFloatOrDoubleViewFormat(QModelIndex index, QString &text);
    void onQueryIndexDataType(QModelIndex index, TabrixDefaultItemDelegate::GDataType &dataType);
    void onCommitEditor(QModelIndex index, QVariant data, bool &commit);
    void onCloseEditor(QModelIndex index, QVariant data, bool &close);
    // The enum is spelled with its class name. String-based SIGNAL() connections compare
    // signatures as text, so they must use the same spelling; connections by member pointer do not
    // depend on it.
    void onPressEnter(TabrixAbstractItemView::CursorAction &direction);
    // A slot can refuse the move through canMove or alter the selection flags through command. The
    // indexes are copies, so assigning to them does not redirect the move.
    void onbeforeMoveCurrent(QModelIndex oldIndex, QModelIndex newIndex,
                             QItemSelectionModel::SelectionFlags &command, MoveReason moveReason, bool &canMove);
    // Carries no canMove, so a slot that wants to prevent a move has to use onbeforeMoveCurrent.
    void onAfterMoveCurrent(QModelIndex oldIndex, QModelIndex newIndex,
                            QItemSelectionModel::SelectionFlags &command, MoveReason moveReason);
    void canShowComment(QModelIndex index, bool &canShow);
    void onEditorCanCopy(bool yes);
    void onEditorCanCut(bool yes);
    void onEditorCanPaste(bool yes);
    void onEditorCanDelete(bool yes);
    void isInEditing(bool yes);
    void onEditorCopy();
    void onEditorCut();
    void onEditorPaste();
    void onEditorDelete();

public slots:
    virtual void reset();
    virtual void beforeReset();
    virtual void doReset();
    virtual void afterReset();
    virtual void setRootIndex(const QModelIndex &index);
    virtual void doItemsLayout();
    virtual void selectAll();
    virtual void edit(const QModelIndex &index);
    // Because of the default argument, moc registers the slot with and without the flag. It can
    // thus be connected to a signal that carries just an index, and commit is then true.
    void closeAndCommitData(QModelIndex index, bool commit = true);
    void checkCommitDataAndCloseEditor(QModelIndex index, bool &canCloseEditor);
    void clearSelection();
    virtual void setCurrentIndex(const QModelIndex &index);
    void scrollToTop();
    void scrollToBottom();
    void update(const QModelIndex &index);
    void commitDataAndCloseEditor();
    bool indexIsFocus(QModelIndex index);
    void resetEnterState();
    bool dragSelectingState();
    void showToolTip(QModelIndex index);
    void editorCopy();
    void editorCut();
    void editorPaste();
    void editorDelete();

protected slots:
    // Has the form of QAbstractItemModel::dataChanged. An empty roles list means that all roles
    // may have changed, so it must not be read as "nothing changed".
    virtual void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                             const QVector<int> &roles = QVector<int>());
    // The range includes both ends, as in the model's signals: start 3 and end 5 stand for 5 - 3 +
    // 1 = 3 rows, numbered below parent.
    virtual void rowsInserted(const QModelIndex &parent, int start, int end);
    // The model emits its signal of this name while the rows still exist, so their indexes can
    // still be used here. Anything that needs them must be done now, not after the removal.
    virtual void rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end);
    // The two arguments are the difference from the previous selection, not the whole of it; code
    // that needs the full selection has to ask the selection model.
    virtual void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected);
    virtual void currentChanged(const QModelIndex &current, const QModelIndex &previous);
    virtual void updateEditorData();
    virtual void updateEditorGeometries();
    virtual void updateGeometries();
    // Has the form of QAbstractSlider::actionTriggered, which is emitted after the slider position
    // is set but before the value follows. An override can still adjust the position at this
    // point, whereas the value slots below run after the change.
    virtual void verticalScrollbarAction(int action);
    virtual void horizontalScrollbarAction(int action);
    virtual void verticalScrollbarValueChanged(int value);
    virtual void horizontalScrollbarValueChanged(int value);
    // Matches the delegate's closeEditor signal. The hint tells what should follow the closing,
    // such as editing the next item, so it is separate from whether the data was committed.
    virtual void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint);
    virtual void commitData(QWidget *editor);
    virtual void checkCommitData(QWidget *editor, bool &canCloseEditor);
    // Takes a QObject because destroyed() is emitted from the QObject destructor, when the widget
    // part is already gone. The pointer serves for finding and dropping a stored entry; a
    // qobject_cast to QWidget gives null and widget calls are not allowed.
    virtual void editorDestroyed(QObject *editor);
    virtual void doSelectionChanged();
    virtual void doEditorCopyAvailable(bool yes);
    virtual void doCursorPositionChanged();
    // Has the form of QLineEdit::cursorPositionChanged, while the overload without arguments has
    // that of the text edits. Overriding one in a subclass hides the other name there, and
    // connecting by member pointer needs qOverload.
    virtual void doCursorPositionChanged(int oldPos, int newPos);

private slots:
    void _q_columnsAboutToBeRemoved(const QModelIndex &parent, int start, int end);
    void _q_columnsRemoved(const QModelIndex &index, int start, int end);
    void _q_columnsInserted(const QModelIndex &index, int start, int end);
    // Private and not virtual, unlike rowsInserted() above. Subclasses extend the virtual slot and
    // cannot replace this bookkeeping step.
    void _q_rowsInserted(const QModelIndex &index, int start, int end);
    void _q_rowsRemoved(const QModelIndex &index, int start, int end);
    // When a model announces its destruction, its derived parts have already been destroyed. Work
    // done from here must not call the old model for data or indexes.
    void _q_modelDestroyed();
    void _q_layoutChanged();
    void _q_headerDataChanged();

protected:
    // Lets a subclass supply its own class derived from the private one, so one object holds the
    // state of all levels. As d_ptr deletes what it owns, dd has to be created with new and not
    // deleted by the subclass, and the private class needs a virtual destructor.
    TabrixAbstractItemView(TabrixAbstractItemViewPrivate &dd, QWidget *parent);
    // Every class whose slots its children reach calls this in its destructor:
    // ~QWidget hides and deletes the children, which then emit into a view that
    // is only partly there.
    void disconnectChildren();

    TabrixAbstractItemViewPrivate *d_func() { return d_ptr.get(); }
    // A const unique_ptr still hands out a pointer to a modifiable object. This overload adds the
    // const, so that const methods cannot change the private state by accident.
    const TabrixAbstractItemViewPrivate *d_func() const { return d_ptr.get(); }

    virtual bool canDragIndexes(QModelIndexList indexes);
    // Shares its name with the public slot edit(index). A subclass that overrides one of them
    // hides the other unless it brings both in with a using declaration.
    virtual bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event);

    virtual bool moveCurrent(const QModelIndex &oldIndex, const QModelIndex &newIndex,
                             QItemSelectionModel::SelectionFlags command, MoveReason moveReason);
    // The command comes by value, so canMove is the one argument through which an override can
    // answer its caller.
    virtual void beforeMoveCurrent(const QModelIndex &oldIndex, const QModelIndex &newIndex,
                                   QItemSelectionModel::SelectionFlags command, MoveReason moveReason,
                                   bool &canMove);
    virtual void doMoveCurrent(const QModelIndex &oldIndex, const QModelIndex &newIndex,
                               QItemSelectionModel::SelectionFlags command, MoveReason moveReason);
    virtual void afterMoveCurrent(const QModelIndex &oldIndex, const QModelIndex &newIndex,
                                  QItemSelectionModel::SelectionFlags command, MoveReason moveReason);

    // Works out and returns the destination; the name suggests a move, but the result is an index
    // that the caller still has to make current.
    virtual QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) = 0;
    virtual int horizontalOffset() const = 0;
    virtual int verticalOffset() const = 0;
    virtual bool isIndexHidden(const QModelIndex &index) const = 0;
    virtual void setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command) = 0;
    virtual QRegion visualRegionForSelection(const QItemSelection &selection) const = 0;
    virtual QRegion visualRegionForIndex(const QModelIndex &index) const;
    virtual QModelIndexList selectedIndexes() const;
    // The event may be null, as it is by default, so an override must check it before looking at
    // mouse buttons or modifiers.
    virtual QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                                 const QEvent *event = nullptr) const;
    // commitData() returns nothing, so the outcome of a commit is held in this flag. Read it
    // before another commit can overwrite it.
    virtual bool commitDataSucceeded() const;
    virtual void setCommitDataSucceeded(bool succeeded);
    virtual void startDrag(Qt::DropActions supportedActions);
    virtual QStyleOptionViewItem viewOptions() const;

    void startAutoScroll();
    void stopAutoScroll();
    void doAutoScroll();

    // QWidget calls this for Tab and Backtab before keyPressEvent(). The key reaches
    // keyPressEvent() just when this returns false; true means that focus handling has used it up.
    bool focusNextPrevChild(bool next) override;
    bool event(QEvent *event) override;
    // QAbstractScrollArea routes the viewport's events through here, and mouse positions are
    // therefore in viewport coordinates. Events of the surrounding frame go to event() instead.
    bool viewportEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    // Gives the private object access to the protected virtuals and the private helpers, which it
    // needs to drive the view from its side.
    friend class TabrixAbstractItemViewPrivate;

    void handleKeyPress(QKeyEvent *event);
    // The persistent index follows its cell through model changes and turns invalid if the cell is
    // removed. oldValid is a plain copy of a flag and stays as it was passed, so the two can
    // differ. The target comes back through newIndex.
    bool keyNavigationTarget(QKeyEvent *event, const QPersistentModelIndex &oldIndex, bool oldValid,
                             QModelIndex &newIndex);
    bool moveByKey(QKeyEvent *event, const QPersistentModelIndex &oldIndex, const QModelIndex &newIndex);
    void keyOnCurrentCell(QKeyEvent *event, bool oldValid);
    bool handleReturnKey(QKeyEvent *event, QModelIndex &newCurrent);
    void handleMousePress(QMouseEvent *event);
    void handleMouseMove(QMouseEvent *event);
    void handleMouseRelease(QMouseEvent *event);
    bool handleEvent(QEvent *event);
    bool handleWidgetEvent(QEvent *event);

    // Hides the protected d_ptr that QObject already has, so inside this class the name means the
    // view's own state. Sole owner of the private object; pointers from d_func() must not be
    // deleted or kept beyond the view's life.
    std::unique_ptr<TabrixAbstractItemViewPrivate> d_ptr;
};

// Must stand outside the class, since it defines free operators. Without it DoubleClicked |
// EditKeyPressed would be the int 10, which does not convert implicitly to EditTriggers.
Q_DECLARE_OPERATORS_FOR_FLAGS(TabrixAbstractItemView::EditTriggers)

#endif
