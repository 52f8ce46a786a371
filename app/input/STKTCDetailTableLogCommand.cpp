/*
 * Two hooks on cell writes: one hands the command to the project's log when the cell held a
 * nonzero number, the other replaces arithmetic text with its number in the value passed by
 * reference.
 */
#include "STKTCDetailTableLogCommand.h"

#include "STKTCInputTableRows.h"
#include "STKTCMainFormIntf.h"
#include "STKTCProject.h"
#include "STKTInputColumns.h"
#include "TBLField.h"
#include "TBLRecord.h"

void STKTCDetailTableLogCommand::logCommand(TBLCustomRowNode*, int, const QVariant& oldValue, const QVariant&,
                                            const TBLCommand& command, bool& handled)
{
    STKTCProject* project = m_mainForm ? m_mainForm->getProject() : nullptr;
    if (!project)
        return;
    // An empty, zero or non-numeric old value reads as 0 and leaves handled as it came; an old 12
    // is logged here.
    if (oldValue.toInt() != 0) {
        project->logCommand(command);
        handled = true;
        return;
    }
    // The data source logs this write itself; the project still changed.
    project->setModified();
}

void STKTCFormulaCellEvent::setCellData(TBLCustomRowNode*, int col, const TBLField&, const TBLRecord& record,
                                        QVariant& value, bool&, bool&)
{
    using namespace InputColumn;
    if (col != Length && col != Count && col != Weight && col != Area)
        return;
    if ((record.fieldCount() > 0 && record.field(0).fieldName() == QLatin1String("ElementID")))
        return;
    // A value that already comes as a number needs no evaluation and passes through unchanged.
    if (value.type() != QVariant::String)
        return;
    QString text = value.toString().simplified();
    STKTCInputTableRows::evaluateFormula(text);
    // An emptied cell holds no value; the engine reads no number from "".
    value = text.isEmpty() ? QVariant() : QVariant(text.toDouble());
}
