/*
 * Sorts a group's records by one column and finds entries by binary search. add() creates a file
 * and builds it at once from the group's current list; lookups then run through one shared search
 * routine, which takes a comparison of the entry at a position with the key. The comparison must
 * follow the order that build() produced, since each probe discards half of the remaining range.
 */
#include "CLVTGroupIndexFile.h"

#include <algorithm>
#include <memory>

#include "lvtengine/CLVTFieldSchema.h"
#include "CLVTGroup.h"
#include "LVTFieldKey.h"
#include "LVTException.h"
#include "TBXConvert.h"
#include "TBXUtils.h"

namespace {

int sign(int x)
{
    return x < 0 ? -1 : (x > 0 ? 1 : 0);
}

template <typename K>
struct KeyedRecord
{
    K key;
    CLVTRecord* record;
};

// Each key is read once. The sort is stable: equality searches walk equal keys
// in this order, and a report lists them in data order.
template <typename Read, typename Less>
void sortByKey(std::vector<CLVTRecord*>& records, Read read, Less less)
{
    using Key = decltype(read(records.front()));
    std::vector<KeyedRecord<Key>> pairs;
    pairs.reserve(records.size());
    for (CLVTRecord* r : records)
        pairs.push_back({read(r), r});
    std::stable_sort(pairs.begin(), pairs.end(),
                     [&less](const KeyedRecord<Key>& a, const KeyedRecord<Key>& b) { return less(a.key, b.key); });
    for (size_t i = 0; i < pairs.size(); ++i)
        records[i] = pairs[i].record;
}

}

CLVTGroupIndexFile::CLVTGroupIndexFile(CLVTGroupIndexFiles* files, CLVTFieldSchema* field)
    : m_files(files)
    , m_field(field)
{
}

// Copies the list first, so the group's own order stays untouched. The column's type picks the
// key: integers for 2, text keys in locale order for 4, and LVTFieldKey for the rest. With fewer
// than two records there is nothing to sort.
void CLVTGroupIndexFile::build()
{
    const QVector<CLVTRecord*>& records = m_files->group()->records();
    m_sortedRecords.assign(records.begin(), records.end());
    if (m_sortedRecords.size() < 2)
        return;
    CLVTFieldSchema* field = m_field;
    switch (field->dataType()) {
    case 2:
        sortByKey(m_sortedRecords, [field](CLVTRecord* r) { return field->asInteger(r); },
                  [](int a, int b) { return a < b; });
        break;
    case 4:
        sortByKey(m_sortedRecords, [field](CLVTRecord* r) { return LVTFieldKey::textKey(field, field->asString(r)); },
                  [](const QString& a, const QString& b) { return QString::localeAwareCompare(a, b) < 0; });
        break;
    default:
        sortByKey(m_sortedRecords, [field](CLVTRecord* r) { return LVTFieldKey::read(field, r); },
                  [](const LVTFieldKey& a, const LVTFieldKey& b) { return LVTFieldKey::compare(a, b) < 0; });
        break;
    }
}

CLVTRecord* CLVTGroupIndexFile::recordAt(int index) const
{
    if (index < 0 || index >= recordCount())
        raiseOutOfRange();
    return m_sortedRecords[size_t(index)];
}

// Halves the range until a probe matches, then mode 0 walks left and mode 1 right over equal
// entries. With values 10, 20, 20, 30, key 20 gives position 1 in mode 0 and 2 in mode 1. That
// walk is linear in the number of equal entries.
template <typename Compare>
bool CLVTGroupIndexFile::search(int& pos, int mode, Compare compareAt) const
{
    const int n = recordCount();
    pos = 0;
    int lo = 0;
    int hi = n - 1;
    int last = 0;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        pos = mid;
        last = compareAt(mid);
        if (last < 0) {
            lo = mid + 1;
        } else if (last > 0) {
            hi = mid - 1;
        } else {
            if (mode == 0) {
                while (pos > 0 && compareAt(pos - 1) == 0)
                    --pos;
            } else if (mode == 1) {
                while (pos < n - 1 && compareAt(pos + 1) == 0)
                    ++pos;
            }
            return true;
        }
    }
    // The last probe lies next to the gap where the key would go, so one step at most is needed.
    // With 10, 20, 20, 30 and key 25 the last probe is position 3: mode 0 steps back to 2, mode 1
    // stays at 3. The result can fall outside the index: key 5 gives -1 in mode 0, key 35 gives 4
    // in mode 1. An empty index leaves 0.
    if (n > 0) {
        if (mode == 0 && last > 0)
            --pos;
        else if (mode == 1 && last < 0)
            ++pos;
    }
    return false;
}

// Needs the records ordered by this same integer reading, which build() provides for data type 2.
bool CLVTGroupIndexFile::findInteger(int key, int& pos, int mode) const
{
    return search(pos, mode, [this, key](int i) {
        const int v = m_field->asInteger(m_sortedRecords[size_t(i)]);
        return v < key ? -1 : (v > key ? 1 : 0);
    });
}

// The neighbour position of a miss is dropped here; callers who need it use findInteger().
int CLVTGroupIndexFile::indexOfInteger(int key, int mode) const
{
    int pos = 0;
    return findInteger(key, pos, mode) ? pos : -1;
}

bool CLVTGroupIndexFile::findVariant(const QVariant& key, int& pos, int mode) const
{
    return search(pos, mode, [this, &key](int i) { return compareWithKey(m_sortedRecords[size_t(i)], key); });
}

int CLVTGroupIndexFile::indexOfVariant(const QVariant& key, int mode) const
{
    int pos = 0;
    return findVariant(key, pos, mode) ? pos : -1;
}

// The key is converted to the column's type on every call, so it is parsed again at each probe. A
// type without a case compares equal to any key.
int CLVTGroupIndexFile::compareWithKey(CLVTRecord* record, const QVariant& key) const
{
    switch (m_field->dataType()) {
    case 2: {
        const int v = m_field->asInteger(record);
        const int k = strToInt(key.toString());
        // Compared rather than subtracted, because the difference of two distant integers can
        // overflow; the boolean case may subtract, as both sides are 0 or 1.
        return v < k ? -1 : (v > k ? 1 : 0);
    }
    case 3:
        return compareValue(m_field->asFloat(record), strToFloat(key.toString()), 1e-12);
    case 4:
        return sign(m_field->engineFlag() ? compareStr(m_field->asString(record), key.toString())
                                          : compareText(m_field->asString(record), key.toString()));
    case 5: {
        const int v = m_field->asBoolean(record) ? 1 : 0;
        const int k = strToBool(key.toString()) ? 1 : 0;
        return v - k;
    }
    case 6:
        return compareValue(m_field->asFloat(record), dateTimeToFloat(key.toDateTime()), 1e-12);
    default:
        return 0;
    }
}

CLVTGroupIndexFiles::CLVTGroupIndexFiles(CLVTGroup* group)
    : m_group(group)
{
}

CLVTGroupIndexFiles::~CLVTGroupIndexFiles()
{
    for (CLVTGroupIndexFile* f : m_files)
        delete f;
}

CLVTGroupIndexFile* CLVTGroupIndexFiles::find(ILVTFieldSchema* field) const
{
    for (CLVTGroupIndexFile* f : m_files) {
        // Matches by object address, not by column name. The cast goes through ILVTFieldData to
        // name one path to the interface, and the address it yields is what the argument is
        // compared with.
        if (static_cast<ILVTFieldSchema*>(static_cast<ILVTFieldData*>(f->field())) == field)
            return f;
    }
    return nullptr;
}

CLVTGroupIndexFile* CLVTGroupIndexFiles::find(CLVTFieldSchema* field) const
{
    for (CLVTGroupIndexFile* f : m_files) {
        if (f->field() == field)
            return f;
    }
    return nullptr;
}

CLVTGroupIndexFile* CLVTGroupIndexFiles::at(int index) const
{
    if (index < 0 || index >= count())
        raiseOutOfRange();
    return m_files[size_t(index)];
}

// Does not look for an existing file, so callers use find() first, as buildIndexes() does. The
// unique_ptr keeps ownership until the list holds the pointer, so an exception from build() or
// push_back() leaks nothing.
CLVTGroupIndexFile* CLVTGroupIndexFiles::add(CLVTFieldSchema* field)
{
    std::unique_ptr<CLVTGroupIndexFile> f(new CLVTGroupIndexFile(this, field));
    f->build();
    m_files.push_back(f.get());
    return f.release();
}
