/*
 * Converts a model to a JSON tree and back, choosing the form of each value by its field's data
 * type. A record is an array with one entry per schema field, in schema order, so reading needs
 * the schema in place before the records. Nested tables sit inside their record's array and go
 * through the same record functions recursively. Loading collects the new databases aside and
 * hands them to the model in one call at the end.
 */
#include "ModelJson.h"

#include <QDataStream>
#include <QJsonArray>
#include <QUuid>
#include <cmath>

#include "Errors.h"
#include "Model.h"
#include "Record.h"
#include "Schema.h"
#include "Table.h"
#include "Values.h"

using namespace tblengine;

namespace {

QJsonValue valueToJson(int dataType, const QVariant& v)
{
    if (!v.isValid())
        return QJsonValue(QJsonValue::Null);
    switch (dataType) {
    case tbl::DataText: case tbl::DataMemo: return v.toString();
    case tbl::DataBoolean: return v.toBool();
    case tbl::DataDouble: case tbl::DataFloat: {
        // JSON has no numbers for NaN and the infinities, so they travel as text; minus zero does
        // too, which keeps its sign. The reader accepts exactly these four strings.
        const double d = v.toDouble();
        if (std::isnan(d))
            return QStringLiteral("NaN");
        if (std::isinf(d))
            return d > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
        if (d == 0 && std::signbit(d))
            return QStringLiteral("-0");
        return d;
    }
    case tbl::DataDateTime: {
        // Milliseconds are written only when they are not zero: half past eight gives "08:30:00",
        // a quarter of a second later "08:30:00.250".
        const QDateTime dt = daysToDateTime(v.toDouble());
        return dt.toString(dt.time().msec() ? "yyyy-MM-dd hh:mm:ss.zzz" : "yyyy-MM-dd hh:mm:ss");
    }
    case tbl::DataBytes: return QString::fromLatin1(v.toByteArray().toBase64());
    case tbl::DataVariant: {
        QByteArray b;
        QDataStream s(&b, QIODevice::WriteOnly);
        // The format is pinned and must equal the one set in valueFromJson, or variants written
        // with one Qt default could be misread under another.
        s.setVersion(QDataStream::Qt_5_15);
        s << v;
        return QString::fromLatin1(b.toBase64());
    }
    // 64-bit values as text: JSON numbers carry 53 bits.
    case tbl::DataInt64: return QString::number(v.toLongLong());
    case tbl::DataUInt64: return QString::number(v.toULongLong());
    case tbl::DataGUID: return v.toUuid().toString();
    default: return v.toInt();
    }
}

QVariant valueFromJson(int dataType, const QJsonValue& j, const QString& where)
{
    if (j.isNull() || j.isUndefined())
        return QVariant();
    // Never returns, since fail raises; the QVariant return type only lets callers write it as a
    // return value.
    auto bad = [&]() -> QVariant { fail(QStringLiteral("invalid value for %1").arg(where)); };
    switch (dataType) {
    case tbl::DataText: case tbl::DataMemo:
        if (!j.isString())
            return bad();
        return QVariant(j.toString());
    case tbl::DataBoolean:
        if (!j.isBool())
            return bad();
        return QVariant(j.toBool());
    case tbl::DataDouble: case tbl::DataFloat:
        if (j.isString()) {
            const QString s = j.toString();
            if (s == "NaN") return QVariant(std::nan(""));
            if (s == "Infinity") return QVariant(HUGE_VAL);
            if (s == "-Infinity") return QVariant(-HUGE_VAL);
            if (s == "-0") return QVariant(-0.0);
            // Other strings are refused even when they look numeric: "1.5" fails, the number 1.5
            // passes.
            return bad();
        }
        if (!j.isDouble())
            return bad();
        return QVariant(j.toDouble());
    case tbl::DataDateTime: {
        double days = 0;
        if (!j.isString() || !parseDateTime(j.toString(), &days))
            return bad();
        return QVariant(days);
    }
    case tbl::DataBytes:
        if (!j.isString())
            return bad();
        return QVariant(QByteArray::fromBase64(j.toString().toLatin1()));
    case tbl::DataVariant: {
        if (!j.isString())
            return bad();
        QDataStream s(QByteArray::fromBase64(j.toString().toLatin1()));
        s.setVersion(QDataStream::Qt_5_15);
        QVariant v;
        s >> v;
        // Reading from a QDataStream does not throw, so data that ends too early shows only in the
        // status.
        if (s.status() != QDataStream::Ok)
            return bad();
        return v;
    }
    case tbl::DataInt64: case tbl::DataUInt64: case tbl::DataGUID: {
        // Text is the exact form for 64-bit values. A JSON number is taken as well, but above 2^53
        // it may already have lost its last digits.
        const QString text = j.isString() ? j.toString() : QString::number(j.toDouble(), 'f', 0);
        try {
            return storedFromString(dataType, text, where);
        } catch (const TBXException&) {
            return bad();
        }
    }
    default:
        // The remaining types hold integers: 3 and 3.0 pass, 3.5 is refused. A conversion error
        // for the type itself is then replaced by the message that names the table, field and
        // record.
        if (!j.isDouble() || j.toDouble() != std::floor(j.toDouble()))
            return bad();
        try {
            return storedFromVariant(dataType, QVariant(qlonglong(j.toDouble())), where);
        } catch (const TBXException&) {
            return bad();
        }
    }
}

// Declared ahead because this function and nestedToJson call each other, one level deeper for each
// nested table.
QJsonArray recordsToJson(Table* t);

// A nested-table field holds its child table: null while it has none.
QJsonValue nestedToJson(Record* r, int field)
{
    Table* child = r->nestedIfMade(field);
    // A child without records is written as null too, and the reader makes no child table for
    // null.
    if (!child || child->recordCount() == 0)
        return QJsonValue(QJsonValue::Null);
    return QJsonObject{{"nextId", child->nextID().toInt()}, {"records", recordsToJson(child)}};
}

QJsonArray recordsToJson(Table* t)
{
    TableSchema* s = t->schema();
    QJsonArray records;
    for (Record* r : t->records()) {
        QJsonArray values;
        for (int i = 0; i < s->size(); ++i) {
            const FieldProps& p = s->at(i)->props();
            values.append(p.fieldType == tbl::FieldNestedTable ? nestedToJson(r, i) : valueToJson(p.dataType, r->value(i)));
        }
        records.append(values);
    }
    return records;
}

void recordsFromJson(Table* t, const QJsonArray& records)
{
    TableSchema* s = t->schema();
    for (int ri = 0; ri < records.size(); ++ri) {
        const QJsonArray rj = records.at(ri).toArray();
        // Checked before any value is read, so the field index can serve as the array index below.
        // Nested-table fields count as well.
        if (rj.size() != s->size())
            fail(QStringLiteral("record %1 of table [%2] has %3 values for %4 fields")
                     .arg(QString::number(ri), t->name(), QString::number(rj.size()), QString::number(s->size())));
        QVector<QVariant> values(s->size());
        for (int i = 0; i < s->size(); ++i) {
            const FieldProps& p = s->at(i)->props();
            // The slot stays invalid for now; the child table can be filled only once its record
            // exists.
            if (p.fieldType == tbl::FieldNestedTable)
                continue;
            values[i] = valueFromJson(p.dataType, rj.at(i), QStringLiteral("%1.%2 of record %3").arg(t->name(), p.name, QString::number(ri)));
        }
        const int id = values.at(0).toInt();
        // Field 0 is the record's key. A null key would turn into id 0, so validity is tested
        // separately; byId finds records added by earlier turns, so a second record with id 7 is
        // refused.
        if (!values.at(0).isValid() || t->byId(id))
            fail(QStringLiteral("record %1 of table [%2] has a missing or repeated key").arg(QString::number(ri), t->name()));
        Record* r = t->appendLoaded(id, RecordValues(values));
        // Second pass over the same fields, now that the record can own its child tables.
        for (int i = 0; i < s->size(); ++i) {
            if (s->at(i)->props().fieldType != tbl::FieldNestedTable || !rj.at(i).isObject())
                continue;
            const QJsonObject nested = rj.at(i).toObject();
            Table* child = r->nestedTableAt(i);
            recordsFromJson(child, nested.value("records").toArray());
            // The next id is only ever raised: if the child stands at 6 after loading, a stored 3
            // leaves it at 6 and a stored 9 moves it to 9.
            child->setNextIdRaw(qMax(child->nextID().toInt(), nested.value("nextId").toInt()));
        }
    }
}

} // namespace

QJsonObject modelToJson(Model* model)
{
    QJsonArray dbs;
    for (Database* d : model->databases()) {
        QJsonArray tables;
        for (Table* t : d->tableList()) {
            TableSchema* s = t->schema();
            const QJsonArray records = recordsToJson(t);
            tables.append(QJsonObject{{"name", t->name()}, {"alias", t->storedAlias()}, {"caption", t->caption()},
                                      {"kind", t->tableKind()}, {"nextId", t->nextID().toInt()},
                                      {"schema", s->toJson()}, {"records", records}});
        }
        dbs.append(QJsonObject{{"name", d->name()}, {"caption", d->caption()}, {"tables", tables}});
    }
    return QJsonObject{{"modelKind", model->kind()}, {"databases", dbs}};
}

// The "modelKind" entry is not read here; the caller uses it to create the model that is passed
// in.
void modelFromJson(Model* model, const QJsonObject& json)
{
    QVector<Database*> built;
    struct Rel {
        // Refers to the vector itself, so an exception on the way releases each database built so
        // far.
        QVector<Database*>& dbs;
        ~Rel() { for (Database* d : dbs) d->Release(); }
    } rel{built};
    for (const QJsonValue& dv : json.value("databases").toArray()) {
        const QJsonObject dj = dv.toObject();
        auto* d = new Database(model, dj.value("name").toString(), dj.value("caption").toString());
        built.append(d);
        for (const QJsonValue& tv : dj.value("tables").toArray()) {
            const QJsonObject tj = tv.toObject();
            auto* t = new Table(model, tj.value("kind").toInt());
            // The table is handed over before it is filled, as nothing further down releases it if
            // a later step raises.
            d->appendLoaded(t);
            t->setName(tj.value("name").toString());
            t->setAlias(tj.value("alias").toString());
            t->setCaption(tj.value("caption").toString());
            // Must precede the records, whose count of values and data types are checked against
            // this schema.
            t->schema()->fromJson(tj.value("schema").toObject());
            recordsFromJson(t, tj.value("records").toArray());
            if (tj.contains("nextId"))
                t->setNextIdRaw(qMax(t->nextID().toInt(), tj.value("nextId").toInt()));
        }
    }
    model->replaceDatabases(built);
    // Empties the list the guard looks at, so it releases nothing and the references stay with the
    // model.
    built.clear();
}
