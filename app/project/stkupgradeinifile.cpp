/*
 * Compares two models level by level, pairing databases, tables and fields by name. A database or
 * table without a counterpart is recorded and its fields are not looked at; a field with one goes
 * through isSameFieldSchema, which joins the text, property and expression checks. Absent and
 * differing fields end up in the same entry list, with nothing to tell them apart. A reader of
 * that list asks hasCurrent before current, which does no range check of its own.
 */
#include "stkupgradeinifile.h"

#include <QDebug>
#include <QLoggingCategory>

#include "TBLExtPropDefs.h"
#include "TBLTableSchema.h"

namespace {

// The schema comparison's diagnostics: silent unless asked for
// (QT_LOGGING_RULES="stkt.upgrade.debug=true").
Q_LOGGING_CATEGORY(upgradeLog, "stkt.upgrade", QtInfoMsg)

QString typedText(const TBLFieldSchema& field, int type)
{
    switch (type) {
    case 3: return TBLTypedFieldSchema3(field).derivedText79();
    case 5: return TBLTypedFieldSchema5(field).derivedText79();
    case 6: return TBLTypedFieldSchema6(field).derivedText79();
    default: return QString();
    }
}

// True unless both fields have the given type and their texts differ. A field of another type has
// no such text to compare, and a mismatch of the types themselves is caught by isSameFieldSchema.
bool sameTypedText(TBLFieldSchema& a, TBLFieldSchema& b, int type)
{
    if (a.fieldType() != type || b.fieldType() != type)
        return true;
    return typedText(a, type) == typedText(b, type);
}

}

STKUpgradeIniFile::STKUpgradeIniFile() = default;
STKUpgradeIniFile::~STKUpgradeIniFile() = default;

void STKUpgradeIniFile::open(TBLModel& oldModel, TBLModel& templateModel)
{
    m_missingTables.clear();
    qCDebug(upgradeLog) << templateModel.databaseCount();
    for (int i = 0; i < templateModel.databaseCount(); ++i) {
        const TBLDatabase db = templateModel.database(i);
        const TBLDatabase oldDb = oldModel.databaseByName(db.name());
        qCDebug(upgradeLog) << db.name() << db.unknownText23();
        const TBLTables tables = db.tables();
        if (oldDb.isNull()) {
            m_missingDatabases.append(db);
            // The tables of an absent database count as missing too, so the table list is complete
            // without consulting the database list.
            for (int t = 0; t < tables.count(); ++t)
                m_missingTables.append(tables.at(t));
            continue;
        }
        const TBLTables oldTables = oldDb.tables();
        for (int t = 0; t < tables.count(); ++t) {
            const TBLTable table = tables.at(t);
            const TBLTable oldTable = oldTables.tableByName(table.name());
            qCDebug(upgradeLog) << table.name();
            if (oldTable.isNull()) {
                m_missingTables.append(table);
                // A missing table adds no field entries: its fields are implied by the table.
                continue;
            }
            const TBLFieldSchemas fields = table.tableSchema().fieldSchemas();
            const TBLFieldSchemas oldFields = oldTable.tableSchema().fieldSchemas();
            for (int f = 0; f < fields.count(); ++f) {
                TBLFieldSchema field = fields.at(f);
                TBLFieldSchema oldField = oldFields.fieldSchemaByName(field.fieldName());
                qCDebug(upgradeLog) << field.fieldName() << field.displayName();
                if (oldField.isNull()) {
                    qCDebug(upgradeLog) << "isnull";
                    addFieldEntry(field);
                } else if (!isSameFieldSchema(field, oldField)) {
                    qCDebug(upgradeLog) << "!isSameFieldSchema";
                    addFieldEntry(field);
                }
            }
        }
    }
}

// Every test must hold, and the first that fails ends the chain. The field types are compared
// outright, which is what lets the typed text checks answer true when the types do not match.
bool STKUpgradeIniFile::isSameFieldSchema(TBLFieldSchema& f, TBLFieldSchema& o)
{
    bool type5Same = true;
    if (f.fieldType() == 5 && o.fieldType() == 5) {
        const QString breaks = QStringLiteral("\n ");
        QString a = typedText(f, 5);
        QString b = typedText(o, 5);
        // Both sides are brought to one form of line break before comparing: "a\rb" becomes "a\n
        // b" and so equals a text already stored as "a\n b". The changes are made to local copies,
        // not to the fields.
        type5Same = a.replace(u'\r', breaks) == b.replace(u'\r', breaks);
    }
    return type5Same && f.fieldType() == o.fieldType() && f.fieldKind() == o.fieldKind() &&
           f.dataType() == o.dataType() && isSameType3Text(f, o) && f.unknownFlag52() == o.unknownFlag52() &&
           f.unknownText19() == o.unknownText19() && f.unknownFlag38() == o.unknownFlag38() &&
           f.unknownText40() == o.unknownText40() && f.unknownFlag42() == o.unknownFlag42() &&
           f.unknownText44() == o.unknownText44() && f.unknownText70() == o.unknownText70() &&
           f.unknownText72() == o.unknownText72() && isSameExtPropDefs(f, o) && isSameExpressions(f, o) &&
           isSameType6Text(f, o);
}

bool STKUpgradeIniFile::isSameType3Text(TBLFieldSchema& f, TBLFieldSchema& o)
{
    return sameTypedText(f, o, 3);
}

bool STKUpgradeIniFile::isSameType6Text(TBLFieldSchema& f, TBLFieldSchema& o)
{
    return sameTypedText(f, o, 6);
}

// Pairs the definitions by position, so the same ones in another order count as different.
bool STKUpgradeIniFile::isSameExtPropDefs(TBLFieldSchema& f, TBLFieldSchema& o)
{
    const TBLExtPropDefs a = f.extPropDefs();
    const TBLExtPropDefs b = o.extPropDefs();
    if (a.isNull() && b.isNull())
        return true;
    // A null set differs from one that exists, even if that one is empty.
    if (a.isNull() || b.isNull())
        return false;
    if (a.count() != b.count())
        return false;
    qCDebug(upgradeLog) << a.count();
    for (int i = 0; i < a.count(); ++i) {
        const TBLExtPropDef other = b.item(i);
        // A null definition on the old side is passed over and does not make the fields differ.
        if (other.isNull())
            continue;
        const TBLExtPropDef mine = a.item(i);
        // Blanks around a code or value do not count: " 12 " equals "12".
        if (mine.code().trimmed() != other.code().trimmed() || mine.value().trimmed() != other.value().trimmed())
            return false;
    }
    return true;
}

// The kinds must agree first, since the kind selects which numbered texts are compared. With kind
// 2 on both sides only texts 2 and 6 are read, and a difference in any other text leaves the
// result true.
bool STKUpgradeIniFile::isSameExpressions(TBLFieldSchema& f, TBLFieldSchema& o)
{
    if (f.expressionKind() != o.expressionKind())
        return false;
    QVector<int> texts;
    switch (f.expressionKind()) {
    case 1: texts = {5, 3, 4, 1, 2}; break;
    case 2: texts = {2, 6}; break;
    case 3: texts = {7, 3, 4, 2}; break;
    // For any other kind the list stays empty, so equal kinds are enough.
    default: break;
    }
    for (int n : texts) {
        if (f.expressionText(n) != o.expressionText(n))
            return false;
    }
    return true;
}

// Finds the names by going up from the field to its table schema, table and database, so the field
// must still belong to a model. Field "Code" of schema "Items" in database "Main" gives "Main
// Items Code".
void STKUpgradeIniFile::addFieldEntry(TBLFieldSchema& f)
{
    const TBLTableSchema schema = f.tableSchema();
    m_entries.append(schema.table().database().name() + u' ' + schema.name() + u' ' + f.fieldName());
}
