/*
 * Sorts grid rows by several keys, the first one weighing most. Texts become typed keys through
 * makeKey, and a GSortCompare built from the field settings compares entries key by key, turning
 * the result round for descending ones. sortByRanks and sortEntriesInOnePass are shortcuts that
 * return false, with the entries untouched, when they do not apply; mergeSortEntries has no such
 * limit. All three leave rows that compare equal in the order they came.
 */
#include "TBLGridSort.h"

#include <QDateTime>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "TBLTableSettings.h"
#include "TBXStrUtils.h"
#include "TBXUtils.h"

namespace {

// Brings a comparison down to -1, 0 or 1, because mergeSortEntries tests for exactly 1.
int sign(int value)
{
    return value < 0 ? -1 : value > 0 ? 1 : 0;
}

// An entry with fewer keys than the sort has compares as if the missing ones were default keys.
// The default is static, so the returned reference stays valid.
const TBLSortKey& keyAt(const TBLSortEntry& entry, int k)
{
    static const TBLSortKey none;
    return k < entry.keys.size() ? entry.keys.at(k) : none;
}

template <class T>
int ordered(T x, T y)
{
    return x == y ? 0 : x < y ? -1 : 1;
}

} // namespace

namespace {

QDateTime sortTime(const QString& text)
{
    return strToQDateTime(text, QStringLiteral("yyyy-M-d hh:mm:ss"));
}

} // namespace

TBLSortKey GSortCompare::makeKey(int kind, const QString& text)
{
    TBLSortKey key;
    switch (kind) {
    // Text that is no number, or is out of int range, gives 0 and ties with "0": "3000000000"
    // becomes 0 here but keeps its value under kind 7.
    case 1: key.integer = text.toInt(nullptr, 10); break;
    case 2: key.number = text.toDouble(); break;
    case 4: key.integer = textToBool(text) ? 1 : 0; break;
    case 5: key.time = sortTime(text); break;
    case 7: key.integer = text.toLongLong(nullptr, 10); break;
    default: key.text = text; break;
    }
    return key;
}

int GSortCompare::compareKeys(int kind, const TBLSortKey& x, const TBLSortKey& y)
{
    switch (kind) {
    case 1:
    case 4:
    case 7:
        return ordered(x.integer, y.integer);
    case 2:
        // Double precision: single precision would tie values a user tells apart.
        return compareValue(x.number, y.number, 1e-12);
    case 3:
        return sign(compareStr(x.text, y.text));
    case 5:
        if (x.time == y.time || (!x.time.isValid() && !y.time.isValid()))
            return 0;
        return y.time < x.time ? 1 : -1;
    case 9:
        return compareGUID(stringToGUID(x.text), stringToGUID(y.text));
    // A kind not listed ties on every pair, which leaves the decision to the later keys.
    default:
        return 0;
    }
}

int GSortCompare::compareKey(int kind, const QString& x, const QString& y)
{
    return compareKeys(kind, makeKey(kind, x), makeKey(kind, y));
}

GSortCompare::GSortCompare(const QVector<TBLFieldSetting*>& keys)
{
    for (const TBLFieldSetting* key : keys) {
        m_kinds.append(key->sortValueKind());
        m_descending.append(key->sortAscending() == 0);
    }
}

int GSortCompare::compareAt(int k, const TBLSortEntry& a, const TBLSortEntry& b) const
{
    const int result = compareKeys(m_kinds.at(k), keyAt(a, k), keyAt(b, k));
    return m_descending.at(k) ? -result : result;
}

// True when ties carry over from neighbour to neighbour, which sortEntriesInOnePass needs. Kind 2
// is left out because of its margin: a may tie with b and b with c while a and c differ.
bool GSortCompare::isExact() const
{
    for (const int kind : m_kinds) {
        if (kind != 1 && kind != 3 && kind != 4 && kind != 5 && kind != 7)
            return false;
    }
    return true;
}

int GSortCompare::compare(const TBLSortEntry& a, const TBLSortEntry& b) const
{
    for (int k = 0; k < m_kinds.count(); ++k) {
        if (const int result = compareAt(k, a, b))
            return result;
    }
    return 0;
}

namespace {

// Writes key k's rank among the distinct texts into ranks[i * stride + k]:
// texts the comparison finds equal share a rank.
void rankTexts(const QVector<TBLSortEntry>& entries, int k, int stride, std::vector<qint64>& ranks)
{
    // Repeated texts share one id, so the costly compareStr runs only between distinct texts.
    QHash<QString, int> ids;
    std::vector<QString> texts;
    std::vector<int> idOf(entries.count());
    for (int i = 0; i < entries.count(); ++i) {
        const QString& text = keyAt(entries.at(i), k).text;
        auto it = ids.constFind(text);
        if (it == ids.constEnd()) {
            it = ids.insert(text, int(texts.size()));
            texts.push_back(text);
        }
        idOf[i] = it.value();
    }
    std::vector<int> order(texts.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int a, int b) { return compareStr(texts[a], texts[b]) < 0; });
    std::vector<qint64> rankOf(texts.size());
    qint64 rank = 0;
    for (size_t j = 0; j < order.size(); ++j) {
        // The rank rises only where neighbours differ, so sorted texts of which the first two tie
        // get ranks 0, 0, 1.
        if (j > 0 && compareStr(texts[order[j - 1]], texts[order[j]]) != 0)
            ++rank;
        rankOf[order[j]] = rank;
    }
    for (int i = 0; i < entries.count(); ++i)
        ranks[size_t(i) * stride + k] = rankOf[idOf[i]];
}

} // namespace

bool GSortCompare::sortByRanks(QVector<TBLSortEntry>& entries) const
{
    const int keys = m_kinds.count();
    for (const int kind : m_kinds) {
        if (kind != 1 && kind != 3 && kind != 4 && kind != 7)
            return false;
    }
    const int n = entries.count();
    if (n < 2 || keys == 0)
        return true;
    // One row of ranks per entry: with two keys, key 1 of entry 3 is at 3 * 2 + 1 = 7.
    std::vector<qint64> ranks(size_t(n) * keys);
    for (int k = 0; k < keys; ++k) {
        if (m_kinds.at(k) == 3) {
            rankTexts(entries, k, keys, ranks);
            continue;
        }
        for (int i = 0; i < n; ++i)
            ranks[size_t(i) * keys + k] = keyAt(entries.at(i), k).integer;
    }
    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        for (int k = 0; k < keys; ++k) {
            const qint64 x = ranks[size_t(a) * keys + k];
            const qint64 y = ranks[size_t(b) * keys + k];
            // A descending key swaps the comparison instead of reversing the finished order, which
            // would also turn round the tied rows.
            if (x != y)
                return m_descending.at(k) ? y < x : x < y;
        }
        return false;
    });
    QVector<TBLSortEntry> sorted;
    sorted.reserve(n);
    for (const int i : order)
        sorted.append(std::move(entries[i]));
    entries.swap(sorted);
    return true;
}

void mergeSortEntries(QVector<TBLSortEntry>& entries, const GSortCompare& compare)
{
    const int n = entries.count();
    if (n < 2)
        return;
    // The merge moves row numbers; the entries move once, into their order.
    QVector<int> order(n), work(n);
    for (int i = 0; i < n; ++i)
        order[i] = i;
    for (int width = 1; width < n; width *= 2) {
        for (int left = 0; left < n; left += 2 * width) {
            // Both bounds stop at n, so a last run without a partner is just copied: with n = 5
            // and width 2, left = 4 gives mid = end = 5.
            const int mid = std::min(left + width, n);
            const int end = std::min(left + 2 * width, n);
            int i = left;
            int j = mid;
            int out = left;
            // The right run goes first only when its entry is strictly smaller; on a tie the left
            // one does, which keeps the sort stable.
            while (i < mid && j < end)
                work[out++] = compare.compare(entries.at(order.at(i)), entries.at(order.at(j))) == 1 ? order[j++]
                                                                                                     : order[i++];
            while (i < mid)
                work[out++] = order[i++];
            while (j < end)
                work[out++] = order[j++];
        }
        order.swap(work);
    }
    QVector<TBLSortEntry> sorted;
    sorted.reserve(n);
    for (int i : qAsConst(order))
        sorted.append(std::move(entries[i]));
    entries.swap(sorted);
}

bool sortEntriesInOnePass(QVector<TBLSortEntry>& entries, const GSortCompare& compare)
{
    const int n = entries.count();
    if (!compare.isExact())
        return false;
    if (n < 2)
        return true;
    // Neighbours alone settle both flags. inOrder means nothing has to move; turned means the
    // first key runs backwards while rows that share it are already in order.
    bool inOrder = true, turned = true;
    for (int i = 1; i < n && (inOrder || turned); ++i) {
        const TBLSortEntry& a = entries.at(i - 1);
        const TBLSortEntry& b = entries.at(i);
        const int first = compare.compareAt(0, a, b);
        const int all = first != 0 ? first : compare.compare(a, b);
        inOrder = inOrder && all <= 0;
        turned = turned && (first > 0 || (first == 0 && all <= 0));
    }
    if (inOrder)
        return true;
    if (!turned)
        return false;
    // The runs of equal first keys come in the other order, each run as it stands.
    QVector<TBLSortEntry> sorted;
    sorted.reserve(n);
    int end = n;
    // Walks back to the start of each run, then moves the run forwards. First keys 3, 3, 2, 1 move
    // entry 3, then entry 2, then entries 0 and 1, giving 1, 2, 3, 3.
    for (int start = n - 1; start >= 0; --start) {
        if (start > 0 && compare.compareAt(0, entries.at(start - 1), entries.at(start)) == 0)
            continue;
        for (int i = start; i < end; ++i)
            sorted.append(std::move(entries[i]));
        end = start;
    }
    entries.swap(sorted);
    return true;
}

// The marker is looked for in second place and goes together with whatever character stands before
// it: "=@Name" gives "Name". Other text is only trimmed.
QString stripFieldMarker(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.length() >= 2) {
        const QChar second = trimmed.at(1);
        if (second == QLatin1Char('@') || second == QLatin1Char('&') || second == QLatin1Char('#'))
            return trimmed.mid(2);
    }
    return trimmed;
}

// Only the word itself counts, in any case; "1" or " true" with a space is false.
bool textToBool(const QString& text)
{
    return text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}
