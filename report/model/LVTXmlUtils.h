#ifndef LVT_LVTXMLUTILS_H
#define LVT_LVTXMLUTILS_H

#include <QDomDocument>
#include <QDomElement>
#include <QString>
#include <cstdint>

class QIODevice;

// Template XML: booleans are "True"/"False"; an attribute equal to its default is
// written only when the element already has it. None of these raise.
QDomElement findChildElement(const QDomNode& node, const QString& name);
QDomElement addChildElement(QDomNode parent, const QString& name);
QDomElement addChildElement(QDomDocument& document, const QString& name);
QString readStrAttribute(const QDomElement& element, const QString& name, const QString& def = QString());
bool readBoolAttribute(const QDomElement& element, const QString& name, bool def);
int32_t readIntAttribute(const QDomElement& element, const QString& name, int32_t def);
void writeStrAttribute(QDomElement element, const QString& name, const QString& value,
                       const QString& def = QString());
void writeBoolAttribute(QDomElement element, const QString& name, bool value, bool def);
void writeIntAttribute(QDomElement element, const QString& name, int32_t value, int32_t def);
void writeUIntAttribute(QDomElement element, const QString& name, uint32_t value, uint32_t def);
QDomDocument createXmlDocument();
// An empty document when the content is not well-formed, or too large or too deep to parse.
QDomDocument parseXmlDocument(QIODevice* device);
// Always UTF-8, whatever the locale.
void saveXmlDocument(QDomDocument document, QIODevice* device);
void removeChildElements(QDomNode node);

// "T", "TRUE", "1" / "F", "FALSE", "0", trimmed and in any letter case; else "非法布尔值".
bool parseBoolText(const QString& text);

#endif
