#ifndef XPR_XPRLISTDATA_H
#define XPR_XPRLISTDATA_H

// The typed list values. Text form: items joined by ", ", null items written
// as a null word ("NullInteger" ...); strings in single quotes, date-times in
// double quotes. Every null word is accepted by every list when parsing.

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
            if (!ascending)
                std::swap(a, b);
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
            e = nullptr;
        }
    }
};

// Never holds an item; adding raises.
class XPR_EXPORT CXPRNullListData : public CXPRCustomListData
{
public:
    CXPRNullListData();
    ~CXPRNullListData() override;

    uint8_t dataType() override;
    QString asString() override;
    void add(const QVariant& value) override;
};

class XPR_EXPORT CXPRIntegerListData : public CXPRCellListData<int32_t>
{
public:
    CXPRIntegerListData();
    ~CXPRIntegerListData() override;

    uint8_t dataType() override;
    // Sums of the non-null items; the 32-bit sum wraps.
    int32_t asInteger() override;
    int64_t asInt64() override;
    uint64_t asUInt64() override;
    double asFloat() override;
    void add(const QVariant& value) override;
    bool contains(const QVariant& value) override;
    int32_t itemAsInteger(int32_t index) override;
    int64_t itemAsInt64(int32_t index) override;
    uint64_t itemAsUInt64(int32_t index) override;
    double itemAsFloat(int32_t index) override;
    QString itemAsString(int32_t index) override;
    QVariant itemAsVariant(int32_t index) override;
    void appendItemFrom(CXPRCustomListData* source, int32_t index) override;

protected:
    QString itemText(int32_t index) override;
    QVariant parseItem(const QString& item) override;
};

class XPR_EXPORT CXPRInt64ListData : public CXPRCellListData<int64_t>
{
public:
    CXPRInt64ListData();
    ~CXPRInt64ListData() override;

    uint8_t dataType() override;
    int64_t asInt64() override;
    double asFloat() override;
    void add(const QVariant& value) override;
    bool contains(const QVariant& value) override;
    int64_t itemAsInt64(int32_t index) override;
    double itemAsFloat(int32_t index) override;
    QString itemAsString(int32_t index) override;
    QVariant itemAsVariant(int32_t index) override;
    void appendItemFrom(CXPRCustomListData* source, int32_t index) override;

protected:
    QString itemText(int32_t index) override;
    QVariant parseItem(const QString& item) override;
};

class XPR_EXPORT CXPRUInt64ListData : public CXPRCellListData<uint64_t>
{
public:
    CXPRUInt64ListData();
    ~CXPRUInt64ListData() override;

    uint8_t dataType() override;
    uint64_t asUInt64() override;
    double asFloat() override;
    void add(const QVariant& value) override;
    bool contains(const QVariant& value) override;
    uint64_t itemAsUInt64(int32_t index) override;
    double itemAsFloat(int32_t index) override;
    QString itemAsString(int32_t index) override;
    QVariant itemAsVariant(int32_t index) override;
    void appendItemFrom(CXPRCustomListData* source, int32_t index) override;

protected:
    QString itemText(int32_t index) override;
    QVariant parseItem(const QString& item) override;
};

class XPR_EXPORT CXPRGUIDListData : public CXPRCellListData<GUID>
{
public:
    CXPRGUIDListData();
    ~CXPRGUIDListData() override;

    uint8_t dataType() override;
    // The last non-null item; the zero GUID when there is none.
    void asGUID(GUID& result) override;
    void add(const QVariant& value) override;
    bool contains(const QVariant& value) override;
    void itemAsGUID(int32_t index, GUID& result) override;
    QString itemAsString(int32_t index) override;
    QVariant itemAsVariant(int32_t index) override;
    void appendItemFrom(CXPRCustomListData* source, int32_t index) override;

protected:
    QString itemText(int32_t index) override;
    QVariant parseItem(const QString& item) override;
};

class XPR_EXPORT CXPRFloatListData : public CXPRCellListData<double>
{
public:
    CXPRFloatListData();
    ~CXPRFloatListData() override;

    uint8_t dataType() override;
    double asFloat() override;
    void add(const QVariant& value) override;
    // Exact comparison of the doubles.
    bool contains(const QVariant& value) override;
    double itemAsFloat(int32_t index) override;
    QString itemAsString(int32_t index) override;
    QVariant itemAsVariant(int32_t index) override;
    void appendItemFrom(CXPRCustomListData* source, int32_t index) override;

protected:
    QString itemText(int32_t index) override;
    QVariant parseItem(const QString& item) override;
};

// Day counts; items are written and read in double quotes.
class XPR_EXPORT CXPRDateTimeListData : public CXPRFloatListData
{
public:
    CXPRDateTimeListData();
    ~CXPRDateTimeListData() override;

    uint8_t dataType() override;
    // Dates do not add up: raises.
    double asFloat() override;
    QString itemAsString(int32_t index) override;

protected:
    QString itemText(int32_t index) override;
    QVariant parseItem(const QString& item) override;
};

// An empty text is a null entry; contains ignores case.
class XPR_EXPORT CXPRStringListData : public CXPRCellListData<QString>
{
public:
    CXPRStringListData();
    ~CXPRStringListData() override;

    uint8_t dataType() override;
    void add(const QVariant& value) override;
    bool contains(const QVariant& value) override;
    QString itemAsString(int32_t index) override;
    QVariant itemAsVariant(int32_t index) override;
    void appendItemFrom(CXPRCustomListData* source, int32_t index) override;

protected:
    QString itemText(int32_t index) override;
    QVariant parseItem(const QString& item) override;
};

class XPR_EXPORT CXPRBooleanListData : public CXPRCellListData<bool>
{
public:
    CXPRBooleanListData();
    ~CXPRBooleanListData() override;

    uint8_t dataType() override;
    void add(const QVariant& value) override;
    bool contains(const QVariant& value) override;
    bool itemAsBoolean(int32_t index) override;
    QString itemAsString(int32_t index) override;
    QVariant itemAsVariant(int32_t index) override;
    void appendItemFrom(CXPRCustomListData* source, int32_t index) override;

protected:
    QString itemText(int32_t index) override;
    QVariant parseItem(const QString& item) override;
};

// Each entry is the interface pointer itself, holding one reference. Has no
// text form; sort keeps the order.
class XPR_EXPORT CXPRInterfaceListData : public CXPRCustomListData
{
public:
    CXPRInterfaceListData();
    ~CXPRInterfaceListData() override;

    uint8_t dataType() override;
    bool isInterface() override;
    void add(const QVariant& value) override;
    bool contains(const QVariant& value) override;
    IUnknown* itemAsInterface(int32_t index) override;
    QVariant itemAsVariant(int32_t index) override;
    void appendItemFrom(CXPRCustomListData* source, int32_t index) override;
    void removeAt(int32_t index) override;
    void freeItems() override;

private:
    void releaseAll();
};

#endif
