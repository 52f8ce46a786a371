#ifndef BASE_TBXSTREAM_H
#define BASE_TBXSTREAM_H

#include <QIODevice>
#include <QString>

#include "GBlockMemoryStream.h"
#include "GMemoryStream.h"

// Length-prefixed strings on any open device. All integers are little-endian.
// Short form: wide = 4-byte character count + UTF-16; narrow = 1-byte count + GBK
// (at most 255 bytes). Long form: 4-byte count + UTF-16 or GBK.
//
// Writers throw TBLException (code 27) for a short narrow string over 255 GBK
// bytes. Readers throw TBXException when a count asks for more bytes than the
// device still holds; a negative 4-byte count reads as an empty string.

qint64 writeString(QIODevice* device, const QString& s, bool wide);
qint64 writeLongString(QIODevice* device, const QString& s, bool wide);

void readString(QIODevice* device, QString& s, bool wide);
void readLongString(QIODevice* device, QString& s, bool wide);
QString readStringValue(QIODevice* device, bool wide);
QString readLongStringValue(QIODevice* device, bool wide);
// The text part alone: count UTF-16 units when wide, else count GBK bytes.
QString readStringData(QIODevice* device, quint32 count, bool wide);

int readInt32(QIODevice* device, quint32& value);
qint64 writeInt32(QIODevice* device, quint32 value);

// Copies up to count bytes from source's position to target's position.
void copyDeviceData(QIODevice* source, QIODevice* target, quint32 count);

#endif
