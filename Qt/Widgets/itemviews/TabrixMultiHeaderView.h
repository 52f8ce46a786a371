#ifndef QT_WIDGETS_TABRIXMULTIHEADERVIEW_H
#define QT_WIDGETS_TABRIXMULTIHEADERVIEW_H

#include "TabrixHeaderView.h"

#include <QString>

// One merged cell of a multi-row header. For a horizontal header rows are
// levels and columns are logical sections; for a vertical one the reverse.
struct MultiHeaderCell
{
    int firstRow = 0;
    int firstColumn = 0;
    int lastRow = 0;
    int lastColumn = 0;
    QString text;
    int section = -1;
    bool selected = false;
    // Whether the cell was last painted as crossing the selection (-1: not painted yet).
    mutable int paintedIntersects = -1;
};

class TabrixMultiHeaderViewPrivate;

// A header whose captions, split at "|", stack into levels where equal
// neighbouring captions merge into one cell.
class TabrixMultiHeaderView : public TabrixHeaderView
{
    Q_OBJECT
public:
    TabrixMultiHeaderView(Qt::Orientation orientation, QWidget *parent = nullptr);
    ~TabrixMultiHeaderView() override;

    using TabrixHeaderView::resizeSections;

    void setModel(QAbstractItemModel *model) override;
    int thickness() const override;
    void resizeSection(int logicalIndex, int size, bool notify = true, bool isManual = false) override;
    void resizeSections(ResizeMode mode) override;
    void setFixedCount(int count) override;

    int rebuildCells();
    void refreshLevels();
    void updateSectionText(int section);
    QVector<TabrixHeaderView *> levelViews() const;
    int levelCount() const;

    int cellCount() const;
    const MultiHeaderCell *cell(int index) const;
    QRect cellRect(int index) const;
    int cellAt(const QPoint &position) const;
    int levelAt(int position) const;

    void setCellSelected(int index, bool selected, bool up, bool down);
    void setSectionCellsSelected(int section, bool selected);
    bool canMoveTo(int target) const;

signals:
    void headerSpanPressed(int left, int top, int right, int bottom);

public slots:
    void setOffset(int offset) override;

protected slots:
    void updateSection(int logicalIndex);

protected:
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void updateGeometries() override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    QRegion visualRegionForSelection(const QItemSelection &selection) const override;

    void paintCell(QPainter *painter, const QRect &rect, int index) const;

private:
    TabrixMultiHeaderViewPrivate *multi();
    const TabrixMultiHeaderViewPrivate *multi() const;

    friend class TabrixMultiHeaderViewPrivate;
};

#endif
