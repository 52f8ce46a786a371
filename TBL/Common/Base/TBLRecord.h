#ifndef TBL_TBLRECORD_H
#define TBL_TBLRECORD_H

#include <QString>
#include <QVariant>

#include "TBLObjectPtr.h"

class TBLField;
class XPRData;
class TBLExprEvaluator;
class TBLTable;
class TBLView;

// One record of a table. Wrappers of the same record compare equal.
class TBLRecord : public TBLObjectPtr<ITBLRecord>
{
public:
    using TBLObjectPtr::TBLObjectPtr;
    // isNull() tells an empty wrapper; isNull(name) a field without value.
    using TBLObjectPtr::isNull;

    // The field a name or dotted path denotes here or on a referenced record; empty when the chain breaks.
    TBLField referenceField(QString name) const;
    TBLInterfacePtr linkObject() const;
    // The records related through a relation of the schema, or through the first
    // reference field of the named table that refers to this one.
    TBLView createDetailView(QString detailName, QString filter = QString(), int flags = 0) const;
    // The expression's value on this record; null for no value. Parse and evaluation errors raise.
    XPRData evaluate(QString expression) const;
    // An evaluator of expression on this record.
    TBLExprEvaluator createEvaluator(QString expression) const;
    TBLTable table() const;
    // Table position, 0-based; -1 while detached.
    int index() const;
    int id() const;
    bool isDeleted() const;
    int fieldCount() const;
    TBLField field(int index) const;
    TBLField fieldByName(QString fieldName) const;
    // The record of the referenced table that the reference field at fieldIndex points to.
    TBLRecord referencedRecord(int fieldIndex) const;
    // Takes the source's values field by field by name.
    void assign(TBLRecord source) const;

    // By name; an unknown name raises TBLFieldException.
    QString asString(QString fieldName) const;
    int asInteger(QString fieldName) const;
    qint64 asInt64(QString fieldName) const;
    quint64 asUInt64(QString fieldName) const;
    double asFloat(QString fieldName) const;
    // Day count since 1899-12-30.
    double asDateTime(QString fieldName) const;
    GUID asGUID(QString fieldName) const;
    bool asBoolean(QString fieldName) const;
    QVariant asVariant(QString fieldName) const;
    bool isNull(QString fieldName) const;
    void setAsString(QString fieldName, QString value) const;
    void setAsInteger(QString fieldName, int value) const;
    void setAsInt64(QString fieldName, qint64 value) const;
    void setAsUInt64(QString fieldName, quint64 value) const;
    void setAsFloat(QString fieldName, double value) const;
    void setAsDateTime(QString fieldName, double value) const;
    void setAsGUID(QString fieldName, GUID value) const;
    void setAsBoolean(QString fieldName, bool value) const;
    void setAsVariant(QString fieldName, const QVariant& value) const;
    void setNull(QString fieldName, bool on = true) const;
    // Flag 1 makes the field null; every flag is or-ed into its status bits.
    void setFieldFlag(QString fieldName, int flag) const;
    void clearValue(QString fieldName, int flag) const { setFieldFlag(fieldName, flag); }
    int tag() const;
    void setTag(int tag) const;

    // By position.
    QString asStringAt(int index) const;
    int asIntegerAt(int index) const;
    qint64 asInt64At(int index) const;
    quint64 asUInt64At(int index) const;
    double asFloatAt(int index) const;
    double asDateTimeAt(int index) const;
    GUID asGUIDAt(int index) const;
    bool asBooleanAt(int index) const;
    QVariant asVariantAt(int index) const;
    bool isNullAt(int index) const;
    bool isTableFieldAt(int index) const;
    // The write and flag a name would take, the field given by position.
    void setAsFloatAt(int index, double value) const;
    void setFieldFlagAt(int index, int flag) const;
    // Whether the record is table's (attached or not), as table() == table answers it.
    bool isOfTable(const TBLTable& table) const;
};

#endif
