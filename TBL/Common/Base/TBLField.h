#ifndef TBL_TBLFIELD_H
#define TBL_TBLFIELD_H

#include <QString>
#include <QVariant>

#include "TBLObjectPtr.h"

class TBLExtPropDefs;
class TBLFieldEvaluator;
class TBLFieldSchema;
class TBLRecord;
class TBLTable;

// One field of one record; made once per record and field, so wrappers compare equal.
// isNull() here is the value's: test an empty wrapper with operator bool.
class TBLExprEvaluator;

class TBLField : public TBLObjectPtr<ITBLField>
{
public:
    using TBLObjectPtr::TBLObjectPtr;

    QString fieldName() const;
    QString aliasName() const;
    TBLFieldSchema fieldSchema() const;
    TBLRecord record() const;
    // The schema's field type; 4 is shown and written through its display text.
    int kind() const;
    int dataType() const;
    // 1 integer, 2 double, 3 text, 4 boolean, 5 date-time, 6 none, 7 64-bit, 8 variant, 9 GUID.
    int storageKind() const;
    bool isTableField() const;
    bool isNull() const;
    bool dataIsNull() const;
    bool isInvalid() const;
    bool isReadonly() const;
    int extStatus() const;

    QString asString() const;
    double asFloat() const;
    int asInteger() const;
    qint64 asInt64() const;
    quint64 asUInt64() const;
    bool asBoolean() const;
    double asDateTime() const;
    GUID asGUID() const;
    QVariant asVariant() const;
    void setAsString(QString value) const;
    void setAsFloat(double value) const;
    void setAsInteger(int value) const;
    void setAsInt64(qint64 value) const;
    void setAsUInt64(quint64 value) const;
    void setAsBoolean(bool value) const;
    void setAsDateTime(double value) const;
    // The 16-byte value write (storage kind 9).
    void setAsGUID(GUID value) const;
    void setAsDateTime(GUID value) const { setAsGUID(value); }
    void setAsVariant(const QVariant& value) const;
    void setNull(bool on = true) const;

    QString displayText() const;
    void setDisplayText(QString text) const;
    // The schema's look-up face.
    TBLFieldEvaluator evaluatorInfo() const;
    // An evaluator in the field's record context whose value is the field's.
    TBLExprEvaluator evaluator() const;
    // Code shown, value stored; empty when the field has none.
    TBLExtPropDefs valueList() const;
    // Or-ed into the status bits.
    void setFlag(int flag) const;
    void setFlagValue(int flag) const { setFlag(flag); }
    // The child table of a nested-table field.
    TBLTable nestedTable() const;
};

#endif
