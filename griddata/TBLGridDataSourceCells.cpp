// How every cell operation finds its cell: row node, column, field setting,
// cell format, engine field, rules and handlers; and a cell's raw value.

#include "TBLGridDataSource.h"
#include "TBLGridDataSource_p.h"

#include <QDateTime>

#include "TBLGridRule.h"
#include "TBLGridSetting.h"
#include "TBLRowNode.h"
#include "TBLTableSettings.h"
#include "TBXCellFormat.h"
#include "TBXUtils.h"

int TBLGridDataSource::fieldIndexOfColumn(int col) const
{
    // Gives the position of the column's setting in the grid setting; a negative result means that
    // no column setting belongs to col.
    return columnIndexIn(d_func(), col);
}

TBLTableSetting* TBLGridDataSource::tableSettingOf(const TBLViewNode* viewNode) const
{
    return tableSettingIn(d_func()->gridSetting, viewNode);
}

TBLFieldSetting* TBLGridDataSource::fieldSettingOf(const TBLCustomRowNode* node, int index) const
{
    return fieldSettingIn(node ? tableSettingOf(node->viewNode()) : nullptr, index);
}

TBLFieldSetting* TBLGridDataSource::fieldSettingAt(TBLCustomRowNode* parent, int row, int col) const
{
    // A null parent finds nothing here, while resolveCell() can be told to take it as the root.
    TBLCustomRowNode* node = parent ? parent->child(row) : nullptr;
    return node ? fieldSettingOf(node, fieldIndexOfColumn(col)) : nullptr;
}

TBLExpandRowFieldSetting* TBLGridDataSource::expandRowFieldSetting(const TBLCustomRowNode* node, int index) const
{
    if (!node || (!node->isHeaderRow() && !node->isTotalRow()) || index < 0)
        return nullptr;
    const TBLTableSetting* table = tableSettingOf(node->viewNode());
    if (!table)
        return nullptr;
    const int rowIndex = static_cast<const TBLExpandRowNode*>(node)->rowIndex();
    const bool header = node->isHeaderRow();
    // A row node keeps the index it was made with, so it is checked against the number of rows the
    // setting has now.
    if (rowIndex >= (header ? table->headerRowCount() : table->totalRowCount()))
        return nullptr;
    const TBXExpandRowFieldSettings* row = header ? table->headerRow(rowIndex) : table->totalRow(rowIndex);
    return index < row->count() ? dynamic_cast<TBLExpandRowFieldSetting*>(row->cell(index)) : nullptr;
}

const TBXCellFormat* TBLGridDataSource::cellFormatOf(const TBLCustomRowNode* node, int index) const
{
    // Header and total rows take their format from their own cells and never fall back to the
    // column's field setting.
    if (node && (node->isHeaderRow() || node->isTotalRow())) {
        const TBLExpandRowFieldSetting* cell = expandRowFieldSetting(node, index);
        return cell ? cell->cellFormat() : nullptr;
    }
    const TBLFieldSetting* field = fieldSettingOf(node, index);
    return field ? field->cellFormat() : nullptr;
}

TBLField TBLGridDataSource::fieldByRef(const TBLRecord& record, QString name)
{
    if (name.isEmpty() || record.isNull())
        return TBLField();
    // Removes one mark at most, so "&City" becomes "City". The name is passed by value, so the
    // caller's text keeps its mark.
    if (name.startsWith(QLatin1Char('&')) || name.startsWith(QLatin1Char('#')))
        name.remove(0, 1);
    return record.referenceField(name);
}

TBLField TBLGridDataSource::cellFieldRef(TBLCustomRowNode* node, const TBLFieldSetting* fieldSetting, int col) const
{
    if (!fieldSetting)
        return TBLField();
    // Must outlive the reference below, which may point into it.
    TBLRecord held;
    const TBLRecord& record = rowRecord(node, col, held);
    const QString& name = fieldSetting->editFieldName();
    if (name.isEmpty() || record.isNull())
        return fieldByRef(record, name);
    // Every cell a pass reads or paints asks this: the name is looked up once a
    // field setting and table, a dotted path still by name.
    TBLGridDataSourcePrivate::EditSlot& slot = d_func()->editSlots[fieldSetting];
    // The slot is rebuilt only when the setting's field name has changed. Comparing shared buffers
    // first avoids comparing the text in the usual case.
    if (!slot.editName.isSharedWith(name) && slot.editName != name) {
        const bool marked = name.startsWith(QLatin1Char('&')) || name.startsWith(QLatin1Char('#'));
        // The slot looks up the bare name while editName keeps the marked one for the comparison
        // above: "#City" gives a slot for "City" and the editName "#City".
        slot.field = TBLFieldSlot(marked ? name.mid(1) : name);
        slot.editName = name;
    }
    const int at = slot.field.indexIn(record);
    // A negative position means that the slot has no direct field for the name, so it is resolved
    // by name on the record.
    return at < 0 ? fieldByRef(record, name) : record.field(at);
}

TBLField TBLGridDataSource::saveFieldRef(TBLCustomRowNode* node, const TBLFieldSetting* fieldSetting, int col) const
{
    if (!fieldSetting)
        return TBLField();
    // A setting without a save field writes back to the field it edits.
    const QString name = fieldSetting->saveFieldName().isEmpty() ? fieldSetting->editFieldName()
                                                                 : fieldSetting->saveFieldName();
    return fieldByRef(recordOf(node, col), name);
}

TBLField TBLGridDataSource::cellField(TBLCustomRowNode* rowNode, int col)
{
    const int index = fieldIndexOfColumn(col);
    if (index < 0)
        return TBLField();
    return cellFieldRef(rowNode, fieldSettingOf(rowNode, index), col);
}

QString TBLGridDataSource::invalidValueLabel() const
{
    const TBLGridSetting* setting = d_func()->gridSetting;
    return setting ? setting->invalidValueLabel() : QString();
}

// --- shared steps ---

bool TBLGridDataSource::resolveCell(TBLGridCell& cell, TBLCustomRowNode* parent, int row, int col,
                                    bool nullParentIsRoot) const
{
    // With nullParentIsRoot a null parent goes on to childNode(); otherwise the cell does not
    // resolve.
    if (!parent && !nullParentIsRoot)
        return false;
    cell.node = childNode(parent, row);
    cell.col = col;
    if (!cell.node)
        return false;
    const TBLGridDataSourcePrivate* d = d_func();
    cell.index = columnIndexIn(d, col);
    if (cell.index < 0)
        return false;
    cell.tableSetting = tableSettingIn(d->gridSetting, cell.node->viewNode());
    cell.tableSettingKnown = true;
    // True promises a node and a column index only. Both tableSetting and fieldSetting may still
    // be null, and callers must allow for that.
    cell.fieldSetting = fieldSettingIn(cell.tableSetting, cell.index);
    return true;
}

const TBLField& TBLGridDataSource::fieldOfCell(TBLGridCell& cell) const
{
    // A separate flag marks the lookup as done, because a null field is a valid answer and would
    // otherwise be looked up again each time.
    if (!cell.fieldKnown) {
        cell.field = cellFieldRef(cell.node, cell.fieldSetting, cell.col);
        cell.fieldKnown = true;
    }
    return cell.field;
}

TBXCustomGridRules* TBLGridDataSource::cellRules(TBLGridCell& cell) const
{
    if (!cell.rulesKnown) {
        // Serves cells that did not come through resolveCell(), which sets the table setting and
        // its flag itself.
        if (!cell.tableSettingKnown) {
            cell.tableSetting = tableSettingOf(cell.node->viewNode());
            cell.tableSettingKnown = true;
        }
        cell.rawRules = cell.tableSetting ? cell.tableSetting->rules() : nullptr;
        cell.rulesKnown = true;
    }
    return cell.rawRules;
}

template <class Rule>
Rule* TBLGridDataSource::matchCellRule(TBLGridCell& cell, int kind, bool needRecord) const
{
    if (!cell.node)
        return nullptr;
    // No rule of the kind: nothing to match, whatever list type holds them.
    const TBXCustomGridRules* raw = cellRules(cell);
    // The cheap tests come first, so a cell without rules of this kind never pays for the cast or
    // the field lookup. With needRecord false, rows without a record can match too.
    if (!raw || !raw->hasRules(kind) || (needRecord && cell.node->record().isNull()))
        return nullptr;
    if (!cell.rulesCast) {
        cell.rules = dynamic_cast<TBLGridRules*>(cell.rawRules);
        // Remembers a failed cast as well, so a list of another type is not cast again for the
        // next kind.
        cell.rulesCast = true;
    }
    TBLGridRules* rules = cell.rules;
    if (!rules)
        return nullptr;
    // matchRule() takes a non-const source, while the cell queries that lead here are const.
    auto* self = const_cast<TBLGridDataSource*>(this);
    TBLGridRule* rule = rules->matchRule(kind, self, cell.fieldSetting, cell.node, cell.col, fieldOfCell(cell));
    return exactCast<Rule>(rule);
}

QVariant TBLGridDataSource::fireCellAttribute(TBLGridCell& cell, int role, const QVariant& value)
{
    // Leaves before the field and record are fetched, so cells cost nothing extra when nobody
    // listens.
    if (queryCellAttributeEvents.empty())
        return value;
    // Starts as the cell's own attribute, which therefore stands if no handler changes it.
    QVariant result = value;
    const TBLField field = fieldOfCell(cell);
    const TBLRecord record = recordOf(cell.node, cell.col);
    fireHandlers(queryCellAttributeEvents, [&](TBLQueryCellAttributeEvent* h, bool& handled) {
        h->queryCellAttribute(cell.node, cell.col, field, record, role, result, handled);
    });
    return result;
}

// Every kind of rule that the cell operations ask for.
template TBLFontRule* TBLGridDataSource::matchCellRule<TBLFontRule>(TBLGridCell&, int, bool) const;
// The template's body is in this source file, so other files can link only to the instantiations
// listed here. A further rule class needs its own line.
template TBLBackColorRule* TBLGridDataSource::matchCellRule<TBLBackColorRule>(TBLGridCell&, int, bool) const;
template TBLEditStyleRule* TBLGridDataSource::matchCellRule<TBLEditStyleRule>(TBLGridCell&, int, bool) const;
template TBLBoundLineRule* TBLGridDataSource::matchCellRule<TBLBoundLineRule>(TBLGridCell&, int, bool) const;
template TBLAlignRule* TBLGridDataSource::matchCellRule<TBLAlignRule>(TBLGridCell&, int, bool) const;
template TBLMarginRule* TBLGridDataSource::matchCellRule<TBLMarginRule>(TBLGridCell&, int, bool) const;
template TBLReadonlyRule* TBLGridDataSource::matchCellRule<TBLReadonlyRule>(TBLGridCell&, int, bool) const;
template TBLImageRule* TBLGridDataSource::matchCellRule<TBLImageRule>(TBLGridCell&, int, bool) const;
template TBLCommentRule* TBLGridDataSource::matchCellRule<TBLCommentRule>(TBLGridCell&, int, bool) const;
template TBLVisibleRule* TBLGridDataSource::matchCellRule<TBLVisibleRule>(TBLGridCell&, int, bool) const;
template TBLMergeRule* TBLGridDataSource::matchCellRule<TBLMergeRule>(TBLGridCell&, int, bool) const;
template TBLEditFormRule* TBLGridDataSource::matchCellRule<TBLEditFormRule>(TBLGridCell&, int, bool) const;

// --- raw values ---

namespace {

QVariant resultValue(const XPRData& result)
{
    // Codes grouped together convert alike, and a code not listed falls through to the result's
    // text.
    switch (result.dataType()) {
    case 10:
    case 30:
        return result.asInteger();
    case 11:
    case 31:
        return result.asFloat();
    case 12:
    case 32:
        return result.asString();
    case 13:
    case 33:
        return result.asBoolean();
    case 14:
    case 34:
        // The pattern takes month and day without a leading zero, so March is 3, but expects two
        // digits in each time part.
        return strToQDateTime(result.asString(), QStringLiteral("yyyy-M-d hh:mm:ss"));
    case 17:
    case 35:
        // The cast picks QVariant's 64-bit constructor explicitly, whatever integer type the
        // platform uses for 64 bits.
        return qlonglong(result.asInt64());
    case 18:
    case 19:
    case 36:
    case 37:
        return result.asVariant();
    case 38:
    case 70:
        return qulonglong(result.asUInt64());
    default:
        return result.asString();
    }
}

} // namespace

QVariant TBLGridDataSource::cellValue(TBLCustomRowNode* node, int col)
{
    const int index = fieldIndexOfColumn(col);
    // A column outside the map yields a null field setting, for which cellValueAt() returns an
    // invalid QVariant.
    return cellValueAt(node, col, index < 0 ? nullptr : fieldSettingOf(node, index), index);
}

QVariant TBLGridDataSource::cellValue(TBLCustomRowNode* node, int col, const TBLFieldSetting* fieldSetting)
{
    return cellValueAt(node, col, fieldSetting, fieldIndexOfColumn(col));
}

// The result may refer to held, so the caller must keep held alive as long as it uses the record.
// The exact type tests matter: a class derived from either type may override how the record is
// found and must go through recordOf().
const TBLRecord& TBLGridDataSource::rowRecord(TBLCustomRowNode* node, int col, TBLRecord& held) const
{
    // A record row's own record, taken without a new reference while neither the
    // source nor the row is of a kind that could answer otherwise.
    if (node && typeid(*node) == typeid(TBLRowNode) && typeid(*this) == typeid(TBLGridDataSource))
        return static_cast<const TBLRowNode*>(node)->recordRef();
    held = recordOf(node, col);
    return held;
}

QVariant TBLGridDataSource::cellValueAt(TBLCustomRowNode* node, int col, const TBLFieldSetting* fieldSetting, int index)
{
    if (!fieldSetting)
        return QVariant();
    TBLGridSettingParser* parser = fieldSetting->displayParser();
    // Without a parser the display expression is itself the value and is returned as it stands.
    if (!parser)
        return fieldSetting->displayExpr();
    // An empty expression or a plain field reference is read straight from the record, without
    // running the evaluator.
    if (fieldSetting->displayExpr().isEmpty() || fieldSetting->displayIsFieldRef()) {
        QVector<TBLFieldSlot>& fieldSlots = d_func()->fieldSlots;
        // Slots are indexed by column setting and grow on demand: index 7 with three slots makes
        // eight. An index of -1 skips this and passes no slot. Growing must come before the slot's
        // address is taken, because it can move the elements.
        if (index >= fieldSlots.size())
            fieldSlots.resize(index + 1);
        TBLRecord held;
        return fieldValue(rowRecord(node, col, held), fieldSetting->effectiveDisplayExpr(),
                          index < 0 ? nullptr : &fieldSlots[index]);
    }
    // A failed expression shows the invalid-value label; nothing leaves towards the views.
    try {
        // Variables met during parsing are asked of this source through queryGridVarValue(), so
        // the callback must be set before parseWith().
        parser->setValueCallback(this);
        if (!parser->parseWith(node, col))
            return invalidValueLabel();
        const XPRData result = parser->result();
        // An empty result becomes a text here, while expandRowCellValue() returns an invalid
        // QVariant for it.
        if (result.isNull() || result.isEmpty())
            return QString(QLatin1String(""));
        return resultValue(result);
    } catch (...) {
        return invalidValueLabel();
    }
}

QVariant TBLGridDataSource::expandRowCellValue(TBLCustomRowNode* node, int index)
{
    const TBLExpandRowFieldSetting* cell = expandRowFieldSetting(node, index);
    if (!cell)
        return QVariant();
    // A constant cell needs no parser and returns its stored value.
    if (cell->isConstant())
        return cell->value();
    try {
        // Fetched inside the try, so an error while getting the parser also ends in the
        // invalid-value label.
        TBLGridSettingExpandRowParser* parser = cell->parser();
        // A cell marked invalid shows the label; one that simply has no parser stays blank.
        if (!parser)
            return cell->isInvalid() ? QVariant(invalidValueLabel()) : QVariant();
        parser->setValueCallback(this);
        // Passes the column setting's index as context, whereas cellValueAt() passes the model
        // column. With two fixed columns and none hidden, the same column is 2 here and 0 there.
        if (!parser->parseWith(node, index))
            return invalidValueLabel();
        const XPRData result = parser->result();
        if (result.isNull() || result.isEmpty())
            return QVariant();
        // Returned without resultValue(), so its conversions, such as text to date and time, do
        // not apply to header and total rows.
        return result.asVariant();
    } catch (...) {
        return invalidValueLabel();
    }
}
