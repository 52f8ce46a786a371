#ifndef XPR_CXPRCUSTOMNODE_H
#define XPR_CXPRCUSTOMNODE_H

// Abstract bases of the expression engine's nodes and argument lists. Function
// objects and the libraries that add them read nodes through these classes.

#include "GInterfaceObject.h"
#include "XPRInterfaces.h"

class XPR_EXPORT CXPRCustomNode : public GInterfaceObject, public IXPRNode
{
public:
    CXPRCustomNode();
    ~CXPRCustomNode() override;

    // The engine's node behind an interface pointer; raises "Invalid data type"
    // for null or a foreign object.
    static CXPRCustomNode* fromNode(IXPRNode* node);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT queryInterface(REFIID iid, void** out) override;
};

class XPR_EXPORT CXPRNodeList : public GInterfaceObject, public IXPRNodeList
{
public:
    CXPRNodeList();
    ~CXPRNodeList() override;

    static CXPRNodeList* fromList(IXPRNodeList* list);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT queryInterface(REFIID iid, void** out) override;

    // With one reference; null outside 0 .. count-1.
    IXPRNode* item(int32_t index) override;

    // The node at index without a new reference; the caller passes a valid index.
    virtual CXPRCustomNode* nodeAt(int32_t index) = 0;
};

#endif
