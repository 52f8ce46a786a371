#ifndef TBLENGINE_TBLCODES_H
#define TBLENGINE_TBLCODES_H

// Codes shared by the table engine and its clients.

#include <cstdint>

namespace tbl {

enum ModelKind : int32_t { ModelPlain = 0, ModelProject = 1 };
enum ModelMode : int32_t { ModeDesign = 0, ModeContentCopy = 1, ModeRun = 2 };
enum TableKind : int32_t { TableOrdinary = 0, TableSingleRecord = 1 };

enum LoadResult : int32_t { Loaded = 0, FileMissing = 1 };
enum SaveResult : int32_t { Saved = 0 };

enum CommandId : int32_t { RecordChangeCommand = 1 };

// TBLFieldSchema::fieldType (also called role; TBLField::kind).
enum FieldType : int32_t {
    FieldKey = 0,
    FieldReference = 1,
    FieldData = 2,
    FieldEnumeration = 3,
    FieldExpression = 4,
    FieldCalculated = 5,
    FieldSummary = 6,
    FieldNestedTable = 7
};

// TBLFieldSchema::dataType and TBLField::dataType.
enum DataType : int32_t {
    DataText = 0,
    DataBoolean = 1,
    DataInt32 = 2,
    DataInt8 = 3,
    DataInt16 = 4,
    DataUInt8 = 5,
    DataUInt16 = 6,
    DataDouble = 7,
    DataFloat = 8,
    DataDateTime = 9,
    DataMemo = 10,
    DataBytes = 11,
    DataVariant = 12,
    DataInt64 = 13,
    DataGUID = 14,
    DataUInt64 = 15
};
constexpr int32_t DataTypeCount = 16;

// TBLField::storageKind and TBLFieldSchema::fieldKind.
enum StorageKind : int32_t {
    StorageInteger = 1,
    StorageFloat = 2,
    StorageText = 3,
    StorageBoolean = 4,
    StorageDateTime = 5,
    StorageNone = 6,
    StorageInt64 = 7,
    StorageVariant = 8,
    StorageGUID = 9
};

// Flag bits of TBLRecord::setFieldFlag / TBLField::setFlag; bit 1 also clears the value.
constexpr int32_t FieldFlagClear = 1;

// Expression kinds of TBLFieldSchema::expressionKind.
enum ExpressionKind : int32_t { ExprNone = 0, ExprMasterLookup = 1, ExprDisplayFormula = 2, ExprSummaryDisplay = 3 };
constexpr int32_t ExpressionTextCount = 7;

// Number of texts of a relation item and of the def-entry lists.
constexpr int32_t RelationTextCount = 6;
constexpr int32_t DefEntryTextCount = 3;
constexpr int32_t LookupDefTextCount = 4;

constexpr int32_t ExtPropCodeMaxLength = 255;
constexpr int32_t ExtPropCodeTooLongError = 27;

} // namespace tbl

#endif
