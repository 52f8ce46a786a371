/*
 * Builds a COM server library around one counter class: a row of the class table leads to
 * create(), and each counter holds a module lock from its constructor to its destructor.
 */
#include "TestServer.h"

#include "com/ComObject.h"
#include "com/ComServer.h"

namespace {

class TestCounter : public ComObject<ITestCounter>
{
public:
    TestCounter() : ComObject(IID_ITestCounter) { comserver::lockModule(); }
    ~TestCounter() override { comserver::unlockModule(); }

    LONG STDMETHODCALLTYPE next() override { return ++m_calls; }

private:
    LONG m_calls = 0;
};

HRESULT create(IUnknown* outer, REFIID iid, void** out)
{
    if (outer)
        return CLASS_E_NOAGGREGATION;
    return queryNewObject(new TestCounter, iid, out);
}

}

const comserver::ClassInfo comserver::moduleClasses[] = {
    {CLSID_TestCounter, create, u"TestCounter Class", ProgID_TestCounter, u"Stkt.TestCounter", u"Both",
     u"{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}", u"1.0", false},
};
// Must equal the number of rows in moduleClasses.
const int comserver::moduleClassCount = 1;
