/*
 * Gives expression nodes and node lists their interface lookup and reference counting, and turns
 * interface pointers back into the engine's classes. The conversions lend the object without a new
 * reference and raise for null or foreign pointers, whereas item returns a counted reference.
 */
#include "CXPRCustomNode.h"

#include "XPRException.h"

CXPRCustomNode::CXPRCustomNode() = default;

CXPRCustomNode::~CXPRCustomNode() = default;

CXPRCustomNode* CXPRCustomNode::fromNode(IXPRNode* node)
{
    CXPRCustomNode* n = node ? dynamic_cast<CXPRCustomNode*>(node) : nullptr;
    if (!n)
        xpr::raiseInvalidType();
    return n;
}

HRESULT CXPRCustomNode::QueryInterface(REFIID iid, void** out)
{
    return queryInterface(iid, out);
}

ULONG CXPRCustomNode::AddRef()
{
    return addRef();
}

ULONG CXPRCustomNode::Release()
{
    return release();
}

HRESULT CXPRCustomNode::queryInterface(REFIID iid, void** out)
{
    // Other identifiers, and a null out, go on to the base class.
    if (out && IsEqualGUID(iid, IID_IXPRNode)) {
        *out = static_cast<IXPRNode*>(this);
        addRef();
        return S_OK;
    }
    return GInterfaceObject::queryInterface(iid, out);
}

CXPRNodeList::CXPRNodeList() = default;

CXPRNodeList::~CXPRNodeList() = default;

CXPRNodeList* CXPRNodeList::fromList(IXPRNodeList* list)
{
    CXPRNodeList* l = list ? dynamic_cast<CXPRNodeList*>(list) : nullptr;
    if (!l)
        xpr::raiseInvalidType();
    return l;
}

HRESULT CXPRNodeList::QueryInterface(REFIID iid, void** out)
{
    return queryInterface(iid, out);
}

ULONG CXPRNodeList::AddRef()
{
    return addRef();
}

ULONG CXPRNodeList::Release()
{
    return release();
}

HRESULT CXPRNodeList::queryInterface(REFIID iid, void** out)
{
    if (out && IsEqualGUID(iid, IID_IXPRNodeList)) {
        *out = static_cast<IXPRNodeList*>(this);
        addRef();
        return S_OK;
    }
    return GInterfaceObject::queryInterface(iid, out);
}

IXPRNode* CXPRNodeList::item(int32_t index)
{
    // Out of range yields null instead of an error, and nodeAt is reached only with an index it
    // accepts.
    if (index < 0 || index >= count())
        return nullptr;
    CXPRCustomNode* n = nodeAt(index);
    // nodeAt lends the node; this reference is the one the caller must release.
    if (n)
        n->AddRef();
    return n;
}
