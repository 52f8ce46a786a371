#ifndef LVT_LVTPARSERCONTEXT_H
#define LVT_LVTPARSERCONTEXT_H

#include "GInterfaceObject.h"
#include "lvtengine/LVTComPtr.h"
#include "lvtengine/LVTExprIntf.h"

class CLVTDataStore;
class CLVTExtendCell;
class CLVTExtendMatrix;
class CLVTParameters;
class CLVTViewCell;
class CLVTViewMatrix;

// What one parser's expression is evaluated against; owned by the parser.
// Each field keeps the object behind the interface it was given, only when it
// is of the field's class. The data store and the expanded grid are held with a
// reference; the design grid and the template own the parser (through their
// cells) and are kept without one, like the objects that have no count.
class CLVTParserContext : public GNoRefInterfaceObject, public ILVTParserContext
{
public:
    CLVTParserContext();
    ~CLVTParserContext() override;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override { return queryInterface(iid, out); }
    ULONG STDMETHODCALLTYPE AddRef() override { return GNoRefInterfaceObject::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return GNoRefInterfaceObject::Release(); }
    HRESULT queryInterface(REFIID iid, void** out) override;

    ILVTExtendCell2* extendCell() override;
    ILVTDataStore* dataStore() override;
    IUnknown* designCell() override;
    IUnknown* designMatrix() override;
    ILVTExtendMatrix2* extendMatrix() override;
    ILVTParameters* parameters() override;
    void setExtendCell(IUnknown* cell) override;
    void setDataStore(IUnknown* store) override;
    void setDesignCell(IUnknown* cell) override;
    void setDesignMatrix(IUnknown* matrix) override;
    void setExtendMatrix(IUnknown* matrix) override;
    void setParameters(IUnknown* parameters) override;
    void assign(ILVTParserContext* other) override;

    IUnknown* metaData();
    void setMetaData(IUnknown* metaData);
    // Typed forms for the engine's own callers.
    void setDesignCell(CLVTViewCell* cell);
    void setMatrix(CLVTViewMatrix* grid);

    // Direct reads inside the engine, no reference added.
    CLVTDataStore* dataStoreObject() const { return m_dataStore.get(); }
    CLVTParameters* parametersObject() const { return m_parameters; }
    IUnknown* designMatrixObject() const { return m_designMatrix; }
    CLVTExtendMatrix* extendMatrixObject() const { return m_extendMatrix; }
    CLVTExtendCell* extendCellObject() const { return m_extendCell; }
    CLVTViewCell* designCellObject() const { return m_designCell; }
    // The names that fill the messages; empty without a cell.
    QString designCellName() const;
    QString extendCellName() const;

private:
    Q_DISABLE_COPY(CLVTParserContext)

    // The objects of the layers above the expression engine are known here by
    // their interfaces; the cell bindings give the class behind each.
    LVTComPtr<CLVTDataStore> m_dataStore;
    CLVTParameters* m_parameters = nullptr;
    ILVTParameters* m_parametersFace = nullptr;
    IUnknown* m_designMatrix = nullptr;
    CLVTExtendMatrix* m_extendMatrix = nullptr;
    LVTComPtr<ILVTExtendMatrix2> m_extendMatrixFace;
    CLVTExtendCell* m_extendCell = nullptr;
    ILVTExtendCell2* m_extendCellFace = nullptr;
    CLVTViewCell* m_designCell = nullptr;
    IUnknown* m_metaData = nullptr;
};

#endif
