/*
 * Answers questions about report data types from three constant tables: one gives a code's base
 * type, arithmetic type and list flag, one pairs expression engine types with report types, and
 * one gives display names. Each lookup walks its table from the start and has a fallback for codes
 * it does not find. A new type may therefore need a row in all three.
 */
#include "LVTDataTypes.h"

#include "LVTConsts.h"

namespace {

// For example, code 109, the date-time record list, has base 6, arithmetic type 3 and the list
// flag set.
struct TypeRow {
    int32_t code;
    int32_t base;
    int32_t calc;
    bool list;
};

const TypeRow typeRows[] = {
    {1, 1, 1, false},     {2, 2, 2, false},     {3, 3, 3, false},     {4, 4, 4, false},
    {5, 5, 5, false},     {6, 6, 3, false},     {7, 2, 2, true},      {8, 3, 3, true},
    {9, 4, 4, true},      {10, 5, 5, true},     {11, 6, 3, true},     {12, 12, 12, false},
    {100, 2, 2, false},   {101, 3, 3, false},   {102, 4, 4, false},   {103, 5, 5, false},
    {104, 6, 3, false},   {105, 2, 2, true},    {106, 3, 3, true},    {107, 4, 4, true},
    {108, 5, 5, true},    {109, 6, 3, true},    {110, 2, 2, true},    {111, 3, 3, true},
    {112, 4, 4, true},    {113, 5, 5, true},    {114, 6, 3, true},    {115, 115, 115, false},
    {116, 1, 1, true},    {117, 4, 4, false},   {118, 12, 12, false}, {119, 4, 4, false},
};

const TypeRow* rowOf(int32_t code)
{
    for (const TypeRow& row : typeRows) {
        if (row.code == code)
            return &row;
    }
    // Null marks an unknown code; the three callers turn it into type 1 or "not a list".
    return nullptr;
}

// Expression type, report type: the pairs both mappings share.
const int32_t typePairs[][2] = {
    {0, 1},   {1, 115}, {2, 116}, {10, 2}, {11, 3}, {12, 4},  {13, 5},
    {14, 6},  {18, 12}, {20, 7},  {21, 8}, {22, 9}, {23, 10}, {24, 11},
};

}

int32_t baseDataType(int32_t code)
{
    const TypeRow* row = rowOf(code);
    return row ? row->base : 1;
}

int32_t baseCalcDataType(int32_t code)
{
    const TypeRow* row = rowOf(code);
    return row ? row->calc : 1;
}

bool isListDataType(int32_t code)
{
    const TypeRow* row = rowOf(code);
    return row && row->list;
}

int32_t xprTypeToDataType(int32_t type)
{
    const int32_t low = type & 0xFF;
    // Type 17 also becomes string but has no pair, so the way back from 4 gives 12, not 17.
    if (low == 17)
        return 4;
    for (const auto& pair : typePairs) {
        if (pair[0] == low)
            return pair[1];
    }
    // A type without a pair passes through as its low byte, with the higher bits dropped.
    return low;
}

int32_t dataTypeToXprType(int32_t code)
{
    const int32_t low = code & 0xFF;
    for (const auto& pair : typePairs) {
        // Only the low byte is exchanged: 0x107 has low byte 7, paired with 20, and becomes 0x114.
        if (pair[1] == low)
            return (code & ~0xFF) | pair[0];
    }
    return code;
}

const QList<QPair<int32_t, QString>>& dataTypeNames()
{
    using namespace lvt;
    // Built on the first call and kept, so the returned reference stays valid. Codes 6 and 11
    // stand after 116, so search by code, not by position.
    static const QList<QPair<int32_t, QString>> names = {
        {1, txtTypeAuto()},
        {2, txtTypeInteger()},
        {3, txtTypeFloat()},
        {4, txtTypeString()},
        {5, txtTypeBoolean()},
        {7, txtTypeIntegerList()},
        {8, txtTypeFloatList()},
        {9, txtTypeStringList()},
        {10, txtTypeBooleanList()},
        {100, txtTypeIntegerRecord()},
        {101, txtTypeFloatRecord()},
        {102, txtTypeStringRecord()},
        {103, txtTypeBooleanRecord()},
        {104, txtTypeDateRecord()},
        {105, txtTypeIntegerRecordList()},
        {106, txtTypeFloatRecordList()},
        {107, txtTypeStringRecordList()},
        {108, txtTypeBooleanRecordList()},
        {109, txtTypeDateRecordList()},
        {110, txtTypeIntegerGroup()},
        {111, txtTypeFloatGroup()},
        {112, txtTypeStringGroup()},
        {113, txtTypeBooleanGroup()},
        {114, txtTypeDateGroup()},
        {115, txtTypeNull()},
        {116, txtTypeNullList()},
        {6, txtTypeDate()},
        {11, txtTypeDateList()},
        {117, txtTypePicture()},
        {118, txtTypeVector()},
        {119, txtTypeChart()},
    };
    return names;
}

QString dataTypeDisplayName(int32_t code)
{
    for (const auto& pair : dataTypeNames()) {
        if (pair.first == code)
            return pair.second;
    }
    return QString();
}
