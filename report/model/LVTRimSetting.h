#ifndef LVT_LVTRIMSETTING_H
#define LVT_LVTRIMSETTING_H

#include <QList>

#include "GInterfaceObject.h"
#include "lvtengine/LVTComPtr.h"
#include "lvtengine/LVTOptionIntf.h"
#include "lvtengine/LVTXMLIntf.h"

class CLVTRimOption;

// The rims of a report body: element "RimSetting". It holds one reference to each
// of its rim options, so a caller's getOption and Release never delete one.
class CLVTRimSetting : public GInterfaceObject, public ILVTRimSetting, public IXMLPersistent
{
public:
    CLVTRimSetting();
    ~CLVTRimSetting() override;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override { return queryInterface(iid, out); }
    ULONG STDMETHODCALLTYPE AddRef() override { return GInterfaceObject::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return GInterfaceObject::Release(); }
    HRESULT queryInterface(REFIID iid, void** out) override;

    ILVTRimSetting* clone() override;
    int32_t getCount() override;
    ILVTRimOption* getOption(int32_t index) override;
    int32_t addOption(ILVTRimOption* option) override;
    ILVTRimOption* newOption() override;
    int32_t removeOption(ILVTRimOption* option) override;
    QVector<RimCell> applyRims(const QVector<RimCell>& cells, int32_t columnCount) override;

    void clear();

    void loadFromXML(const QDomElement& element) override;
    void saveToXML(QDomElement& element) override;

private:
    Q_DISABLE_COPY(CLVTRimSetting)
    QList<LVTComPtr<CLVTRimOption>> m_options;
};

#endif
