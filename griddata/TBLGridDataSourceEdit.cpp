// Which cells may be edited and how; cell comments; rules that refuse row edits.

#include "TBLGridDataSource.h"
#include "TBLGridDataSource_p.h"

#include "TBLGridRule.h"
#include "TBLGridSetting.h"
#include "TBLTableSettings.h"

namespace {

// The attribute handlers receive this number both when cellComment() reads a comment and when
// setCellComment() stores one, so a handler can answer both under one role.
constexpr int CommentRole = 261;

} // namespace

// The answer is built in layers, each able to overrule the one before: the field's own read-only
// state, then the rules, then the editable handlers. An inactive source, a setting without the
// Editing flag, an unresolved cell or a matching visible rule ends in false before any handler is
// asked. Header and total rows start at false but still reach the handlers, which may open them.
bool TBLGridDataSource::isCellEditable(TBLCustomRowNode* node, int row, int col)
{
    const TBLGridSetting* setting = d_func()->gridSetting;
    if (!isActive() || !setting || !setting->flag(TBXCustomGridSetting::Editing))
        return false;
    TBLGridCell cell;
    if (!resolveCell(cell, node, row, col, true))
        return false;
    bool editable = false;
    if (!cell.node->isHeaderRow() && !cell.node->isTotalRow()) {
        if (matchCellRule<TBLVisibleRule>(cell, grtVisible, false))
            return false;
        const TBLField& field = fieldOfCell(cell);
        editable = field && !field.isReadonly();
        const TBLEditFormRule* form = matchCellRule<TBLEditFormRule>(cell, grtEditForm, false);
        const TBLEditStyleRule* style = matchCellRule<TBLEditStyleRule>(cell, grtEditStyle, false);
        // Edit style 4 together with a matching form rule opens the cell even when its field is
        // missing or read-only, and the read-only rules are then not consulted.
        if (style && style->EditStyle == 4 && form && form->isEditForm()) {
            editable = true;
        } else if (const TBLReadonlyRule* readonly = matchCellRule<TBLReadonlyRule>(cell, grtReadonly, false)) {
            // The rule replaces the field's answer in both directions: one whose readonly() is
            // false makes a cell editable although its field is read-only.
            editable = !readonly->readonly();
        }
    }
    if (!editableEvents.empty()) {
        const TBLField field = cell.fieldSetting ? fieldOfCell(cell) : TBLField();
        const TBLRecord record = recordOf(cell.node, col);
        fireHandlers(editableEvents, [&](TBLEditableEvent* h, bool& handled) {
            h->cellEditable(cell.node, col, field, record, editable, handled);
        });
    }
    return editable;
}

// Takes the row's own node, not a parent and a position, so the cell is filled in by hand instead
// of through resolveCell(). Any matching form rule counts; isEditForm() is not asked here, as it
// is in isCellEditable().
bool TBLGridDataSource::isEditFormCell(TBLCustomRowNode* node, int col)
{
    if (!node || node->record().isNull())
        return false;
    TBLGridCell cell;
    cell.node = node;
    cell.col = col;
    const TBLTableSetting* table = tableSettingOf(node->viewNode());
    if (!table || !table->rules()->hasRules(grtEditForm))
        return false;
    cell.index = fieldIndexOfColumn(col);
    if (cell.index < 0)
        return false;
    cell.fieldSetting = fieldSettingOf(node, cell.index);
    return matchCellRule<TBLEditFormRule>(cell, grtEditForm) != nullptr;
}

// Zero stands both for a cell that does not resolve and for one that no style rule matches. No
// handler is consulted.
int TBLGridDataSource::cellEditStyle(TBLCustomRowNode* node, int row, int col)
{
    TBLGridCell cell;
    if (!resolveCell(cell, node, row, col, false))
        return 0;
    const TBLEditStyleRule* rule = matchCellRule<TBLEditStyleRule>(cell, grtEditStyle, false);
    return rule ? rule->EditStyle : 0;
}

// The rule's text is only the starting value. Handlers are asked even when no rule matches or its
// ShowComment is off, and then they start from an empty text.
QString TBLGridDataSource::cellComment(TBLCustomRowNode* node, int row, int col)
{
    TBLGridCell cell;
    if (!resolveCell(cell, node, row, col, false))
        return QString();
    QString text;
    const TBLCommentRule* rule = matchCellRule<TBLCommentRule>(cell, grtComment);
    if (rule && rule->ShowComment)
        text = rule->Comment;
    return fireCellAttribute(cell, CommentRole, text).toString();
}

// Decided by the rule alone; the handlers that cellComment() fires have no say here.
bool TBLGridDataSource::isShowComment(TBLCustomRowNode* node, int row, int col)
{
    TBLGridCell cell;
    if (!resolveCell(cell, node, row, col, false))
        return false;
    const TBLCommentRule* rule = matchCellRule<TBLCommentRule>(cell, grtComment, false);
    return rule && rule->ShowComment;
}

// The result tells whether a handler took the change, not whether a rule stored it. Handlers work
// on a copy, and whatever that copy holds afterwards goes to the rule, handled or not.
bool TBLGridDataSource::setCellComment(TBLCustomRowNode* node, int row, int col, const QVariant& comment)
{
    TBLGridCell cell;
    if (!resolveCell(cell, node, row, col, false))
        return false;
    QVariant value = comment;
    bool handled = false;
    if (!setCellCommentEvents.empty()) {
        const TBLField field = fieldOfCell(cell);
        const TBLRecord record = recordOf(cell.node, col);
        handled = fireHandlers(setCellCommentEvents, [&](TBLQueryCellAttributeEvent* h, bool& done) {
            h->queryCellAttribute(cell.node, col, field, record, CommentRole, value, done);
        });
    }
    // The comment lives in the rule, so every cell the rule matches shows it.
    if (auto* rule = matchCellRule<TBLCommentRule>(cell, grtComment)) {
        // A rule that does not show its comment keeps its old text.
        if (rule->ShowComment)
            rule->Comment = value.toString();
    }
    return handled;
}

// --- reject rules ---

bool TBLGridDataSource::isRejected(TBLCustomRowNode* node, int kind)
{
    // Null nodes, header rows and total rows are never rejected. A rules object that is not a
    // TBLGridRules counts as having no rules.
    if (!node || node->isHeaderRow() || node->isTotalRow())
        return false;
    const TBLTableSetting* table = tableSettingOf(node->viewNode());
    auto* rules = table ? dynamic_cast<TBLGridRules*>(table->rules()) : nullptr;
    if (!rules || !rules->hasRules(kind))
        return false;
    // Reject rules judge the row as a whole, so column -1 and an empty field are passed in place
    // of a cell.
    return rules->matchRule(kind, this, nullptr, node, -1, TBLField()) != nullptr;
}

bool TBLGridDataSource::isRejectDelete(TBLCustomRowNode* node, int)
{
    return isRejected(node, grtRejectDelete);
}

bool TBLGridDataSource::isRejectInsert(TBLCustomRowNode* node, ITBLView* view, int, int)
{
    // The view is handed over: released on every way out.
    const TBLView held = tblAdopt<TBLView>(view);
    return isRejected(node, grtRejectInsert);
}

bool TBLGridDataSource::isRejectInsertChild(TBLCustomRowNode* node, ITBLView* view, int, int, int)
{
    // Nothing reads the view; it is held only so that its reference is released on return, as in
    // isRejectInsert().
    const TBLView held = tblAdopt<TBLView>(view);
    return isRejected(node, grtRejectInsertChild);
}

// The unnamed arguments play no part: the node and its table's rules decide alone.
bool TBLGridDataSource::isRejectMove(TBLCustomRowNode* node, int, int, int)
{
    return isRejected(node, grtRejectMove);
}

bool TBLGridDataSource::isRejectLevel(TBLCustomRowNode* node, int, int, int)
{
    return isRejected(node, grtRejectLevel);
}
