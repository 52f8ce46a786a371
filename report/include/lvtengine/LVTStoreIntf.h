#ifndef LVTENGINE_LVTSTOREINTF_H
#define LVTENGINE_LVTSTOREINTF_H

// The run-time data store: tables over data sources, their relations, record
// groups and current-record objects. Operation order is binary: append only.

#include "lvtengine/LVTDataIntf.h"

inline constexpr IID IID_ILVTDataStore = {0xBEEE4F2C, 0xD422, 0x48C9, {0x92, 0xD6, 0x0D, 0x77, 0x19, 0x67, 0x33, 0x0E}};
inline constexpr IID IID_ILVTTable = {0x95A56A53, 0xB58D, 0x4678, {0x8B, 0x3E, 0x52, 0xA8, 0xA1, 0x6F, 0xEB, 0x87}};
inline constexpr IID IID_ILVTDataSourceRelation = {0x6BEC1A31, 0x896C, 0x4CE2, {0x81, 0x73, 0x42, 0x3E, 0xAC, 0xC4, 0x58, 0x34}};
inline constexpr IID IID_ILVTGroup = {0xB3B7D3CA, 0x1731, 0x4BEC, {0xA1, 0xE9, 0xBC, 0x82, 0x1E, 0xFD, 0x43, 0x9E}};
inline constexpr IID IID_ILVTDataWithRecord = {0xE212FF4D, 0xEBD6, 0x4DA0, {0x8B, 0xCF, 0xCE, 0x8C, 0x23, 0xE0, 0xB4, 0xA4}};

struct ILVTTable;
struct ILVTGroup;
struct ILVTDataWithRecord;
struct ILVTDataSourceRelation;
struct ILVTValueObject;

struct LVT_EXPORT ILVTDataStore : IUnknown {
    virtual int tableCount() = 0;
    virtual ILVTTable* tableByName(const QString& name) = 0;
    virtual ILVTTable* table(int index) = 0;
    // Empty name or caption: the data source's own.
    virtual void addDataSource(ILVTDataSource* source, const QString& name, const QString& caption) = 0;
    // Find-or-add, names compared ignoring case.
    virtual ILVTDataSourceRelation* addRelation(const QString& masterTable, const QString& detailTable,
                                                const QString& masterField, const QString& detailField) = 0;
    virtual void removeTable(int index) = 0;
    virtual void createReferenceRelations() = 0;
    virtual int relationCount() = 0;
    virtual ILVTDataSourceRelation* relation(int index) = 0;
    virtual void clear() = 0;
    virtual int indexOfTable(const QString& name) = 0;
protected:
    ~ILVTDataStore() = default;
};

struct LVT_EXPORT ILVTTable : IUnknown {
    virtual ILVTGroup* group() = 0;
    // The current group, else the root group.
    virtual ILVTGroup* currentGroup() = 0;
    virtual ILVTDataWithRecord* dataWithRecord() = 0;
    virtual ILVTDataSource* dataSource() = 0;
    virtual QString name() = 0;
    virtual int recordCount() = 0;
    virtual ILVTRecord* record(int index) = 0;
    virtual ILVTGroup* rootGroup() = 0;
    virtual void setGroup(ILVTGroup* group) = 0;
    virtual void setDataWithRecord(ILVTDataWithRecord* data) = 0;
    virtual void setDataSource(ILVTDataSource* source) = 0;
    virtual void setName(const QString& name) = 0;
    virtual void setRootGroup(ILVTGroup* group) = 0;
    virtual QString caption() = 0;
    virtual void setCaption(const QString& caption) = 0;
protected:
    ~ILVTTable() = default;
};

// Asked by the field-condition parser; not counted.
struct LVT_EXPORT ILVTQueryIndexLevelEvent {
    // The column's kind when it was registered for indexed lookup, else -1.
    virtual int queryIndexLevel(const QString& fieldName) = 0;
protected:
    ~ILVTQueryIndexLevelEvent() = default;
};

struct LVT_EXPORT ILVTDataSourceRelation : IUnknown {
    virtual QString detailTableName() = 0;
    virtual QString detailFieldName() = 0;
    virtual QString masterTableName() = 0;
    virtual QString masterFieldName() = 0;
protected:
    ~ILVTDataSourceRelation() = default;
};

// An ordered set of records of one table with a key value.
struct LVT_EXPORT ILVTGroup : IUnknown {
    virtual ILVTGroup* intersect(ILVTGroup* other) = 0;
    virtual int dataType() = 0;
    virtual int recordCount() = 0;
    // Outside the group raises std::out_of_range.
    virtual ILVTRecord* record(int index) = 0;
    virtual ILVTTable* table() = 0;
    virtual ILVTValueObject* value() = 0;
    virtual int indexOf(ILVTRecord* record) = 0;
    virtual void addRecord(ILVTRecord* record) = 0;
    virtual void setDataType(int dataType) = 0;
    virtual void buildIndexes() = 0;
    virtual int level() = 0;
    virtual void setLevel(int level) = 0;
protected:
    ~ILVTGroup() = default;
};

// One record of one table bound to one of its columns.
struct LVT_EXPORT ILVTDataWithRecord : IUnknown {
    virtual QString asString(ILVTFieldSchema* field) = 0;
    virtual double asFloat(ILVTFieldSchema* field) = 0;
    virtual int asInteger(ILVTFieldSchema* field) = 0;
    virtual bool asBoolean(ILVTFieldSchema* field) = 0;
    virtual QVariant asVariant(ILVTFieldSchema* field) = 0;
    virtual bool isNull(ILVTFieldSchema* field) = 0;
    virtual int level() = 0;
    virtual void setLevel(int level) = 0;
    virtual int dataType() = 0;
    virtual ILVTRecord* record() = 0;
    virtual ILVTTable* table() = 0;
    virtual ILVTValueObject* value() = 0;
    virtual void setDataType(int dataType) = 0;
    virtual void setNull(ILVTFieldSchema* field, bool value) = 0;
    virtual void writeToIStream(ILVTFieldSchema* field, IStream* stream) = 0;
protected:
    ~ILVTDataWithRecord() = default;
};

#endif
