/*
 * Finds which expanded instances a template cell stands for when seen from a context cell. The
 * constructor fixes a left and a top bound, either from the masters shared with the context or by
 * applying moves. findTarget and collectTargets then descend from a bound through the slave groups
 * and keep the instances that also lie under the bound of the other side. The grid's corner cell
 * serves as the bound that limits nothing. When either bound is null the variant is invalid and
 * both searches come back empty.
 */
#include "LVTCellVariant.h"

#include "LVTDesignCell.h"
#include "LVTDesignMatrix.h"
#include "LVTException.h"
#include "LVTExtendCell.h"
#include "LVTExtendMatrix.h"
#include "TBXException.h"

namespace {

// Master chains are short; the guard only stops a chain that comes back.
const int chainGuard = 100000;

CLVTExtendCell* rootOf(CLVTExtendCell* cell)
{
    auto* grid = cell ? dynamic_cast<CLVTExtendMatrix*>(cell->owner()) : nullptr;
    return grid && grid->getRowCount() > 0 && grid->getColCount() > 0 ? grid->extendCell(0, 0) : nullptr;
}

bool isRoot(CLVTExtendCell* cell)
{
    return cell && cell->getRow() == 0 && cell->getCol() == 0;
}

CLVTExtendCell* masterOf(CLVTExtendCell* cell, bool left)
{
    return left ? cell->leftMasterCell() : cell->topMasterCell();
}

CLVTDesignCell* masterOf(CLVTDesignCell* cell, bool left)
{
    return left ? cell->leftMasterCell() : cell->topMasterCell();
}


// The cell lies under bound on the given side (the grid's corner bounds everything).
bool liesUnder(CLVTExtendCell* cell, CLVTExtendCell* bound, bool left)
{
    if (isRoot(bound))
        return true;
    int guard = 0;
    for (CLVTExtendCell* c = cell; c && guard < chainGuard; c = masterOf(c, left), ++guard) {
        if (c == bound)
            return true;
    }
    return false;
}

// Instance groups are stored by the slave's index in the template's slave list: if the slave is
// third there, its instances are in group 2 of the master. An unknown slave, or an index past the
// master's groups, gives null.
const CLVTExtendCell::CellList* groupOf(CLVTExtendCell* master, CLVTDesignCell* slave, bool left)
{
    CLVTDesignCell* design = master ? master->groupTemplate() : nullptr;
    LVTDesignCellList* slaves = design ? (left ? design->getLeftSlaves() : design->getTopSlaves()) : nullptr;
    const int index = slaves ? slaves->indexOf(slave) : -1;
    if (index < 0 || index >= (left ? master->leftGroupCount() : master->topGroupCount()))
        return nullptr;
    return left ? &master->leftGroup(index) : &master->topGroup(index);
}

// An instance's place in its group is usually its place among its copies.
int positionIn(const CLVTExtendCell::CellList& group, CLVTExtendCell* cell)
{
    // The hint counts only when the group really holds this cell there; otherwise a linear search
    // decides, with -1 for absent.
    const int hint = cell ? cell->copyIndex() : -1;
    if (hint >= 0 && hint < group.count() && group.at(hint) == cell)
        return hint;
    return group.indexOf(cell);
}

}

CLVTDesignCell* CLVTCellVariant::lookUpCell(CLVTDesignMatrix* grid, const QString& name)
{
    if (!grid)
        return nullptr;
    try {
        return grid->designCellByAddress(name);
    } catch (const TBXException&) {
        return nullptr;
    }
}

CLVTCellVariant::CLVTCellVariant(CLVTExtendCell* context, CLVTDesignCell* target, const CLVTMoveExpr* moves,
                                 Commons* commons)
    : m_context(context), m_target(target)
{
    if (!context || !target)
        return;
    CLVTExtendCell* root = rootOf(context);
    CLVTDesignCell* own = context->groupTemplate();
    if (!moves || moves->isEmpty()) {
        Commons found;
        // The shared masters depend on the two templates alone, so a result kept for the same
        // context template is reused. For a context without a template they are worked out each
        // time.
        if (commons && commons->context == own && own) {
            found = *commons;
        } else {
            found = {own, target->commonLeftMaster(own), target->commonTopMaster(own)};
            if (commons)
                *commons = found;
        }
        CLVTDesignCell* left = found.left;
        CLVTDesignCell* top = found.top;
        m_left = left ? context->findLeftMasterFor(left) : nullptr;
        m_top = top ? context->findTopMasterFor(top) : nullptr;
        // No shared master on a side, or no instance of it, leaves that side unrestricted.
        if (!m_left)
            m_left = root;
        if (!m_top)
            m_top = root;
        return;
    }
    const bool wholeGrid = moves->topMoves().isEmpty() && moves->leftMoves().count() == 1
        && moves->leftMoves().first().wholeGrid;
    if (wholeGrid) {
        m_left = m_top = root;
        return;
    }
    m_left = applyMoves(moves->leftMoves(), true, context->leftMasterCell());
    if (m_left)
        m_top = applyMoves(moves->topMoves(), false, context->topMasterCell());
}

// Each item is looked up from the context cell and replaces the bound of the item before, so the
// last one decides; an empty list returns the bound passed in. One item outside its group makes
// the whole side null.
CLVTExtendCell* CLVTCellVariant::applyMoves(const QVector<CLVTMoveItem>& items, bool left,
                                            CLVTExtendCell* bound) const
{
    auto* grid = dynamic_cast<CLVTExtendMatrix*>(m_context->owner());
    CLVTDesignMatrix* design = grid ? grid->designMatrix() : nullptr;
    for (const CLVTMoveItem& item : items) {
        if (item.wholeGrid)
            return rootOf(m_context);
        CLVTDesignCell* master = nullptr;
        if (!item.cellName.isEmpty())
            master = lookUpCell(design, item.cellName);
        else if (m_target->getActualExtendType() == (left ? 2 : 3))
            master = m_target;
        else
            master = masterOf(m_target, left);
        if (!master)
            return nullptr;
        CLVTExtendCell* current = left ? m_context->findLeftMasterFor(master) : m_context->findTopMasterFor(master);
        if (item.mode != CLVTMoveItem::Absolute && !current)
            LVTException::raise(QStringLiteral("位移对象超出范围"));
        // The instances of the master under the context's instance of its own master.
        CLVTDesignCell* parentDesign = masterOf(master, left);
        CLVTExtendCell* parent = parentDesign ? (left ? m_context->findLeftMasterFor(parentDesign)
                                                      : m_context->findTopMasterFor(parentDesign))
                                              : nullptr;
        const CLVTExtendCell::CellList* group = parent ? groupOf(parent, master, left) : nullptr;
        CLVTExtendCell::CellList single;
        int at = group && current ? positionIn(*group, current) : -1;
        // Without a usable group the current instance alone forms the list, so only position 0 can
        // succeed.
        if (!group || (current && at < 0)) {
            if (current)
                single.append(current);
            group = &single;
            at = current ? 0 : -1;
        }
        // Absolute offsets count from 0 in the group. Relative ones add to the current place: at 2
        // in a group of four, -1 gives 1, while -3 gives -1 and so null.
        int position = item.offset;
        if (item.mode != CLVTMoveItem::Absolute)
            position = at + (item.mode == CLVTMoveItem::Relative ? item.offset : 0);
        if (position < 0 || position >= group->count())
            return nullptr;
        bound = group->at(position);
    }
    return bound;
}

// Down the slave groups of from towards the target; the first match goes into
// first, or every match into out. The other side's bound must master a match.
void CLVTCellVariant::search(CLVTExtendCell* from, bool left, QVector<CLVTExtendCell*>* out,
                             CLVTExtendCell** first) const
{
    CLVTDesignCell* design = from ? from->groupTemplate() : nullptr;
    if (!design || design == m_target || !(left ? design->isLeftMasterOf(m_target) : design->isTopMasterOf(m_target)))
        return;
    // Climbs from the target to the slave directly below design. With design A, its slave B and
    // target C under B, step becomes B, and the recursion from each instance of B then reaches C.
    CLVTDesignCell* step = m_target;
    int guard = 0;
    while (step && masterOf(step, left) != design && guard++ < chainGuard)
        step = masterOf(step, left);
    const CLVTExtendCell::CellList* group = step ? groupOf(from, step, left) : nullptr;
    if (!group)
        return;
    CLVTExtendCell* other = left ? m_top : m_left;
    for (CLVTExtendCell* x : *group) {
        if (step != m_target) {
            search(x, left, out, first);
        } else if (liesUnder(x, other, !left)) {
            if (first) {
                *first = x;
                return;
            }
            // Reached only when first is null, so a caller that passes no first must supply out.
            out->append(x);
        }
        if (first && *first)
            return;
    }
}

CLVTExtendCell* CLVTCellVariant::findTarget() const
{
    if (!isValid())
        return nullptr;
    // A bound can itself be an instance of the target. search returns at once in that case, so it
    // is answered here.
    if (m_left->groupTemplate() == m_target)
        return m_left;
    if (m_top->groupTemplate() == m_target)
        return m_top;
    CLVTExtendCell* found = nullptr;
    search(m_left, true, nullptr, &found);
    if (!found)
        search(m_top, false, nullptr, &found);
    return found;
}

QVector<CLVTExtendCell*> CLVTCellVariant::collectTargets() const
{
    QVector<CLVTExtendCell*> out;
    if (!isValid())
        return out;
    if (m_left->groupTemplate() == m_target)
        return {m_left};
    if (m_top->groupTemplate() == m_target)
        return {m_top};
    // Only one side is searched, chosen by whether the left bound's template masters the target;
    // an empty left result is not retried from the top as in findTarget.
    CLVTDesignCell* design = m_left->groupTemplate();
    if (design && design->isLeftMasterOf(m_target))
        search(m_left, true, &out, nullptr);
    else
        search(m_top, false, &out, nullptr);
    return out;
}
