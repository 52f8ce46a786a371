#include "TBLCellTriggers.h"

#include <QString>

#include "TBLEvents.h"
#include "TBLField.h"
#include "TBLGridCols.h"
#include "TBLGridDataSource.h"
#include "TBLRecord.h"
#include "TBLRowNode.h"

namespace {

// The engine keeps handlers by this name; what it does with it is its own.
const QString triggerEventName = QString::fromUtf8("来自TBLTree");

} // namespace

// --- field triggers ---

TBLCellFieldTrigger::TBLCellFieldTrigger(TBLGridCol* col, int tableIndex, const TBLFieldSchema& fieldSchema,
                                         bool wholeTable)
    : m_col(col)
    , m_tableIndex(tableIndex)
    , m_fieldSchema(fieldSchema)
    , m_wholeTable(wholeTable)
{
}

TBLCellFieldTrigger::~TBLCellFieldTrigger()
{
    if (!m_registered || !m_fieldSchema)
        return;
    try {
        m_fieldSchema.events().removeEvent(handler());
    } catch (...) {
        // The schema may already be gone with its model.
    }
}

HRESULT TBLCellFieldTrigger::QueryInterface(REFIID iid, void** out)
{
    return queryInterface(iid, out);
}

HRESULT TBLCellFieldTrigger::queryInterface(REFIID iid, void** out)
{
    if (out && iid == IID_ITBLAfterUpdateFieldEvent) {
        *out = static_cast<ITBLAfterUpdateFieldEvent*>(this);
        return S_OK;
    }
    return GNoRefInterfaceObject::queryInterface(iid, out);
}

void TBLCellFieldTrigger::registerEvent()
{
    m_fieldSchema.events().addNamedEvent(handler(), triggerEventName);
    m_registered = true;
}

void TBLCellFieldTrigger::afterUpdateField(ITBLField* field, bool)
{
    TBLGridDataSource* source = m_col->cols->owner();
    // Held reports name records, not rows: the rows need not be looked up.
    if (source->holdsDataChanges()) {
        source->noteHeldDataChange(m_wholeTable ? TBLRecord() : TBLField(field).record(), m_col->index);
        return;
    }
    QVector<TBLCustomRowNode*> rows;
    if (m_wholeTable) {
        rows = source->rowsOfTable(m_tableIndex);
    } else {
        const TBLRecord record = TBLField(field).record();
        if (record.isNull())
            return;
        rows = source->rowsOfRecord(record);
    }
    m_col->notifyRowsChanged(rows);
}

// --- macro triggers ---

TBLCellMacroTrigger::TBLCellMacroTrigger(TBLGridRow* row, TBLGridCol* col, const TBLExprEvaluator& evaluator)
    : m_row(row)
    , m_col(col)
    , m_evaluator(evaluator)
{
    m_evaluator.addEvent(handler());
}

TBLCellMacroTrigger::~TBLCellMacroTrigger()
{
    // The engine could keep the evaluator alive through another reference and
    // call a handler that no longer exists: unregister before going.
    try {
        m_evaluator.removeEvent(handler());
    } catch (...) {
    }
}

HRESULT TBLCellMacroTrigger::QueryInterface(REFIID iid, void** out)
{
    return queryInterface(iid, out);
}

HRESULT TBLCellMacroTrigger::queryInterface(REFIID iid, void** out)
{
    if (out && iid == IID_ITBLEvaluatorRefreshValueEvent) {
        *out = static_cast<ITBLEvaluatorRefreshValueEvent*>(this);
        return S_OK;
    }
    return GNoRefInterfaceObject::queryInterface(iid, out);
}

void TBLCellMacroTrigger::evaluatorRefreshValue(ITBLExprEvaluator*)
{
    const TBLCustomRowNode* node = m_row->node;
    if (!node)
        return;
    m_row->rows->owner()->notifyDataChanged(node->parent(), node->position(), m_col->index);
}
