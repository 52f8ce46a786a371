/*
 * Declares the engine's root object, a reference-counted factory for models and record lists that
 * also gives access to the expression engine.
 */
#ifndef TBLENGINE_ENGINEROOT_H
#define TBLENGINE_ENGINEROOT_H

#include "RefCounted.h"

namespace tblengine {

class ExprEngine;

class EngineRoot : public RefCounted<ITBLEngineRoot>
{
public:
    static ITBLEngineRoot* create();

    HRESULT QueryInterface(REFIID iid, void** out) override;
    ITBLModel* createModel(int32_t kind, IUnknown* owner) override;
    ITBLRecordList* createRecordList() override;
    IXPREngine* expressionEngine() override;
    ~EngineRoot() override;
private:
    // Null at first.
    ExprEngine* m_engine = nullptr;
};

} // namespace tblengine

#endif
