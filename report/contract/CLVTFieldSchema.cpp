/*
 * Supplies the common part of a column description: stored tag, number and description, an
 * extended property list, and neutral defaults for the rest. The record setters do nothing, so a
 * column that can be written has to override them.
 */
#include "lvtengine/CLVTFieldSchema.h"

CLVTFieldSchema::CLVTFieldSchema()
    : m_extProps(new CLVTExtProps)
{
}

CLVTFieldSchema::~CLVTFieldSchema()
{
    // The list lives exactly as long as the schema, so a pointer from extPropDefs must not be used
    // after this.
    delete m_extProps;
}

HRESULT CLVTFieldSchema::QueryInterface(REFIID iid, void** out) { return queryInterface(iid, out); }
ULONG CLVTFieldSchema::AddRef() { return addRef(); }
ULONG CLVTFieldSchema::Release() { return release(); }

HRESULT CLVTFieldSchema::queryInterface(REFIID iid, void** out)
{
    // Both ids receive the same ILVTFieldData pointer.
    if (out && (IsEqualGUID(iid, IID_ILVTFieldSchema) || IsEqualGUID(iid, IID_ILVTFieldData))) {
        *out = static_cast<ILVTFieldData*>(this);
        return S_OK;
    }
    return GNoRefInterfaceObject::queryInterface(iid, out);
}

int CLVTFieldSchema::tag() { return m_tag; }
QString CLVTFieldSchema::referenceTableName() { return QString(); }
bool CLVTFieldSchema::isVisible() { return true; }
void CLVTFieldSchema::setTag(int tag) { m_tag = tag; }
int CLVTFieldSchema::intValue() { return m_intValue; }
void CLVTFieldSchema::setIntValue(int value) { m_intValue = value; }
QString CLVTFieldSchema::description() { return m_description; }
void CLVTFieldSchema::setDescription(const QString& description) { m_description = description; }
ILVTExtPropDefs* CLVTFieldSchema::extPropDefs() { return m_extProps; }

// These setters ignore record and value alike: a write through CLVTRecord to a field that keeps
// them changes nothing and reports nothing.
void CLVTFieldSchema::setAsString(CLVTRecord*, const QString&) {}
void CLVTFieldSchema::setAsFloat(CLVTRecord*, double) {}
void CLVTFieldSchema::setAsInteger(CLVTRecord*, int) {}
void CLVTFieldSchema::setAsBoolean(CLVTRecord*, bool) {}
void CLVTFieldSchema::setAsVariant(CLVTRecord*, const QVariant&) {}
void CLVTFieldSchema::setNull(CLVTRecord*, bool) {}
void CLVTFieldSchema::writeToIStream(CLVTRecord*, IStream*) {}
