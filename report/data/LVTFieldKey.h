#ifndef LVT_LVTFIELDKEY_H
#define LVT_LVTFIELDKEY_H

#include <QString>

class CLVTFieldSchema;
class CLVTRecord;

// One column value of one record, read once and compared by the column's data
// type: integers, floats and date-times (tolerance 1e-12), texts (with case
// when the column's engineFlag is set, else ignoring it), booleans (false
// first). Other types compare equal. The null state is not looked at.
struct LVTFieldKey
{
    int type = 0;
    int integer = 0;
    double number = 0.0;
    QString text;

    static LVTFieldKey read(CLVTFieldSchema* field, CLVTRecord* record);
    // Texts of a column without engineFlag are kept upper-cased.
    static QString textKey(CLVTFieldSchema* field, const QString& text);
    // The sign of a - b.
    static int compare(const LVTFieldKey& a, const LVTFieldKey& b);
};

#endif
