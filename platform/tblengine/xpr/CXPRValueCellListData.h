/*
 * Stores lists of numbers, booleans or GUIDs by routing each conversion through a ValueCell
 * specialisation for the stored type. Parsed text and items copied from another list both become
 * variants and enter through add, so null is decided in one place. A null entry is a null cell
 * pointer, distinct from a stored zero or false. Supporting another type takes a specialisation
 * with the same six functions.
 */
#ifndef XPR_CXPRVALUECELLLISTDATA_H
#define XPR_CXPRVALUECELLLISTDATA_H

#include <type_traits>

#include "CXPRCellListData.h"
#include "XPRConvert.h"

namespace xpr {

// How one stored type converts to and from variants, texts and the
// items of another list.
template <typename T>
struct ValueCell;

template <>
struct ValueCell<int32_t>
{
    // Qt returns 0 for a variant it cannot convert, so such input is stored as 0 and raises
    // nothing.
    static int32_t fromVariant(const QVariant& v) { return v.toInt(); }
    static QVariant toVariant(int32_t v) { return QVariant(int(v)); }
    // Reads through the source's own typed accessor, so the source list decides whether and how
    // its items convert.
    static int32_t readItem(CXPRCustomListData* s, int32_t i) { return s->itemAsInteger(i); }
    static int32_t parse(const QString& s) { return strToInt(s); }
    static QString text(int32_t v) { return QString::number(v); }
    static QString nullWord() { return QStringLiteral("NullInteger"); }
};

template <>
struct ValueCell<int64_t>
{
    static int64_t fromVariant(const QVariant& v) { return v.toLongLong(); }
    // The cast names an exact QVariant constructor; where int64_t is long, passing it directly
    // would be ambiguous.
    static QVariant toVariant(int64_t v) { return QVariant(qlonglong(v)); }
    static int64_t readItem(CXPRCustomListData* s, int32_t i) { return s->itemAsInt64(i); }
    static int64_t parse(const QString& s) { return strToInt64(s); }
    static QString text(int64_t v) { return int64ToStr(v); }
    static QString nullWord() { return QStringLiteral("NullInt64"); }
};

template <>
struct ValueCell<uint64_t>
{
    static uint64_t fromVariant(const QVariant& v) { return v.toULongLong(); }
    static QVariant toVariant(uint64_t v) { return QVariant(qulonglong(v)); }
    static uint64_t readItem(CXPRCustomListData* s, int32_t i) { return s->itemAsUInt64(i); }
    static uint64_t parse(const QString& s) { return strToUInt64(s); }
    static QString text(uint64_t v) { return uint64ToStr(v); }
    static QString nullWord() { return QStringLiteral("NullUInt64"); }
};

template <>
struct ValueCell<double>
{
    static double fromVariant(const QVariant& v) { return v.toDouble(); }
    static QVariant toVariant(double v) { return QVariant(v); }
    static double readItem(CXPRCustomListData* s, int32_t i) { return s->itemAsFloat(i); }
    static double parse(const QString& s) { return strToFloat(s); }
    static QString text(double v) { return floatToText(v); }
    static QString nullWord() { return QStringLiteral("NullFloat"); }
};

template <>
struct ValueCell<bool>
{
    static bool fromVariant(const QVariant& v) { return v.toBool(); }
    static QVariant toVariant(bool v) { return QVariant(v); }
    static bool readItem(CXPRCustomListData* s, int32_t i) { return s->itemAsBoolean(i); }
    static bool parse(const QString& s) { return strToBool(s); }
    static QString text(bool v) { return boolToStr(v); }
    static QString nullWord() { return QStringLiteral("NullBoolean"); }
};

template <>
struct ValueCell<GUID>
{
    static GUID fromVariant(const QVariant& v) { return ::variantToGUID(v); }
    static QVariant toVariant(const GUID& v) { return guidToVariant(v); }
    static GUID readItem(CXPRCustomListData* s, int32_t i)
    {
        GUID g;
        s->itemAsGUID(i, g);
        return g;
    }
    static GUID parse(const QString& s) { return ::stringToGUID(s); }
    static QString text(const GUID& v) { return guidToString(v); }
    static QString nullWord() { return QStringLiteral("NullGUID"); }
};

} // namespace xpr

// Lists of numbers, booleans or GUIDs: an entry converts through xpr::ValueCell<T>; null entries are
// written as the type's null word.
template <typename T>
class XPR_EXPORT CXPRValueCellListData : public CXPRCellListData<T>
{
    using Cell = xpr::ValueCell<T>;

public:
    void add(const QVariant& value) override
    {
        // Tested before converting, as fromVariant would turn a null into an ordinary value such
        // as 0.
        if (value.isNull())
            this->appendNull();
        else
            this->appendCell(Cell::fromVariant(value));
    }
    bool contains(const QVariant& value) override
    {
        // Null looks for a null entry and never matches a stored 0 or false.
        return value.isNull() ? this->containsNull() : this->containsCell(Cell::fromVariant(value));
    }
    QString itemAsString(int32_t index) override
    {
        const T v = this->cell(index);
        // A null entry reads as empty text here, while itemText writes the null word so that
        // joined text keeps the item visible.
        return this->cellAt(index) ? Cell::text(v) : QString();
    }
    QVariant itemAsVariant(int32_t index) override { return Cell::toVariant(this->cell(index)); }
    void appendItemFrom(CXPRCustomListData* source, int32_t index) override
    {
        // itemIsNull also raises for an index outside the source. For other entries the value is
        // read as this list's type: a double list appending from an integer list calls itemAsFloat
        // on it.
        if (source->itemIsNull(index))
            add(QVariant());
        else
            add(Cell::toVariant(Cell::readItem(source, index)));
    }

protected:
    QString itemText(int32_t index) override
    {
        return this->cellAt(index) ? itemAsString(index) : Cell::nullWord();
    }
    QVariant parseItem(const QString& item) override
    {
        // The invalid variant makes add append a null entry: an integer list reading
        // "1,,NullFloat" gets 1, null, null.
        if (item.isEmpty() || this->isNullWord(item))
            return QVariant();
        return Cell::toVariant(Cell::parse(item));
    }
    // Integer sums wrap instead of overflowing.
    T cellSum()
    {
        using Acc = typename std::conditional<std::is_integral<T>::value, std::make_unsigned<T>,
                                              std::common_type<T>>::type::type;
        // Acc is the unsigned form of an integer T, or T itself for double. The condition picks
        // the trait before its inner type is taken, so make_unsigned is never applied to double.
        // For int32_t, 2147483647 + 1 becomes 2147483648 in Acc and returns as -2147483648. Do not
        // use this for bool, which counts as integral but has no unsigned form.
        Acc sum = 0;
        for (int32_t i = 0; i < this->count(); ++i) {
            // Null entries are skipped, so an empty or all-null list sums to 0.
            if (const T* p = this->cellAt(i))
                sum += Acc(*p);
        }
        return T(sum);
    }
    // Sum of itemAsFloat over the non-null items.
    double floatSum()
    {
        double sum = 0.0;
        for (int32_t i = 0; i < this->count(); ++i) {
            // Adding as double avoids the integer wrap: 2147483647 and 1 give 2147483648.0 here.
            // Very large 64-bit items can lose low digits.
            if (this->cellAt(i))
                sum += this->itemAsFloat(i);
        }
        return sum;
    }
};

#endif
