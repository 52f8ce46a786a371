#include "TBLGridSort.h"

#include <QDateTime>

#include <cmath>

#include "TBLTableSettings.h"
#include "TBXStrUtils.h"
#include "TBXUtils.h"

namespace {

int sign(int value)
{
    return value < 0 ? -1 : value > 0 ? 1 : 0;
}

template <class T>
int ordered(T x, T y)
{
    return x == y ? 0 : x < y ? -1 : 1;
}

} // namespace

int GSortCompare::compareKey(int kind, const QString& x, const QString& y)
{
    switch (kind) {
    case 1:
        return ordered(x.toInt(nullptr, 10), y.toInt(nullptr, 10));
    case 2:
        // Double precision: single precision would tie values a user tells apart.
        return compareValue(x.toDouble(), y.toDouble(), 1e-12);
    case 3:
        return sign(compareStr(x, y));
    case 4:
        return ordered(textToBool(x), textToBool(y));
    case 5: {
        const QDateTime a = strToQDateTime(x, QStringLiteral("yyyy-M-d hh:mm:ss"));
        const QDateTime b = strToQDateTime(y, QStringLiteral("yyyy-M-d hh:mm:ss"));
        if (a == b || (!a.isValid() && !b.isValid()))
            return 0;
        return b < a ? 1 : -1;
    }
    case 7:
        return ordered(x.toLongLong(nullptr, 10), y.toLongLong(nullptr, 10));
    case 9:
        return compareGUID(stringToGUID(x), stringToGUID(y));
    default:
        return 0;
    }
}

int GSortCompare::compare(const TBLSortEntry& a, const TBLSortEntry& b) const
{
    for (int k = 0; k < m_keys.count(); ++k) {
        const TBLFieldSetting* key = m_keys.at(k);
        int result = compareKey(key->sortValueKind(), a.keys.value(k), b.keys.value(k));
        if (key->sortAscending() == 0)
            result = -result;
        if (result != 0)
            return result;
    }
    return 0;
}

void mergeSortEntries(QVector<TBLSortEntry>& entries, const GSortCompare& compare)
{
    const int n = entries.count();
    if (n < 2)
        return;
    QVector<TBLSortEntry> work(n);
    for (int width = 1; width < n; width *= 2) {
        for (int left = 0; left < n; left += 2 * width) {
            const int mid = std::min(left + width, n);
            const int end = std::min(left + 2 * width, n);
            int i = left;
            int j = mid;
            int out = left;
            while (i < mid && j < end)
                work[out++] = std::move(compare.compare(entries.at(i), entries.at(j)) == 1 ? entries[j++] : entries[i++]);
            while (i < mid)
                work[out++] = std::move(entries[i++]);
            while (j < end)
                work[out++] = std::move(entries[j++]);
        }
        entries.swap(work);
    }
}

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

bool textToBool(const QString& text)
{
    return text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}
