/*
 * Declares a column that can load and save itself as XML. Its width takes part in that; its datum
 * lives in memory alone.
 */
#ifndef LVT_LVTCOL_H
#define LVT_LVTCOL_H

#include "GInterfaceObject.h"
#include "lvtengine/LVTXMLIntf.h"

// A grid column: its width and one datum the grid's users keep.
class CLVTCol : public GNoRefInterfaceObject, public IXMLPersistent
{
public:
    CLVTCol();
    ~CLVTCol() override;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override { return queryInterface(iid, out); }
    ULONG STDMETHODCALLTYPE AddRef() override { return GNoRefInterfaceObject::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return GNoRefInterfaceObject::Release(); }
    HRESULT queryInterface(REFIID iid, void** out) override;

    // Virtual so that a derived column can act on a new width, whether set by a caller or by
    // loading.
    virtual void setWidth(int32_t width);
    int32_t width() const { return m_width; }
    int32_t colData() const { return m_colData; }
    void setColData(int32_t value) { m_colData = value; }

    void loadFromXML(const QDomElement& element) override;
    void saveToXML(QDomElement& element) override;

private:
    Q_DISABLE_COPY(CLVTCol)
    int32_t m_width = 100;
    // Starts at 0 and is not restored by loadFromXML.
    int32_t m_colData = 0;
};

#endif
