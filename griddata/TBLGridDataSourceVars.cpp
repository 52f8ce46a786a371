// The grid's variables as the setting's expressions ask for them, and grid
// totals rewritten into engine aggregates over the rows the grid shows.

#include "TBLGridDataSource.h"
#include "TBLGridDataSource_p.h"

#include <QStringList>

#include "TBLDatabase.h"
#include "TBLGridSetting.h"
#include "TBLGridTotalExpr.h"
#include "TBLModel.h"
#include "TBLTableSettings.h"
#include "TBXException.h"

namespace {

[[noreturn]] void raiseVarError()
{
    raiseTBLError(QStringLiteral("SGetVarValueError"), -1);
}

// A result with no interface behind it has nothing to assign, so the variable becomes null.
void assignResult(const XPRVarNode& node, const XPRData& result)
{
    const XPRData holder = node.value();
    if (result.interfacePtr())
        holder.assign(result);
    else
        holder.setNull(true);
}

// A name that is no field: on a header or total row an expression over its
// table; else one of the record's objects, or an expression on the record.
void objectOrExpressionValue(const XPRVarNode& node, TBLCustomRowNode* row, const TBLRecord& record,
                             const QString& name, bool expandRow)
{
    // This comes before the record check because a header or total row answers from its view's
    // table and needs no record.
    if (expandRow) {
        const TBLExprEvaluator evaluator = row->viewNode()->table().createEvaluator(name);
        assignResult(node, evaluator.value());
        return;
    }
    if (record.isNull())
        raiseVarError();
    static const char* const objects[] = {"_Record", "_Table", "_Database", "_Model"};
    // The index ties each name to its branch in the choice below, so both must keep the same
    // order: "_table" stops at i = 1 and gives the record's table.
    for (int i = 0; i < 4; ++i) {
        if (name.compare(QLatin1String(objects[i]), Qt::CaseInsensitive) != 0)
            continue;
        const TBLTable table = record.table();
        const TBLInterfacePtr object = i == 0 ? TBLInterfacePtr(record)
            : i == 1                          ? TBLInterfacePtr(table)
            : i == 2                          ? TBLInterfacePtr(table.database())
                                              : TBLInterfacePtr(table.model());
        node.setAsInterface(TBLInterfacePtr::adopt(static_cast<IUnknown*>(object.queryInterface(IID_IUnknown))));
        return;
    }
    assignResult(node, record.evaluate(name));
}

// The field at code as the node's data type wants it.
void typedFieldValue(const XPRVarNode& node, const TBLRecord& record, int code)
{
    // The type the node expects picks the read, not the type of the field. A type with no branch
    // here leaves the node as it was.
    const int type = node.interfacePtr()->dataType();
    switch (type) {
    case 10:
        node.setAsInteger(record.asIntegerAt(code));
        break;
    case 11:
    case 14:
        node.setAsFloat(record.asFloatAt(code));
        break;
    case 12:
        node.setAsString(record.asStringAt(code));
        break;
    case 13:
        node.setAsBoolean(record.asBooleanAt(code));
        break;
    case 17:
        node.setAsInt64(record.asInt64At(code));
        break;
    case 19:
        node.setAsDateTime(record.asGUIDAt(code));
        break;
    case 70:
        node.setAsUInt64(record.asUInt64At(code));
        break;
    default:
        if (type >= 30 && type <= 38)
            node.setAsInterface(record.field(code));
        break;
    }
}

// A field of the row's record: "&name" its display text, else its value.
void recordFieldValue(const XPRVarNode& node, const TBLRecord& record, int code, const QString& name, bool expandRow)
{
    // The marker is tested before the code's sign, so "&name" without a record raises an error
    // even when the code is negative, while a plain name with a negative code is left unset.
    if (name.startsWith(QLatin1Char('&'))) {
        if (expandRow || record.isNull())
            raiseVarError();
        const TBLField field = record.field(code);
        if (!field || field.isTableField())
            return;
        // Fields of kind 3 or data type 9 take their text through the name without its marker:
        // "&City" asks referenceField for "City".
        if (field.isNull())
            node.setNull(true);
        else if (field.kind() == 3 || field.dataType() == 9)
            node.setAsString(record.referenceField(name.mid(1)).asString());
        else
            node.setAsString(field.displayText());
        return;
    }
    if (code < 0)
        return;
    if (expandRow || record.isNull())
        raiseVarError();
    if (record.isTableFieldAt(code))
        return;
    // Null is settled before the typed read, whose plain integer or boolean could not say that the
    // field is null.
    if (record.isNullAt(code)) {
        node.setNull(true);
        return;
    }
    typedFieldValue(node, record, code);
}

} // namespace

// Answers one variable for an expression: contextA is the row node, possibly null, and contextB
// the column. The grid's own codes are answered in the switch; any other code goes on to
// recordFieldValue as a field index. Without a row the grid's variables still get a plain value
// such as 0 or false, but a field raises an error.
void TBLGridDataSource::queryGridVarValue(void* contextA, int contextB, int, XPRVarNode node, void*)
{
    auto* row = static_cast<TBLCustomRowNode*>(contextA);
    const int column = contextB;
    const int code = node.varCode();
    const QString name = node.name();
    const TBLRecord record = row ? row->record() : TBLRecord();
    const bool expandRow = row && (row->isHeaderRow() || row->isTotalRow());

    switch (code) {
    case gvcLevel:
        node.setAsInteger(row ? row->level() : 0);
        return;
    case gvcRowNo:
        node.setAsInteger(row ? row->rowNumber() : 0);
        return;
    case gvcOrderNo:
        node.setAsInteger(row ? row->position() : 0);
        return;
    case gvcIsRoot:
        // True for a row directly below the root node, not for the root itself.
        node.setAsBoolean(row && row->parent() && row->parent()->isRoot());
        return;
    case gvcIsLeaf:
        node.setAsBoolean(row && row->isLeaf());
        return;
    case gvcIsTotal:
        node.setAsBoolean(row && row->isTotalRow());
        return;
    case gvcIsLabel:
        node.setAsBoolean(row && row->isLabel());
        return;
    case gvcCurrentRowNo:
        node.setAsInteger(0);
        return;
    case gvcCellValue:
        node.setAsString(row ? cellValue(row, column).toString() : QString());
        return;
    case gvcRecNo:
        node.setAsInteger(record.isNull() ? -1 : record.index());
        return;
    case gvcColNo:
        node.setAsInteger(fieldIndexOfColumn(column));
        return;
    case gvcNestedOrExtProp:
        node.setAsString(tblTr("Nested Table"));
        return;
    case gvcFieldName + 4: // "Readonly"
        node.setAsBoolean(node.readonlyMarkA() || node.readonlyMarkB() || node.readonlyMarkC() != 0);
        return;
    case gvcNotField:
        objectOrExpressionValue(node, row, record, name, expandRow);
        return;
    default:
        break;
    }

    recordFieldValue(node, record, code, name, expandRow);
}

// Runs for the nodes met while prepareTotalRowExpressions walks a parsed expression. The pointer
// must be the TBLViewNode given to walk, since it is cast straight back to that type.
void TBLGridDataSource::visitNode(XPRNode& node, void* viewNode)
{
    const XPRVarNode variable(node);
    if (variable.isNull())
        return;
    const QString name = variable.name();
    if (!isGridTotalExpr(name))
        return;
    variable.setExpressionText(gridTotalText(name, static_cast<const TBLViewNode*>(viewNode)));
}

// Builds an aggregate call from the parts of a grid total. Function sum, alias T, field Amount and
// filter "ID in [4,7]" give "sum(T.Amount[ID in [4,7]])"; distinct gets a last argument False.
QString TBLGridDataSource::gridTotalText(const QString& name, const TBLViewNode* viewNode) const
{
    const TBLGridTotalParts parts = splitGridTotalExpr(name.trimmed());
    QString alias;
    QString filter;
    if (parts.tablePart.isEmpty()) {
        alias = viewNode ? viewNode->table().alias() : QString();
        filter = aggregateFilter(viewNode);
    } else {
        // A table name that matches no setting serves as the alias itself, and its filter is
        // empty, so the brackets stay with nothing between them.
        alias = tableAliasFor(parts.tablePart);
        filter = aggregateFilter(viewNodeForTable(parts.tablePart));
    }
    const QString pattern = parts.function.compare(QLatin1String("distinct"), Qt::CaseInsensitive) == 0
        ? QStringLiteral("%1(%2.%3[%4], False)")
        : QStringLiteral("%1(%2.%3[%4])");
    // One arg call fills all four places at once. Chained calls would search the text already
    // filled in and take a "%1" inside a filter for a place.
    return pattern.arg(parts.function, alias, parts.fieldPart, filter);
}

// Rewrites one table's total rows in place, in two ways: the visitor changes variables inside
// parsed expressions, and item texts that are grid totals are replaced directly.
void TBLGridDataSource::prepareTotalRowExpressions(TBLExpandRowNode* totalRow)
{
    TBLTableSetting* table = totalRow ? tableSettingOf(totalRow->viewNode()) : nullptr;
    if (!table)
        return;
    TBLViewNode* viewNode = totalRow->viewNode();
    IUnknown* visitor = static_cast<GNoRefInterfaceObject*>(&d_func()->visitor);
    for (int k = 0; k < table->totalRowCount(); ++k) {
        const TBXExpandRowFieldSettings* row = table->totalRow(k);
        for (int c = 0; c < row->count(); ++c) {
            auto* cell = dynamic_cast<TBLExpandRowFieldSetting*>(row->cell(c));
            if (!cell)
                continue;
            if (TBLGridSettingExpandRowParser* parser = cell->parser())
                parser->xprParser().walk(1, visitor, viewNode);
            for (int item = 0; item < cell->itemCount(); ++item) {
                const QString text = cell->itemText(item);
                if (isGridTotalExpr(text))
                    cell->setItemText(item, gridTotalText(text, viewNode));
            }
        }
    }
}

// Total style 0 with a key field lists the ids of the rows shown; otherwise the view's own filter
// text is used. No view node gives an empty filter.
QString TBLGridDataSource::aggregateFilter(const TBLViewNode* viewNode) const
{
    if (!viewNode)
        return QString();
    const TBLTable table = viewNode->table();
    const QString keyName = table.tableSchema().keyFieldName();
    const TBLTableSetting* setting = tableSettingOf(viewNode);
    if (keyName.isEmpty() || !setting || setting->totalStyle() != 0)
        return viewNode->view().filterText();
    // Every top-level record row of that table, the last one included.
    QStringList ids;
    for (const TBLCustomRowNode* row : rootNode()->children()) {
        const TBLRecord record = row->record();
        if (!record.isNull() && tblSameObject(record.table(), table))
            ids << QString::number(record.id());
    }
    // The inner call fills in the key name and puts "%s" back in the second place for the outer
    // call to fill with the ids. Key ID and records 4 and 7 give "ID in [4,7]".
    return format(format(QStringLiteral("%s in [%s]"), keyName, QStringLiteral("%s")), ids.join(QLatin1Char(',')),
                  QStringLiteral("%s"));
}

// Relies on table settings and view nodes running in the same order. The first setting whose name
// matches decides, even when no view node stands at its position and the result is null.
TBLViewNode* TBLGridDataSource::viewNodeForTable(const QString& tableName) const
{
    const TBLGridSetting* setting = d_func()->gridSetting;
    if (!setting)
        return nullptr;
    const TBXTableSettings* tables = setting->tableSettings();
    for (int i = 0; i < tables->count(); ++i) {
        if (tables->tableSetting(i)->refTableName().compare(tableName, Qt::CaseInsensitive) == 0)
            return i < viewNodes()->count() ? viewNodes()->at(i) : nullptr;
    }
    return nullptr;
}

QString TBLGridDataSource::tableAliasFor(const QString& tableName) const
{
    const TBLViewNode* node = viewNodeForTable(tableName);
    return node ? node->table().alias() : tableName;
}
