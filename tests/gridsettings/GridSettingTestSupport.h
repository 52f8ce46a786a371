/*
 * Builds grid settings for tests and passes them through their binary and XML forms. The copy
 * helpers write a setting out and load the result into a fresh one, so a comparison exercises both
 * saving and loading.
 */
#ifndef TESTS_GRIDSETTINGS_GRIDSETTINGTESTSUPPORT_H
#define TESTS_GRIDSETTINGS_GRIDSETTINGTESTSUPPORT_H

#include <QBuffer>
#include <QByteArray>
#include <QDomDocument>
#include <QString>

#include <memory>

#include "TBXGridSetting.h"
#include "TBXXmlUtils.h"

inline std::unique_ptr<TBXGridSetting> newSetting()
{
    auto s = std::make_unique<TBXGridSetting>();
    // The sub-objects have to exist before a test or a reader uses the setting, so creation is
    // paired with this call here.
    s->createSubObjects();
    return s;
}

template <class T>
QByteArray binaryOf(const T& object)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    object.write(&buffer);
    return bytes;
}

template <class T>
void readBinary(T& object, const QByteArray& bytes)
{
    // QBuffer needs a pointer to a modifiable array, which the const argument can't supply.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    object.read(&buffer);
}

inline QString xmlOf(TBXGridSetting& setting)
{
    QDomDocument document = createXmlDocument();
    setting.saveToDocument(document);
    return document.toString(4);
}

// Through the text form, as a file would carry it.
inline std::unique_ptr<TBXGridSetting> xmlCopy(TBXGridSetting& setting)
{
    QDomDocument document;
    document.setContent(xmlOf(setting));
    auto copy = newSetting();
    copy->loadFromDocument(document);
    return copy;
}

inline std::unique_ptr<TBXGridSetting> binaryCopy(const TBXGridSetting& setting)
{
    auto copy = newSetting();
    readBinary(*copy, binaryOf(setting));
    return copy;
}

#endif
