#ifndef TBL_TBLOBJECTPTR_H
#define TBL_TBLOBJECTPTR_H

#include "TBLInterfacePtr.h"
#include "tblengine/TBLInterfaces.h"

// The identifier each wrapper asks for when it is made from another wrapper.
template <class I> const IID& tblInterfaceId();
template <> inline const IID& tblInterfaceId<IUnknown>() { return IID_IUnknown; }
template <> inline const IID& tblInterfaceId<ITBLList>() { return IID_ITBLList; }
template <> inline const IID& tblInterfaceId<ITBLEngineRoot>() { return IID_ITBLEngineRoot; }
template <> inline const IID& tblInterfaceId<ITBLModelStorage>() { return IID_ITBLModelStorage; }
template <> inline const IID& tblInterfaceId<ITBLStorageProgress>() { return IID_ITBLStorageProgress; }
template <> inline const IID& tblInterfaceId<ITBLModel>() { return IID_ITBLModel; }
template <> inline const IID& tblInterfaceId<ITBLDatabase>() { return IID_ITBLDatabase; }
template <> inline const IID& tblInterfaceId<ITBLTables>() { return IID_ITBLTables; }
template <> inline const IID& tblInterfaceId<ITBLView>() { return IID_ITBLView; }
template <> inline const IID& tblInterfaceId<ITBLRecordList>() { return IID_ITBLRecordList; }
template <> inline const IID& tblInterfaceId<ITBLTable>() { return IID_ITBLTable; }
template <> inline const IID& tblInterfaceId<ITBLTableSchema>() { return IID_ITBLTableSchema; }
template <> inline const IID& tblInterfaceId<ITBLFieldSchemas>() { return IID_ITBLFieldSchemas; }
template <> inline const IID& tblInterfaceId<ITBLFieldSchema>() { return IID_ITBLFieldSchema; }
template <> inline const IID& tblInterfaceId<ITBLFieldEvaluator>() { return IID_ITBLFieldEvaluator; }
template <> inline const IID& tblInterfaceId<ITBLRecord>() { return IID_ITBLRecord; }
template <> inline const IID& tblInterfaceId<ITBLField>() { return IID_ITBLField; }
template <> inline const IID& tblInterfaceId<ITBLExtPropDefs>() { return IID_ITBLExtPropDefs; }
template <> inline const IID& tblInterfaceId<ITBLExtPropDef>() { return IID_ITBLExtPropDef; }
template <> inline const IID& tblInterfaceId<ITBLDefList>() { return IID_ITBLDefList; }
template <> inline const IID& tblInterfaceId<ITBLDefItem>() { return IID_ITBLDefItem; }
template <> inline const IID& tblInterfaceId<ITBLEvents>() { return IID_ITBLEvents; }
template <> inline const IID& tblInterfaceId<ITBLViewObserverList>() { return IID_ITBLViewObserverList; }
template <> inline const IID& tblInterfaceId<ITBLKeyIndexList>() { return IID_ITBLKeyIndexList; }
template <> inline const IID& tblInterfaceId<ITBLKeyIndex>() { return IID_ITBLKeyIndex; }
template <> inline const IID& tblInterfaceId<ITBLFieldPath>() { return IID_ITBLFieldPath; }
template <> inline const IID& tblInterfaceId<ITBLNamedItem>() { return IID_ITBLNamedItem; }
template <> inline const IID& tblInterfaceId<ITBLCommand>() { return IID_ITBLCommand; }
template <> inline const IID& tblInterfaceId<ITBLPersistStream>() { return IID_ITBLPersistStream; }

// Marks a constructor that takes over the reference the engine handed out.
struct TBLAdoptTag {};

// A wrapper of one engine interface I. It adds no member to TBLInterfacePtr,
// so copies cost one pointer and one reference.
template <class I>
class TBLObjectPtr : public TBLInterfacePtr
{
public:
    using Interface = I;

    TBLObjectPtr() noexcept = default;
    explicit TBLObjectPtr(I* ptr) noexcept
        : TBLInterfacePtr(static_cast<IUnknown*>(ptr))
    {
    }
    TBLObjectPtr(I* ptr, TBLAdoptTag) noexcept
        : TBLInterfacePtr(static_cast<IUnknown*>(ptr), AdoptRef())
    {
    }
    // Asks other's object for I; empty when it does not offer it.
    explicit TBLObjectPtr(const TBLInterfacePtr& other) noexcept
        : TBLInterfacePtr(static_cast<IUnknown*>(static_cast<I*>(other.queryInterface(tblInterfaceId<I>()))), AdoptRef())
    {
    }

    // The raw interface, null for an empty wrapper; for passing to the engine.
    I* interfacePtr() const noexcept { return static_cast<I*>(m_ptr); }

protected:
    // The interface for an operation; an empty wrapper raises instead of crashing.
    I* d() const
    {
        if (!m_ptr)
            raiseEmpty();
        return static_cast<I*>(m_ptr);
    }
};

// A wrapper W over a result that already carries the caller's reference.
template <class W>
inline W tblAdopt(typename W::Interface* ptr) noexcept
{
    return W(ptr, TBLAdoptTag());
}

#endif
