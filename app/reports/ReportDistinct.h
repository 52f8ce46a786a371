#ifndef APP_REPORTDISTINCT_H
#define APP_REPORTDISTINCT_H

#include <QSet>
#include <QStringList>

// The distinct values of the rows in the order first met, so two runs over one
// project write their rows in the same order.
template <typename Rows, typename Key>
QStringList distinctValues(const Rows& rows, Key key)
{
    QStringList out;
    QSet<QString> seen;
    for (const auto& row : rows) {
        const QString value = key(row);
        if (!seen.contains(value)) {
            seen.insert(value);
            out.append(value);
        }
    }
    return out;
}

#endif
