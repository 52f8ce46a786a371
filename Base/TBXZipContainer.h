#ifndef BASE_TBXZIPCONTAINER_H
#define BASE_TBXZIPCONTAINER_H

// Templates and page containers stand on disk as plain XML or as a one-entry zip
// archive, optionally behind a "TBX " header. These helpers recognise, unwrap and
// wrap such documents; "reset" of a block memory stream empties it, which is how
// the device's content is replaced.

#include <QString>

class QIODevice;
struct ITBXZipFile;

// The name of the single entry of a packed document.
QString packedEntryName();

// From the device's current position; never throws.
bool isZipPacked(QIODevice* device);
// The data of the archive's first entry replaces the content; false on any
// failure, leaving the content as it was.
bool unpackFromZip(QIODevice* device, const QString& password);
// The content is replaced by a one-entry archive holding it; false on failure.
bool packToZip(QIODevice* device, const QString& password);

// The caller holds one reference on the result.
ITBXZipFile* createZipFile(const QString& password);
ITBXZipFile* openZipFile(QIODevice* device, const QString& password);

#endif
