#ifndef LVT_LVTRESULTPAGEFILE_H
#define LVT_LVTRESULTPAGEFILE_H

#include <QDomDocument>
#include <QString>

struct IXMLPersistent;

// The result-page file: an XML document under one root element, plain or as
// a one-entry zip archive.
void saveResultPageFile(IXMLPersistent* object, const QString& rootName, const QString& path, int packed);
// The document, unpacked when needed; raises "选择文件[%s]不存在！" for a
// missing file and badRoot when the root is not named rootName.
QDomDocument readResultPageFile(const QString& path, const QString& rootName, const QString& badRoot);

#endif
