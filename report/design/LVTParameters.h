/*
 * Declares the collection that creates a report's parameters, finds them by name or position and
 * exchanges them as XML. Pointers it returns are borrowed: clear, removeAt and loading take
 * parameters out of the list, so look them up again afterwards.
 */
#ifndef LVT_LVTPARAMETERS_H
#define LVT_LVTPARAMETERS_H

#include "GInterfaceObject.h"
#include "LVTParameter.h"
#include "lvtengine/LVTParamIntf.h"
#include "lvtengine/LVTXMLIntf.h"

class CLVTParametersPrivate;

// The parameters of a report, in insertion order: element "Parameters".
class CLVTParameters : public GNoRefInterfaceObject, public ILVTParameters, public IXMLPersistent
{
public:
    CLVTParameters();
    ~CLVTParameters() override;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override { return queryInterface(iid, out); }
    ULONG STDMETHODCALLTYPE AddRef() override { return GNoRefInterfaceObject::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return GNoRefInterfaceObject::Release(); }
    HRESULT queryInterface(REFIID iid, void** out) override;

    CLVTParameter* addParameter(const QString& name, int32_t dataType) override;
    int32_t count() override;
    // Out of range: std::out_of_range.
    CLVTParameter* item(int32_t index) override;
    // Gives null for an unknown name, where item raises for a bad index.
    CLVTParameter* findParameter(const QString& name) override;
    int32_t indexOf(const QString& name) override;
    void clear() override;
    // Later parameters move down by one, so indexes kept from before no longer fit.
    void removeAt(int32_t index) override;
    QString toXMLString() override;
    // Text that is no XML raises "XML 格式非法" and keeps the list.
    void fromXMLString(const QString& text) override;

    // Clears first, so an element without children leaves the list empty.
    void loadFromXML(const QDomElement& element) override;
    void saveToXML(QDomElement& element) override;

private:
    Q_DISABLE_COPY(CLVTParameters)
    CLVTParametersPrivate* d;
};

#endif
