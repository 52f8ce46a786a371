#ifndef TESTS_XMLDEPTHFORMS_H
#define TESTS_XMLDEPTHFORMS_H

#include <QByteArray>
#include <QDomNode>
#include <QTextCodec>
#include <QVector>

#include <algorithm>

// Documents of depth levels, each in a form where text that looks like markup hides
// the real levels from a count that reads it as markup: quoted '>' and "/>",
// instructions, comments, CDATA and a document type holding closing tags, entities
// that open elements, and a comment holding a quote in UTF-16. Every reader that
// hands a text to a recursive parser refuses all of them.
namespace xmlforms {

struct Form
{
    const char* name;
    QByteArray text;
    bool utf16 = false;   // bytes in UTF-16 with a byte-order mark
};

inline QByteArray inUtf16(const QByteArray& utf8)
{
    return QTextCodec::codecForName("UTF-16LE")->fromUnicode(QString::fromUtf8(utf8)).prepend("\xFF\xFE");
}

// root is the reader's own root element, opened and closed around the levels.
inline QVector<Form> deepForms(const QByteArray& root, int levels)
{
    const QByteArray open = "<" + root + ">";
    const QByteArray close = "</" + root + ">";
    const QByteArray real = QByteArray("<a>").repeated(levels) + QByteArray("</a>").repeated(levels);
    const QByteArray closes = QByteArray("</a>").repeated(levels);
    auto around = [&](const QByteArray& body) { return open + body + close; };
    return {
        {"quoted />", around(QByteArray("<a b=\"/>\">").repeated(levels) + closes)},
        {"quoted > in single quotes", around(QByteArray("<a b='x>'>").repeated(levels) + closes)},
        {"instruction holding closing tags", around("<?p " + closes + "?>" + real)},
        {"comment holding closing tags", around("<!--" + closes + "-->" + real)},
        {"CDATA holding closing tags", around("<![CDATA[" + closes + "]]>" + real)},
        {"document type holding closing tags",
         "<!DOCTYPE " + root + " [<!ENTITY c \"" + closes + "\">]>" + around(real)},
        {"entity that opens an element",
         "<!DOCTYPE " + root + " [<!ENTITY o \"<a>\">]>" + around(QByteArray("&o;").repeated(levels) + closes)},
        {"comment holding a quote, in UTF-16", around("<!-- \" -->" + real + "<a b=\"\"/>"), true},
    };
}

inline QByteArray bytesOf(const Form& form)
{
    return form.utf16 ? inUtf16(form.text) : form.text;
}

// How deep elements nest in the tree a parser built: QDom's, and TinyXML's (any node
// type with its FirstChild, NextSibling and ToElement).
inline int elementDepth(const QDomNode& node)
{
    int deepest = 0;
    for (QDomNode c = node.firstChild(); !c.isNull(); c = c.nextSibling())
        deepest = std::max(deepest, elementDepth(c) + (c.isElement() ? 1 : 0));
    return deepest;
}

template <class TinyNode>
int tinyElementDepth(const TinyNode* node)
{
    int deepest = 0;
    for (const TinyNode* c = node->FirstChild(); c; c = c->NextSibling())
        deepest = std::max(deepest, tinyElementDepth(c) + (c->ToElement() ? 1 : 0));
    return deepest;
}

}

#endif
