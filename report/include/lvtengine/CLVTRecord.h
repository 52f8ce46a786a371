#ifndef LVT_CLVTRECORD_H
#define LVT_CLVTRECORD_H

#include "GInterfaceObject.h"
#include "lvtengine/LVTDataIntf.h"

// Base of the main program's rows. The engine finds it behind an ILVTRecord by
// dynamic_cast (fromInterface), across the library boundary: the class is
// compiled into both the program and libLVTEngine.so, and neither exports its
// type information (each version script keeps only its entry point). The cast
// matches the two copies because libstdc++ compares type_info by mangled name,
// not by address; visibility plays no part. tests/report/data/tst_contract.cpp
// (RecordsFromAHiddenLibraryAreRecognised) casts a record made in a library that
// exports nothing of the class, so a change that breaks the match fails there.
class LVT_EXPORT CLVTRecord : public GNoRefInterfaceObject, public ILVTRecord
{
public:
    CLVTRecord();
    ~CLVTRecord() override;

    // The CLVTRecord behind an interface; null for another implementation.
    static CLVTRecord* fromInterface(ILVTRecord* record);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT queryInterface(REFIID iid, void** out) override;

    bool asBoolean(ILVTFieldData* field) override;
    double asFloat(ILVTFieldData* field) override;
    int asInteger(ILVTFieldData* field) override;
    QString asString(ILVTFieldData* field) override;
    QVariant asVariant(ILVTFieldData* field) override;
    bool isNull(ILVTFieldData* field) override;
    void setAsBoolean(ILVTFieldData* field, bool value) override;
    void setAsFloat(ILVTFieldData* field, double value) override;
    void setAsInteger(ILVTFieldData* field, int value) override;
    void setAsString(ILVTFieldData* field, const QString& value) override;
    void setAsVariant(ILVTFieldData* field, const QVariant& value) override;
    void setNull(ILVTFieldData* field, bool value) override;
    void writeToIStream(ILVTFieldData* field, IStream* stream) override;
};

#endif
