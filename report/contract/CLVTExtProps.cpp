/*
 * Keeps an ordered list of code/value pairs, hands them out as interface pointers and copies them
 * to and from XML child elements. Lookups by code end in indexOf, so find, findCode and
 * removeByCode share one matching rule. Entries come into being in insert, where the caller fills
 * them in afterwards, or in loadFromXml, which fills them before they join the list.
 */
#include "lvtengine/CLVTExtProps.h"

#include <QDomDocument>
#include <QDomElement>

#include "LVTException.h"
#include "TBXStrUtils.h"

CLVTExtProp::CLVTExtProp() = default;
CLVTExtProp::~CLVTExtProp() = default;

HRESULT CLVTExtProp::QueryInterface(REFIID iid, void** out) { return queryInterface(iid, out); }
ULONG CLVTExtProp::AddRef() { return addRef(); }
ULONG CLVTExtProp::Release() { return release(); }

HRESULT CLVTExtProp::queryInterface(REFIID iid, void** out)
{
    // A null out skips the match and is left to the base class. On a match the pointer is handed
    // out without a call to addRef.
    if (out && IsEqualGUID(iid, IID_ILVTExtPropDef)) {
        *out = static_cast<ILVTExtPropDef*>(this);
        return S_OK;
    }
    return GNoRefInterfaceObject::queryInterface(iid, out);
}

QString CLVTExtProp::code() { return m_code; }
void* CLVTExtProp::userData() { return m_userData; }
QString CLVTExtProp::value() { return m_value; }
// Codes set here lose their surrounding blanks, while values are stored unchanged.
void CLVTExtProp::setCode(const QString& code) { m_code = trim(code); }
void CLVTExtProp::setUserData(void* data) { m_userData = data; }
void CLVTExtProp::setValue(const QString& value) { m_value = value; }

CLVTExtProps::CLVTExtProps()
    : m_items(true)
{
}

CLVTExtProps::~CLVTExtProps() = default;

HRESULT CLVTExtProps::QueryInterface(REFIID iid, void** out) { return queryInterface(iid, out); }
ULONG CLVTExtProps::AddRef() { return addRef(); }
ULONG CLVTExtProps::Release() { return release(); }

HRESULT CLVTExtProps::queryInterface(REFIID iid, void** out)
{
    if (out && IsEqualGUID(iid, IID_ILVTExtPropDefs)) {
        *out = static_cast<ILVTExtPropDefs*>(this);
        return S_OK;
    }
    return GNoRefInterfaceObject::queryInterface(iid, out);
}

ILVTExtPropDef* CLVTExtProps::find(const QString& code)
{
    const int i = indexOf(code);
    return i < 0 ? nullptr : m_items.at(i);
}

// Ignores case and searches from the end, so the last of several equal codes wins: with "A", "b",
// "a" a search for "A" gives 2. Returns -1 when nothing matches.
int CLVTExtProps::indexOf(const QString& code)
{
    for (int i = m_items.count() - 1; i >= 0; --i) {
        if (m_items.at(i)->code().compare(code, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// A negative index appends. The new entry starts with an empty code, so it can't be found by its
// real code until the caller sets it.
ILVTExtPropDef* CLVTExtProps::insert(int index)
{
    CLVTExtProp* prop = new CLVTExtProp;
    if (index < 0)
        m_items.append(prop);
    else
        m_items.insert(index, prop);
    return prop;
}

void CLVTExtProps::clear() { m_items.clear(); }
void CLVTExtProps::remove(int index) { m_items.removeAt(index); }
void CLVTExtProps::move(int fromIndex, int toIndex) { m_items.move(fromIndex, toIndex); }

void CLVTExtProps::removeByCode(const QString& code)
{
    const int i = indexOf(code);
    if (i >= 0)
        remove(i);
}

int CLVTExtProps::count() { return m_items.count(); }
ILVTExtPropDef* CLVTExtProps::findCode(const QString& code) { return find(code); }

ILVTExtPropDef* CLVTExtProps::item(int index)
{
    // With three entries, index 3 or -1 raises std::out_of_range.
    checkIndex(index, m_items.count());
    return m_items.at(index);
}

void* CLVTExtProps::userData() { return m_userData; }
void CLVTExtProps::setUserData(void* data) { m_userData = data; }

void CLVTExtProps::saveToXml(QDomElement& parent) const
{
    // Qt wants new elements made by the document that will hold them, so the parent's own document
    // is the factory.
    QDomDocument doc = parent.ownerDocument();
    for (int i = 0; i < m_items.count(); ++i) {
        QDomElement e = doc.createElement(QStringLiteral("ExtProp"));
        e.setAttribute(QStringLiteral("Code"), m_items.at(i)->code());
        e.setAttribute(QStringLiteral("Value"), m_items.at(i)->value());
        parent.appendChild(e);
    }
}

// Replaces the current entries. Child elements are taken whatever their tag name, and a missing
// attribute reads as an empty string.
void CLVTExtProps::loadFromXml(const QDomElement& parent)
{
    m_items.clear();
    for (QDomElement e = parent.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        CLVTExtProp* prop = new CLVTExtProp;
        prop->setRawCode(e.attribute(QStringLiteral("Code")));
        prop->setValue(e.attribute(QStringLiteral("Value")));
        m_items.append(prop);
    }
}
