/*
 * Feeds the row arithmetic from a live grid: selection, cell texts and current column come from
 * the table view, and the two hold methods quiet the data source behind it during bulk writes.
 * Cell-report holds are counted, so nested ones end with the outermost release. Row rebuild holds
 * go straight to the source, so a begin has to be paired with an end by the caller.
 */
#include "STKTCInputGridRows.h"

#include <QItemSelectionModel>

#include <utility>

#include "GNumberFormatter.h"
#include "TBLDataSource.h"
#include "TBLDataSourceModel.h"

#include "TBLTableView.h"
#include "TBLView.h"

STKTCInputGridRows::STKTCInputGridRows(STKTCMainFormIntf* mainForm, TBLTableView* grid)
    : STKTCInputTableRows(mainForm), m_grid(grid)
{
}

QList<TBLRecord> STKTCInputGridRows::getSelectedRecords() const
{
    // A held selection wins over the grid's own; an empty held list counts as no hold.
    return heldSelection().isEmpty() ? m_grid->selectedRecordList() : heldSelection();
}

QString STKTCInputGridRows::displayText(const TBLRecord& record, int column) const
{
    QVariant value = m_grid->recordData(record, column);
    QVariant::Private& d = value.data_ptr();
    // A count's text without the variant's general conversion: the same digits.
    if (d.type == QMetaType::Int)
        return formatInteger(d.is_null ? 0 : d.data.i);
    // A text, held in place, leaves the variant without a copy; the variant,
    // left with the empty string that needs no destruction, is dropped as empty.
    if (d.type == QMetaType::QString && !d.is_shared) {
        QString text = std::move(*reinterpret_cast<QString*>(&d.data.ptr));
        d.type = QMetaType::UnknownType;
        return text;
    }
    return value.toString();
}

int STKTCInputGridRows::currentColumn() const
{
    return m_grid->currentIndex().column();
}

void STKTCInputGridRows::setCurrentColumn(int column)
{
    const QList<TBLRecord> selected = getSelectedRecords();
    if (selected.isEmpty() || column < 0)
        return;
    const QModelIndex index = m_grid->indexOfRecord(selected.first(), column);
    // NoUpdate moves the current cell and leaves the selected rows as they are.
    if (index.isValid())
        m_grid->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
}

void STKTCInputGridRows::holdCellReports(bool on)
{
    if (on) {
        if (m_holds++ > 0)
            return;
        const TBLDataSourceModel* model = m_grid->dataSourceModel();
        // The source is remembered, so the release reaches the one that was held even if the grid
        // shows another model by then.
        m_heldSource = model ? model->dataSource() : nullptr;
        if (m_heldSource)
            m_heldSource->holdDataChanges();
    } else if (m_holds > 0 && --m_holds == 0 && m_heldSource) {
        std::exchange(m_heldSource, nullptr)->releaseDataChanges();
    }
}

void STKTCInputGridRows::holdRowRebuilds(bool on)
{
    const TBLDataSourceModel* model = m_grid->dataSourceModel();
    TBLDataSource* source = model ? model->dataSource() : nullptr;
    if (!source)
        return;
    if (on)
        source->beginUpdate();
    else
        source->endUpdate();
}

void STKTCInputGridRows::selectRecord(const TBLRecord& record)
{
    m_grid->selectRecord(record);
}
