/*
 * Saves an object as an XML document under a named root and reads such a document back. Writing
 * completes the content in memory, packed if asked, before the target file is touched. Reading
 * detects packing from the content, so callers need not know how a file was saved.
 */
#include "LVTResultPageFile.h"

#include <QFileInfo>

#include "GBlockMemoryStream.h"
#include "LVTException.h"
#include "LVTXmlUtils.h"
#include "TBXFileUtils.h"
#include "TBXMemoryStreams.h"
#include "TBXXmlBounds.h"
#include "TBXZipContainer.h"
#include "lvtengine/LVTXMLIntf.h"

void saveResultPageFile(IXMLPersistent* object, const QString& rootName, const QString& path, int packed)
{
    QDomDocument document = createXmlDocument();
    QDomElement root = addChildElement(document, rootName);
    object->saveToXML(root);
    GBlockMemoryStream stream(QIODevice::ReadWrite);
    saveXmlDocument(document, &stream);
    stream.seek(0);
    // Only the value 1 packs; any other writes plain XML.
    if (packed == 1 && !packToZip(&stream, QString()))
        LVTException::raise(QStringLiteral("压缩文件失败"), -1);
    if (!saveStreamToFile(&stream, path))
        raiseLVTException(QStringLiteral("保存文件[%s]失败"), path, -1);
}

QDomDocument readResultPageFile(const QString& path, const QString& rootName, const QString& badRoot)
{
    if (!fileExists(path))
        raiseLVTException(QStringLiteral("选择文件[%s]不存在！"), path, -1);
    // Tested before loading, so an oversized file is never read into memory. For an archive this
    // is the packed size.
    if (QFileInfo(path).size() > tbx::maxXmlBytes)
        LVTException::raise(badRoot, -1);
    GBlockMemoryStream stream(QIODevice::ReadWrite);
    loadStreamFromFile(&stream, path);
    return readResultPageStream(&stream, rootName, badRoot);
}

QDomDocument readResultPageStream(QIODevice* stream, const QString& rootName, const QString& badRoot)
{
    stream->seek(0);
    if (isZipPacked(stream))
        unpackFromZip(stream, QString());
    // Unpacking puts the XML back into the same stream, so the stream must be writable, and
    // parsing has to start again from its beginning.
    stream->seek(0);
    const QDomDocument document = parseXmlDocument(stream);
    const QDomElement root = document.documentElement();
    if (root.isNull() || root.tagName() != rootName)
        LVTException::raise(badRoot, -1);
    return document;
}
