#ifndef LVT_LVTCELLEXPRFORMATPOOL_H
#define LVT_LVTCELLEXPRFORMATPOOL_H

#include "GObjectList.h"

#include "GInterfaceObject.h"
#include "lvtengine/LVTXMLIntf.h"

class CLVTCellExprFormat;

// Shared expression formats: element "CellFormats". Holds no empty format and,
// filled through addFormat, no two with equal texts.
class CLVTCellExprFormatPool : public GNoRefInterfaceObject, public IXMLPersistent
{
public:
    CLVTCellExprFormatPool();
    ~CLVTCellExprFormatPool() override;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override { return queryInterface(iid, out); }
    ULONG STDMETHODCALLTYPE AddRef() override { return GNoRefInterfaceObject::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return GNoRefInterfaceObject::Release(); }
    HRESULT queryInterface(REFIID iid, void** out) override;

    // An empty format is returned itself and not pooled.
    CLVTCellExprFormat* addFormat(CLVTCellExprFormat* format);
    // That very object; with byContent also the first pooled format with equal texts.
    int indexOf(const CLVTCellExprFormat* format, bool byContent = false) const;
    void clear();
    int count() const { return m_formats.count(); }
    CLVTCellExprFormat* format(int index) const;

    void loadFromXML(const QDomElement& element) override;
    void saveToXML(QDomElement& element) override;

private:
    GObjectList<CLVTCellExprFormat> m_formats;
};

#endif
