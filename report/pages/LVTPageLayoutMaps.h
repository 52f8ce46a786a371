#ifndef LVT_LVTPAGELAYOUTMAPS_H
#define LVT_LVTPAGELAYOUTMAPS_H

#include <QHash>
#include <QList>
#include <QString>
#include <QVector>

class CLVTExtendCell;
class CLVTExtendMatrix;

// Per place of an expanded grid, the master of the merged area covering it and
// that area's number (from 1); null and 0 for places outside merged areas.
class CLVTMergeMaps
{
public:
    explicit CLVTMergeMaps(CLVTExtendMatrix* grid);

    CLVTExtendCell* master(int col, int row) const;
    int mergeId(int col, int row) const;

private:
    int m_cols = 0;
    QVector<CLVTExtendCell*> m_masters;
    QVector<int> m_ids;
};

// The cells of one row as records (merged area and height), to tell a row that
// only continues the merged areas of the row before it.
class CLVTCellInfos
{
public:
    struct Info {
        int id = 0;
        int height = 0;
    };

    void clear() { m_infos.clear(); }
    int count() const { return m_infos.count(); }
    const Info& at(int index) const { return m_infos.at(index); }
    void append(const Info& info) { m_infos.append(info); }
    // Every column is covered by the same merged area as in other.
    bool repeats(const CLVTCellInfos& other) const;
    int maxHeight() const;

private:
    QVector<Info> m_infos;
};

// The page-total rows of an expanded grid: rows whose design row has kind 1.
// Each run of them totals the rows between the run before it and itself.
class CLVTPageTotals
{
public:
    explicit CLVTPageTotals(CLVTExtendMatrix* grid);

    bool isTotalRow(int row) const;
    // The tallest run, with one grid line per row.
    int totalsHeight() const;
    // The total rows of the runs that total some row of [first, end).
    QList<int> rowsFor(int first, int end) const;

private:
    struct Run {
        int ownedFrom;
        int first;
        int last;
    };
    QVector<bool> m_total;
    QVector<Run> m_runs;
    int m_height = 0;
};

#endif
