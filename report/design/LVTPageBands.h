/*
 * Declares the two-level owner of page header and footer bands: a pair of groups, each with its
 * bands and a display type. A caller goes from CLVTPageBands to a group and from there to a band
 * by page kind, either through the interface getters or through the concrete accessors, which lead
 * to the same objects. The pools given to the outer constructor are passed down to the bands.
 */
#ifndef LVT_LVTPAGEBANDS_H
#define LVT_LVTPAGEBANDS_H

#include "GInterfaceObject.h"
#include "GObjectList.h"
#include "lvtengine/LVTBandIntf.h"
#include "lvtengine/LVTXMLIntf.h"

class CLVTCellExprFormatPool;
class CLVTCellFormatPool;
class CLVTCellOptionPool;
class CLVTPageBand;

// The five page bands of a page header or footer; the display type picks the ones used.
class CLVTPageBandGroup : public GNoRefInterfaceObject, public ILVTPageBandGroup, public IXMLPersistent
{
public:
    CLVTPageBandGroup(CLVTCellExprFormatPool* exprFormats, CLVTCellFormatPool* formats, CLVTCellOptionPool* options);
    ~CLVTPageBandGroup() override;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override { return queryInterface(iid, out); }
    ULONG STDMETHODCALLTYPE AddRef() override { return GNoRefInterfaceObject::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return GNoRefInterfaceObject::Release(); }
    HRESULT queryInterface(REFIID iid, void** out) override;

    int32_t getDisplayType() override { return m_displayType; }
    ILVTPageBand* bandByType(int32_t kind) override;
    // Stores the number unchecked and leaves the bands alone. Content of bands the new type does
    // not use stays in memory, but the next save leaves it out.
    void setDisplayType(int32_t type) override { m_displayType = type; }
    CLVTPageBand* band(int32_t kind) const;

    void loadFromXML(const QDomElement& element) override;
    void saveToXML(QDomElement& element) override;

private:
    GObjectList<CLVTPageBand> m_bands;
    // The initial 1 means a new group saves just its SamePage band.
    int32_t m_displayType = 1;
};

// The page header and footer groups of a definition.
class CLVTPageBands : public GNoRefInterfaceObject, public ILVTPageBands, public IXMLPersistent
{
public:
    CLVTPageBands(CLVTCellExprFormatPool* exprFormats, CLVTCellFormatPool* formats, CLVTCellOptionPool* options);
    ~CLVTPageBands() override;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override { return queryInterface(iid, out); }
    ULONG STDMETHODCALLTYPE AddRef() override { return GNoRefInterfaceObject::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return GNoRefInterfaceObject::Release(); }
    HRESULT queryInterface(REFIID iid, void** out) override;

    bool getFlag() override { return m_flag; }
    void setFlag(bool flag) override { m_flag = flag; }
    // The pointer is borrowed: the group is deleted together with this object and must not be used
    // after that.
    ILVTPageBandGroup* getPageHeader() override { return m_header; }
    ILVTPageBandGroup* getPageFooter() override { return m_footer; }
    CLVTPageBandGroup* header() const { return m_header; }
    CLVTPageBandGroup* footer() const { return m_footer; }

    void loadFromXML(const QDomElement& element) override;
    void saveToXML(QDomElement& element) override;

private:
    CLVTPageBandGroup* m_header;
    CLVTPageBandGroup* m_footer;
    // Lives in memory only. Neither loadFromXML nor saveToXML touches it, so it does not survive a
    // round trip through XML.
    bool m_flag = true;
};

#endif
