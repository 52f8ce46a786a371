#ifndef LVT_LVTPAGE_H
#define LVT_LVTPAGE_H

#include <memory>

#include "GInterfaceObject.h"
#include "LVTPrevMatrix.h"
#include "lvtengine/LVTPageContainerIntf.h"

class CLVTPageAttribs;
class CLVTPageContainer;
class CLVTPagePrivate;
class CLVTPageSetting;

// "存取访问越界！": a page or grid index outside its list.
[[noreturn]] void raiseAccessOutOfRange();

// One result page of a container: its paper, its numbering and its grids
// (0 the header, 1 the footer, the rest the body). Owned by the container.
class CLVTPage : public GNoRefInterfaceObject, public ILVTPage
{
public:
    explicit CLVTPage(CLVTPageContainer* container);
    ~CLVTPage() override;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override { return queryInterface(iid, out); }
    ULONG STDMETHODCALLTYPE AddRef() override { return GNoRefInterfaceObject::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return GNoRefInterfaceObject::Release(); }

    // A new empty grid over the container's pool.
    CLVTPrevMatrix* addMatrix() override;
    void clear() override;
    // These raise "存取访问越界！" outside the grids.
    void deleteMatrix(int32_t index) override;
    CLVTPrevMatrix* matrix(int32_t index) override;
    ILVTAttribs* attribs() override;
    int32_t matrixCount() override;
    ILVTPageSetting* pageSetting() override;

    CLVTPageContainer* container() const;
    CLVTPrevMatrix* matrixAt(int index) const;
    CLVTPageSetting* pageSettingObject() const;
    CLVTPageAttribs* pageAttribs() const;

    void loadFromXML(const QDomElement& element);
    void saveToXML(QDomElement& element);

private:
    Q_DISABLE_COPY(CLVTPage)
    std::unique_ptr<CLVTPagePrivate> d;
};

#endif
