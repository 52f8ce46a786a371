#ifndef QT_WIDGETS_TABRIXSPANCOLLECTION_H
#define QT_WIDGETS_TABRIXSPANCOLLECTION_H

#include <QMap>
#include <QRect>
#include <QVector>
#include <memory>
#include <vector>

// One merged block of cells: rows top..bottom, columns left..right (logical).
struct TabrixTableSpan
{
    TabrixTableSpan(int row, int column, int rowCount, int columnCount)
        : top(row), left(column), bottom(row + rowCount - 1), right(column + columnCount - 1)
    {
    }
    int height() const { return bottom - top + 1; }
    int width() const { return right - left + 1; }
    bool contains(int row, int column) const
    {
        return row >= top && row <= bottom && column >= left && column <= right;
    }

    int top;
    int left;
    int bottom;
    int right;
    bool willBeDeleted = false;
};

// The merged cells of a table view. Spans never overlap; each covered row keeps
// its spans ordered by left column, so the span at a cell is found in
// logarithmic time and the spans of a band of rows without scanning them all.
class TabrixSpanCollection
{
public:
    TabrixSpanCollection();
    ~TabrixSpanCollection();
    TabrixSpanCollection(const TabrixSpanCollection &) = delete;
    TabrixSpanCollection &operator=(const TabrixSpanCollection &) = delete;

    bool isEmpty() const { return spans.empty(); }
    int count() const { return int(spans.size()); }
    void clear();

    // Adopts the span; the caller has made sure it overlaps none.
    void add(TabrixTableSpan *span);
    void remove(TabrixTableSpan *span);
    // Re-indexes a span whose extent the caller is about to change.
    void resize(TabrixTableSpan *span, int rowCount, int columnCount);

    TabrixTableSpan *spanAt(int row, int column) const;
    // Spans that intersect the block of logical rows and columns.
    QVector<TabrixTableSpan *> spansInRect(int top, int left, int bottom, int right) const;
    QVector<TabrixTableSpan *> all() const;

    // Repairs after the model inserted or removed rows or columns start..end.
    void rowsInserted(int start, int end);
    void columnsInserted(int start, int end);
    void rowsRemoved(int start, int end);
    void columnsRemoved(int start, int end);

private:
    void index(TabrixTableSpan *span);
    void unindex(TabrixTableSpan *span);
    void reindexAll();
    // The repairs along one axis: first and last name the span's edges on it.
    void insertBand(int TabrixTableSpan::*first, int TabrixTableSpan::*last, int start, int end);
    void removeBand(int TabrixTableSpan::*first, int TabrixTableSpan::*last, int start, int end);

    std::vector<std::unique_ptr<TabrixTableSpan>> spans;
    // row -> (left column -> span covering that row)
    QMap<int, QMap<int, TabrixTableSpan *>> byRow;
};

#endif
