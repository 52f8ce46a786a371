#ifndef LVT_LVTEXTENDMATRIX_H
#define LVT_LVTEXTENDMATRIX_H

#include "GInterfaceObject.h"
#include "lvtengine/LVTExprIntf.h"

// The expanded grid, as far as expressions need it so far: its size.
class CLVTExtendMatrix : public GInterfaceObject, public ILVTExtendMatrix2
{
public:
    CLVTExtendMatrix(int colCount = 0, int rowCount = 0) : m_cols(colCount), m_rows(rowCount) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override { return queryInterface(iid, out); }
    ULONG STDMETHODCALLTYPE AddRef() override { return GInterfaceObject::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return GInterfaceObject::Release(); }
    HRESULT queryInterface(REFIID iid, void** out) override;

    int32_t rowCount() override { return m_rows; }
    int32_t colCount() override { return m_cols; }

private:
    int m_cols;
    int m_rows;
};

#endif
