/*
 * Declares a report parameter that is read and set through typed accessors, described by metadata
 * and stored as XML. It also acts as the type source of its own value object, so a change made by
 * setDataType concerns the stored value too. The remaining state sits behind a private pointer.
 */
#ifndef LVT_LVTPARAMETER_H
#define LVT_LVTPARAMETER_H

#include "GInterfaceObject.h"
#include "lvtengine/LVTParamIntf.h"
#include "lvtengine/LVTValueIntf.h"
#include "lvtengine/LVTXMLIntf.h"

class CLVTValueObject;
class CLVTParameterPrivate;

// One report parameter: element "Parameter". Its value takes the parameter's data type.
class CLVTParameter : public GNoRefInterfaceObject,
                      public ILVTParameter,
                      public IXMLPersistent,
                      public ILVTFunGetDataType
{
public:
    CLVTParameter(const QString& name, int32_t dataType);
    ~CLVTParameter() override;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override { return queryInterface(iid, out); }
    ULONG STDMETHODCALLTYPE AddRef() override { return GNoRefInterfaceObject::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return GNoRefInterfaceObject::Release(); }
    HRESULT queryInterface(REFIID iid, void** out) override;

    bool asBoolean() override;
    double asDateTime() override;
    double asFloat() override;
    int32_t asInteger() override;
    QString asString() override;
    QVariant asVariant() override;
    int32_t getDataLength() override;
    int32_t getDataType() override;
    QString getDefaultValue() override;
    // Separates a value that was set from mere default text. CLVTUserParamVar uses it to choose
    // between the two.
    bool isAssigned() override;
    QString getName() override;
    QString getPrompt() override;
    void setAsBoolean(bool value) override;
    void setAsDateTime(double value) override;
    void setAsFloat(double value) override;
    void setAsInteger(int32_t value) override;
    void setAsString(const QString& value) override;
    void setAsVariant(const QVariant& value) override;
    void setDataLength(int32_t value) override;
    // Does not evaluate the default text again, so set the type first and the default after it.
    void setDataType(int32_t value) override;
    // For non-list types this also evaluates the text into the current value, so it can replace
    // one set earlier.
    void setDefaultValue(const QString& value) override;
    void setName(const QString& value) override;
    void setPrompt(const QString& value) override;

    int32_t designDataType() const;
    void setDesignDataType(int32_t value);
    // Points at a member of the private part. It is valid only as long as the parameter lives and
    // must not be deleted.
    CLVTValueObject* value() const;

    void loadFromXML(const QDomElement& element) override;
    void saveToXML(QDomElement& element) override;

private:
    // The destructor deletes d, so a copy sharing the pointer would delete it twice.
    Q_DISABLE_COPY(CLVTParameter)
    CLVTParameterPrivate* d;
};

#endif
