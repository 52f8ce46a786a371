#ifndef LVT_LVTPAGECONTAINERS_H
#define LVT_LVTPAGECONTAINERS_H

#include <memory>

#include "GInterfaceObject.h"
#include "lvtengine/LVTPageContainerIntf.h"
#include "lvtengine/LVTXMLIntf.h"

class CLVTPage;
class CLVTPageContainer;
class CLVTPageContainersPrivate;

// Containers shown one after the other, their pages numbered through the list
// from 0. A list that keeps references holds one on each container.
class CLVTPageContainers : public GInterfaceObject, public ILVTPageContainers, public IXMLPersistent
{
public:
    explicit CLVTPageContainers(bool keepReferences = true);
    ~CLVTPageContainers() override;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override { return queryInterface(iid, out); }
    ULONG STDMETHODCALLTYPE AddRef() override { return GInterfaceObject::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return GInterfaceObject::Release(); }
    HRESULT queryInterface(REFIID iid, void** out) override;

    int32_t count() override;
    // These raise "存取访问越界！" outside the list.
    ILVTPageContainer* container(int32_t index) override;
    void remove(int32_t index) override;
    ILVTPageContainer* containerOfPage(int32_t globalIndex) override;
    ILVTPage* pageAt(int32_t globalIndex) override;
    int32_t totalPageCount() override;
    // Another class than the engine's own container is kept as null.
    void add(ILVTPageContainer* container) override;
    void clear() override;
    // "XML 格式非法" unless the root is "PageContainers".
    void loadFromFile(const QString& path) override;
    void loadFromStream(IStream* stream) override;
    void saveToFile(const QString& path, int32_t packed) override;
    void saveToStream(IStream* stream, int32_t packed) override;
    void numberPages(bool continuous, int32_t first) override;

    void loadFromXML(const QDomElement& element) override;
    void saveToXML(QDomElement& element) override;

    CLVTPageContainer* containerAt(int index) const;
    // The container's position and the page's index in it; false for a
    // negative index or one beyond the total.
    bool locate(int globalIndex, int& position, int& local) const;
    CLVTPage* pageObjectAt(int globalIndex) const;

private:
    Q_DISABLE_COPY(CLVTPageContainers)
    std::unique_ptr<CLVTPageContainersPrivate> d;
};

#endif
