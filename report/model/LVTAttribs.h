#ifndef LVT_LVTATTRIBS_H
#define LVT_LVTATTRIBS_H

#include <memory>

#include "GInterfaceObject.h"
#include "GObjectList.h"
#include "lvtengine/LVTAttribIntf.h"
#include "lvtengine/LVTXMLIntf.h"

// The valueless attribute: what a set answers for a name it does not hold.
class CLVTAttrib : public GNoRefInterfaceObject, public ILVTAttrib
{
public:
    CLVTAttrib();
    ~CLVTAttrib() override;

    HRESULT queryInterface(REFIID iid, void** out) override;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    bool asBoolean() override;
    double asFloat() override;
    int asInteger() override;
    QString asString() override;
    QString name() override;
    void setAsBoolean(bool value) override;
    void setAsFloat(double value) override;
    void setAsInteger(int value) override;
    void setAsString(const QString& value) override;
    void setName(const QString& name) override;

private:
    QString m_name;
};

class CLVTBoolAttrib : public CLVTAttrib
{
public:
    bool asBoolean() override;
    double asFloat() override;
    int asInteger() override;
    QString asString() override;
    void setAsBoolean(bool value) override;
    void setAsFloat(double value) override;
    void setAsInteger(int value) override;
    // True exactly for "True".
    void setAsString(const QString& value) override;

private:
    bool m_value = false;
};

class CLVTIntAttrib : public CLVTAttrib
{
public:
    bool asBoolean() override;
    double asFloat() override;
    int asInteger() override;
    QString asString() override;
    void setAsBoolean(bool value) override;
    // Rounds down: -2.5 becomes -3.
    void setAsFloat(double value) override;
    void setAsInteger(int value) override;
    // 0 for a text that is no number.
    void setAsString(const QString& value) override;

private:
    int m_value = 0;
};

class CLVTStrAttrib : public CLVTAttrib
{
public:
    // True exactly for "True".
    bool asBoolean() override;
    double asFloat() override;
    // Raises LVTException "不能转换成整数的字符串" for a text that is no integer.
    int asInteger() override;
    QString asString() override;
    void setAsBoolean(bool value) override;
    void setAsFloat(double value) override;
    void setAsInteger(int value) override;
    void setAsString(const QString& value) override;

private:
    QString m_value;
};

// Makes attributes of one kind.
struct ILVTAttribClass {
    virtual ~ILVTAttribClass() = default;
    virtual CLVTAttrib* create() = 0;
};

class CLVTBoolAttribClass : public ILVTAttribClass
{
public:
    CLVTAttrib* create() override { return new CLVTBoolAttrib; }
};

class CLVTIntAttribClass : public ILVTAttribClass
{
public:
    CLVTAttrib* create() override { return new CLVTIntAttrib; }
};

class CLVTStrAttribClass : public ILVTAttribClass
{
public:
    CLVTAttrib* create() override { return new CLVTStrAttrib; }
};

class CLVTAttribsPrivate;

// An ordered set of named attributes, one per exact (case-sensitive) name.
// Subclasses override clear to put their default attributes back.
class CLVTAttribs : public GNoRefInterfaceObject, public ILVTAttribs, public IXMLPersistent
{
public:
    CLVTAttribs();
    ~CLVTAttribs() override;

    HRESULT queryInterface(REFIID iid, void** out) override;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    virtual void clear();

    int count() override;
    // An index outside the set is the standard range error.
    ILVTAttrib* item(int index) override;
    ILVTAttrib* itemByName(const QString& name) override;

    // Every value loads as text, through the class of an attribute already there.
    void loadFromXML(const QDomElement& element) override;
    // Attributes without a name are not written.
    void saveToXML(QDomElement& element) override;

    int indexOf(const QString& name) const;
    // These raise "获取元素信息时发生访问越界！" outside the set.
    CLVTAttrib* attrib(int index) const;
    bool asBoolean(int index) const;
    int asInteger(int index) const;
    void setIntValue(int index, int value);

    // Returns the attribute of that name unchanged, whatever its class, or adds
    // a new one made by the class.
    CLVTAttrib* addAttrib(ILVTAttribClass* cls, const QString& name);
    CLVTAttrib* addBoolAttrib(const QString& name, bool value);
    CLVTAttrib* addIntAttrib(const QString& name, int value);
    // Name and value are trimmed.
    CLVTAttrib* addStrAttrib(const QString& name, const QString& value);
    // "name=value" parts separated by ";" or line breaks; a part without "=" is
    // both name and value.
    void loadFromText(const QString& text);

private:
    std::unique_ptr<CLVTAttribsPrivate> d;
};

#endif
