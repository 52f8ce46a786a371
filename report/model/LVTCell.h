#ifndef LVT_LVTCELL_H
#define LVT_LVTCELL_H

#include "GInterfaceObject.h"
#include "lvtengine/LVTMatrixIntf.h"

class QDomElement;
class CLVTCellFormat;
class CLVTCellOption;
class CLVTMatrix;
class CLVTViewCell;

// A grid cell. It points at its format and options but deletes neither; the
// subclasses decide.
class CLVTCell : public GNoRefInterfaceObject, public ILVTCell
{
public:
    CLVTCell();
    // Makes its own format and options, copied from the given ones when not null.
    CLVTCell(CLVTCellFormat* format, CLVTCellOption* option);
    ~CLVTCell() override;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override { return queryInterface(iid, out); }
    ULONG STDMETHODCALLTYPE AddRef() override { return GNoRefInterfaceObject::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return GNoRefInterfaceObject::Release(); }
    HRESULT queryInterface(REFIID iid, void** out) override;

    int32_t getColSpan() override { return m_colSpan; }
    ILVTCellFormat* getCellFormat() override;
    ILVTCellOption* getCellOption() override;
    int32_t getRowSpan() override { return m_rowSpan; }
    void setColSpan(int32_t n) override { m_colSpan = n; }
    void setRowSpan(int32_t n) override { m_rowSpan = n; }

    // This cell as a placed one, null when it is not; a grid renumbering its cells
    // after every insertion asks this per cell, where a dynamic_cast would cost.
    virtual CLVTViewCell* asViewCell() { return nullptr; }
    virtual void setCellOption(CLVTCellOption* option);
    virtual void setCellFormat(CLVTCellFormat* format);
    // Spans are read only when present and written only when not 1.
    virtual void loadFromXML(const QDomElement& element);
    virtual void saveToXML(QDomElement& element);

    CLVTCellFormat* cellFormat() const { return m_format; }
    CLVTCellOption* cellOption() const { return m_option; }
    CLVTMatrix* owner() const { return m_owner; }
    void setOwner(CLVTMatrix* owner) { m_owner = owner; }

    // Owner and spans, then the values of other's format and options into this
    // cell's own objects where it has them.
    void assign(CLVTCell* other);

private:
    Q_DISABLE_COPY(CLVTCell)
    int32_t m_colSpan = 1;
    int32_t m_rowSpan = 1;
    CLVTCellFormat* m_format = nullptr;
    CLVTCellOption* m_option = nullptr;
    CLVTMatrix* m_owner = nullptr;
};

#endif
