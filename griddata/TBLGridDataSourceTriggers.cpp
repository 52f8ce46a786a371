// The cell triggers: which engine events repaint which cells.

#include "TBLGridDataSource.h"
#include "TBLGridDataSource_p.h"

#include <QDebug>

#include <stdexcept>

#include "TBLCellTriggers.h"
#include "TBLGridSetting.h"
#include "TBLTableSettings.h"
#include "TBXColSettings.h"
#include "TBXException.h"

namespace {

// Turns a position found in visibleColumns into a grid column. The two lists must run in step; if
// the grid has fewer columns, this throws instead of reading past the end.
TBLGridCol* gridColAt(const TBLGridCols* cols, int position)
{
    if (position < 0 || position >= cols->count())
        throw std::out_of_range("invalid vector<T> subscript");
    return cols->at(position);
}

} // namespace

// Rebuilds the triggers that belong to columns. Parser items that point at a field are watched
// here, once per column for every row; the remaining items depend on a single row and are left to
// setUpRowTriggers. Old triggers go first, so without a grid setting the columns end up with none.
void TBLGridDataSource::setUpFieldTriggers()
{
    TBLGridDataSourcePrivate* d = d_func();
    const TBLGridCols* cols = d->gridCols.get();
    for (int i = 0; i < cols->count(); ++i)
        cols->at(i)->triggers->clear();
    if (!d->gridSetting)
        return;
    const TBXColSettings* colSettings = d->gridSetting->colSettings();
    const TBXTableSettings* tables = d->gridSetting->tableSettings();
    for (int t = 0; t < tables->count(); ++t) {
        const TBXFieldSettings* fields = tables->tableSetting(t)->fieldSettings();
        for (int m = 0; m < fields->count(); ++m) {
            // visibleColumns maps a grid position to a setting column, and this is the reverse
            // search. With {4, 0, 2}, column 0 sits at position 1, while column 1 gives -1 and is
            // skipped.
            const int position = d->visibleColumns.indexOf(m);
            // The count is tested before column(m) is called, since a table may have more fields
            // than there are column settings.
            if (position < 0 || m >= colSettings->count() || !colSettings->column(m)->isVisible())
                continue;
            TBLGridCol* col = gridColAt(cols, position);
            auto* field = dynamic_cast<TBLFieldSetting*>(fields->fieldSetting(m));
            if (!field)
                continue;
            for (int j = 0; j < field->itemCount(); ++j) {
                const XPRParserItem item = field->parserItem(j);
                if (item && item.fieldIndex() != -1)
                    addFieldTriggers(col, t, item);
            }
        }
    }
}

// Adds one trigger for the item's own field and one for each dependency that has a field schema.
// An item with two such dependencies gives three triggers, each with wholeTable true; an item with
// none gives a single trigger with false.
void TBLGridDataSource::addFieldTriggers(TBLGridCol* col, int tableIndex, const XPRParserItem& item)
{
    const int dependencies = item.dependencyCount();
    const bool wholeTable = dependencies != 0;
    auto add = [&](const TBLFieldSchema& schema) {
        // The pointer owns the trigger until registerEvent has succeeded. If that throws, the
        // trigger is deleted and the column's list is unchanged.
        std::unique_ptr<TBLCellFieldTrigger> trigger(new TBLCellFieldTrigger(col, tableIndex, schema, wholeTable));
        trigger->registerEvent();
        col->triggers->append(trigger.release());
    };
    add(item.tableSchema().fieldSchemas().at(item.fieldIndex()));
    for (int i = 0; i < dependencies; ++i) {
        const TBLFieldSchema schema(item.dependency(i));
        if (schema)
            add(schema);
    }
}

// Rebuilds the triggers of one row for the node it now shows. Clearing comes before the checks, so
// a row that lost its node keeps no triggers of the old one.
void TBLGridDataSource::setUpRowTriggers(TBLGridRow* row)
{
    TBLGridDataSourcePrivate* d = d_func();
    row->triggers->clear();
    TBLCustomRowNode* node = row->node;
    if (!d->gridSetting || !node || !node->viewNode())
        return;
    TBLTableSetting* table = tableSettingOf(node->viewNode());
    if (!table)
        return;
    const TBXColSettings* colSettings = d->gridSetting->colSettings();
    for (int m = 0; m < colSettings->count(); ++m) {
        const int position = d->visibleColumns.indexOf(m);
        if (position < 0 || !colSettings->column(m)->isVisible())
            continue;
        TBLGridCol* col = gridColAt(d->gridCols.get(), position);
        // Header and total cells have no record of their own, so their item texts are evaluated
        // against the view's table; data cells use the node's record.
        if (node->isHeaderRow() || node->isTotalRow()) {
            const TBLExpandRowFieldSetting* cell = expandRowFieldSetting(node, m);
            if (!cell)
                continue;
            const TBLTable viewTable = node->viewNode()->view().table();
            for (int j = 0; j < cell->itemCount(); ++j)
                addTableMacroTrigger(viewTable, row, col, cell->itemText(j));
            continue;
        }
        const TBLFieldSetting* field = fieldSettingOf(node, m);
        if (!field)
            continue;
        const TBLRecord record = node->record();
        for (int j = 0; j < field->itemCount(); ++j) {
            const XPRParserItem item = field->parserItem(j);
            // The opposite of the test in setUpFieldTriggers: items tied to a field are already
            // watched through their column, and adding them here would watch them twice.
            if (item && item.fieldIndex() != -1)
                continue;
            // One cell the engine cannot watch must not leave the shown rows half set up.
            try {
                addRecordMacroTrigger(record, row, col, field->itemText(j));
            } catch (const TBXException& e) {
                qWarning().noquote() << QStringLiteral("No cell trigger for \"%1\": %2").arg(field->itemText(j), e.message());
            } catch (const std::exception& e) {
                qWarning().noquote() << QStringLiteral("No cell trigger for \"%1\": %2")
                                            .arg(field->itemText(j), QString::fromLocal8Bit(e.what()));
            }
        }
    }
}

// Makes the evaluator before the trigger, so a text the engine rejects leaves the row's list
// untouched. The exception goes on to setUpRowTriggers, which logs it and moves to the next item.
void TBLGridDataSource::addRecordMacroTrigger(const TBLRecord& record, TBLGridRow* row, TBLGridCol* col,
                                              const QString& text)
{
    const TBLExprEvaluator evaluator = record.createEvaluator(text);
    row->triggers->append(new TBLCellMacroTrigger(row, col, evaluator));
}

// Same steps as for a record, but the failure ends here, so the caller's loop over the items needs
// no guard.
void TBLGridDataSource::addTableMacroTrigger(const TBLTable& table, TBLGridRow* row, TBLGridCol* col,
                                             const QString& text)
{
    try {
        const TBLExprEvaluator evaluator = table.createEvaluator(text);
        row->triggers->append(new TBLCellMacroTrigger(row, col, evaluator));
    } catch (...) {
        // A header or total cell the engine cannot watch is simply not repainted by it.
    }
}
