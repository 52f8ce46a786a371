// The base library's stream readers: each input byte picks the next read.

#include <QBuffer>

#include "FuzzSupport.h"
#include "TBXBinaryIO.h"
#include "TBXStream.h"

// Drives the base library's readers over one in-memory device, so each read starts where the last
// one stopped and the input is both script and payload. The last decimal digit of an operation
// byte selects the reader. The loop ends when no byte is left or a read throws a TBXException.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::ensureApplication();
    QBuffer in;
    in.setData(reinterpret_cast<const char*>(data), int(size));
    in.open(QIODevice::ReadOnly);
    fuzz::answer([&] {
        char op;
        while (in.getChar(&op)) {
            switch (uchar(op) % 10) {
            case 0: readStringValue(&in, true); break;
            case 1: readStringValue(&in, false); break;
            case 2: readLongStringValue(&in, true); break;
            case 3: readLongStringValue(&in, false); break;
            case 4: tbxio::readShortText(&in); break;
            case 5: tbxio::readLongText(&in); break;
            // Byte 6 gives a second argument of 1, byte 246 the largest, 1 + 24 = 25.
            case 6: tbxio::readCount(&in, 1 + uchar(op) / 10); break;
            case 7: tbxio::readU32(&in); break;
            case 8: tbxio::readBool(&in); break;
            default: {
                quint32 count = 0;
                readInt32(&in, count);
                readStringData(&in, count, (uchar(op) / 10) % 2 == 0);
            }
            }
        }
    });
    return 0;
}
