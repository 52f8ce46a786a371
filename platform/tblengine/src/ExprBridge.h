#ifndef TBLENGINE_EXPRBRIDGE_H
#define TBLENGINE_EXPRBRIDGE_H

// Where the core reaches the expression layer.

#include <QString>

#include "tblengine/TBLInterfaces.h"

namespace tblengine {

class Model;
class Table;
class Record;

namespace expr { struct Value; }

// Native evaluation in a record context; null result for no value.
IXPRData* evaluateOnRecord(Record* record, const QString& text);
ITBLExprEvaluator* createRecordEvaluator(Record* record, const QString& text);
ITBLExprEvaluator* createTableEvaluator(Table* table, const QString& text);
// The value of a formula field (types 4-6) in its stored form.
QVariant derivedStored(Record* record, int index);
// The display text of formula fields and display formulas; false when the field has none.
bool derivedDisplayText(Record* record, int index, QString* text);

// After a field of record changed: the after-update handlers of the formula
// fields that may read it, with isExprUpdate true.
void notifyDerivedFields(Record* record, int changed);

// A value object of the value layer with one reference.
IXPRData* makeData(const expr::Value& v);

// A change of the table's records (record: the one changed, or null for many).
void noteTableChange(Table* table, Record* record);
// The tag of record changed: evaluators reading @Tag are marked and refreshed
// unless a bracket is open.
void noteTagChange(Table* table, Record* record);
// Marks the table's evaluators now and refreshes them when the enclosing
// operation is complete (unless a bracket is open or it fails).
class EvaluatorMark
{
public:
    explicit EvaluatorMark(Table* table);
    ~EvaluatorMark() noexcept(false);
    EvaluatorMark(const EvaluatorMark&) = delete;
    EvaluatorMark& operator=(const EvaluatorMark&) = delete;
private:
    Table* m_table;
    int m_uncaught;
};

// Calls the refresh handlers of marked evaluators unless a bracket is open.
void flushEvaluators(Model* model);

} // namespace tblengine

#endif
