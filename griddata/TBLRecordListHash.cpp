/*
 * Maps a key field's data type to the record-list hash that converts keys to the matching C++
 * type.
 */
#include "TBLRecordListHash.h"

#include "tblengine/TBLCodes.h"

ITBLRecordListHash* createRecordListHash(TBLFieldSchema keyField)
{
    if (keyField.isNull())
        return new TBLUInt64RecordListHash;
    const int dataType = keyField.dataType();
    keyField = TBLFieldSchema();
    switch (dataType) {
    case tbl::DataText:
        return new TBLStringRecordListHash;
    case tbl::DataInt32:
        return new TBLIntRecordListHash;
    // Signed keys share the unsigned hash: -1 becomes 18446744073709551615, so distinct keys stay
    // distinct.
    case tbl::DataInt64:
    case tbl::DataUInt64:
        return new TBLUInt64RecordListHash;
    case tbl::DataGUID:
        return new TBLGUIDRecordListHash;
    default:
        return nullptr;
    }
}
