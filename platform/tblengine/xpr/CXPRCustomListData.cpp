/*
 * Keeps an ordered sequence of untyped entries and builds copying, range appending and text
 * conversion on virtual hooks that know the entry type. A copy runs from copyFrom through clear
 * and appendRange to appendItemFrom, once per item. Text is cut at commas by parseItems, turned
 * into a variant by parseItem and stored by add; joinItems goes the other way through itemText.
 * Entries are raw pointers, so cells must be freed through freeItems before the sequence drops
 * them.
 */
#include "CXPRCustomListData.h"

#include "XPRException.h"

using namespace xpr;

CXPRCustomListData::CXPRCustomListData() = default;

CXPRCustomListData::~CXPRCustomListData() = default;

HRESULT CXPRCustomListData::QueryInterface(REFIID iid, void** out)
{
    // This override and the two below send calls made through either interface to the same
    // implementation, so the object has one reference count.
    return queryInterface(iid, out);
}

ULONG CXPRCustomListData::AddRef()
{
    return addRef();
}

ULONG CXPRCustomListData::Release()
{
    return release();
}

HRESULT CXPRCustomListData::queryInterface(REFIID iid, void** out)
{
    if (out && IsEqualGUID(iid, IID_IXPRListData)) {
        *out = static_cast<IXPRListData*>(this);
        addRef();
        return S_OK;
    }
    return CXPRCustomData::queryInterface(iid, out);
}

void CXPRCustomListData::clear()
{
    // The cells are freed while their pointers are still in the sequence; emptying it first would
    // lose them.
    freeItems();
    setNull(true);
    m_items.clear();
}

bool CXPRCustomListData::isList()
{
    return true;
}

void CXPRCustomListData::copyFrom(CXPRCustomData* other)
{
    CXPRCustomData::copyFrom(other);
    CXPRCustomListData* source = dynamic_cast<CXPRCustomListData*>(other);
    if (!source)
        raise("Parameter type to Assign list must be also list");
    // Clearing first would empty the source as well.
    if (source == this)
        return;
    // The list is now null, and appended entries make it a value again, so copying an empty source
    // ends in a null list.
    clear();
    appendRange(source, 0, source->count());
}

void CXPRCustomListData::add(const QVariant&)
{
    raiseNoItemMethod();
}

void CXPRCustomListData::sort(bool)
{
}

void CXPRCustomListData::appendRange(IXPRListData* source, int32_t start, int32_t count)
{
    CXPRCustomListData* list = source ? dynamic_cast<CXPRCustomListData*>(source) : nullptr;
    if (!list)
        raiseInvalidType();
    // The static type of list selects the class-pointer overload; passing source here would call
    // this method again without end.
    appendRange(list, start, count);
}

bool CXPRCustomListData::contains(const QVariant&)
{
    return false;
}

int32_t CXPRCustomListData::count()
{
    return m_items.size();
}

bool CXPRCustomListData::itemIsNull(int32_t index)
{
    requireIndex(index);
    return m_items.at(index) == nullptr;
}

bool CXPRCustomListData::checkIndex(int32_t index)
{
    // A bad index is reported by the exception alone; false is the result for a valid one.
    requireIndex(index);
    return false;
}

int32_t CXPRCustomListData::itemAsInteger(int32_t)
{
    raiseNoItemMethod();
}

int64_t CXPRCustomListData::itemAsInt64(int32_t)
{
    raiseNoItemMethod();
}

uint64_t CXPRCustomListData::itemAsUInt64(int32_t)
{
    raiseNoItemMethod();
}

void CXPRCustomListData::itemAsGUID(int32_t, GUID&)
{
    raiseNoItemMethod();
}

double CXPRCustomListData::itemAsFloat(int32_t)
{
    raiseNoItemMethod();
}

QString CXPRCustomListData::itemAsString(int32_t)
{
    raiseNoItemMethod();
}

bool CXPRCustomListData::itemAsBoolean(int32_t)
{
    raiseNoItemMethod();
}

intptr_t CXPRCustomListData::itemAsPointer(int32_t)
{
    raiseNoItemMethod();
}

IUnknown* CXPRCustomListData::itemAsInterface(int32_t)
{
    raiseNoItemMethod();
}

QVariant CXPRCustomListData::itemAsVariant(int32_t)
{
    raiseNoItemMethod();
}

bool CXPRCustomListData::listFlag()
{
    return false;
}

void CXPRCustomListData::setListFlag(bool)
{
}

void CXPRCustomListData::appendRange(CXPRCustomListData* source, int32_t start, int32_t count)
{
    // With 3 items, start -2 and count 2 append items 0 and 1; start 1 and count -1 append items 1
    // and 2; start 3 appends nothing. Appending a list of 3 to itself gives 6, because the growing
    // size is not read again.
    const int32_t available = source->count();
    if (available == 0 || count == 0)
        return;
    if (start < 0)
        start = 0;
    if (start > available - 1)
        return;
    // The source may be this list: its count is taken once, above.
    for (int32_t k = 0; start + k < available; ++k) {
        if (count >= 0 && k >= count)
            break;
        appendItemFrom(source, start + k);
    }
}

void CXPRCustomListData::removeAt(int32_t index)
{
    // Drops only the pointer, so a class that owns cells must free this one first. The null flag
    // is unchanged: removing the last entry leaves an empty list that is not null.
    m_items.remove(index);
}

void CXPRCustomListData::appendItemFrom(CXPRCustomListData*, int32_t)
{
}

// An override frees the cells but may leave the pointers, since clear empties the sequence
// afterwards.
void CXPRCustomListData::freeItems()
{
}

void CXPRCustomListData::appendItem(void* entry)
{
    m_items.append(entry);
    setAssigned(true);
    setNull(false);
    setUndefined(false);
}

void CXPRCustomListData::requireIndex(int32_t index)
{
    if (index < 0 || index >= m_items.size())
        raise("Index [%s] out of bound", QString::number(index));
}

void CXPRCustomListData::raiseNoItemMethod()
{
    // The operation's name is not filled in for list items.
    raise("Fail to implement method[%s]");
}

QString CXPRCustomListData::joinItems()
{
    QStringList parts;
    parts.reserve(m_items.size());
    // An integer list of 1, null and 3 gives "1, NullInteger, 3" when itemText writes the null
    // word, and parseItems can read that back.
    for (int32_t i = 0; i < m_items.size(); ++i)
        parts.append(itemText(i));
    return parts.join(QStringLiteral(", "));
}

QString CXPRCustomListData::itemText(int32_t index)
{
    return itemAsString(index);
}

namespace {

// The end of the item that starts at pos: the index of the next comma outside
// quoted constants, or the length of the text.
int itemEnd(const QString& t, int pos)
{
    const int length = t.length();
    const QChar single(QLatin1Char('\''));
    const QChar dbl(QLatin1Char('"'));
    int i = pos;
    while (i < length) {
        const QChar c = t.at(i);
        if (c == single) {
            int j = i + 1;
            for (;;) {
                if (j >= length)
                    throw XPRException(tblTr("Invalid character string constant[%1]").arg(t.mid(i, length - 1 - i)), i);
                if (t.at(j) == single) {
                    // A doubled quote is a literal quote inside the constant. In 'it''s, ok',2 the
                    // pair at 3 and 4 is skipped, the constant closes at 10 and the item ends at
                    // the comma at 11.
                    if (j + 1 < length && t.at(j + 1) == single) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            i = j + 1;
        } else if (c == dbl) {
            // Double quotes have no escape: the next one closes the constant, and commas between
            // them do not split.
            const int j = t.indexOf(dbl, i + 1);
            if (j < 0)
                throw XPRException(tblTr("Invalid date/time constant[%1]").arg(t.mid(i, length - 1 - i)), i);
            i = j + 1;
        } else if (c == QLatin1Char(',')) {
            return i;
        } else {
            ++i;
        }
    }
    return length;
}

} // namespace

void CXPRCustomListData::parseItems(const QString& text)
{
    // Clearing first means that blank text leaves the list empty and null.
    clear();
    const QString t = text.trimmed();
    int pos = 0;
    while (pos < t.length()) {
        const int end = itemEnd(t, pos);
        add(parseItem(t.mid(pos, end - pos).trimmed()));
        // Steps over the comma. "1,,3" gives three items, the middle one empty, while "1," gives
        // one, because the position then equals the length and the loop ends.
        pos = end + 1;
    }
}

QVariant CXPRCustomListData::parseItem(const QString&)
{
    raiseNotImplemented("setAsString");
}

bool CXPRCustomListData::isNullWord(const QString& item)
{
    static const char* const words[] = {"Null", "NullString", "NullInteger", "NullInt64", "NullUInt64",
                                        "NullGUID", "NullFloat", "NullDateTime", "NullBoolean"};
    // The shortest word has four letters. Whole items are compared without regard to case: "NULL"
    // matches and "Nullable" does not. The item must already be trimmed, and every list type
    // accepts all of these words.
    if (item.length() < 4)
        return false;
    for (const char* w : words) {
        if (item.compare(QLatin1String(w), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}
