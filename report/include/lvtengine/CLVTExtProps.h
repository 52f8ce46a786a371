#ifndef LVT_CLVTEXTPROPS_H
#define LVT_CLVTEXTPROPS_H

#include "GInterfaceObject.h"
#include "GObjectList.h"
#include "lvtengine/LVTDataIntf.h"

class QDomElement;

// One code-and-value property; the user data is only stored.
class LVT_EXPORT CLVTExtProp : public GNoRefInterfaceObject, public ILVTExtPropDef
{
public:
    CLVTExtProp();
    ~CLVTExtProp() override;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT queryInterface(REFIID iid, void** out) override;

    QString code() override;
    void* userData() override;
    QString value() override;
    void setCode(const QString& code) override;
    void setUserData(void* data) override;
    void setValue(const QString& value) override;

    // Stores the code as it is (XML keeps what was written).
    void setRawCode(const QString& code) { m_code = code; }

private:
    QString m_code;
    QString m_value;
    void* m_userData = nullptr;
};

// The owned, ordered property list of a column.
class LVT_EXPORT CLVTExtProps : public GNoRefInterfaceObject, public ILVTExtPropDefs
{
public:
    CLVTExtProps();
    ~CLVTExtProps() override;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT queryInterface(REFIID iid, void** out) override;

    ILVTExtPropDef* find(const QString& code) override;
    int indexOf(const QString& code) override;
    ILVTExtPropDef* insert(int index) override;
    void clear() override;
    void remove(int index) override;
    void move(int fromIndex, int toIndex) override;
    void removeByCode(const QString& code) override;
    int count() override;
    ILVTExtPropDef* findCode(const QString& code) override;
    ILVTExtPropDef* item(int index) override;
    void* userData() override;
    void setUserData(void* data) override;

    CLVTExtProp* prop(int index) const { return m_items.at(index); }

    // One "ExtProp" child per property with "Code" and "Value".
    void saveToXml(QDomElement& parent) const;
    // Clears, then one property per child element whatever its tag.
    void loadFromXml(const QDomElement& parent);

private:
    GObjectList<CLVTExtProp> m_items;
    void* m_userData = nullptr;
};

#endif
