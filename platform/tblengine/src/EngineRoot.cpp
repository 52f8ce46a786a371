/*
 * Creates the engine's root object and, through it, new models and record lists.
 */
#include "EngineRoot.h"

#include "Model.h"
#include "View.h"

namespace tblengine {

ITBLEngineRoot* EngineRoot::create()
{
    return new EngineRoot;
}

HRESULT EngineRoot::QueryInterface(REFIID iid, void** out)
{
    if (!out)
        return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_ITBLEngineRoot)
        return answer(static_cast<ITBLEngineRoot*>(this), out);
    return noInterface(out);
}

// The second argument is ignored; the model gets this root and the kind.
ITBLModel* EngineRoot::createModel(int32_t kind, IUnknown*)
{
    return new Model(this, kind);
}

ITBLRecordList* EngineRoot::createRecordList()
{
    return new RecordList;
}

} // namespace tblengine
