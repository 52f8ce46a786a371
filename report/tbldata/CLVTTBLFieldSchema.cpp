/*
 * Presents an engine field as a report column. The constructor copies the name, position, mapped
 * data type and extended properties, while the caption and kind are asked of the engine schema on
 * each call. Values are read and written by field name on the engine record inside the report
 * record.
 */
#include "CLVTTBLFieldSchema.h"

#include "CLVTTBLRecord.h"
#include "TBLExtPropDefs.h"
#include "com/ComBase.h"

namespace {

// The cast is unchecked: records passed to this column must be CLVTTBLRecord objects.
const TBLRecord& engineRecord(CLVTRecord* record)
{
    return static_cast<CLVTTBLRecord*>(record)->tblRecord();
}

} // namespace

CLVTTBLFieldSchema::CLVTTBLFieldSchema(const TBLFieldSchema& schema)
    : m_schema(schema)
    , m_name(schema.fieldName())
    , m_position(quint8(schema.fieldPosition()))
    , m_dataType(reportDataType(schema.dataType()))
{
    setIntValue(schema.intProperty());
    setDescription(schema.descriptionText());
    const TBLExtPropDefs props = schema.extPropDefs();
    // A null property list counts as 0, so its items are never asked for. Inserting at the current
    // count appends, which keeps the engine's order.
    for (int i = 0, n = props.isNull() ? 0 : props.count(); i < n; ++i) {
        ILVTExtPropDef* prop = extProps()->insert(extProps()->count());
        prop->setCode(props.item(i).code());
        prop->setValue(props.item(i).value());
    }
}

CLVTTBLFieldSchema::~CLVTTBLFieldSchema() = default;

// Several engine types share one report type: 0 and 10 both give 4. An unlisted type, such as 12,
// gives 1.
int CLVTTBLFieldSchema::reportDataType(int engineType)
{
    switch (engineType) {
    case 0:
    case 10:
        return 4;
    case 1:
        return 5;
    case 2: case 3: case 4: case 5: case 6: case 13: case 15:
        return 2;
    case 7:
    case 8:
        return 3;
    case 9:
        return 6;
    case 11:
        return 12;
    default:
        return 1;
    }
}

bool CLVTTBLFieldSchema::engineFlag() { return m_schema.flagProperty(); }
int CLVTTBLFieldSchema::dataType() { return m_dataType; }
QString CLVTTBLFieldSchema::caption() { return m_schema.displayName(); }

// Kinds 0 and 1 pass unchanged and all others become 2, including 3 and 4, for which the data
// source also adds a derived column.
int CLVTTBLFieldSchema::fieldKind()
{
    const int kind = m_schema.fieldType();
    return kind == 0 || kind == 1 ? kind : 2;
}

// An empty name falls back to the schema's. Since reads and writes look the field up by this
// result, setName also changes which engine field they address.
QString CLVTTBLFieldSchema::name() { return m_name.isEmpty() ? m_schema.fieldName() : m_name; }
void CLVTTBLFieldSchema::setName(const QString& name) { m_name = name; }
bool CLVTTBLFieldSchema::engineInt() { return m_position != 0; }

QString CLVTTBLFieldSchema::referenceTableName()
{
    return m_schema.fieldType() == 1 ? TBLTypedFieldSchema12(m_schema).referencedTableName() : QString();
}

QString CLVTTBLFieldSchema::asString(CLVTRecord* r) { return engineRecord(r).asString(name()); }
double CLVTTBLFieldSchema::asFloat(CLVTRecord* r) { return engineRecord(r).asFloat(name()); }

// Engine types 13 and 15 are reported as integers but read as 64-bit values, then narrowed to int,
// so only values within int range come through intact.
int CLVTTBLFieldSchema::asInteger(CLVTRecord* r)
{
    const int type = m_schema.dataType();
    return type == 13 || type == 15 ? int(engineRecord(r).asInt64(name())) : engineRecord(r).asInteger(name());
}

bool CLVTTBLFieldSchema::asBoolean(CLVTRecord* r) { return engineRecord(r).asBoolean(name()); }

QVariant CLVTTBLFieldSchema::asVariant(CLVTRecord* r)
{
    // Field type 7 yields an invalid QVariant without reading the record.
    return m_schema.fieldType() == 7 ? QVariant() : engineRecord(r).asVariant(name());
}

bool CLVTTBLFieldSchema::isNull(CLVTRecord* r) { return engineRecord(r).isNull(name()); }
void CLVTTBLFieldSchema::setAsString(CLVTRecord* r, const QString& v) { engineRecord(r).setAsString(name(), v); }
void CLVTTBLFieldSchema::setAsFloat(CLVTRecord* r, double v) { engineRecord(r).setAsFloat(name(), v); }
void CLVTTBLFieldSchema::setAsBoolean(CLVTRecord* r, bool v) { engineRecord(r).setAsBoolean(name(), v); }
void CLVTTBLFieldSchema::setAsVariant(CLVTRecord* r, const QVariant& v) { engineRecord(r).setAsVariant(name(), v); }

void CLVTTBLFieldSchema::writeToIStream(CLVTRecord* r, IStream* stream)
{
    if (!stream)
        return;
    // Reads the record directly instead of calling asVariant, which would return nothing for field
    // type 7.
    const QByteArray bytes = engineRecord(r).asVariant(name()).toByteArray();
    ULONG written = 0;
    stream->Write(bytes.constData(), ULONG(bytes.size()), &written);
}
