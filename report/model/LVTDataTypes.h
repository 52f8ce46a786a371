#ifndef LVT_LVTDATATYPES_H
#define LVT_LVTDATATYPES_H

#include <QList>
#include <QPair>
#include <QString>
#include <cstdint>

// Report data type codes.
enum LVTDataType : int32_t {
    ldtDefault = 1,
    ldtInteger = 2,
    ldtFloat = 3,
    ldtString = 4,
    ldtBoolean = 5,
    ldtDateTime = 6,
    ldtIntegerList = 7,
    ldtFloatList = 8,
    ldtStringList = 9,
    ldtBooleanList = 10,
    ldtDateTimeList = 11,
    ldtBlob = 12,
    ldtIntegerRecord = 100,
    ldtFloatRecord = 101,
    ldtStringRecord = 102,
    ldtBooleanRecord = 103,
    ldtDateTimeRecord = 104,
    ldtIntegerRecordList = 105,
    ldtDateTimeRecordList = 109,
    ldtIntegerGroup = 110,
    ldtDateTimeGroup = 114,
    ldtNull = 115,
    ldtNullList = 116,
    ldtPicture = 117,
    ldtVector = 118,
    ldtChart = 119
};

int32_t baseDataType(int32_t code);
// The base used for arithmetic: date-times count as floats.
int32_t baseCalcDataType(int32_t code);
bool isListDataType(int32_t code);
// From the expression engine's value type; only its low byte counts.
int32_t xprTypeToDataType(int32_t type);
// To the expression engine's value type; bits above the low byte are kept.
int32_t dataTypeToXprType(int32_t code);

// The display name of a code; empty for codes without one (12 and unknown codes).
QString dataTypeDisplayName(int32_t code);
// (code, display name) pairs in table order, "默认" first.
const QList<QPair<int32_t, QString>>& dataTypeNames();

#endif
