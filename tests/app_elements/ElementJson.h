/*
 * Turns short texts and arrays into the JSON that describes a table model. fields() parses the
 * field specs, makeTable() joins them with the records, and db() wraps the tables into a model
 * with one database named DB, the name under which the fixture looks tables up.
 */
#ifndef TESTS_APP_ELEMENTS_ELEMENTJSON_H
#define TESTS_APP_ELEMENTS_ELEMENTJSON_H

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QStringList>

// Model descriptions for tblbuild, written compactly.
namespace elementjson {

// "Name:kind/type" ("ref/int>Table" names the target); a bare name is data/text.
inline QJsonArray fields(const QStringList& specs)
{
    // An unknown word is not reported: value() gives 0 for it, so a misspelt kind becomes a key
    // and a misspelt type becomes text.
    static const QMap<QString, int> kinds{{"key", 0}, {"ref", 1}, {"data", 2}};
    static const QMap<QString, int> types{{"text", 0}, {"bool", 1}, {"int", 2}, {"float", 7}, {"bytes", 11}};
    QJsonArray out;
    for (const QString& spec : specs) {
        const QString name = spec.section(u':', 0, 0);
        QString rest = spec.section(u':', 1);
        if (rest.isEmpty())
            rest = QStringLiteral("data/text");
        // The target is cut off before kind and type are split: ref/int>Element gives the target
        // Element and leaves ref/int, so fieldType 1 and dataType 2.
        const QString target = rest.section(u'>', 1);
        rest = rest.section(u'>', 0, 0);
        out.append(QJsonObject{{"name", name},
                               {"fieldType", kinds.value(rest.section(u'/', 0, 0))},
                               {"dataType", types.value(rest.section(u'/', 1))},
                               {"derivedText", target}});
    }
    return out;
}

inline QJsonObject makeTable(const QString& name, const QStringList& specs, const QJsonArray& records)
{
    return QJsonObject{{"name", name}, {"kind", 0}, {"schema", QJsonObject{{"fields", fields(specs)}}},
                       {"records", records}};
}

inline QJsonObject db(int kind, const QJsonArray& tables)
{
    return QJsonObject{{"modelKind", kind},
                       {"databases", QJsonArray{QJsonObject{{"name", "DB"}, {"caption", ""}, {"tables", tables}}}}};
}

}

// The fixture's dictionary and project.
QJsonObject elementSysJson();
QJsonObject elementProjectJson(const QString& version);
// Appends records to a table of database "DB" of a model description.
void appendRecords(QJsonObject& model, const QString& table, const QJsonArray& records);

#endif
