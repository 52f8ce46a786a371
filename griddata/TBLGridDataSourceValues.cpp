// Conversions between engine fields and the values cells show and take.

#include "TBLGridDataSource.h"
#include "TBLGridDataSource_p.h"

#include <QDateTime>
#include <QUuid>

#include <utility>

#include "TBLDatabase.h"
#include "TBLExpressions.h"
#include "TBLExtPropDefs.h"
#include "TBLField.h"
#include "TBLFieldSchema.h"
#include "TBLModel.h"
#include "TBLRecord.h"
#include "TBLTable.h"
#include "TBLTableSchema.h"
#include "TBXException.h"
#include "TBLGridValueUtils.h"
#include "TBXGridValueUtils.h"
#include "TBXUtils.h"
#include "tblengine/TBLCodes.h"

namespace {

// Reading takes month and day with one or two digits, while writing pads them to two: month 3 may
// arrive as "3" and leaves as "03".
const QString readDateFormat = QStringLiteral("yyyy-M-d hh:mm:ss");
const QString writeDateFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

// The field's table when the field has a record that knows it.
TBLTable tableOf(const TBLField& field)
{
    const TBLRecord record = field.record();
    return record.isNull() ? TBLTable() : record.table();
}

// A field without evaluator info counts as no look-up, so the info is tested before it is asked.
bool isLookupField(const TBLField& field)
{
    const TBLFieldEvaluator info = field.evaluatorInfo();
    return !info.isNull() && info.isLookupField();
}

QString resultText(const XPRData& result)
{
    return result.isNull() ? QString() : result.asString();
}

// The master table a look-up text names, seen from the record's table.
TBLTable masterTable(const TBLTable& table, const QString& name)
{
    // The record's own table is tried first, by alias and without regard to case. Otherwise
    // "Sales.Items" is split at its first dot into database Sales and table Items, and a name
    // without a dot is sought in the table's own database. An unknown database gives an empty
    // table.
    if (name.compare(table.alias(), Qt::CaseInsensitive) == 0)
        return table;
    const int dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0) {
        const TBLDatabase database = table.model().databaseByName(name.left(dot));
        return database.isNull() ? TBLTable() : database.tableByName(name.mid(dot + 1));
    }
    const TBLDatabase database = table.database();
    return database.isNull() ? TBLTable() : database.tableByName(name);
}

// The typed reads of one field through its field object.
struct FieldReads
{
    // Only a reference, so the field must outlive this object; it is built right in the call to
    // storedValue. The method names must match those of PositionReads, because the template calls
    // both alike.
    const TBLField& field;
    int storageKind() const { return field.storageKind(); }
    int dataType() const { return field.dataType(); }
    int asInteger() const { return field.asInteger(); }
    double asFloat() const { return field.asFloat(); }
    QString asString() const { return field.asString(); }
    bool asBoolean() const { return field.asBoolean(); }
    qint64 asInt64() const { return field.asInt64(); }
    quint64 asUInt64() const { return field.asUInt64(); }
    QVariant asVariant() const { return field.asVariant(); }
};

// The same reads by position on the record: no field object is made or touched.
struct PositionReads
{
    // Record and schema are held by reference and must outlive the read. The index has to be valid
    // for the record, which fieldValue checks or takes from its slot.
    const TBLRecord& record;
    int index;
    const TBLFieldSchema& schema;
    int storageKind() const { return schema.fieldKind(); }
    int dataType() const { return schema.dataType(); }
    int asInteger() const { return record.asIntegerAt(index); }
    double asFloat() const { return record.asFloatAt(index); }
    QString asString() const { return record.asStringAt(index); }
    bool asBoolean() const { return record.asBooleanAt(index); }
    qint64 asInt64() const { return record.asInt64At(index); }
    quint64 asUInt64() const { return record.asUInt64At(index); }
    QVariant asVariant() const { return record.asVariantAt(index); }
};

// A value field's stored value as a cell value, by its storage kind.
template <class Reads>
QVariant storedValue(const Reads& reads)
{
    // Callers deal with null values and nested tables first, so this sees only real stored values.
    // An unlisted kind gives an empty variant.
    switch (reads.storageKind()) {
    case 1:
        return reads.asInteger();
    case 2:
        return reads.asFloat();
    case 3:
        return reads.asString();
    case 4:
        return reads.asBoolean();
    case 5:
        // A date is stored as a number and is converted here so that the cell receives a date and
        // time.
        return floatToDateTime(reads.asFloat());
    case 7:
        // One storage kind covers signed and unsigned 64-bit numbers; the data type tells them
        // apart, as large unsigned values do not fit the signed type.
        if (reads.dataType() == tbl::DataUInt64)
            return qulonglong(reads.asUInt64());
        return qlonglong(reads.asInt64());
    case 8:
    case 9:
        return reads.asVariant();
    default:
        return QVariant();
    }
}

} // namespace

QVariant TBLGridDataSource::fieldToVariant(const TBLField& field, const QString& name) const
{
    // TBLField::isNull tells a null value; the wrapper itself is tested as a bool.
    if (!field)
        return QVariant();
    const bool reference = name.startsWith(QLatin1Char('&'));
    // A nested table has no value of its own, so it is settled before the other reads. Only an
    // expression asked for with "&" has a text to show; otherwise the cell gets the invalid-value
    // label.
    if (field.isTableField()) {
        if (reference && field.kind() == tbl::FieldExpression)
            return field.displayText();
        return invalidValueLabel();
    }
    // "&" asks for the display form: the text of an expression, a date parsed from the field's
    // string, or the string of an enumeration. Other kinds give an empty variant.
    if (reference) {
        if (field.kind() == tbl::FieldExpression)
            return field.displayText();
        if (field.dataType() == tbl::DataDateTime)
            return strToQDateTime(field.asString(), readDateFormat);
        if (field.kind() == tbl::FieldEnumeration)
            return field.asString();
        return QVariant();
    }
    if (name.startsWith(QLatin1Char('#')))
        return isLookupField(field) ? QVariant(lookupText(field)) : QVariant();
    // The variant is null but still carries the field's type, so a cell can tell an empty number
    // from an empty text. variantToField turns such a variant back into a null field.
    if (field.isNull())
        return QVariant(QVariant::Type(dataTypeToVariantType(field.dataType())));
    return storedValue(FieldReads{field});
}

QVariant TBLGridDataSource::fieldValue(const TBLRecord& record, const QString& name) const
{
    // Without a slot the position is searched by name on each call; the slot overload saves that
    // when one column is read for many records.
    return fieldValue(record, name, nullptr);
}

namespace {

// The position of name among fields, and the field schema there: the slot's
// own when there is a slot (no reference taken), else found into found.
int fieldIndexOf(const TBLFieldSchemas& fields, const QString& name, TBLFieldSlot* slot, TBLFieldSchema& found,
                 const TBLFieldSchema*& schema)
{
    // The schema pointer leads into the slot here and into the caller's found below, so it is good
    // only while that object lives unchanged. Test the index first: on a miss without a slot, the
    // pointer leads to an empty schema.
    if (slot) {
        const int index = slot->indexOf(fields, name);
        schema = &slot->fieldSchema();
        return index;
    }
    const int index = fields.indexOf(name);
    if (index >= 0)
        found = fields.fieldSchema(index);
    schema = &found;
    return index;
}

// The field schemas of a record's table (null when it has none), the slot's
// while the table is its; else asked of the table into found.
const TBLFieldSchemas& fieldsOf(const TBLRecord& record, TBLFieldSlot* slot, TBLFieldSchemas& found)
{
    // The reference returned belongs to the slot or to found, never to a local, so found must
    // outlive its use. It stays null if the record has no table.
    if (slot)
        return slot->fieldsOf(record, found);
    const TBLTable table = record.table();
    if (!table.isNull())
        found = table.tableSchema().fieldSchemas();
    return found;
}

} // namespace

QVariant TBLGridDataSource::fieldValue(const TBLRecord& record, const QString& name, TBLFieldSlot* slot) const
{
    // A marked name or a path takes the field object; a plain field of the
    // record's own table is read by position, as its field object reads it.
    const bool plain = !record.isNull() && !name.isEmpty() && name.at(0) != QLatin1Char('&')
                       && name.at(0) != QLatin1Char('#');
    // The slot of this very name knows its place on the record's table: no
    // schemas are taken to find it.
    if (plain && slot && (slot->name().isSharedWith(name) || slot->name() == name)) {
        // A negative index means that the slot does not fit this record; the general search below
        // then takes over.
        const int index = slot->indexIn(record);
        if (index >= 0) {
            QVariant value;
            valueAt(record, index, slot->fieldSchema(), value);
            return value;
        }
    }
    TBLFieldSchemas found;
    // For a marked name or a null record this is the still empty found, which makes the index -1
    // and sends the read to the field object.
    const TBLFieldSchemas& fields = plain ? fieldsOf(record, slot, found) : found;
    TBLFieldSchema foundSchema;
    const TBLFieldSchema* at = nullptr;
    const int index = fields.isNull() ? -1 : fieldIndexOf(fields, name, slot, foundSchema, at);
    // A name that is not a field of the table, such as a path, or a position beyond the record's
    // own fields is resolved by fieldByRef, and fieldToVariant then handles the markers.
    if (index < 0 || index >= record.fieldCount())
        return fieldToVariant(fieldByRef(record, name), name);
    QVariant value;
    valueAt(record, index, *at, value);
    return value;
}

// Fills value for one position: first through typedValueAt, and if that declines, by the same
// rules fieldToVariant follows for an unmarked name. Keep the two in step, or a cell would change
// its value with the path taken.
void TBLGridDataSource::valueAt(const TBLRecord& record, int index, const TBLFieldSchema& schema, QVariant& value) const
{
    if (typedValueAt(record, index, schema, value))
        return;
    // The schema at the position is the record's own: a nested table is the
    // one kind that stores nothing.
    if (schema.fieldKind() == tbl::StorageNone) {
        value = invalidValueLabel();
        return;
    }
    // Null is tested before the typed reads so that the cell gets a typed null and not whatever
    // the read returns for a missing value.
    if (record.isNullAt(index))
        value = QVariant(QVariant::Type(dataTypeToVariantType(schema.dataType())));
    else
        value = storedValue(PositionReads{record, index, schema});
}

// Finds the text to show for a stored look-up value. The sources are tried in order: the null
// text, the master table, the value list and finally the stored text itself. While the table is in
// a state other than 2, the stored text is returned at once.
QString TBLGridDataSource::lookupText(const TBLField& field) const
{
    if (!field)
        return QString();
    const TBLTable table = tableOf(field);
    if (!table.isNull() && table.stateCode() != 2)
        return field.asString();
    const TBLFieldSchema schema = field.fieldSchema();
    const int expressionKind = schema.isNull() ? 0 : schema.expressionKind();
    const QString nullText = schema.isNull() ? QString() : schema.nullDisplayText();
    const QString overrideText = schema.isNull() ? QString() : schema.lookupOverrideText();
    if (field.isNull() && !nullText.isEmpty()) {
        // A null text that starts with "=" is an expression for the record: "=Name" is evaluated
        // as "Name". Without the sign it is shown as it stands.
        if (!nullText.startsWith(QLatin1Char('=')))
            return nullText;
        const TBLRecord record = field.record();
        return record.isNull() ? QString() : resultText(record.evaluate(nullText.mid(1)));
    }
    // The master table is used only if no override text is set. If the table or its key field is
    // not found, the value list below still gets its turn.
    if (expressionKind == 1 && overrideText.isEmpty() && !table.isNull()) {
        const TBLTable master = masterTable(table, schema.masterTableName());
        const TBLFieldSchemas masterFields = master.isNull() ? TBLFieldSchemas() : master.tableSchema().fieldSchemas();
        const QString keyName = schema.masterKeyField();
        if (!master.isNull() && !masterFields.fieldSchemaByName(keyName).isNull()) {
            const TBLRecord masterRecord = master.locateValue(keyName, field.asVariant());
            // No master record has this key, so the stored value is shown instead of an empty
            // cell.
            if (masterRecord.isNull())
                return field.asString();
            const QString display = schema.masterDisplayField();
            // The display setting may be a field name or an expression. A known field is read by
            // position; anything else is evaluated on the master record.
            const int displayField = masterFields.indexOf(display);
            if (displayField >= 0)
                return masterRecord.asStringAt(displayField);
            return resultText(masterRecord.evaluate(display));
        }
    }
    const QString text = field.asString();
    const TBLExtPropDefs list = field.valueList();
    const int at = list.isNull() ? -1 : findFieldIndexByAlias(list, text);
    return at >= 0 ? list.item(at).value() : text;
}

// Stores a cell value, trying the simplest way first: null, expression text, a value already of
// the field's type, a date, and last a text that may be a formula. The order matters, since a
// value that fits its field must not be evaluated.
void TBLGridDataSource::variantToField(const TBLField& field, const QVariant& value) const
{
    if (value.isNull()) {
        field.setNull(true);
        return;
    }
    if (field.kind() == tbl::FieldExpression) {
        field.setDisplayText(value.toString());
        return;
    }
    const int storage = field.storageKind();
    const int dataType = field.dataType();
    // Storage kinds 8 and 9 go in whatever the variant's type is; the others need the exact type
    // and otherwise fall through to the conversions below.
    if (int(value.type()) == dataTypeToVariantType(dataType) || storage == 8 || storage == 9) {
        switch (storage) {
        case 1:
            field.setAsInteger(value.toInt());
            break;
        case 2:
            field.setAsFloat(value.toDouble());
            break;
        case 3:
            field.setAsString(value.toString());
            break;
        case 4:
            field.setAsBoolean(value.toBool());
            break;
        case 5:
            // Dates are written as text in the fixed write format, although storedValue reads them
            // back as a number.
            field.setAsString(formatDateTime(value.toDateTime(), writeDateFormat));
            break;
        case 7:
            if (dataType == tbl::DataUInt64)
                field.setAsUInt64(value.toULongLong());
            else
                field.setAsInt64(value.toLongLong());
            break;
        case 8:
            field.setAsVariant(value);
            break;
        case 9:
            field.setAsGUID(variantToGUID(value));
            break;
        default:
            break;
        }
        return;
    }
    // Catches dates whose variant type differs from the field's. They leave here as formatted text
    // and do not reach the evaluation below.
    if ((dataType == tbl::DataDateTime && value.canConvert(QMetaType::QDateTime)) || isDateTimeType(int(value.type()))) {
        field.setAsString(formatDateTime(value.toDateTime(), writeDateFormat));
        return;
    }
    // A typed formula stores its result; an empty text is no value, not a formula.
    const QString text = value.toString();
    if (text.trimmed().isEmpty()) {
        field.setNull(true);
        return;
    }
    const TBLRecord record = field.record();
    // The text is evaluated on the field's own record, so a formula can use its other fields. If
    // "2+3" for an integer field evaluates to an integer 5, the field stores 5 and not the
    // formula.
    const XPRData result = record.isNull() ? XPRData() : record.evaluate(text);
    // Without a record or a result the typed text itself is handed to the field.
    if (result.isNull()) {
        field.setAsString(text);
        return;
    }
    const int type = result.dataType();
    switch (storage) {
    case 1:
        // Only a result of type 10 is taken as an integer; another type goes in as text, so a
        // fraction is not silently cut here.
        if (type == 10)
            field.setAsInteger(result.asInteger());
        else
            field.setAsString(result.asString());
        break;
    case 2:
    // Dates share the number branch because they are stored as numbers.
    case 5:
        field.setAsFloat(result.asFloat());
        break;
    case 3:
        field.setAsString(result.asString());
        break;
    case 4:
        field.setAsBoolean(result.asBoolean());
        break;
    case 7:
        // Type 17 is read as a signed and 70 as an unsigned 64-bit number; other results are
        // passed on as text.
        if (type == 17)
            field.setAsInt64(result.asInt64());
        else if (type == 70)
            field.setAsUInt64(result.asUInt64());
        else
            field.setAsString(result.asString());
        break;
    case 8:
        field.setAsVariant(result.asVariant());
        break;
    case 9:
        if (type == 19)
            field.setAsGUID(result.asGUID());
        else
            field.setAsString(result.asString());
        break;
    default:
        break;
    }
}

// Chooses the way to write by the marker in the name, as fieldToVariant does for reading. The
// result is true on each path that returns; a refused value leaves as an exception.
bool TBLGridDataSource::writeField(const TBLField& field, const QString& name, const QVariant& value) const
{
    if (name.startsWith(QLatin1Char('&'))) {
        if (field.kind() == tbl::FieldEnumeration)
            field.setAsString(value.toString());
        else if (field.kind() == tbl::FieldExpression)
            field.setDisplayText(value.toString());
        else if (field.dataType() == tbl::DataDateTime)
            variantToField(field, value);
        else
            field.setDisplayText(value.toString());
        return true;
    }
    if (name.startsWith(QLatin1Char('#')) || isLookupField(field)) {
        // Clearing a look-up cell means no value, so an empty text is stored as null before the
        // list is searched for it.
        if (value.isNull() || (value.type() == QVariant::String && value.toString().isEmpty())) {
            field.setNull(true);
            return true;
        }
        const TBLTable table = tableOf(field);
        // The value list is consulted only in state 2, the state in which lookupText uses it;
        // otherwise the value is written like a plain one.
        if (!table.isNull() && table.stateCode() == 2) {
            const QString text = value.toString();
            const TBLExtPropDefs list = field.valueList();
            // A text found by alias is stored as typed. Failing that, a match by name stores the
            // value of that list item, a plain data field accepts the free text, and another kind
            // of field raises the error.
            if (!list.isNull() && findFieldIndexByAlias(list, text) >= 0) {
                field.setAsString(text);
            } else {
                const int code = list.isNull() ? -1 : findFieldIndexByName(list, text);
                if (code >= 0)
                    field.setAsString(list.item(code).value());
                else if (field.kind() == tbl::FieldData)
                    field.setAsString(text);
                else
                    raiseTBLError(format(tblTr("[%1] not on the list"), text, QStringLiteral("%1")), -1);
            }
            return true;
        }
    }
    variantToField(field, value);
    return true;
}
