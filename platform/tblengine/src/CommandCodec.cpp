/*
 * Turns a command's text and its change entries into one byte string and back. encodeCommand
 * appends the format version, the text, the entry count and then the entries through a Writer;
 * decodeCommand reads them in the same order through a Reader. The fields written depend on the
 * entry's kind and carry no names, so both functions must change together, and a changed layout
 * needs a new CommandFormatVersion. The Reader keeps one failure flag, which lets decodeCommand
 * read several items in a row and test the flag later.
 */
#include "CommandEntry.h"
#include "ValueCodec.h"

#include <cstring>

#include "tblengine/TBLCodes.h"

namespace tblengine {

namespace {

// raw() copies numbers in the machine's own byte order on both sides, so the stored bytes are
// little-endian only if the machine is.
static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "command encoding assumes a little-endian machine");

class Writer
{
public:
    QByteArray out;

    template <class T>
    void raw(T v) { out.append(reinterpret_cast<const char*>(&v), sizeof v); }

    void integer(int v) { raw<quint8>(TagInt32); raw<qint32>(v); }
    // The length is in bytes, not characters: "ab" gives a length of 4 and then 4 bytes of UTF-16.
    void textPayload(const QString& s)
    {
        raw<quint32>(quint32(s.size() * 2));
        out.append(reinterpret_cast<const char*>(s.utf16()), s.size() * 2);
    }
    void text(const QString& s) { raw<quint8>(TagText); textPayload(s); }
    void value(const QVariant& v, int dataType) { encodeValue(v, dataType, out); }
    void ids(const QVector<int>& list)
    {
        for (int id : list)
            integer(id);
    }
};

// Every read is bounds-checked; the first failure sticks.
class Reader
{
public:
    Reader(const QByteArray& data) : p(data.constData()), end(data.constData() + data.size()) {}

    bool ok = true;

    bool atEnd() const { return p == end; }

    template <class T>
    T raw()
    {
        T v{};
        if (!ok || end - p < qint64(sizeof(T))) {
            ok = false;
            return v;
        }
        // A one-byte tag precedes the numbers, so p is often unaligned for T; memcpy copes with
        // that where a cast pointer would not.
        std::memcpy(&v, p, sizeof(T));
        p += sizeof(T);
        return v;
    }
    // After a failed read raw() gives 0, but ok is already false by then, so the result is false
    // whatever the tag.
    bool expect(ValueTag tag)
    {
        if (raw<quint8>() != tag)
            ok = false;
        return ok;
    }
    int integer() { return expect(TagInt32) ? raw<qint32>() : 0; }
    // A count no larger than the bytes left could hold, each item taking minSize.
    int count(int minSize)
    {
        const int n = integer();
        // The product is taken in 64 bits so that a huge n cannot overflow and slip past the
        // check.
        if (n < 0 || qint64(n) * minSize > end - p)
            ok = false;
        return ok ? n : 0;
    }
    QString textPayload()
    {
        const quint32 len = raw<quint32>();
        // An odd length cannot be whole UTF-16 units and is refused before the string is
        // allocated.
        if (!ok || (len & 1) || end - p < qint64(len)) {
            ok = false;
            return QString();
        }
        QString s(int(len / 2), Qt::Uninitialized);
        std::memcpy(s.data(), p, len);
        p += len;
        return s;
    }
    QString text() { return expect(TagText) ? textPayload() : QString(); }
    QVariant value(int dataType)
    {
        QVariant v;
        if (ok && !decodeValue(p, end, dataType, v))
            ok = false;
        return ok ? v : QVariant();
    }
    QVector<int> ids(int n)
    {
        QVector<int> list(n);
        for (int i = 0; i < n && ok; ++i)
            list[i] = integer();
        return list;
    }

private:
    // Both point into the caller's byte array, which must outlive the Reader.
    const char* p;
    const char* end;
};

// Relies on the kinds being numbered without gaps from FieldSet to Clear.
bool knownKind(int kind)
{
    return kind >= ChangeEntry::FieldSet && kind <= ChangeEntry::Clear;
}

bool hasRows(int kind)
{
    return kind == ChangeEntry::Insert || kind == ChangeEntry::Delete || kind == ChangeEntry::Clear;
}

} // namespace

QByteArray encodeCommand(const QString& text, const QVector<ChangeEntry>& entries)
{
    Writer w;
    w.integer(CommandFormatVersion);
    w.text(text);
    w.integer(entries.size());
    for (const ChangeEntry& e : entries) {
        w.integer(e.kind);
        w.text(e.database);
        w.text(e.table);
        switch (e.kind) {
        case ChangeEntry::FieldSet:
            w.integer(e.id);
            w.integer(e.field);
            w.text(e.fieldName);
            w.integer(e.dataType);
            w.value(e.before, e.dataType);
            w.value(e.after, e.dataType);
            break;
        case ChangeEntry::Move:
            w.integer(e.from);
            w.integer(e.to);
            w.integer(e.id);
            break;
        case ChangeEntry::Reorder:
            // One count serves both lists, so they must be equally long; the reader takes that
            // many ids for each.
            w.integer(e.orderBefore.size());
            w.ids(e.orderBefore);
            w.ids(e.orderAfter);
            break;
        default:
            w.integer(e.types.size());
            w.ids(e.types);
            w.integer(e.rows.size());
            for (const RowImage& row : e.rows) {
                w.integer(row.position);
                w.integer(row.tag);
                // Rows carry no value count of their own: the types decide it. value(i) yields an
                // empty QVariant past the end, so a short row still fills its places.
                for (int i = 0; i < e.types.size(); ++i)
                    w.value(row.values.value(i), e.types.at(i));
            }
            break;
        }
    }
    return w.out;
}

bool decodeCommand(const QByteArray& data, QString* text, QVector<ChangeEntry>* entries)
{
    Reader r(data);
    if (r.integer() != CommandFormatVersion || !r.ok)
        return false;
    const QString caption = r.text();
    // An entry takes at least three tagged items.
    const int n = r.count(3 * 5);
    // n is already bounded by the data: with 30 bytes left at most 2 entries pass, so a damaged
    // count cannot cause a huge reservation.
    QVector<ChangeEntry> list;
    list.reserve(n);
    for (int k = 0; k < n && r.ok; ++k) {
        ChangeEntry e;
        e.kind = r.integer();
        if (!knownKind(e.kind))
            return false;
        e.database = r.text();
        e.table = r.text();
        if (e.kind == ChangeEntry::FieldSet) {
            e.id = r.integer();
            e.field = r.integer();
            e.fieldName = r.text();
            e.dataType = r.integer();
            // The type steers how the two values are decoded, so it is checked before them.
            if (e.dataType < 0 || e.dataType >= tbl::DataTypeCount)
                return false;
            e.before = r.value(e.dataType);
            e.after = r.value(e.dataType);
        } else if (e.kind == ChangeEntry::Move) {
            e.from = r.integer();
            e.to = r.integer();
            e.id = r.integer();
        } else if (e.kind == ChangeEntry::Reorder) {
            const int m = r.count(2 * 5);
            e.orderBefore = r.ids(m);
            e.orderAfter = r.ids(m);
        } else if (hasRows(e.kind)) {
            e.types = r.ids(r.count(5));
            for (int t : e.types)
                if (t < 0 || t >= tbl::DataTypeCount)
                    return false;
            // A row takes two tagged integers of 5 bytes and at least a tag byte per value: with 3
            // types, 13 bytes.
            const int rows = r.count(2 * 5 + e.types.size());
            // Applying an Insert or Delete reads rows.at(0), so exactly one row is required; a
            // Clear may hold any number.
            if ((e.kind != ChangeEntry::Clear && rows != 1) || !r.ok)
                return false;
            e.rows.resize(rows);
            for (RowImage& row : e.rows) {
                row.position = r.integer();
                row.tag = r.integer();
                row.values.resize(e.types.size());
                for (int i = 0; i < e.types.size() && r.ok; ++i)
                    row.values[i] = r.value(e.types.at(i));
            }
        }
        list.append(e);
    }
    // Leftover bytes count as damage too. The outputs are assigned only past this point, so a
    // failed decode leaves the caller's text and entries untouched.
    if (!r.ok || !r.atEnd())
        return false;
    *text = caption;
    *entries = list;
    return true;
}

} // namespace tblengine
