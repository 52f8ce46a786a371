#ifndef TBLENGINE_VALUECODEC_H
#define TBLENGINE_VALUECODEC_H

#include <QByteArray>
#include <QVariant>
#include <QVector>

namespace tblengine {

// The tag byte that opens each encoded value.
enum ValueTag : quint8 {
    TagNull = 0, TagInt32 = 1, TagDouble = 2, TagText = 3, TagBool = 4, TagDateTime = 5,
    TagInt64 = 7, TagUInt64 = 8, TagGUID = 9, TagBytes = 10, TagVariant = 11
};

// The tag a non-null value of a field data type is stored under.
ValueTag tagOf(int dataType);

// One value: its tag and payload appended to out (a null value is its tag alone).
void encodeValue(const QVariant& value, int dataType, QByteArray& out);

// Reads one value at p and moves p past it; false when the bytes up to end are not
// a valid encoding for that data type.
bool decodeValue(const char*& p, const char* end, int dataType, QVariant& out);

// The binary form of a row of field values: the little-endian QDataStream layout
// (version 5.15) of a 32-bit count followed by one tag byte and a payload per value.
void encodeValues(const QVector<QVariant>& values, const QVector<int>& dataTypes, QByteArray& out);

// False when the bytes are not a valid encoding for those data types.
bool decodeValues(const char* data, int size, const QVector<int>& dataTypes, QVector<QVariant>& out);

} // namespace tblengine

#endif
