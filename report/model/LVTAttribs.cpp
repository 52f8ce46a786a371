/*
 * Implements named attributes that store a boolean, an integer or a text and answer in every one
 * of these forms, and the ordered set that holds them. The base attribute has no value: it gives
 * fixed answers and drops value writes. Loading the set from XML or from text clears it, then
 * sends each pair through addStrAttrib, where the attribute already holding that name converts the
 * text its own way. A subclass whose clear restores typed attributes therefore gets typed values
 * out of plain text.
 */
#include "LVTAttribs.h"

#include <QDomNamedNodeMap>

#include <cmath>
#include <limits>

#include "LVTConsts.h"
#include "LVTException.h"
#include "LVTQueryFace.h"
#include "TBXConvert.h"
#include "TBXStrUtils.h"
#include "TBXUtils.h"

namespace {

// Both the written form and the one compared against, so a boolean survives saving and loading.
// The match is exact: "true" and "1" read as false.
const QString trueText = QStringLiteral("True");
const QString falseText = QStringLiteral("False");

int floorToInt(double x)
{
    if (std::isnan(x))
        return 0;
    const double f = std::floor(x);
    if (f <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    if (f >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return int(f);
}

} // namespace

// ---- CLVTAttrib ----

CLVTAttrib::CLVTAttrib() = default;

CLVTAttrib::~CLVTAttrib() = default;

HRESULT CLVTAttrib::queryInterface(REFIID iid, void** out)
{
    if (lvtQueryFace(iid, IID_ILVTAttrib, static_cast<ILVTAttrib*>(this), out))
        return S_OK;
    return GNoRefInterfaceObject::queryInterface(iid, out);
}

HRESULT CLVTAttrib::QueryInterface(REFIID iid, void** out)
{
    return GNoRefInterfaceObject::QueryInterface(iid, out);
}

ULONG CLVTAttrib::AddRef()
{
    return GNoRefInterfaceObject::AddRef();
}

ULONG CLVTAttrib::Release()
{
    return GNoRefInterfaceObject::Release();
}

bool CLVTAttrib::asBoolean()
{
    return false;
}

double CLVTAttrib::asFloat()
{
    return 0.0;
}

int CLVTAttrib::asInteger()
{
    return 0;
}

// A single space, not an empty text, so isEmpty does not detect a missing attribute.
QString CLVTAttrib::asString()
{
    return QStringLiteral(" ");
}

QString CLVTAttrib::name()
{
    return m_name;
}

// Value writes are dropped, so writing through the result of itemByName for an unknown name stores
// nothing and adds no attribute.
void CLVTAttrib::setAsBoolean(bool)
{
}

void CLVTAttrib::setAsFloat(double)
{
}

void CLVTAttrib::setAsInteger(int)
{
}

void CLVTAttrib::setAsString(const QString&)
{
}

void CLVTAttrib::setName(const QString& name)
{
    m_name = name;
}

// ---- CLVTBoolAttrib ----

bool CLVTBoolAttrib::asBoolean()
{
    return m_value;
}

double CLVTBoolAttrib::asFloat()
{
    return m_value ? 1.0 : 0.0;
}

int CLVTBoolAttrib::asInteger()
{
    return m_value ? 1 : 0;
}

QString CLVTBoolAttrib::asString()
{
    return m_value ? trueText : falseText;
}

void CLVTBoolAttrib::setAsBoolean(bool value)
{
    m_value = value;
}

void CLVTBoolAttrib::setAsFloat(double value)
{
    // The tolerance makes rounding noise such as 1e-15 count as zero and so as false, while 0.001
    // is true.
    m_value = !sameValue(value, 0.0, 1e-12);
}

void CLVTBoolAttrib::setAsInteger(int value)
{
    m_value = value != 0;
}

void CLVTBoolAttrib::setAsString(const QString& value)
{
    m_value = value == trueText;
}

// ---- CLVTIntAttrib ----

bool CLVTIntAttrib::asBoolean()
{
    return m_value != 0;
}

double CLVTIntAttrib::asFloat()
{
    return m_value;
}

int CLVTIntAttrib::asInteger()
{
    return m_value;
}

QString CLVTIntAttrib::asString()
{
    return intToStr(m_value);
}

void CLVTIntAttrib::setAsBoolean(bool value)
{
    m_value = value ? 1 : 0;
}

void CLVTIntAttrib::setAsFloat(double value)
{
    m_value = floorToInt(value);
}

void CLVTIntAttrib::setAsInteger(int value)
{
    m_value = value;
}

void CLVTIntAttrib::setAsString(const QString& value)
{
    // QString::toInt takes whole numbers only, so the text "12.5" stores 0, although
    // setAsFloat(12.5) stores 12.
    m_value = value.toInt();
}

// ---- CLVTStrAttrib ----

bool CLVTStrAttrib::asBoolean()
{
    return m_value == trueText;
}

double CLVTStrAttrib::asFloat()
{
    // A text that is no number quietly gives 0, unlike asInteger, which raises.
    return m_value.toDouble();
}

// Turns the conversion's TBXException into the report's own exception type. No return follows the
// handler, so the method relies on raise not coming back.
int CLVTStrAttrib::asInteger()
{
    try {
        return strToInt(m_value);
    } catch (const TBXException&) {
        LVTException::raise(lvt::txtNotAnInteger(), -1);
    }
}

QString CLVTStrAttrib::asString()
{
    return m_value;
}

void CLVTStrAttrib::setAsBoolean(bool value)
{
    m_value = value ? trueText : falseText;
}

void CLVTStrAttrib::setAsFloat(double value)
{
    m_value = floatToStr(value);
}

void CLVTStrAttrib::setAsInteger(int value)
{
    m_value = intToStr(value);
}

void CLVTStrAttrib::setAsString(const QString& value)
{
    m_value = value;
}

// ---- CLVTAttribs ----

class CLVTAttribsPrivate
{
public:
    // The one answer for all unknown names. It lives inside the set, so a pointer to it is valid
    // only as long as the set is.
    CLVTAttrib missing;
    GObjectList<CLVTAttrib> items;
};

CLVTAttribs::CLVTAttribs()
    : d(new CLVTAttribsPrivate)
{
}

CLVTAttribs::~CLVTAttribs() = default;

HRESULT CLVTAttribs::queryInterface(REFIID iid, void** out)
{
    // Each interface is a separate base subobject with its own address, so the casts must be made
    // here, before the pointer becomes a void*.
    if (lvtQueryFace(iid, IID_ILVTAttribs, static_cast<ILVTAttribs*>(this), out)
        || lvtQueryFace(iid, IID_IXMLPersistent, static_cast<IXMLPersistent*>(this), out))
        return S_OK;
    return GNoRefInterfaceObject::queryInterface(iid, out);
}

// IXMLPersistent brings IUnknown's methods in as pure virtuals; this and the next two forwards
// give them the implementation of GNoRefInterfaceObject.
HRESULT CLVTAttribs::QueryInterface(REFIID iid, void** out)
{
    return GNoRefInterfaceObject::QueryInterface(iid, out);
}

ULONG CLVTAttribs::AddRef()
{
    return GNoRefInterfaceObject::AddRef();
}

ULONG CLVTAttribs::Release()
{
    return GNoRefInterfaceObject::Release();
}

void CLVTAttribs::clear()
{
    d->items.clear();
}

int CLVTAttribs::count()
{
    return d->items.count();
}

ILVTAttrib* CLVTAttribs::item(int index)
{
    checkIndex(index, d->items.count());
    return d->items.at(index);
}

// Does not return null for an unknown name; use indexOf to find out whether the set really holds
// it.
ILVTAttrib* CLVTAttribs::itemByName(const QString& name)
{
    const int index = indexOf(name);
    return index < 0 ? &d->missing : d->items.at(index);
}

void CLVTAttribs::loadFromXML(const QDomElement& element)
{
    // Being virtual, this runs the subclass's clear, so default attributes are back before the
    // values arrive and those the element does not mention keep their defaults.
    clear();
    const QDomNamedNodeMap attributes = element.attributes();
    for (int i = 0; i < attributes.count(); ++i) {
        const QDomAttr a = attributes.item(i).toAttr();
        addStrAttrib(a.name(), a.value());
    }
}

void CLVTAttribs::saveToXML(QDomElement& element)
{
    for (CLVTAttrib* a : d->items)
        if (!a->name().isEmpty())
            element.setAttribute(a->name(), a->asString());
}

int CLVTAttribs::indexOf(const QString& name) const
{
    for (int i = 0; i < d->items.count(); ++i)
        if (d->items.at(i)->name() == name)
            return i;
    return -1;
}

// The typed accessors by index and setIntValue all go through this check.
CLVTAttrib* CLVTAttribs::attrib(int index) const
{
    if (index < 0 || index >= d->items.count())
        LVTException::raise(lvt::txtElementOutOfRange(), -1);
    return d->items.at(index);
}

bool CLVTAttribs::asBoolean(int index) const
{
    return attrib(index)->asBoolean();
}

int CLVTAttribs::asInteger(int index) const
{
    return attrib(index)->asInteger();
}

void CLVTAttribs::setIntValue(int index, int value)
{
    attrib(index)->setAsInteger(value);
}

// Looks the name up before creating, so cls is not used when the name exists. It is needed only
// during the call, which lets the callers below pass a local object. The name is taken as given;
// only addStrAttrib trims it first.
CLVTAttrib* CLVTAttribs::addAttrib(ILVTAttribClass* cls, const QString& name)
{
    const int index = indexOf(name);
    if (index >= 0)
        return d->items.at(index);
    CLVTAttrib* a = cls->create();
    a->setName(name);
    d->items.append(a);
    return a;
}

CLVTAttrib* CLVTAttribs::addBoolAttrib(const QString& name, bool value)
{
    CLVTBoolAttribClass cls;
    CLVTAttrib* a = addAttrib(&cls, name);
    a->setAsBoolean(value);
    return a;
}

CLVTAttrib* CLVTAttribs::addIntAttrib(const QString& name, int value)
{
    CLVTIntAttribClass cls;
    CLVTAttrib* a = addAttrib(&cls, name);
    // The attribute may be an existing one of another class, which then converts: adding 5 under
    // the name of a boolean attribute stores true, and asInteger gives 1.
    a->setAsInteger(value);
    return a;
}

CLVTAttrib* CLVTAttribs::addStrAttrib(const QString& name, const QString& value)
{
    CLVTStrAttribClass cls;
    // Trimmed before the lookup, so " Width " finds an existing "Width" instead of adding a second
    // attribute.
    CLVTAttrib* a = addAttrib(&cls, trim(name));
    a->setAsString(trim(value));
    return a;
}

void CLVTAttribs::loadFromText(const QString& text)
{
    clear();
    QString t = text;
    // Turning semicolons into line breaks lets one split handle both separators; it also means a
    // value cannot contain a semicolon.
    t.replace(QLatin1Char(';'), lineBreakLiteral);
    const QStringList parts = t.split(lineBreakLiteral, Qt::KeepEmptyParts);
    for (const QString& part : parts) {
        // The position counts from 0: in "ab=5" it is 2, giving name "ab" and value "5". A
        // repeated name overwrites, so "a=1;a=2" leaves one attribute with 2.
        const int p = posChar(QLatin1Char('='), part);
        if (p < 0)
            addStrAttrib(part, part);
        else
            addStrAttrib(part.left(p), part.mid(p + 1));
    }
}
