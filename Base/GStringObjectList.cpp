/*
 * Keeps an ordered list of string and object pairs and owns the item records. Additions ask
 * placeFor for a position, at the end or by binary search in a sorted list, and then go through
 * insertItemPtr. Once the list is sorted, insertObject, setString and exchangeItems refuse to run,
 * since find relies on ascending compareStrings order. Changes are bracketed by changing and
 * changed, and a counter joins nested bulk operations. Loading clears the list and adds line by
 * line; saving joins the lines and converts them to GBK.
 */
#include "GStringObjectList.h"

#include <QFile>

#include <utility>

#include "TBXAtomicFile.h"
#include "TBXException.h"
#include "TBXStream.h"
#include "TBXUtils.h"

namespace {

const QString defaultLineBreak = QStringLiteral("\r\n");
const QChar defaultNameValueSeparator = QLatin1Char('=');

}

CSortCompareEvent::~CSortCompareEvent() = default;

GStringObjectListCompareEvent::GStringObjectListCompareEvent(const GStringObjectList& list)
    : m_list(list)
{
}

int GStringObjectListCompareEvent::compare(const GStringObjectItem& a, const GStringObjectItem& b)
{
    // Reduced to -1, 0 or 1 so that quickSort can flip the sign for a descending sort without
    // overflow.
    const int c = m_list.compareStrings(a.string, b.string);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

class GStringObjectListPrivate
{
public:
    explicit GStringObjectListPrivate(GStringObjectList* q)
        : q(q)
    {
    }

    ~GStringObjectListPrivate() { deleteItems(); }

    void deleteItems()
    {
        for (GStringObjectItem* item : items)
            delete item;
        items.clear();
    }

    void checkIndex(int index) const
    {
        if (index < 0 || index >= int(items.size()))
            TBXException::raiseFmtInt(tbxTr("List index out of bounds (%d)"), index, -1);
    }

    void checkUnsorted() const
    {
        if (sorted)
            TBXException::raise(tbxTr("Operation not allowed on sorted list"), 0);
    }

    // Where a new string goes: the end, or its sorted place (refusing a
    // duplicate when the list does not take them).
    int placeFor(const QString& s) const
    {
        if (!sorted)
            return int(items.size());
        int index = 0;
        // find runs even where duplicates are taken, because it also yields the place. A refusal
        // throws before the list changes.
        if (q->find(s, index) && duplicates == 2)
            TBXException::raise(tbxTr("String list does not allow duplicates"), 0);
        return index;
    }

    // Just the outermost bracket notifies: loadFromStream raises the count to 1 and setText inside
    // it to 2, so this pair fires once. The clear and add calls within still notify on their own.
    void beginUpdate()
    {
        if (updateCount++ == 0)
            q->changing();
    }

    void endUpdate()
    {
        if (--updateCount == 0)
            q->changed();
    }

    void quickSort(int low, int high, CSortCompareEvent& event, bool ascending);

    GStringObjectList* q;
    bool caseSensitive = false;
    bool sorted = false;
    int duplicates = 0;
    bool lineBreakGiven = false;
    bool separatorGiven = false;
    QString lineBreak;
    QChar nameValueSeparator;
    std::vector<GStringObjectItem*> items;
    int updateCount = 0;
};

namespace {

// Brackets a bulk operation, also when it throws.
class UpdateGuard
{
public:
    explicit UpdateGuard(GStringObjectListPrivate* d)
        : m_d(d)
    {
        m_d->beginUpdate();
    }
    ~UpdateGuard() { m_d->endUpdate(); }

private:
    GStringObjectListPrivate* m_d;
};

}

// Sorts low to high in place, both inclusive, recursing into the left part and looping over the
// right one. Needs at least one item, as the pivot is read before a bound is tested. Equal items
// may change places. With 3, 1, 2 the pivot is 1: 3 and 1 swap, and the next round sorts 3, 2.
void GStringObjectListPrivate::quickSort(int low, int high, CSortCompareEvent& event, bool ascending)
{
    const int sign = ascending ? 1 : -1;
    int i = low;
    do {
        i = low;
        int j = high;
        // Copied, since the swaps below can move another item into the middle slot.
        const GStringObjectItem pivot = *items[size_t((low + high) / 2)];
        do {
            // The bounds only matter for a comparer that contradicts itself.
            while (i < high && sign * event.compare(*items[size_t(i)], pivot) < 0)
                ++i;
            while (j > low && sign * event.compare(*items[size_t(j)], pivot) > 0)
                --j;
            if (i <= j) {
                std::swap(items[size_t(i)], items[size_t(j)]);
                ++i;
                --j;
            }
        } while (i <= j);
        if (low < j)
            quickSort(low, j, event, ascending);
        low = i;
    } while (i < high);
}

GStringObjectList::GStringObjectList()
    : d(new GStringObjectListPrivate(this))
{
}

GStringObjectList::~GStringObjectList()
{
    changing();
    d->deleteItems();
    changed();
}

int GStringObjectList::addItem(GStringObjectItem* item)
{
    // If this throws, the list has not taken the item and the caller still holds it.
    const int index = d->placeFor(item->string);
    insertItemPtr(index, item);
    return index;
}

int GStringObjectList::add(const QString& s)
{
    return addObject(s, nullptr);
}

int GStringObjectList::addObject(const QString& s, void* object)
{
    const int index = d->placeFor(s);
    insertItem(index, s, object);
    return index;
}

int GStringObjectList::addStrings(const GStringObjectList& other)
{
    // Copied first, so adding a list to itself is well defined.
    std::vector<GStringObjectItem> source;
    source.reserve(other.d->items.size());
    for (const GStringObjectItem* item : other.d->items)
        source.push_back(*item);

    UpdateGuard guard(d.get());
    for (const GStringObjectItem& item : source)
        addObject(item.string, item.object);
    return count();
}

void GStringObjectList::insert(int index, const QString& s)
{
    insertObject(index, s, nullptr);
}

void GStringObjectList::insertObject(int index, const QString& s, void* object)
{
    d->checkUnsorted();
    // Clamped here, so -1 inserts at the front, while insertItemPtr would take -1 as the end.
    insertItem(qBound(0, index, count()), s, object);
}

// Binary search that needs ascending compareStrings order and does not check it. When s is absent,
// index gets the place where it would go. In a, b, b, b, c a search for b gives 2 by default, as
// the first hit puts low above high and ends the loop. With duplicates at 1 it goes on leftwards
// and gives 1, the first b.
bool GStringObjectList::find(const QString& s, int& index) const
{
    bool found = false;
    int low = 0;
    int high = count() - 1;
    while (low <= high) {
        const int middle = (low + high) / 2;
        const int c = compareStrings(d->items[size_t(middle)]->string, s);
        if (c < 0) {
            low = middle + 1;
        } else {
            high = middle - 1;
            if (c == 0) {
                found = true;
                if (d->duplicates != 1)
                    low = middle;
            }
        }
    }
    index = low;
    return found;
}

int GStringObjectList::indexOfObject(const void* object) const
{
    for (size_t i = 0; i < d->items.size(); ++i) {
        if (d->items[i]->object == object)
            return int(i);
    }
    return -1;
}

// Compares exactly, whatever caseSensitive says, and walks from the start, so it works on an
// unsorted list too.
int GStringObjectList::indexOf(const QString& s) const
{
    for (size_t i = 0; i < d->items.size(); ++i) {
        if (d->items[i]->string == s)
            return int(i);
    }
    return -1;
}

void GStringObjectList::setString(int index, const QString& s)
{
    // A string changed in place could break the order find needs. setObject has no such check,
    // since objects play no part in the order.
    d->checkUnsorted();
    d->checkIndex(index);
    changing();
    d->items[size_t(index)]->string = s;
    changed();
}

void GStringObjectList::put(int index, const QString& s)
{
    setString(index, s);
}

void* GStringObjectList::object(int index) const
{
    d->checkIndex(index);
    return d->items[size_t(index)]->object;
}

void GStringObjectList::setObject(int index, void* object)
{
    d->checkIndex(index);
    changing();
    d->items[size_t(index)]->object = object;
    changed();
}

void GStringObjectList::clear()
{
    changing();
    d->deleteItems();
    changed();
}

int GStringObjectList::count() const
{
    return int(d->items.size());
}

void GStringObjectList::appendItemPtr(GStringObjectItem* item)
{
    d->checkUnsorted();
    changing();
    d->items.push_back(item);
    changed();
}

void GStringObjectList::appendItems(const std::vector<GStringObjectItem*>& items)
{
    d->checkUnsorted();
    changing();
    d->items.insert(d->items.end(), items.begin(), items.end());
    changed();
}

void GStringObjectList::remove(int index)
{
    removeItem(index);
}

void GStringObjectList::removeItem(int index)
{
    d->checkIndex(index);
    changing();
    delete d->items[size_t(index)];
    d->items.erase(d->items.begin() + index);
    changed();
}

void GStringObjectList::exchange(int index1, int index2)
{
    exchangeItems(index1, index2);
}

void GStringObjectList::exchangeItems(int index1, int index2)
{
    d->checkUnsorted();
    d->checkIndex(index1);
    d->checkIndex(index2);
    changing();
    std::swap(d->items[size_t(index1)], d->items[size_t(index2)]);
    changed();
}

void GStringObjectList::sort(bool ascending)
{
    GStringObjectListCompareEvent event(*this);
    customSort(event, ascending);
}

void GStringObjectList::customSort(CSortCompareEvent& event, bool ascending)
{
    changing();
    if (count() > 1)
        d->quickSort(0, count() - 1, event, ascending);
    changed();
}

// The name ends at the first separator: a=b=c has the name a by default. Items without a separator
// are skipped, and case counts as compareStrings decides.
int GStringObjectList::indexOfName(const QString& name) const
{
    const QChar separator = nameValueSeparator();
    for (size_t i = 0; i < d->items.size(); ++i) {
        const QString& s = d->items[i]->string;
        const int at = s.indexOf(separator);
        if (at >= 0 && compareStrings(s.left(at), name) == 0)
            return int(i);
    }
    return -1;
}

// Uses locale order, so a sorted list can come out differently under another locale. Case is
// ignored by uppercasing both sides.
int GStringObjectList::compareStrings(const QString& a, const QString& b) const
{
    if (d->caseSensitive)
        return QString::localeAwareCompare(a, b);
    return QString::localeAwareCompare(a.toUpper(), b.toUpper());
}

// CR, LF and CRLF each end a line, whatever lineBreak is, and a NUL ends the text. Two breaks in a
// row give an empty item, but a break at the very end adds none. On a sorted list the lines land
// in sorted order, not text order.
void GStringObjectList::setText(const QString& text)
{
    UpdateGuard guard(d.get());
    clear();
    const int n = text.size();
    int i = 0;
    while (i < n && text[i] != QChar(0)) {
        const int start = i;
        while (i < n && text[i] != QLatin1Char('\r') && text[i] != QLatin1Char('\n') && text[i] != QChar(0))
            ++i;
        add(text.mid(start, i - start));
        if (i < n && text[i] == QLatin1Char('\r'))
            ++i;
        if (i < n && text[i] == QLatin1Char('\n'))
            ++i;
    }
}

void GStringObjectList::loadFromFile(const QString& fileName)
{
    QFile file(fileName);
    // A file that cannot be opened leaves the list as it was, with no error raised.
    if (!file.open(QIODevice::ReadOnly))
        return;
    loadFromStream(&file);
}

void GStringObjectList::loadFromStream(QIODevice* device)
{
    UpdateGuard guard(d.get());
    const qint64 available = qMax<qint64>(device->bytesAvailable(), 0);
    // Capped before the cast, which would wrap: 0x100000001 bytes would become 1.
    setText(readStringData(device, quint32(qMin<qint64>(available, 0xFFFFFFFFll)), false));
}

void GStringObjectList::saveToFile(const QString& fileName) const
{
    writeFileAtomically(fileName, [this](QIODevice* file) {
        saveToStream(file);
        return true;
    });
}

void GStringObjectList::saveToStream(QIODevice* device) const
{
    const QString t = text();
    device->write(unicodeToGbk(t.constData(), t.size()));
}

void GStringObjectList::changed()
{
}

// Takes ownership of item; an index outside 0 to count appends. It does not test for a sorted
// list, so addItem and addObject can pass the place they found.
void GStringObjectList::insertItemPtr(int index, GStringObjectItem* item)
{
    changing();
    const int at = (index < 0 || index > count()) ? count() : index;
    d->items.insert(d->items.begin() + at, item);
    changed();
}

void GStringObjectList::insertItem(int index, const QString& s, void* object)
{
    insertItemPtr(index, new GStringObjectItem{s, object});
}

void GStringObjectList::changing()
{
}

bool GStringObjectList::isSorted() const
{
    return d->sorted;
}

void GStringObjectList::setSorted(bool value)
{
    if (d->sorted == value)
        return;
    // Sorted before the flag is set, so placeFor does not search an unordered list. Clearing the
    // flag leaves the order alone.
    if (value)
        sort(true);
    d->sorted = value;
}

bool GStringObjectList::caseSensitive() const
{
    return d->caseSensitive;
}

// Changes the order find expects without sorting again, so set it before setSorted(true).
void GStringObjectList::setCaseSensitive(bool value)
{
    d->caseSensitive = value;
}

int GStringObjectList::duplicates() const
{
    return d->duplicates;
}

void GStringObjectList::setDuplicates(int value)
{
    d->duplicates = value;
}

QString GStringObjectList::lineBreak() const
{
    // The flag decides, not the value, so an empty break that was set is used as is.
    return d->lineBreakGiven ? d->lineBreak : defaultLineBreak;
}

void GStringObjectList::setLineBreak(const QString& value)
{
    d->lineBreak = value;
    d->lineBreakGiven = true;
}

QChar GStringObjectList::nameValueSeparator() const
{
    return d->separatorGiven ? d->nameValueSeparator : defaultNameValueSeparator;
}

void GStringObjectList::setNameValueSeparator(QChar value)
{
    d->nameValueSeparator = value;
    d->separatorGiven = true;
}

// The last item gets a break too: a and b give a CRLF b CRLF by default, which setText reads back
// as two items.
QString GStringObjectList::text() const
{
    const QString br = lineBreak();
    QString result;
    for (const GStringObjectItem* item : d->items)
        result += item->string + br;
    return result;
}

// The list still owns the item, so the pointer is good only until it is removed or the list is
// cleared.
GStringObjectItem* GStringObjectList::item(int index) const
{
    d->checkIndex(index);
    return d->items[size_t(index)];
}

QString GStringObjectList::string(int index) const
{
    return item(index)->string;
}

bool GStringObjectList::isEmpty() const
{
    return d->items.empty();
}
