#ifndef TBL_TBLFIELDSLOT_H
#define TBL_TBLFIELDSLOT_H

#include <QString>

#include "TBLFieldSchema.h"
#include "TBLTable.h"

class TBLRecord;

// Where a field sits, found by name on one table's schema (a table keeps its
// schema object for life), so that reads repeated by one name skip the look-up.
// Table and field schemas are held, so no pointer compared here can come back
// as another object. The position is taken again only while the schema's change
// stamp stands where it was when the position was found: every change of the
// field list, of a field's name or of its definition (copied over or loaded)
// moves it.
class TBLFieldSlot
{
public:
    TBLFieldSlot() = default;
    // A slot for one name, the one its reads below look up.
    explicit TBLFieldSlot(QString name);

    const QString& name() const { return m_name; }
    void clear();

    // The field schemas of table: the slot's while the table is its, else asked
    // of the table into found.
    const TBLFieldSchemas& fieldsOf(const TBLTable& table, TBLFieldSchemas& found);
    // The same for record's table (null when it has none), the table not taken
    // while it is the slot's.
    const TBLFieldSchemas& fieldsOf(const TBLRecord& record, TBLFieldSchemas& found);
    // The position of name among fields (-1 when none); fieldSchema() is the
    // field schema there until the next look-up.
    int indexOf(const TBLFieldSchemas& fields, const QString& name);
    const TBLFieldSchema& fieldSchema() const { return m_schema; }
    // The position of the slot's name among the fields of record's table; -1 when none.
    int indexIn(const TBLRecord& record);
    // The position of the slot's name among table's fields; -1 when none.
    int indexIn(const TBLTable& table);

    // The record's field of the slot's name, read by position while the slot
    // knows it; else by name, which raises as the record's own read does.
    QString asString(const TBLRecord& record);
    int asInteger(const TBLRecord& record);
    double asFloat(const TBLRecord& record);
    // Writes as a write by name does, through the same field object.
    void setAsFloat(const TBLRecord& record, double value);
    // Flag 1 makes the field null; every flag is or-ed into its status bits.
    void clearValue(const TBLRecord& record, int flag);
    // The first record of table holding value in the slot's field, as locateValue finds it.
    TBLRecord locate(const TBLTable& table, const QVariant& value);

private:
    // The schema unchanged since the slot's position was found.
    bool stillStands() const;
    int findIn(const TBLTable& table);

    TBLTable m_table;
    TBLFieldSchemas m_fields;
    QString m_name;
    int m_index = -1;
    quint64 m_stamp = 0;
    TBLFieldSchema m_schema;
};

#endif
