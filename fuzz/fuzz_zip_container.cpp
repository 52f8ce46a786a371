// The zip container: recognition, unpacking and every entry of a loaded archive.

#include "FuzzSupport.h"
#include "GBlockMemoryStream.h"
#include "TBXZipContainer.h"
#include "TBXZipFile.h"

// Feeds arbitrary bytes to the zip code in two ways: unpacked as a whole when the stream is
// recognised as packed, then loaded as an archive whose entries are read one by one, first with an
// empty password and then with a set one. The stream is rewound and rewritten before each load, so
// both start at position 0.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::ensureApplication();
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    GBlockMemoryStream stream(QIODevice::ReadWrite);
    stream.write(bytes);
    stream.seek(0);
    if (isZipPacked(&stream))
        unpackFromZip(&stream, QString());
    // Encrypted entries are tried with a password too.
    for (const QString& password : {QString(), QStringLiteral("pw")}) {
        stream.reset();
        stream.write(bytes);
        stream.seek(0);
        fuzz::answer([&] {
            fuzz::Own<CTBXZipFile> zip(new CTBXZipFile);
            zip->AddRef();
            zip->setPassword(password);
            zip->loadFromStream(&stream);
            for (int i = 0; i < zip->count(); ++i) {
                fuzz::Own<ITBXZipFileEntry> entry(zip->entry(i));
                fuzz::answer([&] { entry->data(); });
            }
        });
    }
    return 0;
}
