#ifndef LVT_LVTROW_H
#define LVT_LVTROW_H

#include "GObjectList.h"

#include "GInterfaceObject.h"
#include "lvtengine/LVTXMLIntf.h"

class CLVTCell;

// A grid row: its height, two data the grid's users keep, and its cells, which it
// owns. A shorter list reads as null cells for the missing columns.
class CLVTRow : public GNoRefInterfaceObject, public IXMLPersistent
{
public:
    CLVTRow();
    ~CLVTRow() override;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override { return queryInterface(iid, out); }
    ULONG STDMETHODCALLTYPE AddRef() override { return GNoRefInterfaceObject::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return GNoRefInterfaceObject::Release(); }
    HRESULT queryInterface(REFIID iid, void** out) override;

    int32_t flag() const { return m_flag; }
    void setFlag(int32_t flag) { m_flag = flag; }
    int32_t height() const { return m_height; }
    void setHeight(int32_t height) { m_height = height; }
    int32_t rowData() const { return m_rowData; }
    void setRowData(int32_t value) { m_rowData = value; }
    int32_t rowData2() const { return m_rowData2; }
    void setRowData2(int32_t value) { m_rowData2 = value; }

    GObjectList<CLVTCell>& cells() { return m_cells; }
    // Deletes the cell at index and takes it out.
    void deleteCell(int index);

    void loadFromXML(const QDomElement& element) override;
    void saveToXML(QDomElement& element) override;

private:
    Q_DISABLE_COPY(CLVTRow)
    int32_t m_flag = 1;
    int32_t m_height = 18;
    int32_t m_rowData = 0;
    int32_t m_rowData2 = 0;
    GObjectList<CLVTCell> m_cells;
};

#endif
