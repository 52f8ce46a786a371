#ifndef LVT_LVTPARSERCONTEXT_H
#define LVT_LVTPARSERCONTEXT_H

#include "GInterfaceObject.h"

class CLVTDesignCell;
class CLVTDesignMatrix;
class CLVTExtendCell;
class CLVTExtendMatrix;

inline constexpr IID IID_ILVTParserContext = {0x7A0C9E51, 0x3D2B, 0x4F8A, {0x9B, 0x64, 0x1E, 0x57, 0xC2, 0x0A, 0x83, 0xD9}};

// Where an expression is evaluated: the data store, the grid the expression
// belongs to, the expanded grid and cell, and the current design cell.
struct ILVTParserContext : IUnknown {
    virtual IUnknown* dataStore() = 0;
    virtual CLVTDesignMatrix* matrix() = 0;
    virtual CLVTExtendMatrix* extendMatrix() = 0;
    virtual CLVTExtendCell* extendCell() = 0;
    virtual CLVTDesignCell* designCell() = 0;
protected:
    ~ILVTParserContext() = default;
};

class CLVTParserContext : public GInterfaceObject, public ILVTParserContext
{
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override { return queryInterface(iid, out); }
    ULONG STDMETHODCALLTYPE AddRef() override { return GInterfaceObject::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return GInterfaceObject::Release(); }
    HRESULT queryInterface(REFIID iid, void** out) override;

    IUnknown* dataStore() override { return m_dataStore; }
    CLVTDesignMatrix* matrix() override { return m_matrix; }
    CLVTExtendMatrix* extendMatrix() override { return m_extendMatrix; }
    CLVTExtendCell* extendCell() override { return m_extendCell; }
    CLVTDesignCell* designCell() override { return m_designCell; }

    void setDataStore(IUnknown* store) { m_dataStore = store; }
    void setMatrix(CLVTDesignMatrix* grid) { m_matrix = grid; }
    void setExtendMatrix(CLVTExtendMatrix* grid) { m_extendMatrix = grid; }
    void setExtendCell(CLVTExtendCell* cell) { m_extendCell = cell; }
    void setDesignCell(CLVTDesignCell* cell) { m_designCell = cell; }

private:
    IUnknown* m_dataStore = nullptr;
    CLVTDesignMatrix* m_matrix = nullptr;
    CLVTExtendMatrix* m_extendMatrix = nullptr;
    CLVTExtendCell* m_extendCell = nullptr;
    CLVTDesignCell* m_designCell = nullptr;
};

#endif
