/*
 * Turns enumeration text into a position in the caller's name table and back, and checks stored
 * indexes before they address an item.
 */
#include "TBXGridSettingXMLNames.h"

#include <QtGlobal>

int xmlEnumValue(const QString& text, const QStringList& names, bool* known)
{
    *known = true;
    if (text.isEmpty())
        return 0;
    bool isNumber = false;
    const int number = text.toInt(&isNumber);
    if (isNumber) {
        if (number >= 0 && number < names.size())
            return number;
        *known = false;
        return 0;
    }
    for (int i = 0; i < names.size(); ++i) {
        if (names.at(i).compare(text, Qt::CaseInsensitive) == 0)
            return i;
    }
    *known = false;
    return 0;
}

QString xmlEnumName(int value, const QStringList& names)
{
    if (value >= 0 && value < names.size())
        return names.at(value);
    // Seven in a table of five names becomes "7", which xmlEnumValue then reports as not known.
    return QString::number(value);
}

bool xmlIndexInRange(int index, int count, const QString& elementName)
{
    if (index >= 0 && index < count)
        return true;
    qWarning("Grid setting: %s with Index %d outside 0..%d skipped", qUtf8Printable(elementName),
             index, count - 1);
    return false;
}
