/*
 * Reads, writes, parses and saves template XML through Qt's DOM classes. QDomNode and QDomElement
 * are handles onto shared data, so a function that takes one by value still changes the caller's
 * tree. Documents come in through parseXmlDocument, which tests limits before parsing, and go out
 * through saveXmlDocument.
 */
#include "LVTXmlUtils.h"

#include <QIODevice>
#include <QTextCodec>
#include <QTextStream>

#include "LVTConsts.h"
#include "LVTException.h"
#include "TBXUtils.h"
#include "TBXXmlBounds.h"

namespace {

const QString xmlInstructionData = QStringLiteral("version=\"1.0\" encoding=\"utf-8\"");

}

QDomElement findChildElement(const QDomNode& node, const QString& name)
{
    for (QDomElement e = node.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        // Only direct children are compared, ignoring letter case, and the first match wins.
        if (e.nodeName().compare(name, Qt::CaseInsensitive) == 0)
            return e;
    }
    // A null element is a usable answer: it has no attributes, so the read functions give their
    // defaults for it.
    return QDomElement();
}

QDomElement addChildElement(QDomNode parent, const QString& name)
{
    QDomElement child = parent.ownerDocument().createElement(name);
    parent.appendChild(child);
    return child;
}

QDomElement addChildElement(QDomDocument& document, const QString& name)
{
    QDomElement child = document.createElement(name);
    document.appendChild(child);
    return child;
}

QString readStrAttribute(const QDomElement& element, const QString& name, const QString& def)
{
    // An attribute that is present but empty gives the empty text, not def.
    return element.hasAttribute(name) ? element.attribute(name) : def;
}

bool readBoolAttribute(const QDomElement& element, const QString& name, bool def)
{
    if (!element.hasAttribute(name))
        return def;
    // A present attribute never falls back to def: "true" gives true, while "1" or an empty text
    // gives false. parseBoolText accepts more spellings.
    return element.attribute(name).compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
}

int32_t readIntAttribute(const QDomElement& element, const QString& name, int32_t def)
{
    if (!element.hasAttribute(name))
        return def;
    return strToIntDef(element.attribute(name), def);
}

void writeStrAttribute(QDomElement element, const QString& name, const QString& value, const QString&)
{
    element.setAttribute(name, value);
}

void writeBoolAttribute(QDomElement element, const QString& name, bool value, bool def)
{
    // With value 2 and def 2, an element without the attribute stays untouched, but one holding
    // "5" is overwritten with "2"; skipping it there would let the old 5 be read back.
    if (value == def && !element.hasAttribute(name))
        return;
    element.setAttribute(name, value ? QStringLiteral("True") : QStringLiteral("False"));
}

void writeIntAttribute(QDomElement element, const QString& name, int32_t value, int32_t def)
{
    if (value == def && !element.hasAttribute(name))
        return;
    element.setAttribute(name, QString::number(value));
}

void writeUIntAttribute(QDomElement element, const QString& name, uint32_t value, uint32_t def)
{
    if (value == def && !element.hasAttribute(name))
        return;
    element.setAttribute(name, QString::number(value));
}

QDomDocument createXmlDocument()
{
    QDomDocument document;
    document.appendChild(document.createProcessingInstruction(QStringLiteral("xml"), xmlInstructionData));
    return document;
}

QDomDocument parseXmlDocument(QIODevice* device)
{
    QDomDocument document;
    // The size is tested before readAll, so an oversized input is not loaded into memory.
    if (!device || device->bytesAvailable() > tbx::maxXmlBytes)
        return QDomDocument();
    const QString text = tbx::xmlText(device->readAll());
    // The bounds test must come first, since setContent would already build the whole tree. On
    // failure a fresh document is returned, so callers can test it for being empty.
    if (!tbx::xmlBoundsViolation(text).isEmpty() || !document.setContent(text))
        return QDomDocument();
    return document;
}

void saveXmlDocument(QDomDocument document, QIODevice* device)
{
    if (!document.firstChild().isProcessingInstruction()) {
        document.insertBefore(
            document.createProcessingInstruction(QStringLiteral("xml"), xmlInstructionData + QLatin1Char(' ')),
            document.documentElement());
    }
    QTextStream stream(device);
    // The codec is set before saving because EncodingFromTextStream makes save follow the stream's
    // encoding, not the one named in the document.
    stream.setCodec(QTextCodec::codecForName("UTF-8"));
    document.save(stream, 1, QDomNode::EncodingFromTextStream);
}

void removeChildElements(QDomNode node)
{
    QDomElement e = node.firstChildElement();
    while (!e.isNull()) {
        // The next sibling is fetched before the removal, because a removed node no longer leads
        // to its former siblings. Text and comment nodes stay.
        QDomElement next = e.nextSiblingElement();
        node.removeChild(e);
        e = next;
    }
}

bool parseBoolText(const QString& text)
{
    const QString t = text.trimmed().toUpper();
    if (t == QLatin1String("T") || t == QLatin1String("TRUE") || t == QLatin1String("1"))
        return true;
    if (t == QLatin1String("F") || t == QLatin1String("FALSE") || t == QLatin1String("0"))
        return false;
    // An empty text matches neither group and so raises too.
    LVTException::raise(lvt::txtInvalidBoolean(), -1);
}
