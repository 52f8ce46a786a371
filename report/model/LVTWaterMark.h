/*
 * Declares the reference-counted object that carries a report's watermark: a picture with opacity
 * and style, and a text with font, colour, orientation and opacity. Callers reach the values
 * through ILVTWaterMark, while loading and saving go through IXMLPersistent. The state itself sits
 * behind the private pointer d.
 */
#ifndef LVT_LVTWATERMARK_H
#define LVT_LVTWATERMARK_H

#include "GInterfaceObject.h"
#include "lvtengine/LVTPageIntf.h"
#include "lvtengine/LVTXMLIntf.h"

class CLVTWaterMarkPrivate;

// The watermark of a report: elements "BackImage" and "BackText" under "Report".
class CLVTWaterMark : public GInterfaceObject, public ILVTWaterMark, public IXMLPersistent
{
public:
    CLVTWaterMark();
    ~CLVTWaterMark() override;

    // Forwards to the lower-case queryInterface, so the choice of interfaces is made in one
    // overridable place. AddRef and Release likewise use the single count kept by
    // GInterfaceObject.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override { return queryInterface(iid, out); }
    ULONG STDMETHODCALLTYPE AddRef() override { return GInterfaceObject::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return GInterfaceObject::Release(); }
    HRESULT queryInterface(REFIID iid, void** out) override;

    QString getImage() override;
    int32_t getImageOpacity() override;
    int32_t getImageStyle() override;
    void setImage(const QString& value) override;
    void setImageOpacity(int32_t value) override;
    void setImageStyle(int32_t value) override;
    QString getText() override;
    void setText(const QString& value) override;
    int32_t getFontSize() override;
    void setFontSize(int32_t value) override;
    uint32_t getFontColor() override;
    void setFontColor(uint32_t value) override;
    QString getFontName() override;
    void setFontName(const QString& value) override;
    int32_t getFontOrientation() override;
    void setFontOrientation(int32_t value) override;
    int32_t getTextOpacity() override;
    void setTextOpacity(int32_t value) override;

    // element is "Report"; the watermark reads and adds its own children there.
    void loadFromXML(const QDomElement& element) override;
    void saveToXML(QDomElement& element) override;

private:
    // A memberwise copy would leave two watermarks pointing at the same private state through the
    // raw pointer d.
    Q_DISABLE_COPY(CLVTWaterMark)
    CLVTWaterMarkPrivate* d;
};

#endif
