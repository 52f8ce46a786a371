#include "ValueCodec.h"

#include <QDataStream>
#include <QUuid>
#include <cstring>

#include "tblengine/TBLCodes.h"

namespace tblengine {

namespace {

enum Tag : quint8 {
    TagNull = 0, TagInt32 = 1, TagDouble = 2, TagText = 3, TagBool = 4, TagDateTime = 5,
    TagInt64 = 7, TagUInt64 = 8, TagGUID = 9, TagBytes = 10, TagVariant = 11
};

Tag tagOf(int dataType)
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

// The platform is little-endian, as the stream form is.
static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "value encoding assumes a little-endian machine");

template <class T>
void put(QByteArray& out, T v)
{
    out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

struct Reader {
    const char* p;
    const char* end;
    template <class T>
    bool get(T* v)
    {
        if (end - p < qint64(sizeof(T)))
            return false;
        std::memcpy(v, p, sizeof(T));
        p += sizeof(T);
        return true;
    }
};

} // namespace

void encodeValues(const QVector<QVariant>& values, const QVector<int>& dataTypes, QByteArray& out)
{
    out.clear();
    put<quint32>(out, quint32(values.size()));
    for (int i = 0; i < values.size(); ++i) {
        const QVariant& v = values.at(i);
        if (!v.isValid()) {
            put<quint8>(out, TagNull);
            continue;
        }
        const Tag tag = tagOf(dataTypes.at(i));
        put<quint8>(out, tag);
        switch (tag) {
        case TagInt32: put<qint32>(out, v.toInt()); break;
        case TagDouble: case TagDateTime: put<double>(out, v.toDouble()); break;
        case TagBool: put<qint8>(out, v.toBool() ? 1 : 0); break;
        case TagInt64: put<qint64>(out, v.toLongLong()); break;
        case TagUInt64: put<quint64>(out, v.toULongLong()); break;
        case TagText: {
            const QString s = v.toString();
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
            s.setVersion(QDataStream::Qt_5_15);
            s.setByteOrder(QDataStream::LittleEndian);
            s << v;
            out.append(b);
            break;
        }
        default: break;
        }
    }
}

bool decodeValues(const char* data, int size, const QVector<int>& dataTypes, QVector<QVariant>& out)
{
    Reader r{data, data + size};
    quint32 n = 0;
    if (!r.get(&n) || n != quint32(dataTypes.size()))
        return false;
    out.resize(int(n));
    for (int i = 0; i < int(n); ++i) {
        quint8 tag = 0;
        if (!r.get(&tag))
            return false;
        if (tag == TagNull) {
            out[i] = QVariant();
            continue;
        }
        if (tag != tagOf(dataTypes.at(i)))
            return false;
        switch (tag) {
        case TagInt32: { qint32 x; if (!r.get(&x)) return false; out[i] = QVariant(int(x)); break; }
        case TagDouble: case TagDateTime: { double x; if (!r.get(&x)) return false; out[i] = QVariant(x); break; }
        case TagBool: {
            qint8 x;
            if (!r.get(&x) || (x != 0 && x != 1))
                return false;
            out[i] = QVariant(x != 0);
            break;
        }
        case TagInt64: { qint64 x; if (!r.get(&x)) return false; out[i] = QVariant(qlonglong(x)); break; }
        case TagUInt64: { quint64 x; if (!r.get(&x)) return false; out[i] = QVariant(qulonglong(x)); break; }
        case TagText: {
            quint32 len;
            if (!r.get(&len) || (len & 1) || r.end - r.p < qint64(len))
                return false;
            QString s(int(len / 2), Qt::Uninitialized);
            std::memcpy(s.data(), r.p, len);
            r.p += len;
            out[i] = QVariant(s);
            break;
        }
        case TagBytes: {
            quint32 len;
            if (!r.get(&len) || r.end - r.p < qint64(len))
                return false;
            out[i] = QVariant(QByteArray(r.p, int(len)));
            r.p += len;
            break;
        }
        case TagGUID: {
            quint32 d1; quint16 d2, d3; uchar d4[8];
            if (!r.get(&d1) || !r.get(&d2) || !r.get(&d3) || r.end - r.p < 8)
                return false;
            std::memcpy(d4, r.p, 8);
            r.p += 8;
            out[i] = QVariant(QUuid(d1, d2, d3, d4[0], d4[1], d4[2], d4[3], d4[4], d4[5], d4[6], d4[7]));
            break;
        }
        case TagVariant: {
            const QByteArray rest = QByteArray::fromRawData(r.p, int(r.end - r.p));
            QDataStream s(rest);
            s.setVersion(QDataStream::Qt_5_15);
            s.setByteOrder(QDataStream::LittleEndian);
            QVariant v;
            s >> v;
            if (s.status() != QDataStream::Ok)
                return false;
            r.p += s.device()->pos();
            out[i] = v;
            break;
        }
        default: return false;
        }
    }
    return r.p == r.end;
}

} // namespace tblengine
