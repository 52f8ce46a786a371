/*
 * Keeps report tables in memory as rows of variants and serves them through the data-source
 * interface. A field schema holds no values: it takes the row number from the record, adds its own
 * column number and reaches the variant through its source. The rows, the records and the field
 * schemas must therefore stay in step, which addColumn and addRow see to. fromJson adds a table's
 * columns before its rows, because the column types decide how each cell is converted.
 */
#include "LVTMemoryData.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QVariant cellFromJson(const QJsonValue& v, int dataType)
{
    // A missing value and a JSON null both become an invalid variant, which isNull reports as null
    // whatever the column type.
    if (v.isNull() || v.isUndefined())
        return QVariant();
    // The conversions are QJsonValue's own and parse no text: in a type 2 column 12 stays 12, but
    // "12" and 2.5 both become 0.
    switch (dataType) {
    case 2:
        return QVariant(v.toInt());
    case 3:
    case 6:
        return QVariant(v.toDouble());
    case 5:
        // A number counts as true when toInt gives non-zero, so 1 is true, while 0.5 is no whole
        // number, reads as 0 and gives false.
        return QVariant(v.isBool() ? v.toBool() : v.toInt() != 0);
    case 12:
        return QVariant(v.toString().toUtf8());
    default:
        // A value that is no string goes through a variant, since QJsonValue::toString would
        // return an empty text for it; 12.5 becomes "12.5".
        return QVariant(v.isString() ? v.toString() : v.toVariant().toString());
    }
}

}

LVTMemoryFieldSchema::LVTMemoryFieldSchema(LVTMemoryDataSource* source, int column, const QString& name, const QString& caption,
                                 int dataType, int kind, const QString& referenceTable, bool caseSensitive)
    : m_source(source)
    , m_column(column)
    , m_name(name)
    , m_caption(caption)
    , m_dataType(dataType)
    , m_kind(kind)
    , m_referenceTable(referenceTable)
    , m_caseSensitive(caseSensitive)
{
}

// The reference points into the source's own rows. Use it at once: adding a row or a column can
// move the storage under it.
QVariant& LVTMemoryFieldSchema::cell(CLVTRecord* record)
{
    return m_source->cell(record->recordIndex(), m_column);
}

QString LVTMemoryFieldSchema::asString(CLVTRecord* record)
{
    // Only the as... readers count. isNull, the setters and writeToIStream leave the counter
    // alone.
    ++m_reads;
    const QVariant& v = cell(record);
    return v.type() == QVariant::ByteArray ? QString::fromUtf8(v.toByteArray()) : v.toString();
}

double LVTMemoryFieldSchema::asFloat(CLVTRecord* record)
{
    ++m_reads;
    return cell(record).toDouble();
}

int LVTMemoryFieldSchema::asInteger(CLVTRecord* record)
{
    ++m_reads;
    return cell(record).toInt();
}

bool LVTMemoryFieldSchema::asBoolean(CLVTRecord* record)
{
    ++m_reads;
    return cell(record).toBool();
}

QVariant LVTMemoryFieldSchema::asVariant(CLVTRecord* record)
{
    ++m_reads;
    return cell(record);
}

bool LVTMemoryFieldSchema::isNull(CLVTRecord* record)
{
    return cell(record).isNull();
}

// The setters replace the whole variant, its type included, and do not convert to m_dataType:
// setAsInteger on a text column leaves an int in the cell.
void LVTMemoryFieldSchema::setAsString(CLVTRecord* record, const QString& value) { cell(record) = value; }
void LVTMemoryFieldSchema::setAsFloat(CLVTRecord* record, double value) { cell(record) = value; }
void LVTMemoryFieldSchema::setAsInteger(CLVTRecord* record, int value) { cell(record) = value; }
void LVTMemoryFieldSchema::setAsBoolean(CLVTRecord* record, bool value) { cell(record) = value; }
void LVTMemoryFieldSchema::setAsVariant(CLVTRecord* record, const QVariant& value) { cell(record) = value; }

// Passing false changes nothing; a null cell stops being null when a setter stores a value in it.
void LVTMemoryFieldSchema::setNull(CLVTRecord* record, bool value)
{
    if (value)
        cell(record) = QVariant();
}

void LVTMemoryFieldSchema::writeToIStream(CLVTRecord* record, IStream* stream)
{
    const QVariant& v = cell(record);
    // Anything but a byte array goes out as its text, so the integer 12 is written as the two
    // bytes of "12", and a null cell as zero bytes.
    const QByteArray bytes = v.type() == QVariant::ByteArray ? v.toByteArray() : v.toString().toUtf8();
    ULONG written = 0;
    stream->Write(bytes.constData(), ULONG(bytes.size()), &written);
}

LVTMemoryDataSource::LVTMemoryDataSource(const QString& name, const QString& caption)
{
    setName(name);
    setCaption(caption);
    // This is the caller's reference; whoever called new or fromJson gives it back with one
    // Release.
    AddRef();
}

LVTMemoryFieldSchema* LVTMemoryDataSource::addColumn(const QString& name, int dataType, int kind,
                                           const QString& referenceTable, const QString& caption,
                                           bool caseSensitive)
{
    // The count before the append becomes the column number, so a field's place in the schema list
    // equals its cell's place in each row.
    LVTMemoryFieldSchema* f = new LVTMemoryFieldSchema(this, fieldSchemaCount(), name, caption, dataType, kind,
                                             referenceTable, caseSensitive);
    fieldSchemas().append(f);
    // Rows added earlier get a null cell for the new column; without it, cell would index past
    // their end.
    for (QVariantList& r : m_rows)
        r.append(QVariant());
    return f;
}

void LVTMemoryDataSource::addRow(const QVariantList& cells)
{
    QVariantList r = cells;
    while (r.size() < fieldSchemaCount())
        r.append(QVariant());
    m_rows.append(r);
    // The record takes the index of the row just stored, so the row has to be appended first: the
    // third row gets record index 2.
    records().append(new LVTMemoryRecord(m_rows.size() - 1));
}

void LVTMemoryDataSource::reserveRows(int count)
{
    m_rows.reserve(count);
}

LVTMemoryFieldSchema* LVTMemoryDataSource::column(const QString& name) const
{
    // The cast holds because addColumn puts only this field class in the list. A null result
    // passes through, and readCount tests for it.
    return static_cast<LVTMemoryFieldSchema*>(findField(name));
}

LVTMemoryRecord* LVTMemoryDataSource::row(int index) const
{
    return static_cast<LVTMemoryRecord*>(const_cast<LVTMemoryDataSource*>(this)->records().at(index));
}

// An unknown name also gives 0, so 0 does not tell an unread column from a missing one.
int LVTMemoryDataSource::readCount(const QString& name) const
{
    LVTMemoryFieldSchema* f = column(name);
    return f ? f->readCount() : 0;
}

void LVTMemoryDataSource::resetReadCounts()
{
    for (int i = 0; i < fieldSchemaCount(); ++i)
        static_cast<LVTMemoryFieldSchema*>(fieldSchemas().at(i))->resetReadCount();
}

QVector<LVTMemoryDataSource*> LVTMemoryDataSource::fromJson(const QByteArray& json, QString* error)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    QVector<LVTMemoryDataSource*> result;
    if (!doc.isObject()) {
        if (error)
            *error = parseError.errorString();
        return result;
    }
    // A missing "tables" key reads as an empty array: the result is then empty and error stays
    // untouched.
    for (const QJsonValue& t : doc.object().value(QStringLiteral("tables")).toArray()) {
        const QJsonObject table = t.toObject();
        LVTMemoryDataSource* ds = new LVTMemoryDataSource(table.value(QStringLiteral("name")).toString(),
                                                table.value(QStringLiteral("caption")).toString());
        QVector<int> types;
        for (const QJsonValue& c : table.value(QStringLiteral("columns")).toArray()) {
            const QJsonObject col = c.toObject();
            // A column without a type gets 4, which cellFromJson handles in its default branch, as
            // text.
            const int type = col.value(QStringLiteral("type")).toInt(4);
            types.append(type);
            ds->addColumn(col.value(QStringLiteral("name")).toString(), type,
                          col.value(QStringLiteral("kind")).toInt(2), col.value(QStringLiteral("ref")).toString(),
                          col.value(QStringLiteral("caption")).toString(),
                          col.value(QStringLiteral("case")).toBool(false));
        }
        for (const QJsonValue& r : table.value(QStringLiteral("rows")).toArray()) {
            const QJsonArray cells = r.toArray();
            QVariantList row;
            // Stops at the shorter of the two. With three columns, a row of five cells loses its
            // last two, and a row of two gets its third cell as null from addRow.
            for (int i = 0; i < cells.size() && i < types.size(); ++i)
                row.append(cellFromJson(cells.at(i), types.at(i)));
            ds->addRow(row);
        }
        result.append(ds);
    }
    return result;
}

QVector<LVTMemoryDataSource*> LVTMemoryDataSource::fromFile(const QString& fileName, QString* error)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        return {};
    }
    return fromJson(f.readAll(), error);
}
