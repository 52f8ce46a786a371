/*
 * Holds the state and cell geometry behind the multi-row header. Cells are stored by rows and
 * columns; the inline helpers turn these into levels, across the header, and sections, along it,
 * so code comparing cells can do without the orientation. Press and drag state refers to cells by
 * their index in the cell list, with -1 for none.
 */
#ifndef QT_WIDGETS_TABRIXMULTIHEADERVIEW_P_H
#define QT_WIDGETS_TABRIXMULTIHEADERVIEW_P_H

#include "TabrixHeaderView_p.h"
#include "TabrixMultiHeaderView.h"

#include <QList>

class TabrixMultiHeaderViewPrivate : public TabrixHeaderViewPrivate
{
public:
    using TabrixHeaderViewPrivate::TabrixHeaderViewPrivate;
    ~TabrixMultiHeaderViewPrivate() override;

    // The cast relies on q_ptr being a TabrixMultiHeaderView, so this class must serve no other
    // header.
    TabrixMultiHeaderView *mq() const { return static_cast<TabrixMultiHeaderView *>(q_ptr); }

    // Cell coordinates read the same way for either orientation.
    int firstLevel(const MultiHeaderCell &c) const { return isHorizontal() ? c.firstRow : c.firstColumn; }
    int lastLevel(const MultiHeaderCell &c) const { return isHorizontal() ? c.lastRow : c.lastColumn; }
    int firstSection(const MultiHeaderCell &c) const { return isHorizontal() ? c.firstColumn : c.firstRow; }
    int lastSection(const MultiHeaderCell &c) const { return isHorizontal() ? c.lastColumn : c.lastRow; }
    // Compares sections only, not levels, so a cell includes itself and any cell with the same
    // span.
    bool sectionsInclude(const MultiHeaderCell &outer, const MultiHeaderCell &inner) const
    {
        return firstSection(outer) <= firstSection(inner) && lastSection(inner) <= lastSection(outer);
    }
    int cellAtLevel(int level, int section) const;
    // Lowest and highest visual index of the sections under a cell.
    void visualRange(const MultiHeaderCell &c, int *first, int *last) const;
    bool sameTopLevelGroup(int first, int second) const;

    static int relation(const MultiHeaderCell &existing, const MultiHeaderCell &added);
    bool mergeCell(MultiHeaderCell *added, bool removeMode, int addedIndex);
    void buildCells(int start, int end, int levels);
    void clearCells();
    void dropLevelViews();
    int levelExtent(int level) const;
    int bottomExtent() const;
    void buildDragPicture(int index, int position);
    void moveDragPicture(int position);

    QVector<TabrixHeaderView *> levelViews;
    QList<MultiHeaderCell *> cells;
    int pressedCell = -1;
    // Null until the first drag; the viewport is its parent and deletes it.
    QLabel *dragLabel = nullptr;
    int dragOffset = 0;
    int dragLabelPos = -1;
    int movingCell = -1;
    int levels = 0;
};

#endif
