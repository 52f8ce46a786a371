/*
 * Supplies extra report columns whose values come from an engine field found by its position in
 * the record. The base class keeps the name, caption and position and answers the type questions
 * with fixed values. Its two subclasses add a suffix to the field's name and do the reading: one
 * offers display text only, the other passes each conversion on to the field.
 */
#include "CLVTTBLExtFieldSchema.h"

#include "CLVTTBLRecord.h"
#include "TBLField.h"

CLVTTBLExtFieldSchema::CLVTTBLExtFieldSchema(const QString& name, const QString& caption, quint8 engineInt,
                                             int position)
    : m_engineInt(engineInt)
    , m_name(name)
    , m_caption(caption)
    , m_position(position)
{
}

CLVTTBLExtFieldSchema::~CLVTTBLExtFieldSchema() = default;

bool CLVTTBLExtFieldSchema::engineFlag() { return false; }
int CLVTTBLExtFieldSchema::dataType() { return 4; }
QString CLVTTBLExtFieldSchema::caption() { return m_caption; }
int CLVTTBLExtFieldSchema::fieldKind() { return 2; }
QString CLVTTBLExtFieldSchema::name() { return m_name; }
void CLVTTBLExtFieldSchema::setName(const QString& name) { m_name = name; }
bool CLVTTBLExtFieldSchema::engineInt() { return m_engineInt != 0; }
QString CLVTTBLExtFieldSchema::referenceTableName() { return QString(); }

// The cast is unchecked, so the record must be a CLVTTBLRecord, as loadRecords creates. Because
// the lookup uses the position, setName does not change which field is read.
TBLField CLVTTBLExtFieldSchema::fieldOf(CLVTRecord* record) const
{
    return static_cast<CLVTTBLRecord*>(record)->tblRecord().field(m_position);
}

// A field named "Total" becomes the column "Total_Expr", so it can stand beside the plain column
// of the same field.
CLVTTBLExprFieldSchema::CLVTTBLExprFieldSchema(const TBLFieldSchema& schema, int flag, int position)
    : CLVTTBLExtFieldSchema(schema.fieldName() + QStringLiteral("_Expr"),
                            schema.displayName() + QStringLiteral("计算公式"), quint8(flag), position)
{
}

QString CLVTTBLExprFieldSchema::asString(CLVTRecord* r) { return fieldOf(r).displayText(); }
// Numeric and Boolean reads return constants without touching the record; the value is available
// only as text, also through asVariant.
double CLVTTBLExprFieldSchema::asFloat(CLVTRecord*) { return 0; }
int CLVTTBLExprFieldSchema::asInteger(CLVTRecord*) { return 0; }
bool CLVTTBLExprFieldSchema::asBoolean(CLVTRecord*) { return false; }
QVariant CLVTTBLExprFieldSchema::asVariant(CLVTRecord* r) { return asString(r); }
bool CLVTTBLExprFieldSchema::isNull(CLVTRecord* r) { return fieldOf(r).isNull(); }

// The fixed 255 is nonzero, so engineInt is true for these columns.
CLVTTBLEnumFieldSchema::CLVTTBLEnumFieldSchema(const TBLFieldSchema& schema, int position)
    : CLVTTBLExtFieldSchema(schema.fieldName() + QStringLiteral("_EnumString"),
                            schema.displayName() + QStringLiteral("_枚举值"), 255, position)
{
}

QString CLVTTBLEnumFieldSchema::asString(CLVTRecord* r) { return fieldOf(r).asString(); }
double CLVTTBLEnumFieldSchema::asFloat(CLVTRecord* r) { return fieldOf(r).asFloat(); }
int CLVTTBLEnumFieldSchema::asInteger(CLVTRecord* r) { return fieldOf(r).asInteger(); }
bool CLVTTBLEnumFieldSchema::asBoolean(CLVTRecord* r) { return fieldOf(r).asBoolean(); }
QVariant CLVTTBLEnumFieldSchema::asVariant(CLVTRecord* r) { return fieldOf(r).asVariant(); }
bool CLVTTBLEnumFieldSchema::isNull(CLVTRecord* r) { return fieldOf(r).isNull(); }
