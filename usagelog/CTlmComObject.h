#ifndef USAGELOG_CTLMCOMOBJECT_H
#define USAGELOG_CTLMCOMOBJECT_H

#include "GInterfaceObject.h"

// Base of the server's COM objects. Each one counts toward the library's use
// while it lives, and each can be aggregated: made with an outer object, the
// IUnknown slots of its interfaces go to the outer object, and only
// innerUnknown() answers for the object itself.
class CTlmComObject : public GInterfaceObject
{
public:
    explicit CTlmComObject(IUnknown* outer);
    ~CTlmComObject() override;

    // The object's own IUnknown: the inner one when aggregated, else the object.
    IUnknown* innerUnknown();

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    // Answers IID_IUnknown with innerUnknown().
    HRESULT queryInterface(REFIID iid, void** out) override;

    // Hands out a new object as the factory was asked: the inner unknown for an
    // outer object, else the interface.
    static HRESULT handOut(CTlmComObject* object, IUnknown* outer, REFIID iid, void** out);

private:
    class Inner : public IUnknown
    {
    public:
        explicit Inner(CTlmComObject* owner) : m_owner(owner) {}
        HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
        ULONG STDMETHODCALLTYPE AddRef() override;
        ULONG STDMETHODCALLTYPE Release() override;

    private:
        CTlmComObject* m_owner;
    };

    IUnknown* m_outer;
    Inner m_inner;
};

#endif
