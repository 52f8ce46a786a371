/*
 * Turns the regions of a table design grid into value expressions, master links and options on the
 * cells of one driver column. For each region the cells are linked first and the expressions
 * written after; row levels and the fixed title rows follow once all regions are done. Filter and
 * sort texts are built from the region's own settings and the relations and key fields found in
 * the store. clearListDesign empties the driver cells' expressions and master names again and
 * restores the page total's span.
 */
#include "LVTListTranslator.h"

#include "CLVTDataSourceRelation.h"
#include "CLVTDataStore.h"
#include "CLVTTable.h"
#include "LVTCellExprOption.h"
#include "LVTConsts.h"
#include "LVTDesignCell.h"
#include "LVTRegion.h"
#include "LVTTableDesignMatrix.h"
#include "TBXConvert.h"
#include "TBXException.h"
#include "lvtengine/CLVTDataSource.h"
#include "lvtengine/LVTDataIntf.h"

namespace {

// These are indexes into a cell's exprOption. LeastExtendCount is the index 5 that
// CLVTCellExtender::leastExtendCount reads, so the two have to stay equal.
enum OptionIndex { BreakAfterRow = 0, RowVisible = 3, ColVisible = 4, LeastExtendCount = 5, CanSort = 6 };
// Columns count from 0, so this is the second column; translateListDesign hides it.
const int driverColumn = 1;

// Fills each "%s" in turn; an argument that holds "%s" itself is not filled again.
QString fill(const QString& pattern, std::initializer_list<QString> args)
{
    QString out;
    int from = 0;
    for (const QString& arg : args) {
        const int at = pattern.indexOf(QLatin1String("%s"), from);
        // Surplus arguments are dropped, and a placeholder without an argument stays in the text.
        if (at < 0)
            break;
        out += pattern.mid(from, at - from);
        out += arg;
        from = at + 2;
    }
    return out + pattern.mid(from);
}

CLVTDesignCell* driver(CLVTTableDesignMatrix* grid, int32_t row)
{
    return grid->designCell(driverColumn, row);
}

// The link is stored as the master cell's name. If either row has no driver cell, the old link
// stays.
void setLeftMaster(CLVTTableDesignMatrix* grid, int32_t row, int32_t masterRow)
{
    if (CLVTDesignCell* cell = driver(grid, row))
        if (CLVTDesignCell* master = driver(grid, masterRow))
            cell->setLeftMasterName(master->getCellName());
}

void setOption(CLVTDesignCell* cell, int index, const QString& text)
{
    if (cell)
        cell->exprOption()->setExpr(index, text);
}

// Null for a top-level region, and also for a parent that is not a table region.
CLVTTableRegion* parentTable(const CLVTTableRegion* region)
{
    return dynamic_cast<CLVTTableRegion*>(region->parent());
}

CLVTDataSource* sourceOf(CLVTTable* table)
{
    return table ? table->dataSourceObject() : nullptr;
}

// Falls back to the first field when the source names no key, and to an empty name when it has no
// fields.
QString keyFieldName(CLVTDataSource* source)
{
    if (ILVTFieldSchema* key = source->keyFieldSchema())
        return key->name();
    return source->fieldSchemaCount() > 0 ? source->fieldSchema(0)->name() : QString();
}

// The condition that ties a nested region to its parent's current record, empty when
// none can be built.
QString masterCondition(CLVTTableRegion* region, CLVTTableRegion* parent, CLVTDataStore* store, bool* fromRelation)
{
    *fromRelation = false;
    // A relation in the store wins over matching key names. fromRelation tells regionFilterText
    // which of the two produced the condition.
    if (CLVTDataSourceRelation* relation = store->findRelation(parent->dataSourceName(), region->dataSourceName())) {
        *fromRelation = true;
        return fill(QStringLiteral("%s=%s.%s"), {relation->detailFieldName(), relation->masterTableName(),
                                                 relation->masterFieldName()});
    }
    CLVTDataSource* parentSource = sourceOf(store->findTable(parent->dataSourceName()));
    CLVTDataSource* source = sourceOf(store->findTable(region->dataSourceName()));
    ILVTFieldSchema* parentKey = parentSource ? parentSource->keyFieldSchema() : nullptr;
    if (!parentKey || !source)
        return QString();
    const QString key = parentKey->name();
    // Without a relation, the nested source must have a field named like the parent's key. A
    // parent Orders with key OrderID then gives OrderID=Orders.OrderID.
    ILVTFieldSchema* field = source->findFieldSchema(key);
    if (!field || field->fieldKind() == 0)
        return QString();
    return fill(QStringLiteral("%s=%s.%s"), {key, parent->dataSourceName(), key});
}

// Gives all rows of the page total the same master and a value expression that names the counted
// detail cell.
void linkPageTotal(CLVTTableDesignMatrix* grid, CLVTTableRegion* region)
{
    CLVTTablePageTotalRegion* total = region->pageTotal();
    const int32_t start = total->startRow();
    CLVTDesignCell* first = driver(grid, start);
    if (!first)
        return;
    // With a page feed every n rows of a list of its own records, the total is
    // no slave of the detail row: one total over each page's rows, not one per record.
    if (region->pageFeedStyle() == 1 && region->firstChildTableRegion())
        setLeftMaster(grid, start, region->startRow());
    // The first cell drops its span, since the loop below treats each row's driver cell
    // separately; clearListDesign sets the span back to the total's row count.
    first->setRowSpan(1);
    CLVTTableRegion* nested = region->firstChildTableRegion();
    // With a nested table the total counts the nested detail row, otherwise the region's own.
    CLVTDesignCell* counted = driver(grid, nested ? nested->startRow() : region->startRow());
    for (int32_t k = 0; k < total->rowCount(); ++k) {
        CLVTDesignCell* cell = driver(grid, start + k);
        if (!cell)
            continue;
        // Read after the possible relinking above, so the other rows follow the master the first
        // row has now.
        cell->setLeftMasterName(first->getLeftMasterName());
        if (counted)
            cell->setValueExpr(counted->getCellName());
    }
}

void markPageTotalRows(CLVTTableDesignMatrix* grid, CLVTTableRegion* region)
{
    CLVTTablePageTotalRegion* total = region->pageTotal();
    for (int32_t k = 0; k < total->rowCount(); ++k) {
        const int32_t row = total->startRow() + k;
        // Type 2 marks table footer rows and is kept where a total row is also a footer row. This
        // relies on the footer rows having been marked before.
        if (row < grid->getRowCount() && grid->getRowType(row) != 2)
            grid->setRowType(row, 1);
    }
}

void translateRegion(CLVTTableDesignMatrix* grid, CLVTTableRegion* region, CLVTDataStore* store)
{
    // Links are made even when the region's data source is not found; the expressions and options
    // below are then skipped.
    linkRegionCells(grid, region);
    CLVTTable* table = store->findTable(region->dataSourceName());
    CLVTDataSource* source = sourceOf(table);
    if (!source)
        return;
    const QString tableName = table->name();
    const QString key = keyFieldName(source);
    const QString sort = regionSortText(region, store);
    const QString distinct = region->distinctFieldName();
    const QString filter = regionFilterText(region, store);

    // For table Orders, key ID, filter Total>5 and sort Name this gives Orders.ID[Total>5|Name],
    // and with the distinct field City distinct(Orders.City[Total>5|Name]). Without a filter the
    // brackets stay, empty.
    QString e;
    if (distinct.isEmpty())
        e = sort.isEmpty() ? fill(QStringLiteral("%s.%s[%s]"), {tableName, key, filter})
                           : fill(QStringLiteral("%s.%s[%s|%s]"), {tableName, key, filter, sort});
    else
        e = sort.isEmpty() ? fill(QStringLiteral("distinct(%s.%s[%s])"), {tableName, distinct, filter})
                           : fill(QStringLiteral("distinct(%s.%s[%s|%s])"), {tableName, distinct, filter, sort});
    CLVTDesignCell* detail = driver(grid, region->startRow());
    if (detail) {
        detail->setValueExpr(e);
        // The quotes matter, because leastExtendCount strips the first and last character. The
        // result 0 lets an empty list delete the detail's lines instead of leaving one filler.
        if (!region->isShowEmptyRow())
            setOption(detail, LeastExtendCount, quotedStr(QStringLiteral("0"), QLatin1Char('\'')));
    }

    // e becomes a bare field name after a level that groups on a field; the
    // footer then needs the field list around it to parse.
    bool eIsField = false;
    for (int i = 0; i < region->groupCount(); ++i) {
        CLVTTableGroupHeaderRegion* header = region->groupHeaders().at(i);
        // A level with another groupOn value leaves e as the level before it, or the detail, set
        // it.
        if (header->groupOn() == 0) {
            e = header->groupExpr();
            eIsField = true;
        }
        // A level on a field groups the records the detail lists: a nested
        // region's own master's, as its footer does.
        if (CLVTDesignCell* cell = driver(grid, header->startRow()))
            cell->setValueExpr(fill(QStringLiteral("group(%s.%s[%s])"),
                                    {source->name(), e, eIsField ? filter : region->dataSourceFilter()}));
    }
    // Only a nested region's footer gets an expression here. It groups on the last field level if
    // there was one, such as group(Orders.City[Total>5], 1), and otherwise wraps the detail's
    // whole list.
    if (region->parent() && region->hasTableFooter()) {
        if (CLVTDesignCell* cell = driver(grid, region->footer()->startRow()))
            cell->setValueExpr(eIsField ? fill(QStringLiteral("group(%s.%s[%s], 1)"), {tableName, e, filter})
                                        : fill(QStringLiteral("group(%s, 1)"), {e}));
    }
    if (region->hasPageBreak()) {
        CLVTDesignCell* cell = driver(grid, region->pageBreak()->startRow());
        if (!cell)
            return;
        if (region->pageFeedStyle() == 1 && !region->firstChildTableRegion() && detail) {
            // The detail row breaks the page itself: a page-break row below it would
            // draw the rows between, the page total's among them, into every record.
            setOption(detail, BreakAfterRow,
                      formatInt(fill(QStringLiteral("&%s MOD %d = 0"), {detail->getCellName()}),
                                region->rowCountEachPage()));
        } else if (region->pageFeedStyle() == 1) {
            // With a nested table the page-break cell counts itself instead, and as a slave of the
            // region's detail row it is repeated once for each of that row's records.
            setOption(cell, BreakAfterRow,
                      formatInt(fill(QStringLiteral("&%s MOD %d = 0"), {cell->getCellName()}),
                                region->rowCountEachPage()));
            setLeftMaster(grid, region->pageBreak()->startRow(), region->startRow());
        } else if (region->pageFeedStyle() == 2) {
            // Style 2 uses no row count; the macro alone decides where the page ends.
            setOption(cell, BreakAfterRow, QStringLiteral("@IsLastCell"));
        }
        // The page-break row is hidden in every style, also when the detail cell carries the
        // break.
        setOption(cell, RowVisible, QStringLiteral("False"));
    }
}

} // namespace

// Grids of other classes are left untouched.
void translateListDesignIfTable(CLVTDesignMatrix* grid, CLVTDataStore* store)
{
    if (auto* table = dynamic_cast<CLVTTableDesignMatrix*>(grid))
        translateListDesign(table, store);
}

void clearListDesignIfTable(CLVTDesignMatrix* grid, CLVTDataStore*)
{
    if (auto* table = dynamic_cast<CLVTTableDesignMatrix*>(grid))
        clearListDesign(table);
}

void translateListDesign(CLVTTableDesignMatrix* grid, CLVTDataStore* store)
{
    // The option is set on the cell in row 1, which is why at least two rows are needed.
    if (grid->getRowCount() >= 2 && grid->getColCount() > driverColumn)
        setOption(driver(grid, 1), ColVisible, QStringLiteral("False"));
    for (int i = 0; i < grid->regionCount(); ++i)
        translateRegion(grid, grid->region(i), store);
    setRegionRowLevels(grid);
    setTitleRowCount(grid);
}

// Works on all driver cells, whether or not a region wrote to them. The visibility and sort
// options, row types, row levels and fixed row count stay as they are.
void clearListDesign(CLVTTableDesignMatrix* grid)
{
    if (grid->getColCount() <= driverColumn)
        return;
    for (int32_t row = 0; row < grid->getRowCount(); ++row) {
        CLVTDesignCell* cell = driver(grid, row);
        if (!cell)
            continue;
        cell->setValueExpr(QString());
        cell->setLeftMasterName(QString());
        cell->setTopMasterName(QString());
        setOption(cell, BreakAfterRow, QString());
        setOption(cell, LeastExtendCount, QString());
    }
    for (int i = 0; i < grid->regionCount(); ++i) {
        CLVTTableRegion* region = grid->region(i);
        if (!region->hasPageTotal() || region->pageTotal()->startRow() >= grid->getRowCount())
            continue;
        // Undoes the span of 1 that linkPageTotal set.
        if (CLVTDesignCell* cell = driver(grid, region->pageTotal()->startRow()))
            cell->setRowSpan(region->pageTotal()->rowCount());
    }
}

// Builds the chain of masters along which records expand. With a parent and two group levels it
// runs from the parent's detail row to the first header, the second header and this region's
// detail row. Table header, page total and table footer hang directly on the parent's detail row.
void linkRegionCells(CLVTTableDesignMatrix* grid, CLVTTableRegion* region)
{
    CLVTTableRegion* parent = parentTable(region);
    if (parent) {
        if (region->hasTableHeader())
            setLeftMaster(grid, region->header()->startRow(), parent->startRow());
        if (region->hasPageTotal())
            setLeftMaster(grid, region->pageTotal()->startRow(), parent->startRow());
        if (region->hasTableFooter())
            setLeftMaster(grid, region->footer()->startRow(), parent->startRow());
    }
    // Must follow the parent link above, because linkPageTotal copies the first total row's master
    // to the others.
    if (region->hasPageTotal())
        linkPageTotal(grid, region);
    if (region->hasTableFooter()) {
        const int32_t start = region->footer()->startRow();
        CLVTDesignCell* cell = driver(grid, start);
        setOption(cell, CanSort, QStringLiteral("False"));
        // The footer cell's span tells how many rows get the footer type; without a cell it is one
        // row.
        const int32_t span = cell ? cell->getRowSpan() : 1;
        for (int32_t row = start; row < start + span && row < grid->getRowCount(); ++row)
            grid->setRowType(row, 2);
    }
    const int groups = region->groupCount();
    for (int i = 0; i < groups; ++i) {
        const int32_t row = region->groupHeaders().at(i)->startRow();
        if (i > 0)
            setLeftMaster(grid, row, region->groupHeaders().at(i - 1)->startRow());
        else if (parent)
            setLeftMaster(grid, row, parent->startRow());
    }
    // The detail row hangs on the innermost group header, so its records are listed anew for each
    // group.
    if (groups > 0)
        setLeftMaster(grid, region->startRow(), region->groupHeaders().at(groups - 1)->startRow());
    else if (parent)
        setLeftMaster(grid, region->startRow(), parent->startRow());
    // Footers pair with headers by index, and the shorter list ends the loop.
    for (int i = 0; i < groups && i < region->groupFooters().count(); ++i)
        setLeftMaster(grid, region->groupFooters().at(i)->startRow(), region->groupHeaders().at(i)->startRow());
    // Runs last so that the footer rows already have type 2 and keep it.
    if (region->hasPageTotal())
        markPageTotalRows(grid, region);
}

// Joins the region's own filter with the condition that limits a nested region to its master's
// current record. Top-level regions and those without autoFilter keep their filter as written.
QString regionFilterText(CLVTTableRegion* region, CLVTDataStore* store)
{
    QString filter = region->dataSourceFilter();
    CLVTTableRegion* parent = parentTable(region);
    if (!parent || !region->autoFilter())
        return filter;
    bool fromRelation = false;
    const QString condition = masterCondition(region, parent, store, &fromRelation);
    if (condition.isEmpty())
        return filter;
    if (filter.isEmpty())
        return condition;
    // A filter that already holds the key condition stays as written; cutting it
    // down to the condition would drop the user's own terms.
    if (!fromRelation && filter.trimmed().contains(condition.trimmed()))
        return filter;
    // The brackets keep an "or" in the user's filter from escaping the master condition: Total>5
    // becomes (Total>5) and(OrderID=Orders.OrderID).
    return fill(QStringLiteral("(%s) and(%s)"), {filter, condition});
}

QString regionSortText(CLVTTableRegion* region, CLVTDataStore* store)
{
    QString sort = region->dataSourceSort();
    if (!region->autoTree())
        return sort;
    CLVTDataSource* source = sourceOf(store->findTable(region->dataSourceName()));
    ILVTFieldSchema* parentField = source ? source->parentFieldSchema() : nullptr;
    ILVTFieldSchema* key = source ? source->keyFieldSchema() : nullptr;
    if (!parentField || !key)
        return sort;
    // The tree term pairs key and parent field and comes after the user's sort, as in
    // Name;ID=ParentID. A source lacking either field keeps the plain sort.
    const QString tree = fill(QStringLiteral("%s=%s"), {key->name(), parentField->name()});
    return sort.isEmpty() ? tree : sort + QLatin1Char(';') + tree;
}

void setRegionRowLevels(CLVTTableDesignMatrix* grid)
{
    const QString autoLevel = QLatin1Char('@') + lvt::txtMacroAutoRowLevelCaption();
    const QString masterLevel = QLatin1Char('@') + lvt::txtMacroMasterRowLevelCaption();
    for (int i = 0; i < grid->regionCount(); ++i) {
        CLVTTableRegion* region = grid->region(i);
        QString level = autoLevel;
        // Nested rows add their master's level to their own, and one more when the region shows a
        // tree. That setting has no effect on a top-level region.
        if (region->parent())
            level += QLatin1Char('+') + masterLevel + (region->isShowTree() ? QStringLiteral("+1") : QString());
        const int32_t top = region->getFirstRow();
        // Where the row ranges of two regions overlap, the region later in the list sets the level
        // last.
        for (int32_t row = top; row < top + region->getTotalRowCount() && row < grid->getRowCount(); ++row)
            grid->setRowLevel(row, level);
    }
}

void setTitleRowCount(CLVTTableDesignMatrix* grid)
{
    // Starts at one fixed row and grows as the loop meets adjoining headers. A two-row header at
    // row 1 raises the count to 3, then one at row 3 can join but one at row 5 cannot, so the
    // order of the regions matters.
    grid->setFixedRowCount(1);
    for (int i = 0; i < grid->regionCount(); ++i) {
        CLVTTableRegion* region = grid->region(i);
        CLVTTableHeaderRegion* header = region->header();
        // Only headers that follow the title rows so far: one below a detail
        // or master row would make that row a title of every page.
        if (region->titleRepeatOnEachPage() && header->isVisible() && header->startRow() != 0
            && header->startRow() == grid->getFixedRowCount())
            grid->setFixedRowCount(header->startRow() + header->rowCount());
    }
}
