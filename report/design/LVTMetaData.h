#ifndef LVT_LVTMETADATA_H
#define LVT_LVTMETADATA_H

#include "GInterfaceObject.h"
#include "lvtengine/LVTMetaDataIntf.h"
#include "lvtengine/LVTXMLIntf.h"

class QIODevice;

class CLVTCellExprFormatPool;
class CLVTCellFormatPool;
class CLVTCellOptionPool;
class CLVTDetailBand;
class CLVTMetaDataOptions;
class CLVTMetaDataPrivate;
class CLVTMetaDataStore;
class CLVTPageBands;
class CLVTPageSetting;
class CLVTParameters;
class CLVTRimSetting;
class CLVTWaterMark;

// A report template: its texts, pools, bands, page setting, watermark, rims,
// options, parameters and data-source schema, in its XML, text and file forms.
// Counted parts handed out (watermark, rims, schema) are released, never deleted.
class CLVTMetaData : public GInterfaceObject, public ILVTMetaData2, public IXMLPersistent
{
public:
    // Mode 1 makes a list-style design, every other mode a free grid.
    explicit CLVTMetaData(int32_t mode = 0);
    ~CLVTMetaData() override;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override { return queryInterface(iid, out); }
    ULONG STDMETHODCALLTYPE AddRef() override { return GInterfaceObject::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return GInterfaceObject::Release(); }
    HRESULT queryInterface(REFIID iid, void** out) override;

    QString getDescription() override;
    ILVTDetailBand* getDetailBand() override;
    QString getEngineVersion() override;
    QString getName() override;
    ILVTOptions* getOptions() override;
    ILVTPageBands* getPageBands() override;
    ILVTPageSetting* getPageSetting() override;
    QString getVersion() override;
    QString toXMLString() override;
    int32_t getHorzAlignment() override;
    void setHorzAlignment(int32_t value) override;
    void setDescription(const QString& text) override;
    void setName(const QString& text) override;
    void setVersion(const QString& text) override;
    // Text that is no XML raises "XML 格式非法" and changes nothing.
    void fromXMLString(const QString& text) override;
    ILVTDataStore* getMetaDataStore() override;
    ILVTParameters* getParameters() override;
    bool getCanSort() override;
    void setCanSort(bool value) override;
    // Plain, zip-packed or behind "TBX "; a missing file, a broken archive or
    // content that is no XML raises and changes nothing.
    void loadFromFile(const QString& path) override;
    // A template's bytes, plain or packed, from the start of a seekable device that
    // unpacking may rewrite.
    void loadFromDevice(QIODevice* stream);
    // Plain XML through a save file, so a failed save keeps the old file.
    void saveToFile(const QString& path) override;
    ILVTWaterMark* getWaterMark() override;
    ILVTRimSetting* getRimSetting() override;
    // Keeps the setting when it is one of ours, else holds none.
    void setRimSetting(ILVTRimSetting* setting) override;

    void loadFromXML(const QDomElement& element) override;
    void saveToXML(QDomElement& element) override;

    CLVTCellExprFormatPool* exprFormatPool() const;
    CLVTCellFormatPool* cellFormatPool() const;
    CLVTCellOptionPool* cellOptionPool() const;
    CLVTDetailBand* detailBand() const;
    CLVTPageBands* pageBands() const;
    CLVTMetaDataOptions* options() const;
    CLVTPageSetting* pageSetting() const;
    CLVTWaterMark* waterMark() const;
    CLVTRimSetting* rimSetting() const;
    CLVTMetaDataStore* metaDataStore() const;
    CLVTParameters* parameters() const;

private:
    Q_DISABLE_COPY(CLVTMetaData)
    void rebuildFormatPool();
    CLVTMetaDataPrivate* d;
};

#endif
