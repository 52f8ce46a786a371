#ifndef TBLENGINE_RECORDVALUES_H
#define TBLENGINE_RECORDVALUES_H

#include <QVariant>
#include <QVector>

namespace tblengine {

// A record's stored values, one per field. Most fields of a large table are
// null in most records, so nulls take no room: with up to 64 fields a bit per
// field says whether a value is held, and the values held lie packed in field
// order. Records of more fields hold every value.
class RecordValues
{
public:
    RecordValues() = default;
    explicit RecordValues(int count) : m_count(count) { if (!packed()) m_items.resize(count); }
    explicit RecordValues(const QVector<QVariant>& values) { assign(values); }

    int size() const { return m_count; }
    const QVariant& at(int i) const
    {
        if (!packed())
            return m_items.at(i);
        const quint64 bit = quint64(1) << i;
        return (m_held & bit) ? m_items.at(slotOf(i)) : null();
    }
    void set(int i, const QVariant& v);
    // A null value comes in at i; the later ones move up.
    void insertNull(int i);
    void remove(int i);
    void move(int from, int to);
    void assign(const QVector<QVariant>& values);
    // As assign, the values moved out: values keeps its size, every one null.
    void take(QVector<QVariant>& values);
    QVector<QVariant> toVector() const;

private:
    bool packed() const { return m_count <= 64; }
    int slotOf(int i) const { return __builtin_popcountll(m_held & ((quint64(1) << i) - 1)); }
    static const QVariant& null();
    // Takes the count and, packed, the bits of the valid values; answers how many.
    int markHeld(const QVector<QVariant>& values);

    QVector<QVariant> m_items;
    quint64 m_held = 0;
    int m_count = 0;
};

} // namespace tblengine

#endif
