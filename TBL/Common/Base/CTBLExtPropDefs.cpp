/*
 * Gives the settings' extended property definitions and their list a second face, the engine's
 * interface, without keeping any state here. Calls arriving through the interface are passed to
 * the CTBX base by qualified name, and items found or made there come back through face, which
 * turns them into counted interface pointers. That depends on createItem making the engine-aware
 * item type. Checks added on the way are the length of a code and the ranges of item and move.
 */
#include "CTBLExtPropDefs.h"

#include "TBLInterfacePtr.h"
#include "TBLUtils.h"

CTBLExtPropDef::CTBLExtPropDef(CTBLExtPropDefs* owner)
    : CTBXExtPropDef(owner)
{
}

CTBLExtPropDef::~CTBLExtPropDef() = default;

HRESULT CTBLExtPropDef::QueryInterface(REFIID iid, void** out)
{
    return queryInterface(iid, out);
}

ULONG CTBLExtPropDef::AddRef()
{
    return addRef();
}

ULONG CTBLExtPropDef::Release()
{
    return release();
}

HRESULT CTBLExtPropDef::queryInterface(REFIID iid, void** out)
{
    // A null out also falls through to the base, so it is never written to here.
    if (out && isEqualGUID(iid, IID_ITBLExtPropDef)) {
        // The reference belongs to the caller, who must release it.
        addRef();
        *out = static_cast<ITBLExtPropDef*>(this);
        return S_OK;
    }
    return CTBXExtPropDef::queryInterface(iid, out);
}

QString CTBLExtPropDef::code()
{
    return getCode();
}

void CTBLExtPropDef::setCode(const QString& code)
{
    // Checked before the base stores anything, so a throw leaves the old code. Only the trimmed
    // length counts: 255 characters plus trailing spaces pass, and the base receives them
    // untrimmed.
    checkStringLength(code.trimmed());
    CTBXExtPropDef::setCode(code);
}

QString CTBLExtPropDef::value()
{
    return getValue();
}

void CTBLExtPropDef::setValue(const QString& value)
{
    CTBXExtPropDef::setValue(value);
}

QString CTBLExtPropDef::text()
{
    return getText();
}

void CTBLExtPropDef::setText(const QString& text)
{
    CTBXExtPropDef::setText(text);
}

int32_t CTBLExtPropDef::data()
{
    return getData();
}

void CTBLExtPropDef::setData(int32_t data)
{
    CTBXExtPropDef::setData(data);
}

CTBLExtPropDefs::CTBLExtPropDefs() = default;

CTBLExtPropDefs::~CTBLExtPropDefs() = default;

HRESULT CTBLExtPropDefs::QueryInterface(REFIID iid, void** out)
{
    return queryInterface(iid, out);
}

ULONG CTBLExtPropDefs::AddRef()
{
    return addRef();
}

ULONG CTBLExtPropDefs::Release()
{
    return release();
}

HRESULT CTBLExtPropDefs::queryInterface(REFIID iid, void** out)
{
    if (out && isEqualGUID(iid, IID_ITBLExtPropDefs)) {
        addRef();
        *out = static_cast<ITBLExtPropDefs*>(this);
        return S_OK;
    }
    return CTBXExtPropDefs::queryInterface(iid, out);
}

ITBLExtPropDef* CTBLExtPropDefs::face(CTBXExtPropDef* def)
{
    // Items come from createItem; one made otherwise has no engine face.
    auto* item = dynamic_cast<CTBLExtPropDef*>(def);
    // Also covers a null def, as when a lookup finds nothing.
    if (!item)
        return nullptr;
    item->addRef();
    return item;
}

ITBLExtPropDef* CTBLExtPropDefs::add()
{
    // The -1 reaches the settings' insert as it is; no range check happens on the way.
    return insert(-1);
}

ITBLExtPropDef* CTBLExtPropDefs::insert(int32_t index)
{
    return face(CTBXExtPropDefs::insert(index));
}

void CTBLExtPropDefs::remove(int32_t index)
{
    CTBXExtPropDefs::remove(index);
}

void CTBLExtPropDefs::removeByCode(const QString& code)
{
    CTBXExtPropDefs::removeByCode(code);
}

void CTBLExtPropDefs::move(int32_t fromIndex, int32_t toIndex)
{
    // Both indexes must name existing items: with three, move(0, 2) goes through and move(0, 3) is
    // ignored.
    const int n = CTBXExtPropDefs::count();
    if (fromIndex < 0 || fromIndex >= n || toIndex < 0 || toIndex >= n)
        return;
    CTBXExtPropDefs::move(fromIndex, toIndex);
}

void CTBLExtPropDefs::clear()
{
    CTBXExtPropDefs::clear();
}

ITBLExtPropDef* CTBLExtPropDefs::itemByCode(const QString& code)
{
    return face(CTBXExtPropDefs::itemByCode(code));
}

int32_t CTBLExtPropDefs::indexOf(const QString& code)
{
    // The qualifier matters: a plain indexOf(code) would pick this overload again and recurse
    // without end.
    return CTBXExtPropDefs::indexOf(code);
}

int CTBLExtPropDefs::indexOf(const QString& code) const
{
    return CTBXExtPropDefs::indexOf(code);
}

int32_t CTBLExtPropDefs::count()
{
    return CTBXExtPropDefs::count();
}

int CTBLExtPropDefs::count() const
{
    return CTBXExtPropDefs::count();
}

ITBLExtPropDef* CTBLExtPropDefs::item(int32_t index)
{
    // Rejected before the base sees the index; an empty list gives null for every index.
    if (index < 0 || index >= CTBXExtPropDefs::count())
        return nullptr;
    return face(CTBXExtPropDefs::item(index));
}

QString CTBLExtPropDefs::text()
{
    return getText();
}

void CTBLExtPropDefs::setText(const QString& text)
{
    CTBXExtPropDefs::setText(text);
}

ITBLExtPropDef* CTBLExtPropDefs::findByCode(const QString& code)
{
    // itemByCode has already added the caller's reference, so another here would leak.
    return itemByCode(code);
}

int32_t CTBLExtPropDefs::data()
{
    return getData();
}

void CTBLExtPropDefs::setData(int32_t data)
{
    CTBXExtPropDefs::setData(data);
}

CTBXExtPropDef* CTBLExtPropDefs::createItem()
{
    return new CTBLExtPropDef(this);
}
