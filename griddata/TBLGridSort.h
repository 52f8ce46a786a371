#ifndef GRIDDATA_TBLGRIDSORT_H
#define GRIDDATA_TBLGRIDSORT_H

#include <QString>
#include <QVector>

#include "TBLRecord.h"

class TBLFieldSetting;

// One entry of "a:SortFieldNames": a field name and its direction.
struct TBLSortFieldEntry
{
    QString name;
    bool descending = false;
};

// A row while a sort runs: its record, the tag to give back, one text per key.
struct TBLSortEntry
{
    TBLRecord record;
    int oldTag = 0;
    QVector<QString> keys;
};

// Compares two sort entries key by key, each by its key's value kind.
class GSortCompare
{
public:
    explicit GSortCompare(const QVector<TBLFieldSetting*>& keys)
        : m_keys(keys)
    {
    }
    virtual ~GSortCompare() = default;

    // -1 when a comes first, 1 when b does, 0 when the keys do not decide.
    virtual int compare(const TBLSortEntry& a, const TBLSortEntry& b) const;
    // The comparison of one key's two texts by value kind, ascending.
    static int compareKey(int kind, const QString& x, const QString& y);

private:
    const QVector<TBLFieldSetting*>& m_keys;
};

// Stable bottom-up merge sort: equal entries keep their order.
void mergeSortEntries(QVector<TBLSortEntry>& entries, const GSortCompare& compare);

// The trimmed text without a two-character marker ending in '@', '&' or '#'.
QString stripFieldMarker(const QString& text);
// True only for "true" in any case.
bool textToBool(const QString& text);

#endif
