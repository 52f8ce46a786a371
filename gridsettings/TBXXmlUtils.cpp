/*
 * Reads and writes typed values in a DOM tree and converts whole documents from and to text. The
 * child and attribute helpers share the same True/False and number conversions, and the child
 * writers for bool and int end in writeChildText(). Saving walks the tree through writeNode() and
 * writeElement(), which call each other. Loading checks size and bounds before the parser sees the
 * text.
 */
#include "TBXXmlUtils.h"

#include <QBuffer>
#include <QFile>
#include <QXmlStreamWriter>

#include <algorithm>

#include "TBXException.h"
#include "TBXUtils.h"
#include "TBXXmlBounds.h"

namespace {

const QString trueText = QStringLiteral("True");
const QString falseText = QStringLiteral("False");

void writeNode(QXmlStreamWriter& w, const QDomNode& node);

// Writes the element and, through writeNode(), everything below it, so the recursion is as deep as
// the tree.
void writeElement(QXmlStreamWriter& w, const QDomElement& e)
{
    const QDomNamedNodeMap map = e.attributes();
    QList<QDomAttr> attributes;
    for (int i = 0; i < map.count(); ++i)
        attributes.append(map.item(i).toAttr());
    // The DOM's attribute map promises no order, so the sort makes the output repeatable.
    // Attributes b, xmlns:x and a come out as xmlns:x, a, b.
    std::sort(attributes.begin(), attributes.end(), [](const QDomAttr& a, const QDomAttr& b) {
        const bool aNs = a.name().startsWith(QLatin1String("xmlns"));
        const bool bNs = b.name().startsWith(QLatin1String("xmlns"));
        return aNs != bNs ? aNs : a.name() < b.name();
    });

    const QDomNode first = e.firstChild();
    if (first.isNull()) {
        w.writeEmptyElement(e.tagName());
    } else {
        w.writeStartElement(e.tagName());
    }
    for (const QDomAttr& a : qAsConst(attributes))
        w.writeAttribute(a.name(), a.value());
    // An empty element needs no end call; writeEndElement() here would close the parent instead.
    if (first.isNull())
        return;
    for (QDomNode child = first; !child.isNull(); child = child.nextSibling())
        writeNode(w, child);
    w.writeEndElement();
}

void writeNode(QXmlStreamWriter& w, const QDomNode& node)
{
    switch (node.nodeType()) {
    case QDomNode::ElementNode:
        writeElement(w, node.toElement());
        break;
    case QDomNode::TextNode:
        w.writeCharacters(node.nodeValue());
        break;
    case QDomNode::CDATASectionNode:
        w.writeCDATA(node.nodeValue());
        break;
    case QDomNode::CommentNode:
        w.writeComment(node.nodeValue());
        break;
    case QDomNode::ProcessingInstructionNode: {
        const QDomProcessingInstruction pi = node.toProcessingInstruction();
        w.writeProcessingInstruction(pi.target(), pi.data());
        break;
    }
    // Other node types, such as a document type, are left out of the output.
    default:
        break;
    }
}

// Accepts "true" in any letter case and nothing else, so "1" and "yes" read as false even where
// the default is true.
bool isTrueText(const QString& text)
{
    return text.compare(trueText, Qt::CaseInsensitive) == 0;
}

QString boolText(bool value)
{
    return value ? trueText : falseText;
}

}

// Looks at direct children only and returns the first match; later ones with the same name are
// ignored. A null element means there was none.
QDomElement findChildElement(const QDomNode& node, const QString& name)
{
    for (QDomElement e = node.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (e.nodeName().compare(name, Qt::CaseInsensitive) == 0)
            return e;
    }
    return QDomElement();
}

QDomElement addChildElement(QDomNode& parent, const QString& name)
{
    QDomElement e = parent.ownerDocument().createElement(name);
    parent.appendChild(e);
    return e;
}

QString readChildText(const QDomNode& node, const QString& name, const QString& def)
{
    const QDomElement e = findChildElement(node, name);
    return e.isNull() ? def : e.text();
}

bool readChildBool(const QDomNode& node, const QString& name, bool def)
{
    const QDomElement e = findChildElement(node, name);
    return e.isNull() ? def : isTrueText(e.text());
}

// The default covers a missing element, not a bad text. With default 18, the text "abc" gives 0
// here, while readIntAttribute() gives 18 for the same value.
int readChildInt(const QDomNode& node, const QString& name, int def)
{
    const QDomElement e = findChildElement(node, name);
    return e.isNull() ? def : strToIntDef(e.text(), 0);
}

QString readStrAttribute(const QDomElement& element, const QString& name, const QString& def)
{
    return element.hasAttribute(name) ? element.attribute(name) : def;
}

bool readBoolAttribute(const QDomElement& element, const QString& name, bool def)
{
    return element.hasAttribute(name) ? isTrueText(element.attribute(name)) : def;
}

int readIntAttribute(const QDomElement& element, const QString& name, int def)
{
    return element.hasAttribute(name) ? strToIntDef(element.attribute(name), def) : def;
}

// An existing element is rewritten even when the value equals the default, because skipping it
// would leave the old text to be read next time. Its children go first: text() joins the text of
// all of them, so adding "b" beside an old "a" would read back as "ab".
void writeChildText(QDomNode& node, const QString& name, const QString& value, const QString& def)
{
    QDomElement existing = findChildElement(node, name);
    if (value == def && existing.isNull())
        return;
    QDomDocument document = node.ownerDocument();
    if (existing.isNull()) {
        QDomElement e = addChildElement(node, name);
        e.appendChild(document.createTextNode(value));
        return;
    }
    // Written over an existing element: its one child takes the new text.
    while (!existing.firstChild().isNull())
        existing.removeChild(existing.firstChild());
    existing.appendChild(document.createTextNode(value));
}

void writeChildBool(QDomNode& node, const QString& name, bool value, bool def)
{
    // The default is compared as a bool here, before the conversion to text. Past this point the
    // value has to be stored, and writeChildText() finds or creates the element.
    if (value == def && findChildElement(node, name).isNull())
        return;
    writeChildText(node, name, boolText(value), QString());
}

void writeChildInt(QDomNode& node, const QString& name, int value, int def)
{
    if (value == def && findChildElement(node, name).isNull())
        return;
    writeChildText(node, name, intToStr(value), QString());
}

void writeStrAttribute(QDomElement& element, const QString& name, const QString& value,
                       const QString& def)
{
    // With default 5 and a stored 7, writing 5 must replace the 7; leaving the default out would
    // let the old value return on the next read.
    if (value != def || element.hasAttribute(name))
        element.setAttribute(name, value);
}

void writeBoolAttribute(QDomElement& element, const QString& name, bool value, bool def)
{
    if (value != def || element.hasAttribute(name))
        element.setAttribute(name, boolText(value));
}

void writeIntAttribute(QDomElement& element, const QString& name, int value, int def)
{
    if (value != def || element.hasAttribute(name))
        element.setAttribute(name, intToStr(value));
}

QDomDocument createXmlDocument()
{
    QDomDocument document;
    document.appendChild(document.createProcessingInstruction(
        QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"utf-8\"")));
    return document;
}

QByteArray xmlDocumentBytes(const QDomDocument& document, int indent)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter w(&buffer);
    // An indent of 0 or less turns formatting off, so no line breaks or spaces are added between
    // nodes.
    w.setAutoFormatting(indent > 0);
    w.setAutoFormattingIndent(indent);
    QDomNode node = document.firstChild();
    // The declaration goes out as it is, on the first line.
    const QDomProcessingInstruction pi = node.toProcessingInstruction();
    // Written straight to the buffer before the stream writer has produced anything, so it comes
    // first. The node is then skipped, or the loop below would write it a second time.
    if (!pi.isNull() && pi.target() == QLatin1String("xml")) {
        buffer.write("<?xml " + pi.data().toUtf8() + "?>");
        node = node.nextSibling();
    }
    for (; !node.isNull(); node = node.nextSibling())
        writeNode(w, node);
    buffer.write("\n");
    return bytes;
}

// Each failure returns a null document and fills error if it was given. Success leaves error
// untouched, so callers should test the document and not the message.
QDomDocument loadXmlDocument(const QString& fileName, QString* error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = tbxTr("Cannot open the file %1: %2").arg(fileName, file.errorString());
        return QDomDocument();
    }
    // The size is compared first, so a file over the limit is not read into memory at all.
    const QString text = file.size() > tbx::maxXmlBytes ? QString() : tbx::xmlText(file.readAll());
    // Holds the reason for refusal, from either the size limit or the bounds check; empty means
    // the text may go to the parser.
    const QString tooLarge = file.size() > tbx::maxXmlBytes
        ? QStringLiteral("the file has more than %1 bytes").arg(tbx::maxXmlBytes)
        : tbx::xmlBoundsViolation(text);
    if (!tooLarge.isEmpty()) {
        if (error)
            *error = tbxTr("The file %1 is not valid XML: %2").arg(fileName, tooLarge);
        return QDomDocument();
    }
    QDomDocument document;
    QString message;
    int line = 0;
    int column = 0;
    // The false turns namespace processing off, so a name keeps its prefix as written and
    // findChildElement() compares it in that form.
    if (!document.setContent(text, false, &message, &line, &column)) {
        if (error)
            *error = tbxTr("The file %1 is not valid XML (line %2, column %3): %4")
                         .arg(fileName)
                         .arg(line)
                         .arg(column)
                         .arg(message);
        return QDomDocument();
    }
    return document;
}
