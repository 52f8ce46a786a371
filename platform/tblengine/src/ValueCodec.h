#ifndef TBLENGINE_VALUECODEC_H
#define TBLENGINE_VALUECODEC_H

#include <QByteArray>
#include <QVariant>
#include <QVector>

namespace tblengine {

// The binary form of a row of field values: the little-endian QDataStream layout
// (version 5.15) of a 32-bit count followed by one tag byte and a payload per value.
void encodeValues(const QVector<QVariant>& values, const QVector<int>& dataTypes, QByteArray& out);

// False when the bytes are not a valid encoding for those data types.
bool decodeValues(const char* data, int size, const QVector<int>& dataTypes, QVector<QVariant>& out);

} // namespace tblengine

#endif
