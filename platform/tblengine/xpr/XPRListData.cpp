/*
 * Implements the lists whose items are not numbers: null, GUID, text, boolean and interface.
 * GUIDs, texts and booleans live in typed cells, where cellAt gives a null pointer for a null
 * entry, while the interface list keeps bare pointers in entries() and owns one reference for
 * every non-null one. Items arrive through add or appendItemFrom and are read back by index. For
 * texts, itemText and parseItem form a pair: the quoted form written by the first is what the
 * second takes apart.
 */
#include "XPRListData.h"

#include "XPRConvert.h"
#include "XPRException.h"

using namespace xpr;

namespace {

const GUID zeroGUID = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};

} // namespace

// ---- null list

CXPRNullListData::CXPRNullListData() = default;

CXPRNullListData::~CXPRNullListData() = default;

uint8_t CXPRNullListData::dataType()
{
    return TypeNullList;
}

QString CXPRNullListData::asString()
{
    return QString();
}

// Refuses even a null variant, so nothing gets into the list this way.
void CXPRNullListData::add(const QVariant&)
{
    raise("Value cannot be added to blank category");
}

// ---- GUID list

CXPRGUIDListData::CXPRGUIDListData() = default;

CXPRGUIDListData::~CXPRGUIDListData() = default;

uint8_t CXPRGUIDListData::dataType()
{
    return TypeGUIDList;
}

void CXPRGUIDListData::asGUID(GUID& result)
{
    // Set first so that an empty or all-null list still gives a defined result.
    result = zeroGUID;
    // Scans from the end and stops at the first filled cell: for A, null, B, null it passes index
    // 3 and returns B from index 2.
    for (int32_t i = count() - 1; i >= 0; --i) {
        if (const GUID* p = cellAt(i)) {
            result = *p;
            return;
        }
    }
}

void CXPRGUIDListData::itemAsGUID(int32_t index, GUID& result)
{
    // Checked before cellAt is asked, so a null pointer below stands for a null entry and not for
    // a bad index.
    requireIndex(index);
    result = cellAt(index) ? *cellAt(index) : zeroGUID;
}

// ---- string list

CXPRStringListData::CXPRStringListData() = default;

CXPRStringListData::~CXPRStringListData() = default;

uint8_t CXPRStringListData::dataType()
{
    return TypeStringList;
}

void CXPRStringListData::add(const QVariant& value)
{
    const QString text = value.isNull() ? QString() : value.toString();
    // A null variant and an empty text both become a null entry; appendCell gets only non-empty
    // text here.
    if (text.isEmpty())
        appendNull();
    else
        appendCell(text);
}

bool CXPRStringListData::contains(const QVariant& value)
{
    const QString text = value.isNull() ? QString() : value.toString();
    for (int32_t i = 0; i < count(); ++i) {
        const QString* p = cellAt(i);
        // Null entries have no cell and are skipped, so searching for a null or empty text does
        // not find them.
        if (p && p->compare(text, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString CXPRStringListData::itemAsString(int32_t index)
{
    return cell(index);
}

QVariant CXPRStringListData::itemAsVariant(int32_t index)
{
    return QVariant(itemAsString(index));
}

void CXPRStringListData::appendItemFrom(CXPRCustomListData* source, int32_t index)
{
    // Reads the source item as text, whatever list it comes from, and goes through add so that an
    // empty text turns into a null entry here too.
    add(QVariant(source->itemAsString(index)));
}

QString CXPRStringListData::itemText(int32_t index)
{
    return quotedStr(itemAsString(index), QLatin1Char('\''));
}

QVariant CXPRStringListData::parseItem(const QString& item)
{
    if (isNullWord(item))
        return QVariant();
    const QChar quote(QLatin1Char('\''));
    // The length test is needed for a lone quote, which both starts and ends with a quote but
    // encloses nothing.
    if (item.length() < 2 || !item.startsWith(quote) || !item.endsWith(quote))
        raise("Decimal digits must range from 0 to 8");
    return QVariant(dequotedStr(item, quote));
}

// ---- boolean list

CXPRBooleanListData::CXPRBooleanListData() = default;

CXPRBooleanListData::~CXPRBooleanListData() = default;

uint8_t CXPRBooleanListData::dataType()
{
    return TypeBooleanList;
}

bool CXPRBooleanListData::itemAsBoolean(int32_t index)
{
    return cell(index);
}

// ---- interface list

CXPRInterfaceListData::CXPRInterfaceListData() = default;

CXPRInterfaceListData::~CXPRInterfaceListData()
{
    // Released here because a virtual freeItems called from a base destructor would no longer
    // reach this class.
    releaseAll();
}

uint8_t CXPRInterfaceListData::dataType()
{
    return TypeInterfaceList;
}

bool CXPRInterfaceListData::isInterface()
{
    return true;
}

void CXPRInterfaceListData::add(const QVariant& value)
{
    if (value.isNull()) {
        appendItem(nullptr);
        return;
    }
    IUnknown* p = nullptr;
    if (!variantToInterface(value, &p))
        raiseInvalidType();
    // The list keeps its own reference, given back by removeAt or releaseAll.
    if (p)
        p->AddRef();
    appendItem(p);
}

bool CXPRInterfaceListData::contains(const QVariant& value)
{
    if (value.isNull())
        return entries().contains(nullptr);
    IUnknown* p = nullptr;
    if (!variantToInterface(value, &p))
        return false;
    // Compares addresses, so two different interface pointers of one object count as different
    // items.
    return entries().contains(p);
}

IUnknown* CXPRInterfaceListData::itemAsInterface(int32_t index)
{
    requireIndex(index);
    IUnknown* p = static_cast<IUnknown*>(entry(index));
    if (p)
        p->AddRef();
    return p;
}

QVariant CXPRInterfaceListData::itemAsVariant(int32_t index)
{
    requireIndex(index);
    return interfaceToVariant(static_cast<IUnknown*>(entry(index)));
}

void CXPRInterfaceListData::appendItemFrom(CXPRCustomListData* source, int32_t index)
{
    // itemAsInterface hands over a reference, which the new entry keeps; a further AddRef would
    // leak the object.
    if (source->itemIsNull(index))
        appendItem(nullptr);
    else
        appendItem(source->itemAsInterface(index));
}

void CXPRInterfaceListData::removeAt(int32_t index)
{
    // The pointer must be released while the entry still exists, since remove drops the slot
    // without knowing about references.
    if (IUnknown* p = static_cast<IUnknown*>(entry(index)))
        p->Release();
    entries().remove(index);
}

void CXPRInterfaceListData::freeItems()
{
    releaseAll();
}

void CXPRInterfaceListData::releaseAll()
{
    for (void*& e : entries()) {
        if (e)
            static_cast<IUnknown*>(e)->Release();
        // Clearing the slot keeps a second pass, such as the destructor after freeItems, from
        // releasing the same object twice.
        e = nullptr;
    }
}
