#ifndef LVT_CLVTTBLEXTFIELDSCHEMA_H
#define LVT_CLVTTBLEXTFIELDSCHEMA_H

#include "TBLFieldSchema.h"
#include "lvtengine/CLVTFieldSchema.h"

class TBLField;

// A text column derived from an engine field, read by the field's position in
// the record; nothing writes through it.
class CLVTTBLExtFieldSchema : public CLVTFieldSchema
{
public:
    CLVTTBLExtFieldSchema(const QString& name, const QString& caption, quint8 engineInt, int position);
    ~CLVTTBLExtFieldSchema() override;

    bool engineFlag() override;
    int dataType() override;
    QString caption() override;
    int fieldKind() override;
    QString name() override;
    void setName(const QString& name) override;
    bool engineInt() override;
    QString referenceTableName() override;

protected:
    TBLField fieldOf(CLVTRecord* record) const;

private:
    quint8 m_engineInt;
    QString m_name;
    QString m_caption;
    int m_position;
};

// The engine's display text of a calculated field ("…_Expr").
class CLVTTBLExprFieldSchema : public CLVTTBLExtFieldSchema
{
public:
    // flag: the data source's schema count when this one was made.
    CLVTTBLExprFieldSchema(const TBLFieldSchema& schema, int flag, int position);

    QString asString(CLVTRecord* record) override;
    double asFloat(CLVTRecord* record) override;
    int asInteger(CLVTRecord* record) override;
    bool asBoolean(CLVTRecord* record) override;
    QVariant asVariant(CLVTRecord* record) override;
    bool isNull(CLVTRecord* record) override;
};

// The text of an enumeration field's value ("…_EnumString").
class CLVTTBLEnumFieldSchema : public CLVTTBLExtFieldSchema
{
public:
    CLVTTBLEnumFieldSchema(const TBLFieldSchema& schema, int position);

    QString asString(CLVTRecord* record) override;
    double asFloat(CLVTRecord* record) override;
    int asInteger(CLVTRecord* record) override;
    bool asBoolean(CLVTRecord* record) override;
    QVariant asVariant(CLVTRecord* record) override;
    bool isNull(CLVTRecord* record) override;
};

#endif
