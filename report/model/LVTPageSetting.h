#ifndef LVT_LVTPAGESETTING_H
#define LVT_LVTPAGESETTING_H

#include "GInterfaceObject.h"
#include "lvtengine/LVTPageIntf.h"
#include "lvtengine/LVTXMLIntf.h"

#include <climits>

class CLVTPageSettingPrivate;

// Paper sides in tenths of a millimetre: the longest is past every sheet and roll a
// report is printed on (5 m); the endless one is no paper but the single page of
// an export, as long as its report.
constexpr int32_t lvtLongestPaper = 50000;
constexpr int32_t lvtEndlessPaper = INT_MAX;

// The printed page of a report: element "PageSetting".
class CLVTPageSetting : public GNoRefInterfaceObject, public ILVTPageSetting, public IXMLPersistent
{
public:
    CLVTPageSetting();
    ~CLVTPageSetting() override;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override { return queryInterface(iid, out); }
    ULONG STDMETHODCALLTYPE AddRef() override { return GNoRefInterfaceObject::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return GNoRefInterfaceObject::Release(); }

    int32_t getBindLineSpace() override;
    int32_t getBindSide() override;
    int32_t getPageMarginBottom() override;
    int32_t getPageMarginLeft() override;
    int32_t getOrientation() override;
    int32_t getPaperHeight() override;
    int32_t getPaperNum() override;
    int32_t getPaperWidth() override;
    int32_t getPageMarginRight() override;
    bool getSymPageMargin() override;
    int32_t getPageMarginTop() override;
    void setBindLineSpace(int32_t value) override;
    void setBindSide(int32_t value) override;
    void setPageMarginBottom(int32_t value) override;
    void setPageMarginLeft(int32_t value) override;
    void setOrientation(int32_t value) override;
    void setPaperHeight(int32_t value) override;
    void setPaperNum(int32_t value) override;
    void setPaperWidth(int32_t value) override;
    void setPageMarginRight(int32_t value) override;
    void setSymPageMargin(bool value) override;
    void setPageMarginTop(int32_t value) override;

    void loadFromXML(const QDomElement& element) override;
    void saveToXML(QDomElement& element) override;

private:
    Q_DISABLE_COPY(CLVTPageSetting)
    CLVTPageSettingPrivate* d;
};

#endif
