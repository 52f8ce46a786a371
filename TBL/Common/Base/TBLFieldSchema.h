#ifndef TBL_TBLFIELDSCHEMA_H
#define TBL_TBLFIELDSCHEMA_H

#include <QString>

#include "TBLObjectPtr.h"

class TBLEvents;
class TBLExtPropDefs;
class TBLTableSchema;

// The definition of one field: names, types, expression texts, properties.
class TBLFieldSchema : public TBLObjectPtr<ITBLFieldSchema>
{
public:
    using TBLObjectPtr::TBLObjectPtr;

    // Copies every property except position and owner.
    void assign(TBLFieldSchema source) const;
    int flags() const;
    int intProperty() const { return flags(); }
    void setFlags(int flags) const;
    QString fieldName() const;
    void setFieldName(QString name) const;
    QString displayName() const;
    void setDisplayName(QString name) const;
    QString description() const;
    QString descriptionText() const { return description(); }
    QString unknownText19() const { return description(); }
    void setDescription(QString text) const;
    TBLExtPropDefs extPropDefs() const;
    // 0 key, 1 reference, 2 data, 3 enumeration, 4 expression, 5 calculated, 6 summary, 7 nested table.
    int role() const;
    int fieldType() const { return role(); }
    // 0 to 15, see TBLCodes.h.
    int dataType() const;
    void setDataType(int dataType) const;
    // The value kind: 1 integer, 2 float, 3 text, 4 boolean, 5 date-time, 6 none, 7 64-bit, 8 variant, 9 GUID.
    int fieldKind() const;
    bool reportFlag() const;
    bool flagProperty() const { return reportFlag(); }
    void setReportFlag(bool on) const;

    // Kind 1 uses texts 1-5, kind 2 texts 2 and 6, kind 3 texts 2, 3, 4 and 7.
    int expressionKind() const;
    void setExpressionKind(int kind) const;
    QString expressionText(int n) const;
    void setExpressionText(int n, QString text) const;
    QString expressionText1() const { return expressionText(1); }
    QString expressionText2() const { return expressionText(2); }
    QString expressionText3() const { return expressionText(3); }
    QString expressionText4() const { return expressionText(4); }
    QString expressionText5() const { return expressionText(5); }
    QString expressionText6() const { return expressionText(6); }
    QString expressionText7() const { return expressionText(7); }
    QString masterTableName() const { return expressionText(1); }
    QString nullDisplayText() const { return expressionText(2); }
    QString masterKeyField() const { return expressionText(3); }
    QString masterDisplayField() const { return expressionText(4); }
    QString lookupOverrideText() const { return expressionText(5); }
    QString expressionText54() const { return expressionText(1); }
    QString expressionText56() const { return expressionText(2); }
    QString expressionText58() const { return expressionText(3); }
    QString expressionText60() const { return expressionText(4); }
    QString expressionText62() const { return expressionText(5); }
    QString expressionText66() const { return expressionText(6); }
    QString expressionText68() const { return expressionText(7); }

    TBLEvents events() const;
    // The field's position in the record.
    int reportNumber() const;
    int fieldPosition() const { return reportNumber(); }
    int fieldIndex() const { return reportNumber(); }
    TBLTableSchema tableSchema() const;
    // Value list: code shown, value stored.
    TBLExtPropDefs valueList() const;

    // Stored properties, compared by the project upgrade.
    bool isRequired() const;
    void setRequired(bool on) const;
    bool isReadOnly() const;
    void setReadOnly(bool on) const;
    QString defaultValueText() const;
    void setDefaultValueText(QString text) const;
    bool isHidden() const;
    void setHidden(bool on) const;
    QString displayFormat() const;
    void setDisplayFormat(QString text) const;
    QString validationExpr() const;
    void setValidationExpr(QString text) const;
    QString validationMessage() const;
    void setValidationMessage(QString text) const;
    bool unknownFlag52() const { return isRequired(); }
    bool unknownFlag38() const { return isReadOnly(); }
    QString unknownText40() const { return defaultValueText(); }
    bool unknownFlag42() const { return isHidden(); }
    QString unknownText44() const { return displayFormat(); }
    QString unknownText70() const { return validationExpr(); }
    QString unknownText72() const { return validationMessage(); }
};

// A table schema's ordered field schemas (schema order = record field order).
class TBLFieldSchemas : public TBLObjectPtr<ITBLFieldSchemas>
{
public:
    using TBLObjectPtr::TBLObjectPtr;

    // Ignoring case; -1 when absent.
    int indexOf(QString fieldName) const;
    TBLFieldSchema fieldSchemaByName(QString fieldName) const;
    int count() const;
    TBLFieldSchema fieldSchema(int index) const;
    TBLFieldSchema at(int index) const;
    TBLFieldSchema add(int fieldType) const;
    TBLFieldSchema insert(int index, int fieldType) const;
    void removeAt(int index) const;
    // Moves on every change of the list or its fields.
    quint64 changeStamp() const;
};

// A plain list of field schemas, e.g. the fields referring to a table.
class TBLFieldSchemaList : public TBLObjectPtr<ITBLList>
{
public:
    using TBLObjectPtr::TBLObjectPtr;

    int count() const;
    TBLFieldSchema item(int index) const;
    TBLFieldSchema at(int index) const { return item(index); }
};

// The look-up face of a field schema (TBLField::evaluatorInfo).
class TBLFieldEvaluator : public TBLObjectPtr<ITBLFieldEvaluator>
{
public:
    using TBLObjectPtr::TBLObjectPtr;

    bool isLookupField() const;
    bool blocksClear() const;
};

// The per-type face of a field schema. Made from a field schema with the
// identifier of its type; the subclasses below fix it.
class TBLTypedFieldSchema : public TBLObjectPtr<ITBLTypedFieldSchema>
{
public:
    TBLTypedFieldSchema() noexcept = default;
    TBLTypedFieldSchema(ITBLTypedFieldSchema* ptr, TBLAdoptTag tag) noexcept : TBLObjectPtr(ptr, tag) {}
    // Empty when the schema is empty or not of the type iid stands for.
    TBLTypedFieldSchema(const TBLInterfacePtr& schema, const IID& iid) noexcept
        : TBLObjectPtr(static_cast<ITBLTypedFieldSchema*>(schema.queryInterface(iid)), TBLAdoptTag())
    {
    }

    void assign(TBLTypedFieldSchema source) const;
    // Type 3: the value list; 5 and 6: the formula.
    QString derivedText() const;
    QString derivedText79() const { return derivedText(); }
    void setDerivedText(QString text) const;
    // Type 1: the referenced table, "alias" or "database.alias".
    QString referencedTableName() const;
};

class TBLTypedFieldSchema12 : public TBLTypedFieldSchema
{
public:
    TBLTypedFieldSchema12() noexcept = default;
    explicit TBLTypedFieldSchema12(const TBLInterfacePtr& schema) noexcept : TBLTypedFieldSchema(schema, IID_ITBLTypedFieldSchema12) {}
};

class TBLTypedFieldSchema3 : public TBLTypedFieldSchema
{
public:
    TBLTypedFieldSchema3() noexcept = default;
    explicit TBLTypedFieldSchema3(const TBLInterfacePtr& schema) noexcept : TBLTypedFieldSchema(schema, IID_ITBLTypedFieldSchema3) {}
};

class TBLTypedFieldSchema5 : public TBLTypedFieldSchema
{
public:
    TBLTypedFieldSchema5() noexcept = default;
    explicit TBLTypedFieldSchema5(const TBLInterfacePtr& schema) noexcept : TBLTypedFieldSchema(schema, IID_ITBLTypedFieldSchema5) {}
};

class TBLTypedFieldSchema6 : public TBLTypedFieldSchema
{
public:
    TBLTypedFieldSchema6() noexcept = default;
    explicit TBLTypedFieldSchema6(const TBLInterfacePtr& schema) noexcept : TBLTypedFieldSchema(schema, IID_ITBLTypedFieldSchema6) {}
};

class TBLTypedFieldSchema7 : public TBLTypedFieldSchema
{
public:
    TBLTypedFieldSchema7() noexcept = default;
    explicit TBLTypedFieldSchema7(const TBLInterfacePtr& schema) noexcept : TBLTypedFieldSchema(schema, IID_ITBLTypedFieldSchema7) {}
};

#endif
