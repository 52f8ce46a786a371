/*
 * Supplies the parts of a list that depend on the cell type T: freeing, copying, ordering and
 * searching. The base class keeps untyped pointers; each entry is either a heap cell of its own or
 * a null pointer standing for a null entry. Conversion to and from text and variants walks these
 * entries through hooks that work on single items.
 */
#ifndef XPR_CXPRCELLLISTDATA_H
#define XPR_CXPRCELLLISTDATA_H

#include <algorithm>

#include "CXPRCustomListData.h"
#include "TBXUtils.h"

namespace xpr {
template <typename T>
inline bool cellLess(const T& a, const T& b)
{
    return a < b;
}
template <>
inline bool cellLess<GUID>(const GUID& a, const GUID& b)
{
    return compareGUID(a, b) < 0;
}
} // namespace xpr

// Lists whose entries point to cells of type T owned by the list.
template <typename T>
class XPR_EXPORT CXPRCellListData : public CXPRCustomListData
{
public:
    // Cells are freed here because only this class knows T; deleting through a void pointer would
    // be undefined.
    ~CXPRCellListData() override { freeCells(); }

    QString asString() override { return joinItems(); }
    void setAsString(const QString& value) override { parseItems(value); }
    // One variant per entry; invalid for a null entry.
    QVariant asVariant() override
    {
        QVariantList items;
        for (int32_t i = 0; i < count(); ++i)
            items.append(entry(i) ? itemAsVariant(i) : QVariant());
        return items;
    }
    void setAsVariant(const QVariant& value) override
    {
        clear();
        if (value.isNull())
            return;
        const QVariantList items = value.toList();
        for (const QVariant& v : items)
            add(v);
    }
    // Nulls first when ascending, last when descending; equal items keep their order.
    void sort(bool ascending) override
    {
        std::stable_sort(entries().begin(), entries().end(), [ascending](void* a, void* b) {
            // Swapping the arguments reverses the order yet still reports equal items as not less,
            // which keeps the sort stable.
            if (!ascending)
                std::swap(a, b);
            // Ascending, null against 5 gives true and 5 against null false; two nulls give false,
            // as a strict ordering requires.
            if (!a || !b)
                return !a && b;
            return xpr::cellLess(*static_cast<T*>(a), *static_cast<T*>(b));
        });
    }
    void removeAt(int32_t index) override
    {
        delete cellAt(index);
        entries().remove(index);
    }
    void freeItems() override { freeCells(); }

protected:
    T* cellAt(int32_t index) const { return static_cast<T*>(entry(index)); }
    // Index-checked; the empty value for a null entry.
    T cell(int32_t index)
    {
        requireIndex(index);
        const T* p = cellAt(index);
        return p ? *p : T();
    }
    void appendCell(const T& value) { appendItem(new T(value)); }
    void appendNull() { appendItem(nullptr); }
    bool containsNull() { return entries().contains(nullptr); }
    bool containsCell(const T& value)
    {
        // Null entries are skipped, so searching for an empty T does not find them; containsNull
        // does.
        for (void* e : entries()) {
            if (e && *static_cast<T*>(e) == value)
                return true;
        }
        return false;
    }

private:
    void freeCells()
    {
        for (void*& e : entries()) {
            delete static_cast<T*>(e);
            // The entry stays in the list as null, so the count is unchanged and freeing again
            // does no harm.
            e = nullptr;
        }
    }
};

#endif
