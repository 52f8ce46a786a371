/*
 * Converts between cell names such as "B12" and row and column numbers. Letters form a base-26
 * number whose digits run from 1 to 26, with no zero; parsing builds it up and columnLetters takes
 * it apart. Lower case is accepted when reading.
 */
#include "LVTCellAddress.h"

#include <limits>

#include "LVTConsts.h"
#include "LVTException.h"

bool parseCellAddress(const QString& text, int32_t& row, int32_t& column)
{
    row = 0;
    column = 0;
    const QString t = text.toUpper();
    if (t.isEmpty())
        return false;
    int i = 0;
    if (t.at(0) == QLatin1Char('0')) {
        i = 1;
    } else {
        while (i < t.size() && t.at(i) >= QLatin1Char('A') && t.at(i) <= QLatin1Char('Z')) {
            // 64 is the code before 'A', so A counts 1: "AB" gives 1 * 26 + 2 = 28.
            column = column * 26 + (t.at(i).unicode() - 64);
            // The highest column is "ALL", 1000. Checking at each letter also keeps long words
            // from overflowing.
            if (column > 1000)
                return false;
            ++i;
        }
        if (i == 0)
            return false;
    }
    const int digitsFrom = i;
    qint64 value = 0;
    for (; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        value = value * 10 + (c.unicode() - '0');
        // Refused rather than wrapped into a wrong row.
        if (value > std::numeric_limits<int32_t>::max())
            return false;
    }
    // Letters alone are no address: "AB" fails here, with column already set to 28.
    if (i == digitsFrom)
        return false;
    row = int32_t(value);
    return true;
}

bool isCellAddress(const QString& text)
{
    int32_t row = 0;
    int32_t column = 0;
    return parseCellAddress(text, row, column);
}

LVTCellPos& parseCellPos(LVTCellPos& position, const QString& text)
{
    if (!parseCellAddress(text, position.first, position.second))
        LVTException::raise(lvt::txtInvalidCellExpr(), -1);
    return position;
}

QString columnLetters(int32_t n)
{
    if (n <= 0)
        return QStringLiteral("0");
    QString letters;
    while (n > 0) {
        // n - 1 makes up for the missing zero: 28 gives B, then 1 gives A.
        letters.prepend(QChar((n - 1) % 26 + 65));
        n = (n - 1) / 26;
    }
    return letters;
}

QString cellAddress(int32_t row, int32_t column)
{
    return columnLetters(column) + QString::number(row);
}

QString prependChar(const QString& text, QChar character)
{
    return QString(character) + text;
}
