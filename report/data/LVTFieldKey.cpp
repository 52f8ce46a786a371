/*
 * Takes one column value out of a record and orders two such values, so a sort can compare keys
 * without going back to the records. read fills just the member that the column's type selects.
 * compare looks at that same member, so both switches must pair types and members alike.
 */
#include "LVTFieldKey.h"

#include "TBXUtils.h"
#include "lvtengine/CLVTFieldSchema.h"

namespace {

int sign(int x)
{
    return x < 0 ? -1 : (x > 0 ? 1 : 0);
}

}

LVTFieldKey LVTFieldKey::read(CLVTFieldSchema* field, CLVTRecord* record)
{
    LVTFieldKey k;
    k.type = field->dataType();
    switch (k.type) {
    case 2:
        k.integer = field->asInteger(record);
        break;
    case 3:
    case 6:
        k.number = field->asFloat(record);
        break;
    case 4:
        k.text = textKey(field, field->asString(record));
        break;
    case 5:
        k.integer = field->asBoolean(record) ? 1 : 0;
        break;
    default:
        break;
    }
    return k;
}

QString LVTFieldKey::textKey(CLVTFieldSchema* field, const QString& text)
{
    return field->engineFlag() ? text : text.toUpper();
}

int LVTFieldKey::compare(const LVTFieldKey& a, const LVTFieldKey& b)
{
    // Just a.type picks the branch, so both keys must hold the same type.
    switch (a.type) {
    case 2:
    case 5:
        return a.integer < b.integer ? -1 : (a.integer > b.integer ? 1 : 0);
    case 3:
    case 6:
        return compareValue(a.number, b.number, 1e-12);
    case 4:
        return sign(QString::localeAwareCompare(a.text, b.text));
    default:
        return 0;
    }
}
