#ifndef LVT_LVTCELLFORMAT_H
#define LVT_LVTCELLFORMAT_H

#include "GInterfaceObject.h"
#include "LVTCellFormatAccess.h"

// The plain values of a cell's format, as result cells and the preview use them.
class CLVTCellFormat : public GNoRefInterfaceObject, public LVTCellFormatAccess<CLVTCellFormat>
{
public:
    CLVTCellFormat();
    ~CLVTCellFormat() override;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override { return queryInterface(iid, out); }
    ULONG STDMETHODCALLTYPE AddRef() override { return GNoRefInterfaceObject::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return GNoRefInterfaceObject::Release(); }
    HRESULT queryInterface(REFIID iid, void** out) override;

    // The template's record keeps the size in one byte.
    void setFontSize(int32_t value) override;

    const CLVTCellFormatData& values() const { return m_values; }
    template <class Change>
    void changeValues(Change change) { change(m_values); }

    void reset();
    void assign(const CLVTCellFormat* other);
    bool equals(const CLVTCellFormat* other) const;

private:
    Q_DISABLE_COPY(CLVTCellFormat)
    CLVTCellFormatData m_values;
};

#endif
