#ifndef GRIDDATA_TBLGRIDSORT_H
#define GRIDDATA_TBLGRIDSORT_H

#include <QDateTime>
#include <QString>
#include <QVarLengthArray>
#include <QVector>

#include "TBLRecord.h"

class TBLFieldSetting;

// One entry of "a:SortFieldNames": a field name and its direction.
struct TBLSortFieldEntry
{
    QString name;
    bool descending = false;
};

// One key of a row, converted once by its value kind before the sort compares.
struct TBLSortKey
{
    QString text;
    qint64 integer = 0;
    double number = 0;
    QDateTime time;
};

// A row while a sort runs: its record, the tag to give back, one key per sort key.
struct TBLSortEntry
{
    TBLRecord record;
    int oldTag = 0;
    // Inline room for the usual one or two keys: a row costs no allocation for them.
    QVarLengthArray<TBLSortKey, 2> keys;
};

// Compares two sort entries key by key, each by its key's value kind.
class GSortCompare
{
public:
    explicit GSortCompare(const QVector<TBLFieldSetting*>& keys);
    virtual ~GSortCompare() = default;

    // -1 when a comes first, 1 when b does, 0 when the keys do not decide.
    virtual int compare(const TBLSortEntry& a, const TBLSortEntry& b) const;
    // The same for key k alone, with its direction.
    int compareAt(int k, const TBLSortEntry& a, const TBLSortEntry& b) const;
    // The comparison of one key's two texts by value kind, ascending.
    static int compareKey(int kind, const QString& x, const QString& y);
    // The text as compareKey reads it for that kind.
    static TBLSortKey makeKey(int kind, const QString& text);
    static int compareKeys(int kind, const TBLSortKey& x, const TBLSortKey& y);
    // Sorts as mergeSortEntries does, over one number per key and row: texts are
    // ranked once among their distinct values. False, untouched, for a kind it
    // cannot rank (numbers with a tolerance, times, GUIDs).
    bool sortByRanks(QVector<TBLSortEntry>& entries) const;
    // True when equal keys are equal by every key: no tolerance, no parsing per comparison.
    bool isExact() const;

private:
    // Each key's kind and direction, read once.
    QVector<int> m_kinds;
    QVector<bool> m_descending;
};

// Stable bottom-up merge sort: equal entries keep their order.
void mergeSortEntries(QVector<TBLSortEntry>& entries, const GSortCompare& compare);
// What that sort gives, without sorting, when the entries already stand in its
// order or in the order of the same keys with the first one turned (a second
// click on a column); false when they do not or the comparison is not exact.
bool sortEntriesInOnePass(QVector<TBLSortEntry>& entries, const GSortCompare& compare);

// The trimmed text without a two-character marker ending in '@', '&' or '#'.
QString stripFieldMarker(const QString& text);
// True only for "true" in any case.
bool textToBool(const QString& text);

#endif
