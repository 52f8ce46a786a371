#ifndef TESTS_LVTDEFINITIONTESTUTILS_H
#define TESTS_LVTDEFINITIONTESTUTILS_H

#include <QDomDocument>
#include <QDomElement>

#include "GBlockMemoryStream.h"
#include "LVTModelTestUtils.h"
#include "TBXZipContainer.h"

// A counted object on the stack would be deleted twice; this holds one reference.
template <class Object>
struct Held {
    Held() : object(new Object) { object->AddRef(); }
    ~Held() { object->Release(); }
    Object* operator->() const { return object; }
    Object* get() const { return object; }
    Object* object;
};

// The object's XML in an element of its own.
template <class Object>
QDomElement savedElement(QDomDocument& doc, Object* object, const QString& name = QStringLiteral("Grid"))
{
    QDomElement element = doc.createElement(name);
    doc.appendChild(element);
    object->saveToXML(element);
    return element;
}

template <class Object>
QString savedText(Object* object, const QString& name = QStringLiteral("Grid"))
{
    QDomDocument doc;
    savedElement(doc, object, name);
    return doc.toString(1);
}

// The text packed as the template writer packs it.
inline QByteArray packed(const QByteArray& text)
{
    GBlockMemoryStream stream(QIODevice::ReadWrite);
    stream.write(text);
    stream.seek(0);
    EXPECT_TRUE(packToZip(&stream, QString()));
    stream.seek(0);
    return stream.readAll();
}

inline QDomElement parsedElement(QDomDocument& doc, const QString& xml)
{
    doc.setContent(xml);
    return doc.documentElement();
}

#endif
