// How cells and titles look: cell formats, then rules, then the application's handlers.

#include "TBLGridDataSource.h"
#include "TBLGridDataSource_p.h"

#include "TBLGridRule.h"
#include "TBLGridSetting.h"
#include "TBLTableSettings.h"
#include "TBXCellFormat.h"
#include "TBXGridValueUtils.h"
#include "TBXTitleRows.h"
#include "TBXUtils.h"

namespace {

// Stored colours keep red in the low byte.
QColor gridColor(quint32 stored)
{
    // The top byte of the stored value is masked off and full alpha put in its place, so each
    // colour comes out opaque. For example, stored 0x000000FF becomes 0xFFFF0000, plain red.
    return QColor(QRgb(0xFF000000u | (swapRedBlue(stored) & 0x00FFFFFFu)));
}

// One byte per edge, from the highest down: right, left, bottom, top. Widths 1, 2, 3, 4 in that
// order give 0x01020304. Only the low eight bits survive, so 256 turns into 0 and -1 into 255. A
// right edge above 127 makes the int negative, so a reader must unpack it as unsigned.
int packEdges(int right, int left, int bottom, int top)
{
    return int((quint32(quint8(right)) << 24) | (quint32(quint8(left)) << 16) | (quint32(quint8(bottom)) << 8)
               | quint32(quint8(top)));
}

// Without a format this is the default font. A size of zero or less means none was set: the
// default size stays, since Qt accepts only point sizes above zero.
QFont formatFont(const TBXCellFormat* format)
{
    QFont font;
    if (format) {
        font.setFamily(format->FontName);
        if (format->FontSize > 0)
            font.setPointSize(format->FontSize);
        TBXGridRule::applyFontStyles(font, format->FontStyle);
    }
    return font;
}

// These numbers tell an attribute handler which look is being asked for, so they are a contract
// with the handlers and must not be renumbered. The first five equal Qt's own item data roles.
enum Role {
    DecorationRole = 1,
    FontRole = 6,
    AlignmentRole = 7,
    BackgroundRole = 8,
    ForegroundRole = 9,
    ImageLayoutRole = 28,
    MarginRole = 262,
    MergeRole = 268,
    BorderRole = 274
};

} // namespace

QVariant TBLGridDataSource::headerData(int col)
{
    const TBLGridSetting* setting = d_func()->gridSetting;
    const int index = fieldIndexOfColumn(col);
    if (!setting || index < 0)
        return QVariant();
    return setting->titleRows()->mergedCaption(index);
}

namespace {

// Null for a missing setting or any position out of range. The column is checked against the row
// itself because a title row may hold fewer cells than the grid has columns.
const TBXTitleCell* titleCell(const TBLGridSetting* setting, int titleRow, int index)
{
    if (!setting || index < 0 || titleRow < 0 || titleRow >= setting->titleRows()->count())
        return nullptr;
    const TBXTitleRow* row = setting->titleRows()->titleRow(titleRow);
    return index < row->count() ? row->cell(index) : nullptr;
}

} // namespace

// A position without a title cell gives a variant holding the default font, not an invalid
// variant.
QVariant TBLGridDataSource::headerFont(int titleRow, int col)
{
    const TBXTitleCell* cell = titleCell(d_func()->gridSetting, titleRow, fieldIndexOfColumn(col));
    if (!cell)
        return QVariant(QFont());
    QFont font;
    font.setFamily(cell->cellFormat()->FontName);
    if (cell->cellFormat()->FontSize > 0)
        font.setPointSize(cell->cellFormat()->FontSize);
    TBXGridRule::applyFontStyles(font, cell->cellFormat()->FontStyle);
    return QVariant(font);
}

int TBLGridDataSource::titleAlignment(int titleRow, int col)
{
    const TBXTitleCell* cell = titleCell(d_func()->gridSetting, titleRow, fieldIndexOfColumn(col));
    if (!cell)
        return Qt::AlignHCenter | Qt::AlignVCenter;
    return int(toTitleAlignment(cell->cellFormat()->HorzAlignment, cell->cellFormat()->VertAlignment));
}

// Shows the bare cell value: the visible rules and number formats of fullDisplayData() are not
// applied, but the display handlers are. A column without a field index still reaches them, with
// an empty field.
QVariant TBLGridDataSource::rowHeaderData(TBLCustomRowNode* node, int row, int col)
{
    TBLGridCell cell;
    cell.node = childNode(node, row);
    cell.col = col;
    if (!cell.node)
        return QVariant();
    QVariant value = cellValue(cell.node, col);
    cell.index = fieldIndexOfColumn(col);
    cell.fieldSetting = cell.index < 0 ? nullptr : fieldSettingOf(cell.node, cell.index);
    fireDisplayHandlers(cell, value);
    return value;
}

// The value -1 means no image. It is also what the handlers start from when no image rule matches.
int TBLGridDataSource::cellImageIndex(TBLCustomRowNode* node, int row, int col)
{
    TBLGridCell cell;
    if (!resolveCell(cell, node, row, col, false))
        return -1;
    int value = -1;
    if (const TBLImageRule* rule = matchCellRule<TBLImageRule>(cell, grtImage))
        value = rule->ImageIndex;
    return fireCellAttribute(cell, DecorationRole, value).toInt();
}

int TBLGridDataSource::cellImageLayout(TBLCustomRowNode* node, int row, int col)
{
    TBLGridCell cell;
    if (!resolveCell(cell, node, row, col, false))
        return 0;
    int value = 0;
    if (const TBLImageRule* rule = matchCellRule<TBLImageRule>(cell, grtImage))
        value = rule->ImageLayout;
    return fireCellAttribute(cell, ImageLayoutRole, value).toInt();
}

// Format first, then the font rule on top, then the handlers. As a side effect, the matched rule's
// colour is left in fontCache, where cellForeColor() can pick it up without matching the same rule
// again.
QFont TBLGridDataSource::cellFont(TBLCustomRowNode* node, int row, int col)
{
    TBLGridCell cell;
    if (!resolveCell(cell, node, row, col, true))
        return QFont();
    QFont font = formatFont(cellFormatOf(cell.node, cell.index));
    const TBLTableSetting* table = tableSettingOf(cell.node->viewNode());
    const bool ruleAsked = !cell.node->record().isNull() && table && table->rules()->hasRules(grtFont);
    if (ruleAsked) {
        // A null colour is still a valid variant. It records that the rules were asked and none
        // matched, which an invalid variant, meaning nothing cached, could not say.
        QVariant entry = QVariant(QVariant::Color);
        if (const TBLFontRule* rule = matchCellRule<TBLFontRule>(cell, grtFont)) {
            font.setFamily(rule->FontName);
            if (rule->FontSize > 0)
                font.setPointSize(rule->FontSize);
            TBXGridRule::applyFontStyles(font, int(rule->FontStyles));
            entry = gridColor(rule->FontColor);
        }
        // Stored before the handlers run, so the cache holds the rule's answer and never a
        // handler's.
        d_func()->fontCache.insert(qMakePair(static_cast<const TBLCustomRowNode*>(cell.node), cell.index), entry);
        trimFontCache();
    }
    const QVariant result = fireCellAttribute(cell, FontRole, font);
    // A handler's answer that cannot be read as a font yields the default font, not the one built
    // above.
    return result.canConvert<QFont>() ? result.value<QFont>() : QFont();
}

Qt::Alignment TBLGridDataSource::cellAlignment(TBLCustomRowNode* node, int row, int col)
{
    TBLGridCell cell;
    if (!resolveCell(cell, node, row, col, true))
        return Qt::AlignLeft;
    const TBXCellFormat* format = cellFormatOf(cell.node, cell.index);
    int horz = format ? format->HorzAlignment : 0;
    int vert = format ? format->VertAlignment : 0;
    // A matching rule replaces both directions at once; the format's value does not survive in
    // either.
    if (const TBLAlignRule* rule = matchCellRule<TBLAlignRule>(cell, grtAlignment)) {
        horz = rule->HorzAlignment;
        vert = rule->VertAlignment;
    }
    const int flags = int(toCellAlignment(horz, vert));
    return Qt::Alignment(fireCellAttribute(cell, AlignmentRole, flags).toInt());
}

// White is the fallback for an unresolved cell or a missing format. A handler's answer that is no
// colour gives an invalid QColor instead.
QColor TBLGridDataSource::cellBackColor(TBLCustomRowNode* node, int row, int col)
{
    TBLGridCell cell;
    if (!resolveCell(cell, node, row, col, true))
        return QColor(255, 255, 255, 255);
    const TBXCellFormat* format = cellFormatOf(cell.node, cell.index);
    QColor color = format ? gridColor(format->BackColor) : QColor(255, 255, 255, 255);
    if (const TBLBackColorRule* rule = matchCellRule<TBLBackColorRule>(cell, grtBackColor))
        color = gridColor(rule->BackColor);
    const QVariant result = fireCellAttribute(cell, BackgroundRole, color);
    return result.canConvert<QColor>() ? result.value<QColor>() : QColor();
}

QColor TBLGridDataSource::cellForeColor(TBLCustomRowNode* node, int row, int col)
{
    TBLGridCell cell;
    if (!resolveCell(cell, node, row, col, true))
        return QColor();
    const TBXCellFormat* format = cellFormatOf(cell.node, cell.index);
    QColor color = format ? gridColor(format->ForeColor) : QColor();
    // There are three cases. An invalid entry means nothing is cached, so the rule is matched now;
    // a valid but null one means cellFont() found no rule, so the format's colour stays; anything
    // else is the rule's colour. Folding the first two together would either skip rules or match
    // them again for nothing.
    const QVariant cached = cachedFontEntry(cell.node, cell.index);
    if (cached.isValid()) {
        if (!cached.isNull())
            color = cached.value<QColor>();
    } else if (const TBLFontRule* rule = matchCellRule<TBLFontRule>(cell, grtFont)) {
        color = gridColor(rule->FontColor);
    }
    const QVariant result = fireCellAttribute(cell, ForegroundRole, color);
    return result.canConvert<QColor>() ? result.value<QColor>() : QColor();
}

// Starts from the merge ID in the settings, lets a merge rule's expression replace it, adds the
// level and ends with the handlers. A header or total row takes its ID from its expand row
// setting, other rows from the field setting; without that setting the result is 0 and no handler
// is asked.
int TBLGridDataSource::cellMergeValue(TBLCustomRowNode* node, int row, int col)
{
    TBLGridCell cell;
    if (!resolveCell(cell, node, row, col, false))
        return 0;
    int value = 0;
    if (cell.node->isHeaderRow() || cell.node->isTotalRow()) {
        const TBLExpandRowFieldSetting* expand = expandRowFieldSetting(cell.node, cell.index);
        if (!expand)
            return 0;
        value = expand->mergeID();
    } else {
        if (!cell.fieldSetting)
            return 0;
        value = cell.fieldSetting->mergeID();
    }
    if (const TBLMergeRule* rule = matchCellRule<TBLMergeRule>(cell, grtMerge)) {
        try {
            const XPRData result = cell.node->record().evaluate(rule->MergeExpr);
            // A null or zero result leaves the ID from the settings in force, so an expression can
            // change a merge ID but not clear it.
            const int merged = result.isNull() ? 0 : result.asInteger();
            if (merged != 0)
                value = merged;
        } catch (...) {
            // A merge expression that fails merges nothing more.
        }
    }
    // Keeps equal IDs on different levels apart: ID 3 becomes 1003 under a parent of level 1 and
    // 2003 under level 2. IDs from 1 to 999 cannot collide this way. Zero stays zero on every
    // level. The level is that of the parent passed in, not of the row's own node.
    if (value != 0)
        value += 1000 * node->level();
    return fireCellAttribute(cell, MergeRole, value).toInt();
}

// True when nothing can make a merge value differ from cell to cell beyond the settings and the
// row's place: no handler may answer for MergeRole and no table has merge rules. One table with
// such rules makes it false for the whole grid. A new source of values in cellMergeValue() must be
// checked here too.
bool TBLGridDataSource::mergeValuesFollowTheirRow() const
{
    for (const TBLQueryCellAttributeEvent* handler : queryCellAttributeEvents)
        if (handler->mayAnswer(MergeRole))
            return false;
    const TBLGridSetting* setting = d_func()->gridSetting;
    if (!setting)
        return true;
    const TBXTableSettings* tables = setting->tableSettings();
    for (int i = 0; i < tables->count(); ++i) {
        const TBXCustomGridRules* rules = tables->tableSetting(i)->rules();
        if (rules && rules->hasRules(grtMerge))
            return false;
    }
    return true;
}

int TBLGridDataSource::cellMargin(TBLCustomRowNode* node, int row, int col)
{
    TBLGridCell cell;
    const TBLGridSetting* s = d_func()->gridSetting;
    if (!s || !resolveCell(cell, node, row, col, false))
        return 0;
    // The margins of the whole grid are the default; a matching rule replaces all four together.
    int value = packEdges(s->rightMargin(), s->leftMargin(), s->bottomMargin(), s->topMargin());
    if (const TBLMarginRule* rule = matchCellRule<TBLMarginRule>(cell, grtMargin))
        value = packEdges(rule->RightMargin, rule->LeftMargin, rule->BottomMargin, rule->TopMargin);
    return fireCellAttribute(cell, MarginRole, value).toInt();
}

int TBLGridDataSource::cellBoundLine(TBLCustomRowNode* node, int row, int col)
{
    TBLGridCell cell;
    if (!resolveCell(cell, node, row, col, false))
        return 0;
    // The column's data format, for header and total rows too.
    const TBXCellFormat* format = cell.fieldSetting ? cell.fieldSetting->cellFormat() : nullptr;
    // A rule can change only the right and bottom lines, so left and top keep the format's widths.
    // With all four at 1 and a rule giving right 2 and bottom 0, the packed result is 0x02010001.
    int right = format ? format->RightLineWidth : 0;
    int bottom = format ? format->BottomLineWidth : 0;
    const int left = format ? format->LeftLineWidth : 0;
    const int top = format ? format->TopLineWidth : 0;
    if (const TBLBoundLineRule* rule = matchCellRule<TBLBoundLineRule>(cell, grtBoundLine)) {
        bottom = rule->BottomLine;
        right = rule->RightLine;
    }
    return fireCellAttribute(cell, BorderRole, packEdges(right, left, bottom, top)).toInt();
}

int TBLGridDataSource::rowHeight(TBLCustomRowNode* node, int row, int)
{
    const TBLCustomRowNode* rowNode = childNode(node, row);
    if (!rowNode)
        return 0;
    // Here -1 marks a row without a height of its own, so an explicit 0 is returned as it is and
    // does not fall back to the table's default.
    if (rowNode->height() != -1)
        return rowNode->height();
    const TBLTableSetting* table = tableSettingOf(rowNode->viewNode());
    if (!table)
        return 0;
    switch (rowNode->kind()) {
    case 0:
        return table->defRowHeight();
    case TBLExpandRowNode::HeaderRow: {
        // The kind just tested is what makes the cast valid. A row index past the header rows in
        // the setting gives height 0 instead of reading beyond them; total rows do the same.
        const int k = static_cast<const TBLExpandRowNode*>(rowNode)->rowIndex();
        return k < table->headerRowCount() ? table->headerRow(k)->rowHeight() : 0;
    }
    case TBLExpandRowNode::TotalRow: {
        const int k = static_cast<const TBLExpandRowNode*>(rowNode)->rowIndex();
        return k < table->totalRowCount() ? table->totalRow(k)->rowHeight() : 0;
    }
    default:
        return 0;
    }
}
