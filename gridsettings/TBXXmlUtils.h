#ifndef GRIDSETTINGS_TBXXMLUTILS_H
#define GRIDSETTINGS_TBXXMLUTILS_H

#include <QDomDocument>
#include <QDomElement>
#include <QDomNode>
#include <QString>

// DOM helpers of the grid-settings XML form. Child elements are found by name
// ignoring letter case; attributes match exactly. Every read takes a default for
// an absent value; every write leaves out a value equal to its default unless
// the element already carries it, in which case it is updated in place.

QDomElement findChildElement(const QDomNode& node, const QString& name);
QDomElement addChildElement(QDomNode& parent, const QString& name);

QString readChildText(const QDomNode& node, const QString& name, const QString& def);
bool readChildBool(const QDomNode& node, const QString& name, bool def);
// A text that is not a number reads as 0.
int readChildInt(const QDomNode& node, const QString& name, int def);
QString readStrAttribute(const QDomElement& element, const QString& name, const QString& def);
bool readBoolAttribute(const QDomElement& element, const QString& name, bool def);
// A value that is not a number reads as the default.
int readIntAttribute(const QDomElement& element, const QString& name, int def);

void writeChildText(QDomNode& node, const QString& name, const QString& value, const QString& def);
void writeChildBool(QDomNode& node, const QString& name, bool value, bool def);
void writeChildInt(QDomNode& node, const QString& name, int value, int def);
void writeStrAttribute(QDomElement& element, const QString& name, const QString& value,
                       const QString& def);
void writeBoolAttribute(QDomElement& element, const QString& name, bool value, bool def);
void writeIntAttribute(QDomElement& element, const QString& name, int value, int def);

// A document holding only the declaration.
QDomDocument createXmlDocument();
// The document as UTF-8 text indented by indent spaces. Attributes come in a fixed
// order (namespace declarations first, then by name), so saving the same content
// always gives the same bytes.
QByteArray xmlDocumentBytes(const QDomDocument& document, int indent);
// A null document when the file cannot be opened or parsed; error then says why,
// naming the file and, for a parse error, its line and column.
QDomDocument loadXmlDocument(const QString& fileName, QString* error = nullptr);

#endif
