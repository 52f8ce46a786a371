#ifndef LVT_LVTVAR_H
#define LVT_LVTVAR_H

#include "GInterfaceObject.h"
#include "XPRInterfaces.h"
#include "lvtengine/LVTExprIntf.h"

class CLVTCustomExprParser;
class CLVTExtendCell;

// A name of a report expression made into an object that answers the engine's
// type and value questions. Owned by the parser that made it; not counted.
class CLVTVar : public GNoRefInterfaceObject, public ILVTVar
{
public:
    explicit CLVTVar(CLVTCustomExprParser* parser) : m_parser(parser) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override { return queryInterface(iid, out); }
    ULONG STDMETHODCALLTYPE AddRef() override { return GNoRefInterfaceObject::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return GNoRefInterfaceObject::Release(); }
    HRESULT queryInterface(REFIID iid, void** out) override;

    int32_t dataType() override;

    // Writes the current value into the engine's holder of the variable node.
    virtual void evaluate(IXPRData* value) = 0;
    virtual void setContext(CLVTExtendCell* context) { m_context = context; }
    // An expression type code.
    virtual uint8_t valueType() = 0;

    CLVTCustomExprParser* parser() const { return m_parser; }
    CLVTExtendCell* context() const { return m_context; }
    int calcStage() const { return m_calcStage; }
    void setCalcStage(int stage) { m_calcStage = stage; }

private:
    CLVTCustomExprParser* m_parser;
    CLVTExtendCell* m_context = nullptr;
    int m_calcStage = 2;
};

#endif
