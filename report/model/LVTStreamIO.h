#ifndef LVT_LVTSTREAMIO_H
#define LVT_LVTSTREAMIO_H

#include <QByteArray>

#include "com/ComStream.h"

namespace lvt {

// The whole content of the stream, from its start.
QByteArray readWholeStream(IStream* stream);
// Writes the bytes at the stream's position; a short write raises.
void writeToStream(IStream* stream, const QByteArray& bytes);

}

#endif
