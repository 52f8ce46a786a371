#ifndef TBL_TBLTABLESCHEMA_H
#define TBL_TBLTABLESCHEMA_H

#include <QString>
#include <QVariant>

#include "TBLDefList.h"
#include "TBLObjectPtr.h"

class TBLExtPropDef;
class TBLExtPropDefs;
class TBLFieldSchema;
class TBLFieldSchemaList;
class TBLFieldSchemas;
class TBLTable;

// The structure of one table: its field schemas and the table-level parts.
class TBLTableSchema : public TBLObjectPtr<ITBLTableSchema>
{
public:
    using TBLObjectPtr::TBLObjectPtr;

    // Copies fields and every table-level part; records keep the values of fields whose name stays.
    void assign(TBLTableSchema source) const;
    TBLFieldSchema insertFieldSchema(int index, int fieldType) const;
    TBLFieldSchemas fieldSchemas() const;
    TBLFieldSchema fieldByName(QString name) const;
    QString name() const;
    TBLTable table() const;
    QString keyFieldName() const;
    QVariant primaryKeyName() const;
    // The first reference field of this table to "alias" or "database.alias".
    TBLFieldSchema fieldReferringTo(QString tableName) const;
    // The reference fields of every table of the model that refer to this one.
    TBLFieldSchemaList referencingFields() const;
    // A field schema by name, else the field referring to the table of that alias.
    TBLInterfacePtr itemByName(QString name) const;
    TBLInterfacePtr itemAt8(QString name) const { return itemByName(name); }

    bool isSystemTable() const;
    void setSystemTable(bool on) const;
    bool unknownFlag31() const { return isSystemTable(); }
    void setUnknownFlag32(bool on) const { setSystemTable(on); }

    // Parts stored and copied as given: relations (six texts an item), the display
    // field, table-level properties, and four three-text and one four-text lists.
    TBLDefList relations() const;
    TBLExtPropDef displayFieldDef() const;
    TBLExtPropDefs extPropDefs() const;
    TBLDefEntryList indexDefs() const;
    TBLDefEntryList checkDefs() const;
    TBLDefEntryList defaultDefs() const;
    TBLDefEntryList triggerDefs() const;
    TBLDefEntryList lookupDefs() const;
    TBLDefList unknownObject42() const { return relations(); }
    TBLExtPropDef unknownObject43() const;
    TBLExtPropDefs unknownObject44() const;
    TBLDefEntryList unknownObject45() const { return indexDefs(); }
    TBLDefEntryList unknownObject46() const { return checkDefs(); }
    TBLDefEntryList unknownObject47() const { return defaultDefs(); }
    TBLDefEntryList unknownObject48() const { return triggerDefs(); }
    TBLDefEntryList unknownObject49() const { return lookupDefs(); }
};

#endif
