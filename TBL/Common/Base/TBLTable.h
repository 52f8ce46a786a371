#ifndef TBL_TBLTABLE_H
#define TBL_TBLTABLE_H

#include <QList>
#include <QString>
#include <QVariant>

#include "TBLObjectPtr.h"

class TBLDatabase;
class TBLFieldPath;
class TBLKeyIndexList;
class TBLModel;
class TBLNamedItem;
class TBLRecord;
class TBLTableSchema;
class TBLView;

// A table: records of one schema, in table order. The same engine object is
// also a view of all its records (TBLView) and a record list (TBLRecordList).
class TBLExprEvaluator;
class XPREngine;

class TBLTable : public TBLObjectPtr<ITBLTable>
{
public:
    using TBLObjectPtr::TBLObjectPtr;

    // A detached record; its id is assigned at once.
    TBLRecord newRecord() const;
    TBLRecord newRecordWithValue(QString fieldName, const QVariant& value) const;
    void insertRecord(int index, TBLRecord record) const;
    void append(TBLRecord record) const;
    void deleteRecord(TBLRecord record) const;
    // Many records of this table in one pass (see ITBLTable::deleteRecords).
    void deleteRecords(const QList<TBLRecord>& records) const;
    // New records of this table at index, in order, in one pass (see ITBLTable::insertRecords).
    void insertRecords(int index, const QList<TBLRecord>& records) const;
    void moveRecord(int fromIndex, int toIndex) const;
    void clear() const;
    TBLRecord locateValue(QString fieldName, const QVariant& value) const;
    // The field by position; out of range raises.
    TBLRecord locateValueAt(int index, const QVariant& value) const;
    void sortByField(QString fieldName) const;
    TBLRecord recordByID(int id) const;
    TBLView createSubView(QString filter, TBLInterfacePtr owner = TBLInterfacePtr()) const;
    TBLView createView(QString filter, TBLInterfacePtr owner = TBLInterfacePtr()) const;
    // An evaluator of expression over the table (no current record); raises when it does not parse.
    TBLExprEvaluator createEvaluator(QString expression) const;
    // Parsers made by it resolve names in this table.
    XPREngine expressionEngine() const;
    void assign(TBLTable source) const;
    // Appends a copy of every source record, fields matched by name.
    void copyRecords(TBLTable source) const;
    // What a variable name denotes from this table; empty when it denotes nothing.
    TBLNamedItem fieldIndex(QString name) const;
    TBLNamedItem namedItem(QString name) const;
    TBLNamedItem unknownObject37(QString name) const;
    TBLTableSchema tableSchema() const;
    int tableKind() const;
    int recordCount() const;
    TBLRecord record(int index) const;
    TBLInterfacePtr ownerObject() const;
    // Equals the model's mode.
    int state() const;
    int stateCode() const { return state(); }
    TBLModel model() const;
    // As model() == model answers, without taking a reference.
    bool isOfModel(const TBLModel& model) const;
    // Empty for a table not yet listed.
    TBLDatabase database() const;
    QString name() const;
    QString alias() const;
    QString caption() const;
    QVariant nextID() const;
    TBLKeyIndexList keyIndexes() const;
    // Empty when the name is no path.
    TBLFieldPath fieldPath(QString name) const;
    void setName(QString name) const;
    void setAlias(QString alias) const;
    void setCaption(QString caption) const;
};

#endif
