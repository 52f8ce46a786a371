/*
 * Turns field values into tagged little-endian bytes and back. A row is a count followed by its
 * values, and each value is a tag picked from the field's data type and then a payload whose shape
 * follows from the tag. Decoding needs the same data types in the same order and refuses a count
 * or tag that does not match them. One cursor moves through the row from value to value, checked
 * against the end of the bytes. A free-form variant carries no length in front, so a scan measures
 * it before Qt reads it.
 */
#include "ValueCodec.h"

#include <QDataStream>
#include <QUuid>
#include <cstring>

#include "tblengine/TBLCodes.h"

namespace tblengine {

namespace {

// The platform is little-endian, as the stream form is.
static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "value encoding assumes a little-endian machine");

// Copies the value's memory as it lies, so the width written is exactly that of T. Callers name T
// outright, since an enum or a promoted int would otherwise decide the layout.
template <class T>
void put(QByteArray& out, T v)
{
    out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

// p is a reference to the caller's cursor: each successful get also moves the caller along, and a
// get that comes up short leaves it where it was.
struct Reader {
    const char*& p;
    const char* end;
    template <class T>
    bool get(T* v)
    {
        // Comparing the distance left, rather than p + sizeof(T), never forms a pointer beyond the
        // end.
        if (end - p < qint64(sizeof(T)))
            return false;
        // The cursor can stand at any address, so the value is copied out instead of being read
        // through a cast pointer.
        std::memcpy(v, p, sizeof(T));
        p += sizeof(T);
        return true;
    }
};

// Variants nest no deeper than this; real values nest a level or two.
constexpr int MaxVariantDepth = 64;

// Walks one QVariant in its stream form without building anything, so that
// nesting and every count are checked against the bytes there are before Qt,
// which trusts counts, reads them. Types outside the plain value types a
// field holds are refused.
class VariantScan
{
public:
    VariantScan(const char* p, const char* end) : m_p(p), m_end(end) {}

    // The length of the variant at the start, or -1 when it is not sound.
    qint64 length()
    {
        const char* const start = m_p;
        return variant(0) ? m_p - start : -1;
    }

private:
    bool skip(qint64 n)
    {
        // n may come from the data as a 32-bit count; held as qint64 it cannot wrap before this
        // comparison.
        if (n < 0 || m_end - m_p < n)
            return false;
        m_p += n;
        return true;
    }
    bool count(quint32* n)
    {
        if (m_end - m_p < 4)
            return false;
        std::memcpy(n, m_p, 4);
        m_p += 4;
        return true;
    }
    // A string or byte array: a byte count, then that many bytes. With utf16 set the count has to
    // be even, as a unit takes two bytes.
    bool bytes(bool utf16)
    {
        quint32 n;
        if (!count(&n))
            return false;
        // Qt writes this count for a null string or byte array, and no bytes follow it.
        if (n == 0xffffffffu)
            return true;
        return !(utf16 && (n & 1)) && skip(n);
    }
    // n items of at least minSize bytes each must fit in what is left.
    bool items(quint32 n, qint64 minSize) const { return qint64(n) * minSize <= m_end - m_p; }
    // An 8-byte date, a 4-byte time and one byte for the time spec. A UTC offset adds four bytes;
    // a named time zone is refused, because its payload is not walked here.
    bool dateTime()
    {
        if (!skip(8 + 4) || m_end - m_p < 1)
            return false;
        const qint8 spec = qint8(*m_p++);
        if (spec == Qt::OffsetFromUTC)
            return skip(4);
        return spec == Qt::LocalTime || spec == Qt::UTC;
    }
    // Steps over one variant: a 4-byte type, a null flag byte, then the payload. Containers call
    // back with depth + 1, so the depth limit also bounds the recursion on the stack.
    bool variant(int depth)
    {
        quint32 type;
        if (depth > MaxVariantDepth || !count(&type) || !skip(1))
            return false;
        quint32 n;
        switch (type) {
        case QMetaType::UnknownType: return true;
        case QMetaType::Bool: case QMetaType::Char: case QMetaType::SChar: case QMetaType::UChar: return skip(1);
        case QMetaType::QChar: case QMetaType::Short: case QMetaType::UShort: return skip(2);
        case QMetaType::Int: case QMetaType::UInt: return skip(4);
        // Qt's stream widens some of these: at this version a float goes out as a double by
        // default, and long as 64 bits, so they all take eight bytes.
        case QMetaType::LongLong: case QMetaType::ULongLong: case QMetaType::Double: case QMetaType::Float:
        case QMetaType::Long: case QMetaType::ULong: case QMetaType::QPoint: case QMetaType::QSize:
        case QMetaType::QDate:
            return skip(8);
        case QMetaType::QTime: return skip(4);
        case QMetaType::QDateTime: return dateTime();
        case QMetaType::QRect: case QMetaType::QLine: case QMetaType::QPointF: case QMetaType::QSizeF:
        case QMetaType::QUuid:
            return skip(16);
        case QMetaType::QRectF: case QMetaType::QLineF: return skip(32);
        case QMetaType::QString: return bytes(true);
        case QMetaType::QByteArray: case QMetaType::QUrl: return bytes(false);
        // Bits are packed eight to a byte and rounded up: 9 bits take (9 + 7) / 8 = 2 bytes.
        case QMetaType::QBitArray: return count(&n) && skip((qint64(n) + 7) / 8);
        case QMetaType::QStringList:
            // A string takes at least its 4-byte count. A list claiming 1000 strings with 100
            // bytes left is refused here, before the loop and before Qt could reserve room for
            // them.
            if (!count(&n) || !items(n, 4))
                return false;
            for (quint32 i = 0; i < n; ++i)
                if (!bytes(true))
                    return false;
            return true;
        case QMetaType::QVariantList:
            // The smallest variant is five bytes, its type and its null flag.
            if (!count(&n) || !items(n, 5))
                return false;
            for (quint32 i = 0; i < n; ++i)
                if (!variant(depth + 1))
                    return false;
            return true;
        case QMetaType::QVariantMap: case QMetaType::QVariantHash:
            // The smallest entry is nine bytes: four for the key's count and five for the variant.
            if (!count(&n) || !items(n, 9))
                return false;
            for (quint32 i = 0; i < n; ++i)
                if (!bytes(true) || !variant(depth + 1))
                    return false;
            return true;
        default:
            return false;
        }
    }

    const char* m_p;
    const char* m_end;
};

} // namespace

// Several data types share a tag, so a text value can also be decoded as a memo. Integers of 32
// bits and fewer all fall to the default and travel as 32 bits.
ValueTag tagOf(int dataType)
{
    switch (dataType) {
    case tbl::DataText: case tbl::DataMemo: return TagText;
    case tbl::DataBoolean: return TagBool;
    case tbl::DataDouble: case tbl::DataFloat: return TagDouble;
    case tbl::DataDateTime: return TagDateTime;
    case tbl::DataBytes: return TagBytes;
    case tbl::DataVariant: return TagVariant;
    case tbl::DataInt64: return TagInt64;
    case tbl::DataUInt64: return TagUInt64;
    case tbl::DataGUID: return TagGUID;
    default: return TagInt32;
    }
}

// Validity alone decides on null: an empty string in a valid variant gets its text tag and a zero
// length. An Int32 value of 5 becomes the bytes 01 05 00 00 00.
void encodeValue(const QVariant& v, int dataType, QByteArray& out)
{
    if (!v.isValid()) {
        put<quint8>(out, TagNull);
        return;
    }
    const ValueTag tag = tagOf(dataType);
    put<quint8>(out, tag);
    switch (tag) {
    case TagInt32: put<qint32>(out, v.toInt()); break;
    case TagDouble: case TagDateTime: put<double>(out, v.toDouble()); break;
    case TagBool: put<qint8>(out, v.toBool() ? 1 : 0); break;
    case TagInt64: put<qint64>(out, v.toLongLong()); break;
    case TagUInt64: put<quint64>(out, v.toULongLong()); break;
    case TagText: {
        const QString s = v.toString();
        // The length counts bytes, not characters: "AB" is written as 4 and then four bytes.
        put<quint32>(out, quint32(s.size() * 2));
        out.append(reinterpret_cast<const char*>(s.utf16()), s.size() * 2);
        break;
    }
    case TagBytes: {
        const QByteArray b = v.toByteArray();
        put<quint32>(out, quint32(b.size()));
        out.append(b);
        break;
    }
    case TagGUID: {
        const QUuid u = v.toUuid();
        put<quint32>(out, u.data1);
        put<quint16>(out, u.data2);
        put<quint16>(out, u.data3);
        out.append(reinterpret_cast<const char*>(u.data4), 8);
        break;
    }
    case TagVariant: {
        QByteArray b;
        QDataStream s(&b, QIODevice::WriteOnly);
        // The version and byte order have to match those set in decodeValue and the layout
        // VariantScan walks; a change here needs both changed too.
        s.setVersion(QDataStream::Qt_5_15);
        s.setByteOrder(QDataStream::LittleEndian);
        s << v;
        out.append(b);
        break;
    }
    default: break;
    }
}

// dataTypes runs parallel to values and must be at least as long. Earlier contents of out are
// dropped.
void encodeValues(const QVector<QVariant>& values, const QVector<int>& dataTypes, QByteArray& out)
{
    out.clear();
    put<quint32>(out, quint32(values.size()));
    for (int i = 0; i < values.size(); ++i)
        encodeValue(values.at(i), dataTypes.at(i), out);
}

// On false, p may already stand past the tag or part of the payload, so the caller cannot resume
// from it.
bool decodeValue(const char*& p, const char* end, int dataType, QVariant& out)
{
    Reader r{p, end};
    quint8 tag = 0;
    if (!r.get(&tag))
        return false;
    if (tag == TagNull) {
        out = QVariant();
        return true;
    }
    // Double and date payloads look alike, but their tags differ, so one is not taken for the
    // other.
    if (tag != tagOf(dataType))
        return false;
    switch (tag) {
    case TagInt32: { qint32 x; if (!r.get(&x)) return false; out = QVariant(int(x)); break; }
    case TagDouble: case TagDateTime: { double x; if (!r.get(&x)) return false; out = QVariant(x); break; }
    case TagBool: {
        qint8 x;
        // A byte other than 0 or 1 is refused, so each boolean has a single encoding.
        if (!r.get(&x) || (x != 0 && x != 1))
            return false;
        out = QVariant(x != 0);
        return true;
    }
    case TagInt64: { qint64 x; if (!r.get(&x)) return false; out = QVariant(qlonglong(x)); break; }
    case TagUInt64: { quint64 x; if (!r.get(&x)) return false; out = QVariant(qulonglong(x)); break; }
    case TagText: {
        quint32 len;
        if (!r.get(&len) || (len & 1) || r.end - r.p < qint64(len))
            return false;
        QString s(int(len / 2), Qt::Uninitialized);
        std::memcpy(s.data(), r.p, len);
        r.p += len;
        out = QVariant(s);
        return true;
    }
    case TagBytes: {
        quint32 len;
        if (!r.get(&len) || r.end - r.p < qint64(len))
            return false;
        out = QVariant(QByteArray(r.p, int(len)));
        r.p += len;
        return true;
    }
    case TagGUID: {
        quint32 d1; quint16 d2, d3; uchar d4[8];
        if (!r.get(&d1) || !r.get(&d2) || !r.get(&d3) || r.end - r.p < 8)
            return false;
        std::memcpy(d4, r.p, 8);
        r.p += 8;
        out = QVariant(QUuid(d1, d2, d3, d4[0], d4[1], d4[2], d4[3], d4[4], d4[5], d4[6], d4[7]));
        return true;
    }
    case TagVariant: {
        const qint64 len = VariantScan(r.p, r.end).length();
        if (len < 0)
            return false;
        // Wraps the bytes without copying them and ends at the measured length, so Qt cannot read
        // on into the next value.
        const QByteArray rest = QByteArray::fromRawData(r.p, int(len));
        QDataStream s(rest);
        s.setVersion(QDataStream::Qt_5_15);
        s.setByteOrder(QDataStream::LittleEndian);
        QVariant v;
        s >> v;
        // Qt has to stop exactly where the scan did; otherwise the two disagree about the layout
        // and the next value would start at the wrong place.
        if (s.status() != QDataStream::Ok || s.device()->pos() != len)
            return false;
        r.p += len;
        out = v;
        break;
    }
    default: return false;
    }
    return true;
}

// out is resized once the count matches, so after a later failure it holds the values decoded so
// far and must not be used.
bool decodeValues(const char* data, int size, const QVector<int>& dataTypes, QVector<QVariant>& out)
{
    const char* p = data;
    const char* const end = data + size;
    Reader r{p, end};
    quint32 n = 0;
    if (!r.get(&n) || n != quint32(dataTypes.size()))
        return false;
    out.resize(int(n));
    for (int i = 0; i < int(n); ++i) {
        if (!decodeValue(p, end, dataTypes.at(i), out[i]))
            return false;
    }
    // Bytes left over after the last value make the row invalid too.
    return p == end;
}

} // namespace tblengine
