/*
 * Holds the state that one item view keeps between events: its models and delegates, the open
 * editors, the pressed and hovered cells, its timers and its drag settings. It also declares the
 * virtual steps that derived views override. Open editors are recorded in two hashes, one from
 * widget to cell and one from cell to widget, so a lookup can start from either side. Positions
 * that have to outlive inserted or removed rows are mostly held as persistent indexes, and objects
 * such as delegates through weak pointers. A template at the end runs event handler bodies and
 * turns exceptions into warnings.
 */
#ifndef QT_WIDGETS_TBXABSTRACTITEMVIEW_P_H
#define QT_WIDGETS_TBXABSTRACTITEMVIEW_P_H

// Private data of the grid library's item views; derived views extend it.

#include "TBXAbstractItemView.h"

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QHash>
#include <QMap>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QRegion>
#include <QSet>
#include <exception>
#include <utility>

#include "TBXException.h"

class GCommentFrame;
class QMimeData;
class QPainter;
class QPixmap;

// The widget is held weakly: once the editor has been deleted, the pointer reads null instead of
// dangling. Finding an entry therefore does not prove that its editor still exists.
struct TabrixEditorInfo
{
    // A QHash lookup with value() returns a default-built entry for a missing key, here a null
    // widget that is not static.
    TabrixEditorInfo() = default;
    TabrixEditorInfo(QWidget *editor, bool isStatic) : widget(editor), isStatic(isStatic) {}
    QPointer<QWidget> widget;
    bool isStatic = false;
};

using TabrixItemViewPaintPair = std::pair<QRect, QModelIndex>;
using TabrixItemViewPaintPairs = QVector<TabrixItemViewPaintPair>;

class TabrixAbstractItemViewPrivate
{
public:
    TabrixAbstractItemViewPrivate();
    // Virtual because derived views extend this class: deleting such an object through a base
    // pointer has to run the derived destructor as well.
    virtual ~TabrixAbstractItemViewPrivate();

    // Overridable steps, in the order derived views rely on.
    virtual QPoint contentsOffset() const;
    // The range follows Qt's model signals, where both ends are included: start 2 and end 4 means
    // three rows.
    virtual void _q_rowsRemoved(const QModelIndex &parent, int start, int end);
    virtual void _q_rowsInserted(const QModelIndex &parent, int start, int end);
    virtual void _q_columnsAboutToBeRemoved(const QModelIndex &parent, int start, int end);
    virtual void _q_columnsRemoved(const QModelIndex &parent, int start, int end);
    virtual void _q_columnsInserted(const QModelIndex &parent, int start, int end);
    virtual void _q_modelDestroyed();
    virtual void _q_layoutChanged();
    virtual bool dropOn(QDropEvent *event, int *row, int *column, QModelIndex *index);
    virtual void selectAll(QItemSelectionModel::SelectionFlags command);
    virtual TabrixAbstractItemView::DropIndicatorPosition position(const QPoint &pos, const QRect &rect,
                                                                   const QModelIndex &index) const;
    virtual TabrixItemViewPaintPairs draggablePaintPairs(const QModelIndexList &indexes, QRect *r) const;
    virtual void adjustViewOptionsForIndex(QStyleOptionViewItem *option, const QModelIndex &index) const;
    virtual bool selectionAllowed(const QModelIndex &index) const;

    void init();
    // Called to initialise a member while the object is still being built. Being static, it cannot
    // touch members that have no value yet.
    static QAbstractItemModel *staticEmptyModel();
    // Compares addresses, not contents: another model that merely has no rows does not count as
    // the empty model.
    bool isEmptyModel() const { return model == emptyModel; }

    // Layout and repaint scheduling.
    void doDelayedItemsLayout(int delay = 0);
    void interruptDelayedItemsLayout();
    void executePostedLayout();
    void doDelayedReset();
    void fetchMore();
    void updateDirtyRegion();
    void scrollDirtyRegion(int dx, int dy);
    void setDirtyRegion(const QRegion &region);
    void updateFocusedParts();
    bool frameShowsFocus();

    // Index helpers.
    bool isIndexValid(const QModelIndex &index) const;
    bool isIndexEnabled(const QModelIndex &index) const;
    bool isIndexSelectable(const QModelIndex &index) const;
    bool isIndexDropEnabled(const QModelIndex &index) const;
    bool isIndexDragEnabled(const QModelIndex &index) const;
    QItemSelectionModel::SelectionFlags selectionBehaviorFlags() const;
    QItemSelectionModel::SelectionFlags multiSelectionCommand(const QModelIndex &index,
                                                              const QEvent *event) const;
    QItemSelectionModel::SelectionFlags extendedSelectionCommand(const QModelIndex &index,
                                                                 const QEvent *event) const;
    QItemSelectionModel::SelectionFlags contiguousSelectionCommand(const QModelIndex &index,
                                                                   const QEvent *event) const;
    QModelIndexList selectedDraggableIndexes() const;
    QStyleOptionViewItem viewOptionsV4() const;
    QPoint rectCentre(const QRect &rect) const;
    void checkMouseMove(const QPersistentModelIndex &index);
    void checkMouseMove(const QPoint &pos);

    // Editors.
    QAbstractItemDelegate *delegateForIndex(const QModelIndex &index) const;
    TabrixDefaultItemDelegate *defaultDelegate() const;
    TabrixDefaultItemDelegate *defaultDelegateFor(const QModelIndex &index) const;
    QWidget *editorForIndex(const QModelIndex &index) const;
    bool hasEditor(const QModelIndex &index) const;
    QModelIndex indexForEditor(QWidget *editor) const;
    void addEditor(const QModelIndex &index, QWidget *editor, bool isStatic);
    void removeEditor(QWidget *editor);
    void releaseEditor(QWidget *editor, const QModelIndex &index = QModelIndex()) const;
    QWidget *editor(const QModelIndex &index, const QStyleOptionViewItem &options);
    bool openEditor(const QModelIndex &index, QEvent *event);
    bool sendDelegateEvent(const QModelIndex &index, QEvent *event) const;
    bool shouldEdit(TabrixAbstractItemView::EditTrigger trigger, const QModelIndex &index) const;
    bool shouldForwardEvent(TabrixAbstractItemView::EditTrigger trigger, const QEvent *event) const;
    void hookEditorClipboard(const QModelIndex &index);
    void updateEditorClipboardState(QWidget *editor);
    void checkPersistentEditorFocus();
    void releaseEditorsInRange(const QModelIndex &parent, int start, int end, Qt::Orientation orientation);

    // Drag and drop.
    bool canDecode(QDropEvent *event) const;
    bool droppingOnItself(QDropEvent *event, const QModelIndex &index);
    void clearOrRemove();
    QPixmap renderToPixmap(const QModelIndexList &indexes, QRect *r) const;
    void paintDropIndicator(QPainter *painter);

    // Starts null, so it has to be set before a step that reaches the view through it can run.
    TabrixAbstractItemView *q_ptr = nullptr;

    // staticEmptyModel(), kept: model() is asked for on every row of a selection.
    QAbstractItemModel *const emptyModel = staticEmptyModel();
    // Has no initial value here, unlike its neighbours, so it must be assigned before it is first
    // read, isEmptyModel() included. Members are initialised in declaration order, which makes
    // emptyModel ready by then.
    QAbstractItemModel *model;
    QAbstractItemModel *dataModel = nullptr;
    // Held weakly, as are the row and column delegates: a delegate deleted elsewhere reads as
    // null, so test before use.
    QPointer<QAbstractItemDelegate> itemDelegate;
    // Deleting a delegate leaves its key in the map with a null pointer. Testing for the key alone
    // is not enough.
    QMap<int, QPointer<QAbstractItemDelegate>> rowDelegates;
    QMap<int, QPointer<QAbstractItemDelegate>> columnDelegates;
    QPointer<QItemSelectionModel> selectionModel;
    // The view whose slots tell this one of the selection model's changes.
    const TabrixAbstractItemView *selectionOwner = nullptr;
    QItemSelectionModel::SelectionFlags ctrlDragSelectionFlag = QItemSelectionModel::NoUpdate;
    bool noSelectionOnMousePress = false;
    TabrixAbstractItemView::SelectionMode selectionMode = TabrixAbstractItemView::ExtendedSelection;
    TabrixAbstractItemView::SelectionBehavior selectionBehavior = TabrixAbstractItemView::SelectItems;
    // The keys are raw pointers, which do not clear themselves when a widget dies. A key may then
    // still be compared but not dereferenced.
    QHash<QWidget *, QPersistentModelIndex> editorIndexHash;
    // A persistent index hashes by its shared data, not by row and column, so an entry is still
    // found after rows have moved.
    QHash<QPersistentModelIndex, TabrixEditorInfo> indexEditorHash;
    QSet<QWidget *> persistent;
    QWidget *currentlyCommittingEditor = nullptr;
    QPersistentModelIndex enteredIndex;
    QPersistentModelIndex pressedIndex;
    Qt::KeyboardModifiers pressedModifiers;
    // Widget coordinates start at 0, so this value cannot be mistaken for a press inside the view.
    QPoint pressedPosition = QPoint(-1, -1);
    bool pressedAlreadySelected = false;
    bool viewportEnteredNeeded = false;
    bool selectAllToggled = false;
    TabrixAbstractItemView::State state = TabrixAbstractItemView::NoState;
    TabrixAbstractItemView::EditTriggers editTriggers =
        TabrixAbstractItemView::DoubleClicked | TabrixAbstractItemView::EditKeyPressed;
    TabrixAbstractItemView::EditTrigger lastTrigger = TabrixAbstractItemView::NoEditTriggers;
    QPersistentModelIndex root;
    QPersistentModelIndex hover;
    bool tabKeyNavigation = false;
    bool showDropIndicator = true;
    QRect dropIndicatorRect;
    bool dragEnabled = false;
    TabrixAbstractItemView::DragDropMode dragDropMode = TabrixAbstractItemView::NoDragDrop;
    bool overwrite = false;
    TabrixAbstractItemView::DropIndicatorPosition dropIndicatorPosition = TabrixAbstractItemView::OnItem;
    Qt::DropAction defaultDropAction = Qt::IgnoreAction;
    QString keyboardInput;
    // Invalid until started: check isValid() before asking for the elapsed time.
    QElapsedTimer keyboardInputTime;
    bool autoScroll = true;
    QBasicTimer autoScrollTimer;
    int autoScrollMargin = 16;
    int autoScrollCount = 0;
    bool shouldScrollToCurrentOnShow = false;
    bool shouldClearStatusTip = false;
    bool alternatingColors = true;
    // An invalid size, which isValid() tells apart from an explicit size of 0 by 0.
    QSize iconSize = QSize(-1, -1);
    Qt::TextElideMode textElideMode = Qt::ElideRight;
    QRegion updateRegion;
    QPoint scrollDelayOffset;
    // Whether the style draws this frame differently with focus, for the last
    // style and shape asked.
    const QStyle *focusFrameStyle = nullptr;
    // No frame shape is negative, so the initial pair of null style and -1 matches no real frame.
    // The true below is a starting value, not a remembered answer.
    int focusFrameShape = -1;
    bool focusFrameDiffers = true;
    // QBasicTimer emits no signal. It sends a timer event to the object given to start(), and the
    // handler tells these timers apart by comparing timerId().
    QBasicTimer updateTimer;
    QBasicTimer delayedEditing;
    QBasicTimer delayedAutoScroll;
    QBasicTimer delayedReset;
    QBasicTimer toolTipTimer;
    TabrixAbstractItemView::ScrollMode verticalScrollMode = TabrixAbstractItemView::ScrollPerItem;
    TabrixAbstractItemView::ScrollMode horizontalScrollMode = TabrixAbstractItemView::ScrollPerItem;
    bool currentIndexSet = false;
    bool wrapItemText = false;
    bool delayedPendingLayout = true;
    bool moveCursorUpdatedView = false;
    bool alwaysShowEditor = false;
    bool multiSelection = false;
    bool multiSelectPressed = false;
    bool returnKeyAsTab = true;
    bool useBlendColor = false;
    bool hideEditOnExit = false;
    bool allowSelectAll = true;
    bool borderStyle = true;
    bool rangeSelect = true;
    // Rows may be removed under an open editor: the index follows the model.
    QPersistentModelIndex editingIndex;
    int highlightMode = 0;
    QColor gridColor;
    // A plain index, unlike editingIndex: it does not follow the model, so it holds only until
    // rows or columns next change.
    QModelIndex previousCurrentIndex;
    QBasicTimer delayedLayout;
    QBasicTimer fetchMoreTimer;
    GCommentFrame *commentFrame = nullptr;
    QWidget *toolTipFrame = nullptr;
    int enterState = 0;
    bool hideEditOnExitCompanion = false;
};

// Runs an event handler's body so that no exception reaches Qt's event loop.
template<typename F>
void tbxRunGuarded(const char *where, F &&body)
{
    // The handlers are tried in order, so a TBXException is reported through its own message(),
    // even where it could also be caught as a std::exception. After a throw the rest of the body
    // is skipped and the caller goes on normally, with whatever state the body had already
    // changed.
    try {
        // Runs at once on the caller's stack, so a lambda may capture locals by reference. A
        // returned value is dropped.
        body();
    } catch (const TBXException &e) {
        // The text goes in as an argument, not as the format, so a percent sign in a message is
        // printed as it is.
        qWarning("%s: %s", where, qPrintable(e.message()));
    } catch (const std::exception &e) {
        qWarning("%s: %s", where, e.what());
    }
}

#endif
