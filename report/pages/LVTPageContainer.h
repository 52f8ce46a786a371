#ifndef LVT_LVTPAGECONTAINER_H
#define LVT_LVTPAGECONTAINER_H

#include <memory>

#include "GInterfaceObject.h"
#include "LVTPage.h"
#include "LVTPageAttribs.h"
#include "LVTPrevCellFormats.h"
#include "lvtengine/LVTPageContainerIntf.h"
#include "lvtengine/LVTXMLIntf.h"

class CLVTImage;
class CLVTMetaData;
class CLVTWaterMark;
class CLVTPageContainerPrivate;

// The result of one report run: its pages, the pool their cells' formats come
// from, the water mark and the numbering attributes. Counted; it lives while a
// reference to it exists.
class CLVTPageContainer : public GInterfaceObject, public ILVTPageContainer, public IXMLPersistent
{
public:
    CLVTPageContainer();
    ~CLVTPageContainer() override;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override { return queryInterface(iid, out); }
    ULONG STDMETHODCALLTYPE AddRef() override { return GInterfaceObject::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return GInterfaceObject::Release(); }
    HRESULT queryInterface(REFIID iid, void** out) override;

    CLVTPage* addPage() override;
    CLVTPageContainerAttribs* attribs() override;
    CLVTPrevCellFormats* cellFormats() override;
    QString name() override;
    int32_t pageCount() override;
    // These raise "存取访问越界！" outside the pages.
    CLVTPage* page(int32_t index) override;
    void deletePage(int32_t index) override;
    ILVTWaterMark* waterMark() override;
    ILVTMetaData2* metaData() override;
    void clear() override;
    // "文件格式非法" unless the root is "PageContainer"; pages read before a
    // failure stay.
    void loadFromFile(const QString& path) override;
    void loadFromStream(IStream* stream) override;
    void saveToFile(const QString& path, int32_t packed) override;
    void saveToStream(IStream* stream, int32_t packed) override;
    void setName(const QString& name) override;
    void setWaterMark(ILVTWaterMark* waterMark) override;

    void loadFromXML(const QDomElement& element) override;
    void saveToXML(QDomElement& element) override;

    CLVTPrevCellFormats* formats() const;
    CLVTPage* pageAt(int index) const;
    CLVTWaterMark* waterMarkObject() const;
    CLVTMetaData* metaDataObject() const;
    // Not counted: the definition outlives the run that set it.
    void setMetaData(CLVTMetaData* metaData);
    CLVTImage* backImage() const;
    void setBackImage(CLVTImage* image);

private:
    Q_DISABLE_COPY(CLVTPageContainer)
    std::unique_ptr<CLVTPageContainerPrivate> d;
};

#endif
