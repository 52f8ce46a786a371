/*
 * Converts stored grid values to Qt terms: it tells expressions from plain text, and maps data
 * type and alignment codes to Qt values. The functions keep no state, and codes without a case
 * give an invalid type or add no alignment flag.
 */
#include "TBXGridValueUtils.h"

#include <QVariant>

// Looks at the first character untrimmed, so " =A" counts as plain text.
bool isPlainText(const QString& text)
{
    return text.isEmpty() || !text.startsWith(QLatin1Char('='));
}

// Trims first, then drops a single "=": " =a+b " gives "a+b" and "==x" gives "=x".
QString expressionText(const QString& text)
{
    QString t = text.trimmed();
    if (t.startsWith(QLatin1Char('=')))
        t.remove(0, 1);
    return t;
}

// Code 12, tbxTextDataType, has no case and gives Invalid.
int dataTypeToVariantType(int dataType)
{
    switch (dataType) {
    case 0:
    case 10:
        return QVariant::String;
    case 1:
        return QVariant::Bool;
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
        return QVariant::Int;
    case 7:
    case 8:
        return QVariant::Double;
    case 9:
        return QVariant::DateTime;
    case 11:
        return QVariant::ByteArray;
    case 13:
        return QVariant::LongLong;
    case 14:
        return QVariant::Uuid;
    case 15:
        return QVariant::ULongLong;
    default:
        return QVariant::Invalid;
    }
}

// Horizontal code 0 adds nothing, so (0, 0) is AlignVCenter alone, while (1, 0) adds AlignLeft and
// AlignJustify.
Qt::Alignment toCellAlignment(int horzAlignment, int vertAlignment)
{
    Qt::Alignment a;
    switch (vertAlignment) {
    case 0: a = Qt::AlignVCenter; break;
    case 1: a = Qt::AlignTop | Qt::AlignJustify; break;
    case 2: a = Qt::AlignBottom | Qt::AlignJustify; break;
    case 3: a = Qt::AlignVCenter | Qt::AlignJustify; break;
    default: break;
    }
    switch (horzAlignment) {
    case 1: a |= Qt::AlignLeft | Qt::AlignJustify; break;
    case 2: a |= Qt::AlignRight | Qt::AlignJustify; break;
    case 3: a |= Qt::AlignHCenter | Qt::AlignJustify; break;
    default: break;
    }
    return a;
}

Qt::Alignment toTitleAlignment(int horzAlignment, int vertAlignment)
{
    Qt::Alignment a;
    switch (vertAlignment) {
    case 1: a = Qt::AlignTop; break;
    case 2: a = Qt::AlignBottom; break;
    case 0:
    case 3: a = Qt::AlignVCenter; break;
    default: break;
    }
    switch (horzAlignment) {
    case 1: a |= Qt::AlignLeft; break;
    case 2: a |= Qt::AlignRight; break;
    case 3: a |= Qt::AlignHCenter; break;
    default: break;
    }
    return a;
}
