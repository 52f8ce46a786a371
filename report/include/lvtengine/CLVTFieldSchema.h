/*
 * Holds the part all columns share: tag, integer value, description and extended properties. The
 * class stays abstract, since the typed reads and the identity of the column are left to the
 * subclass, which gets the record passed into each read.
 */
#ifndef LVT_CLVTFIELDSCHEMA_H
#define LVT_CLVTFIELDSCHEMA_H

#include "lvtengine/CLVTExtProps.h"

// Base of every column the engine reads. Name, caption, type, kind and the
// record values come from the subclass; the value setters do nothing here.
class LVT_EXPORT CLVTFieldSchema : public GNoRefInterfaceObject, public ILVTFieldData
{
public:
    CLVTFieldSchema();
    ~CLVTFieldSchema() override;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT queryInterface(REFIID iid, void** out) override;

    int tag() override;
    QString referenceTableName() override;
    bool isVisible() override;
    void setTag(int tag) override;
    int intValue() override;
    void setIntValue(int value) override;
    QString description() override;
    void setDescription(const QString& description) override;
    ILVTExtPropDefs* extPropDefs() override;

    // These overrides let a read-only column supply just the reads. A write through them is
    // dropped without an error, so a column that accepts writes must override them.
    void setAsString(CLVTRecord* record, const QString& value) override;
    void setAsFloat(CLVTRecord* record, double value) override;
    void setAsInteger(CLVTRecord* record, int value) override;
    void setAsBoolean(CLVTRecord* record, bool value) override;
    void setAsVariant(CLVTRecord* record, const QVariant& value) override;
    void setNull(CLVTRecord* record, bool value) override;
    void writeToIStream(CLVTRecord* record, IStream* stream) override;

    // The concrete list, for callers that need more than the interface from extPropDefs offers,
    // such as the XML load and save.
    CLVTExtProps* extProps() const { return m_extProps; }

private:
    CLVTExtProps* m_extProps;
    int m_intValue = 0;
    int m_tag = 0;
    QString m_description;
};

#endif
