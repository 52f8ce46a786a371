#ifndef LVTENGINE_LVTDATAINTF_H
#define LVTENGINE_LVTDATAINTF_H

// The data contract through which the main program hands its tables to the
// report engine. Operation order is part of the binary interface: append only.
// Getters that return an interface add a reference unless said otherwise.

#include <QString>
#include <QVariant>

#include "com/ComBase.h"
#include "com/ComStream.h"
#include "lvtengine/LVTGlobal.h"

inline constexpr IID IID_ILVTDataSource = {0x85691F59, 0xF277, 0x4CB0, {0x93, 0x02, 0x39, 0x64, 0xC2, 0xD9, 0x5D, 0xFF}};
inline constexpr IID IID_ILVTFieldSchema = {0xDB41F851, 0x3D7E, 0x44C4, {0xAE, 0x10, 0x1F, 0xC3, 0xF8, 0x7C, 0x03, 0xBD}};
inline constexpr IID IID_ILVTFieldData = {0x72A3D557, 0xB3B2, 0x4E75, {0xA3, 0xF1, 0xFC, 0x11, 0xF8, 0xDE, 0x28, 0x49}};
inline constexpr IID IID_ILVTExtPropDef = {0x74B50022, 0x14A9, 0x4762, {0x83, 0x8D, 0xAB, 0x0E, 0x83, 0x5D, 0x8C, 0x97}};
inline constexpr IID IID_ILVTExtPropDefs = {0xAFBD21F9, 0x4CCE, 0x4A89, {0x83, 0xEF, 0x73, 0x57, 0x1C, 0xDC, 0xA3, 0x66}};
inline constexpr IID IID_ILVTRecord = {0x830008A9, 0xB2FF, 0x4630, {0x85, 0x42, 0xB8, 0x51, 0xB1, 0xD4, 0xC9, 0xE3}};

class CLVTRecord;
struct ILVTRecord;
struct ILVTFieldSchema;
struct ILVTExtPropDefs;

// One table of data.
struct LVT_EXPORT ILVTDataSource : IUnknown {
    virtual QString name() = 0;
    virtual void setName(const QString& name) = 0;
    virtual ILVTRecord* record(int index) = 0;
    virtual int recordCount() = 0;
    virtual ILVTFieldSchema* fieldSchema(int index) = 0;
    virtual ILVTFieldSchema* findFieldSchema(const QString& name) = 0;
    virtual int fieldSchemaCount() = 0;
    virtual ILVTFieldSchema* keyFieldSchema() = 0;
    virtual ILVTFieldSchema* parentFieldSchema() = 0;
    virtual QString caption() = 0;
    virtual void setCaption(const QString& caption) = 0;
    virtual QString description() = 0;
    virtual void setDescription(const QString& description) = 0;
protected:
    ~ILVTDataSource() = default;
};

// One column. fieldKind: 0 key, 1 reference to another table, 2 plain.
struct LVT_EXPORT ILVTFieldSchema : IUnknown {
    // True: texts of the column compare with case.
    virtual bool engineFlag() = 0;
    virtual int dataType() = 0;
    virtual QString caption() = 0;
    virtual int tag() = 0;
    virtual int fieldKind() = 0;
    virtual QString name() = 0;
    virtual void setName(const QString& name) = 0;
    virtual bool engineInt() = 0;
    virtual QString referenceTableName() = 0;
    virtual bool isVisible() = 0;
    virtual void setTag(int tag) = 0;
    virtual int intValue() = 0;
    virtual void setIntValue(int value) = 0;
    virtual QString description() = 0;
    virtual void setDescription(const QString& description) = 0;
    // No reference added.
    virtual ILVTExtPropDefs* extPropDefs() = 0;
protected:
    ~ILVTFieldSchema() = default;
};

// The column's access to its value in a record.
struct LVT_EXPORT ILVTFieldData : ILVTFieldSchema {
    virtual QString asString(CLVTRecord* record) = 0;
    virtual void setAsString(CLVTRecord* record, const QString& value) = 0;
    virtual double asFloat(CLVTRecord* record) = 0;
    virtual void setAsFloat(CLVTRecord* record, double value) = 0;
    virtual int asInteger(CLVTRecord* record) = 0;
    virtual void setAsInteger(CLVTRecord* record, int value) = 0;
    virtual bool asBoolean(CLVTRecord* record) = 0;
    virtual void setAsBoolean(CLVTRecord* record, bool value) = 0;
    virtual QVariant asVariant(CLVTRecord* record) = 0;
    virtual void setAsVariant(CLVTRecord* record, const QVariant& value) = 0;
    virtual bool isNull(CLVTRecord* record) = 0;
    virtual void setNull(CLVTRecord* record, bool value) = 0;
    virtual void writeToIStream(CLVTRecord* record, IStream* stream) = 0;
protected:
    ~ILVTFieldData() = default;
};

// One row; every accessor forwards to the column with the record itself.
struct LVT_EXPORT ILVTRecord : IUnknown {
    virtual bool asBoolean(ILVTFieldData* field) = 0;
    virtual double asFloat(ILVTFieldData* field) = 0;
    virtual int asInteger(ILVTFieldData* field) = 0;
    virtual QString asString(ILVTFieldData* field) = 0;
    virtual QVariant asVariant(ILVTFieldData* field) = 0;
    virtual bool isNull(ILVTFieldData* field) = 0;
    virtual int recordIndex() = 0;
    virtual void setAsBoolean(ILVTFieldData* field, bool value) = 0;
    virtual void setAsFloat(ILVTFieldData* field, double value) = 0;
    virtual void setAsInteger(ILVTFieldData* field, int value) = 0;
    virtual void setAsString(ILVTFieldData* field, const QString& value) = 0;
    virtual void setAsVariant(ILVTFieldData* field, const QVariant& value) = 0;
    virtual void setNull(ILVTFieldData* field, bool value) = 0;
    virtual void writeToIStream(ILVTFieldData* field, IStream* stream) = 0;
protected:
    ~ILVTRecord() = default;
};

// A free code-and-value property of a column.
struct LVT_EXPORT ILVTExtPropDef : IUnknown {
    virtual QString code() = 0;
    virtual void* userData() = 0;
    virtual QString value() = 0;
    // Stored trimmed.
    virtual void setCode(const QString& code) = 0;
    virtual void setUserData(void* data) = 0;
    virtual void setValue(const QString& value) = 0;
protected:
    ~ILVTExtPropDef() = default;
};

struct LVT_EXPORT ILVTExtPropDefs : IUnknown {
    // No reference added; null when absent.
    virtual ILVTExtPropDef* find(const QString& code) = 0;
    // Among equal codes (ignoring case) the last wins; -1 when absent.
    virtual int indexOf(const QString& code) = 0;
    // Appends when index is negative; reference added.
    virtual ILVTExtPropDef* insert(int index) = 0;
    virtual void clear() = 0;
    virtual void remove(int index) = 0;
    virtual void move(int fromIndex, int toIndex) = 0;
    virtual void removeByCode(const QString& code) = 0;
    virtual int count() = 0;
    // The interface carries find a second time; the same operation.
    virtual ILVTExtPropDef* findCode(const QString& code) = 0;
    // No reference added; outside the list raises std::out_of_range.
    virtual ILVTExtPropDef* item(int index) = 0;
    virtual void* userData() = 0;
    virtual void setUserData(void* data) = 0;
protected:
    ~ILVTExtPropDefs() = default;
};

#endif
