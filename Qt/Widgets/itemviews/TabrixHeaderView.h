/*
 * Gives a grid its title strip as an item view of its own and turns mouse gestures on it into
 * size, order and sort changes. A section is known by its logical index, its number in the model,
 * or by its visual index, its place on screen; visualIndex() and logicalIndex() convert between
 * them, and they differ once sections have been moved. A gesture starts in a mouse handler, lives
 * as state in the private object behind d_func(), and takes effect on release. Signals let the
 * owning view follow a gesture, and through canSectionMove refuse a move.
 */
#ifndef QT_WIDGETS_TABRIXHEADERVIEW_H
#define QT_WIDGETS_TABRIXHEADERVIEW_H

#include "TBXAbstractItemView.h"

#include <QVector>

class QStyleOptionHeader;
class TabrixHeaderViewPrivate;

// The strip of column or row titles of a grid: one section per model column
// (horizontal) or row (vertical), with sizes, hidden and moved sections and
// leading sections that do not scroll.
class TabrixHeaderView : public TabrixAbstractItemView
{
    Q_OBJECT
    Q_PROPERTY(bool showSortIndicator READ isSortIndicatorShown WRITE setSortIndicatorShown)
    Q_PROPERTY(bool highlightSections READ highlightSections WRITE setHighlightSections)
    Q_PROPERTY(bool stretchLastSection READ stretchLastSection WRITE setStretchLastSection)
    Q_PROPERTY(bool cascadingSectionResizes READ cascadingSectionResizes WRITE setCascadingSectionResizes)
    Q_PROPERTY(int defaultSectionSize READ defaultSectionSize WRITE setDefaultSectionSize)
    Q_PROPERTY(int minimumSectionSize READ minimumSectionSize WRITE setMinimumSectionSize)
    Q_PROPERTY(Qt::Alignment defaultAlignment READ defaultAlignment WRITE setDefaultAlignment)

public:
    // Only an Interactive section can be dragged by its edge; the mouse handlers test for it.
    // Custom has the same value as Fixed, so the two can't be told apart and can't both be case
    // labels in one switch.
    enum ResizeMode { Interactive = 0, Stretch = 1, Fixed = 2, ResizeToContents = 3, Custom = Fixed };
    Q_ENUM(ResizeMode)
    enum ResizeState { ResizeStarted = 0, ResizeMoving = 1, ResizeFinished = 2 };

    // The orientation is chosen here; the class declares no setter for it.
    explicit TabrixHeaderView(Qt::Orientation orientation, QWidget *parent = nullptr);
    ~TabrixHeaderView() override;

    QSize sizeHint() const override;

    QRect visualRect(const QModelIndex &index) const override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint &point) const override;
    QModelIndex indexAtPoint(const QPoint &point) const override;
    void setModel(QAbstractItemModel *model) override;

    virtual int offset() const;
    virtual int length() const;
    virtual int thickness() const;
    // A drag without cascading ends here with notify and isManual both true. The caller has
    // already raised the size to minimumSectionSize() by then.
    virtual void resizeSection(int logicalIndex, int size, bool notify = true, bool isManual = false);
    virtual void resizeSections(ResizeMode mode);
    // Sizes of many sections at once (by logical index, -1 keeps a section's
    // size), the runs rewritten in one pass; no sectionResized is emitted, so the
    // view that asks lays itself out again.
    void setSectionSizes(const QVector<int> &sizes);
    virtual int count() const;
    virtual void setFixedCount(int count);
    // Sections with a logical index below this number can't be picked up by a drag, and a drop
    // that targets one is ignored. They can still be clicked.
    int fixedCount() const;

    Qt::Orientation orientation() const;
    int hiddenSectionCount() const;
    // Mouse code tests the result for a negative value before using it, so keep that check when
    // passing it on to moveSection().
    int visualIndex(int logicalIndex) const;
    int logicalIndex(int visualIndex) const;
    bool sectionsMoved() const;
    bool sectionsHidden() const;

    int sectionSize(int logicalIndex) const;
    int sectionPosition(int logicalIndex) const;
    // The same two values looked up by a visual index; the position is -1 for -1.
    int visualSectionSize(int visualIndex) const;
    int visualSectionPosition(int visualIndex) const;
    // Measured along the header in the same coordinates as mouse events, so it can be compared
    // directly with event->x() or event->y(). It is negative for a section that begins before the
    // visible part.
    int sectionViewportPosition(int logicalIndex) const;
    // Gives -1 where no section lies; callers test for that before they convert the result with
    // logicalIndex().
    int visualIndexAt(int position) const;
    int logicalIndexAt(int position) const;
    int logicalIndexAt(const QPoint &point) const;
    int sectionSizeHint(int logicalIndex) const;
    bool isSectionHidden(int logicalIndex) const;
    ResizeMode resizeMode(int logicalIndex) const;
    int minimumSectionSize() const;
    void setMinimumSectionSize(int size);
    int defaultSectionSize() const;
    void setDefaultSectionSize(int size);
    // The size sections get when they are made, e.g. on the next reset; the
    // present ones keep theirs and no resize is signalled.
    void setNewSectionSize(int size);
    Qt::Alignment defaultAlignment() const;
    void setDefaultAlignment(Qt::Alignment alignment);

    void setResizeMode(ResizeMode mode);
    void hideSection(int logicalIndex);
    void showSection(int logicalIndex);
    void setSectionHidden(int logicalIndex, bool hide, bool keepExtent = false);
    // Both arguments are visual indexes, unlike those of canSectionMove, which are logical. The
    // release handler converts with visualIndex() before calling.
    void moveSection(int from, int to);
    void createSectionSpan(int first, int last, int size);
    void setGroupSections(const QVector<int> &groupStarts);
    void syncSectionCount();
    void resetSections();
    void initializeSections();
    void initializeSections(int start, int end);
    void clear();

    // Movable takes precedence over clickable in a press: if both are set, the press prepares a
    // drag, and it becomes a click only if the mouse is released before the drag distance is
    // reached.
    void setSectionsMovable(bool movable);
    bool sectionsMovable() const;
    void setSectionsClickable(bool clickable);
    bool sectionsClickable() const;
    void setHighlightSections(bool highlight);
    bool highlightSections() const;
    bool stretchLastSection() const;
    void setStretchLastSection(bool stretch);
    bool cascadingSectionResizes() const;
    // With this on, a drag also changes neighbouring sections, so that space gained by one is
    // taken from others where they can give it. Without it only the dragged section changes.
    void setCascadingSectionResizes(bool enable);
    void setTreeMode(bool on);
    bool treeMode() const;
    void setFixedCellEvent(bool on);
    bool fixedCellEvent() const;
    void setAllow3DStyle(bool on);
    bool allow3DStyle() const;
    void setGridLineWidth(int width);
    int gridLineWidth() const;
    void setGridLineColor(const QColor &colour);
    QColor gridLineColor() const;
    int drawWidth() const;
    // The point where the line is drawn during a resize drag. It follows the mouse while the
    // section keeps its old size until release.
    QPoint resizeLinePosition() const;
    void setResizeLinePosition(const QPoint &point);
    void setResizePressPosition(int x, int y);
    // Gives the logical index of the section whose edge can be dragged at this position, or -1. It
    // does not look at the resize mode, so callers that start a resize check that themselves.
    int sectionHandleAt(int position);

    bool isSortIndicatorShown() const;
    void setSortIndicatorShown(bool show);
    int sortIndicatorSection() const;
    Qt::SortOrder sortIndicatorOrder() const;
    // Stores both values, repaints or resizes what they affect and emits sortIndicatorChanged. The
    // two setters below store one value each and do nothing more.
    void setSortIndicator(int logicalIndex, Qt::SortOrder order);
    void setSortIndicatorSection(int logicalIndex);
    void setSortIndicatorOrder(Qt::SortOrder order);

    // The floating picture of a dragged section; null until the first drag.
    QWidget *sectionIndicator() const;

    bool isSectionSelected(int logicalIndex) const;
    bool sectionIntersectsSelection(int logicalIndex) const;

signals:
    void sectionMoved(int logicalIndex, int oldVisualIndex, int newVisualIndex);
    void sectionResized(int logicalIndex, int oldSize, int newSize, bool isManual = false);
    // Held back while the parent view has an open editor, which gets the focus instead.
    void sectionPressed(int logicalIndex);
    // Comes after the sort indicator has been flipped, so a slot that reads sortIndicatorOrder()
    // finds the new order.
    void sectionClicked(int logicalIndex);
    // Sent while a pressed mouse is dragged across clickable sections that are not movable, once
    // for each change of section; not for plain hovering.
    void sectionEntered(int logicalIndex);
    void sectionDoubleClicked(int logicalIndex);
    void sectionCountChanged(int oldCount, int newCount);
    void sectionHandleDoubleClicked(int logicalIndex);
    void sectionAutoResize(int logicalIndex, TabrixHeaderView::ResizeMode mode);
    void geometriesChanged();
    void sortIndicatorChanged(int logicalIndex, Qt::SortOrder order);
    void scrolled(int offset);
    void drawWidthChanged(int newWidth);
    // Asked at the drop, with logical indexes. A slot refuses the move by setting canMove to
    // false, which needs a direct connection since the caller reads the variable right after the
    // emit.
    void canSectionMove(int from, int to, bool &canMove);
    // The point is a global position for ResizeStarted and the stored line position for the other
    // two states. It refers to a local copy, so a slot's change to it is not read back.
    void sectionResizing(QPoint &mousePosition, Qt::Orientation direction, TabrixHeaderView::ResizeState state);

public slots:
    virtual void setOffset(int offset);
    void setOffsetToSectionPosition(int visualIndex);
    void setOffsetToLastSection();
    void headerDataChanged(Qt::Orientation orientation, int logicalFirst, int logicalLast);
    void setDrawWidth(int drawWidth);

protected slots:
    void updateSection(int logicalIndex);
    // Runs when the delayed resize timer fires, and directly when a font, style or sort change can
    // alter what a section needs.
    void resizeSections();
    void sectionsInserted(const QModelIndex &parent, int logicalFirst, int logicalLast);
    void sectionsAboutToBeRemoved(const QModelIndex &parent, int logicalFirst, int logicalLast);

private slots:
    void _q_sectionsRemoved(const QModelIndex &parent, int logicalFirst, int logicalLast);
    void _q_layoutAboutToBeChanged();

public:
    // Overrides of the item view's slots; they stay slots through the item view's meta-object.
    void reset() override;
    void doItemsLayout() override;

protected:
    // For subclasses that bring their own private object derived from TabrixHeaderViewPrivate.
    TabrixHeaderView(TabrixHeaderViewPrivate &dd, Qt::Orientation orientation, QWidget *parent);

    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                     const QVector<int> &roles = QVector<int>()) override;
    void rowsInserted(const QModelIndex &parent, int start, int end) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void updateGeometries() override;

    // Hides the base class's accessor so that code here gets the header's own private type.
    TabrixHeaderViewPrivate *d_func();
    const TabrixHeaderViewPrivate *d_func() const;

    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex &index) const override;
    void setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection &selection) const override;

    virtual void hideSectionWidgetsFrom(int visualIndex);
    // Also draws the picture of a dragged section, into a pixmap with a rectangle at (0, 0). An
    // override must therefore draw by rect alone and not by the section's place in the viewport.
    virtual void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const;
    virtual QSize sectionSizeFromContents(int logicalIndex) const;

    void initStyleOption(QStyleOptionHeader *option) const;
    // Draws a prepared section option: the highlight or style drawing, then the grid lines.
    void drawSection(QPainter *painter, QStyleOptionHeader &option, bool highlighted, bool intersects) const;
    // Draws one section with the style's bevel, label and sort arrow.
    void drawStyledSection(QPainter *painter, const QStyleOptionHeader &option) const;
    // The golden gradient of a partly selected section in the grid's own manner.
    void drawGridHighlight(QPainter *painter, const QStyleOptionHeader &option) const;

    int interactionState() const;
    int fixedSectionsLength() const;

private:
    // visualIndexAt() read afresh; steady is cleared when the answer also
    // depends on the owning view's drag state.
    int readVisualIndexAt(int position, bool *steady) const;

    // The private class runs the drags and calls protected members such as paintSection().
    friend class TabrixHeaderViewPrivate;
    friend class TabrixMultiHeaderView;
    friend class TabrixTableView;
};

class TabrixHHeaderView : public TabrixHeaderView
{
    Q_OBJECT
public:
    explicit TabrixHHeaderView(QWidget *parent = nullptr);
};

class TabrixVHeaderView : public TabrixHeaderView
{
    Q_OBJECT
public:
    explicit TabrixVHeaderView(QWidget *parent = nullptr);
};

#endif
