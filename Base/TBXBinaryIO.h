#ifndef BASE_TBXBINARYIO_H
#define BASE_TBXBINARYIO_H

#include <QIODevice>
#include <QString>

#include "GMemoryStream.h"

// A memory stream for copies made inside the process (table settings, rules).
// Short texts travel in the long form on it, so a copy never cuts a text that
// the stored stream form could not hold.
class TBXCopyStream : public GMemoryStream
{
    Q_OBJECT

public:
    TBXCopyStream();
    ~TBXCopyStream() override;
};

// Field I/O of the binary grid-setting form: little-endian, no padding.
// Readers throw TBXException on a short read instead of going on with stale
// values; the short-text writer refuses a text over 255 GBK bytes.
namespace tbxio {

void writeU8(QIODevice* device, quint8 value);
void writeBool(QIODevice* device, bool value);
void writeU16(QIODevice* device, quint16 value);
void writeI32(QIODevice* device, qint32 value);
void writeU32(QIODevice* device, quint32 value);
void writeShortText(QIODevice* device, const QString& text);
void writeLongText(QIODevice* device, const QString& text);

quint8 readU8(QIODevice* device);
bool readBool(QIODevice* device);
quint16 readU16(QIODevice* device);
qint32 readI32(QIODevice* device);
quint32 readU32(QIODevice* device);
QString readShortText(QIODevice* device);
QString readLongText(QIODevice* device);
// A record count; refused when even records of minRecordBytes each could not
// fit in what the device still holds.
int readCount(QIODevice* device, int minRecordBytes);

}

#endif
