/*
 * Keeps the column widths and row heights of a grid as owned records, and sums or enlarges them.
 * Sizes of zero or less take no space and get no share. The total extent is cached in m_extent and
 * summed again after a change made through the list. Derived lists choose the record type in
 * createItem and map line kinds to its fields.
 */
#include "LVTIntList.h"

#include <algorithm>
#include <cmath>

#include "LVTException.h"

namespace {

[[noreturn]] void raiseElementRange()
{
    LVTException::raise(QStringLiteral("获取元素信息时发生访问越界！"), -1);
}

}

void CLVTPrevCol::reset()
{
    value = 100;
    leftLine = 0;
    rightLine = 0;
    flag = 1;
}

void CLVTPrevRow::reset()
{
    value = 18;
    topLine = 0;
    bottomLine = 0;
    level = 0;
    flag = 1;
    state = 0;
    link = nullptr;
}

CLVTIntList::~CLVTIntList() = default;

CLVTInt* CLVTIntList::createItem()
{
    return new CLVTInt;
}

CLVTInt* CLVTIntList::item(int index) const
{
    // The list keeps ownership of the returned record, so the pointer is good only until the
    // record is removed or the list cleared.
    if (index < 0 || index >= count())
        raiseElementRange();
    return m_items[size_t(index)].get();
}

void CLVTIntList::setValue(int index, int value)
{
    item(index)->value = value;
    m_extent = -1;
}

CLVTInt* CLVTIntList::insert(int index)
{
    if (index < 0 || index > count())
        raiseElementRange();
    m_extent = -1;
    // Held by a unique_ptr until it is in the vector, so the record is freed if the insertion
    // throws.
    std::unique_ptr<CLVTInt> record(createItem());
    return m_items.insert(m_items.begin() + index, std::move(record))->get();
}

// Takes ownership, so the record must come from new and not be null. It must also have the list's
// own type, because col() and row() cast without a check.
void CLVTIntList::append(CLVTInt* record)
{
    m_items.emplace_back(record);
    m_extent = -1;
}

void CLVTIntList::remove(int index)
{
    // Called only for its range check, before the iterator is formed.
    item(index);
    m_items.erase(m_items.begin() + index);
    m_extent = -1;
}

void CLVTIntList::move(int from, int to)
{
    item(from);
    item(to);
    // The index to is the final position: moving 0 to 2 in A, B, C gives B, C, A. The cached
    // extent stays valid because a sum does not depend on order.
    std::unique_ptr<CLVTInt> record = std::move(m_items[size_t(from)]);
    m_items.erase(m_items.begin() + from);
    m_items.insert(m_items.begin() + to, std::move(record));
}

void CLVTIntList::clear()
{
    m_items.clear();
    m_extent = -1;
}

int CLVTIntList::spanSize(int first, int last) const
{
    int sum = 0;
    // The list's last record is never counted: for sizes 10, 0, 20, 30, spanSize(0, 4) adds 11 and
    // 21 and gives 32.
    const int end = std::min(last, count() - 1);
    for (int i = std::max(first, 0); i < end; ++i) {
        if (m_items[size_t(i)]->value > 0)
            sum += m_items[size_t(i)]->value + 1;
    }
    return sum;
}

// The page splitter asks for a page's extent after every row it places.
int CLVTIntList::extent() const
{
    if (m_extent >= 0)
        return m_extent;
    // Sizes 10, 0, 20 give 1 + 11 + 21 = 33. An empty list gives 1, so -1 cannot be mistaken for a
    // real sum.
    int sum = 1;
    for (const auto& r : m_items) {
        if (r->value > 0)
            sum += r->value + 1;
    }
    m_extent = sum;
    return sum;
}

void CLVTIntList::distribute(int pixels, int mode)
{
    std::vector<CLVTInt*> sized;
    for (const auto& r : m_items) {
        if (r->value > 0)
            sized.push_back(r.get());
    }
    if (sized.empty() || pixels == 0)
        return;
    m_extent = -1;
    const int n = pixels + 1;
    const int k = int(sized.size());
    if (mode == 1) {
        sized.back()->value += n;
    } else if (mode == 2) {
        const int q = n / k;
        int r = n - q * (k - 1);
        for (CLVTInt* item : sized) {
            item->value += q;
            if (r > 0) {
                item->value += 1;
                --r;
            }
        }
    } else if (mode == 3) {
        qint64 s = 0;
        for (CLVTInt* item : sized)
            s += item->value;
        if (s == 0)
            s = 1;
        qint64 left = n;
        for (CLVTInt* item : sized) {
            const int old = item->value;
            // Sizes 10, 20, 30 with pixels 9 have s = 60 and n = 10, and become 11, 23, 35. That
            // hands out 9, so left is 1.
            item->value = int(std::floor(double(old) * double(s + n) / double(s)));
            left += old - item->value;
        }
        // Rounding down loses less than one pixel per record, so one pass over the records, first
        // ones first, uses up the remainder; above, 11 becomes 12.
        for (size_t i = 0; i < sized.size() && left > 0; ++i, --left)
            sized[i]->value += 1;
    }
}

void CLVTPrevColList::itemValue(int index, int kind, int& out)
{
    // For other kinds out keeps its value and index is not checked, so the caller must set out
    // beforehand.
    if (kind == 1)
        out = col(index)->leftLine;
    else if (kind == 3)
        out = col(index)->rightLine;
}

void CLVTPrevColList::setItemValue(int index, int kind, int value)
{
    // Only the low eight bits are kept, so 256 would be stored as 0.
    if (kind == 1)
        col(index)->leftLine = uint8_t(value);
    else if (kind == 3)
        col(index)->rightLine = uint8_t(value);
}

void CLVTPrevRowList::itemValue(int index, int kind, int& out)
{
    if (kind == 0)
        out = row(index)->topLine;
    else if (kind == 2)
        out = row(index)->bottomLine;
}

void CLVTPrevRowList::setItemValue(int index, int kind, int value)
{
    if (kind == 0)
        row(index)->topLine = uint8_t(value);
    else if (kind == 2)
        row(index)->bottomLine = uint8_t(value);
}
