/*
 * Keeps the lists of grid columns and grid rows that carry cell triggers for a grid data source.
 * Columns are renumbered and stripped of triggers on each rebuild. Rows are matched against the
 * new list of nodes by their order in the tree, so that a node that stays keeps its grid row and
 * triggers. Both lists own their entries.
 */
#include "TBLGridCols.h"

#include "TBLGridDataSource.h"
#include "TBLRowNode.h"

TBLGridCellTriggers::~TBLGridCellTriggers()
{
    clear();
}

void TBLGridCellTriggers::clear()
{
    // The list is emptied before the deletes, so a destructor that comes back to it finds no
    // half-deleted triggers.
    const std::vector<GNoRefInterfaceObject*> items = std::move(m_items);
    m_items.clear();
    for (GNoRefInterfaceObject* item : items)
        delete item;
}

// --- columns ---

void TBLGridCol::notifyRowsChanged(const QVector<TBLCustomRowNode*>& rows) const
{
    TBLGridDataSource* source = cols->owner();
    for (TBLCustomRowNode* node : rows)
        source->notifyDataChanged(node->parent(), node->position(), index);
}

TBLGridCols::TBLGridCols(TBLGridDataSource* owner)
    : m_owner(owner)
{
}

TBLGridCols::~TBLGridCols()
{
    clear();
}

void TBLGridCols::rebuild()
{
    m_fixedCount = quint8(m_owner->gridSetting() ? m_owner->fixedCols() : 0);
    resize(m_owner->colCount() + m_fixedCount);
    // Fixed columns get negative numbers: with 2 fixed and 5 others the 7 entries run from -2 to
    // 4.
    for (int i = 0; i < m_items.count(); ++i)
        m_items.at(i)->index = i - m_fixedCount;
}

void TBLGridCols::resize(int n)
{
    if (n < 1) {
        clear();
        return;
    }
    while (m_items.count() > n)
        delete m_items.takeLast();
    while (m_items.count() < n) {
        auto* col = new TBLGridCol;
        col->cols = this;
        col->triggers.reset(new TBLGridCellTriggers);
        m_items.append(col);
    }
    // Columns that were kept lose their triggers as well.
    for (TBLGridCol* col : qAsConst(m_items))
        col->triggers->clear();
}

void TBLGridCols::clear()
{
    const QVector<TBLGridCol*> items = std::exchange(m_items, {});
    qDeleteAll(items);
}

// --- rows ---

TBLGridRows::TBLGridRows(TBLGridDataSource* owner)
    : m_owner(owner)
{
}

TBLGridRows::~TBLGridRows()
{
    clear();
}

void TBLGridRows::clear()
{
    const QVector<TBLGridRow*> items = std::exchange(m_items, {});
    qDeleteAll(items);
}

void TBLGridRows::removeAt(int index)
{
    delete m_items.takeAt(index);
}

// Both lists must be in tree order. From A B C D to A C E: A stays, C is found at 2 and B goes, E
// is put in before D, and the trim at the end drops D.
void TBLGridRows::update(const QVector<TBLCustomRowNode*>& nodes)
{
    for (int i = 0; i < nodes.count(); ++i) {
        TBLCustomRowNode* node = nodes.at(i);
        int position = -1;
        if (findRow(node, position, i)) {
            // Backwards, so the indexes still to be removed stay valid.
            for (int j = position - 1; j >= i; --j)
                removeAt(j);
        } else if (position == -1) {
            auto* row = new TBLGridRow;
            row->rows = this;
            row->node = node;
            row->triggers.reset(new TBLGridCellTriggers);
            if (i < m_items.count())
                m_items.insert(i, row);
            else
                m_items.append(row);
            m_owner->setUpRowTriggers(row);
        } else {
            // The entry at i lies before the node and is no longer wanted, so it is reused with
            // fresh triggers.
            TBLGridRow* row = m_items.at(i);
            row->node = node;
            row->triggers->clear();
            m_owner->setUpRowTriggers(row);
        }
    }
    while (m_items.count() > nodes.count())
        removeAt(m_items.count() - 1);
}

bool TBLGridRows::findRow(TBLCustomRowNode* node, int& position, int start) const
{
    position = -1;
    for (int j = start; j < m_items.count(); ++j) {
        const TBLCustomRowNode* at = m_items.at(j)->node;
        if (at == node) {
            position = j;
            return true;
        }
        if (isAfter(at, node)) {
            // When the very first entry already lies after the node, position stays -1 and update
            // inserts instead of reusing.
            if (j > start)
                position = j - 1;
            return false;
        }
    }
    return false;
}

bool TBLGridRows::isAfter(const TBLCustomRowNode* a, const TBLCustomRowNode* b)
{
    if (!a || !b)
        return false;
    // Climbs from the deeper row, or from a at equal level, until both are children of one parent;
    // their positions then decide. A row and its ancestor end at the same node, which gives false.
    while (a->parent() != b->parent()) {
        if (a->level() >= b->level())
            a = a->parent();
        else
            b = b->parent();
        if (!a || !b)
            return false;
    }
    return a->position() > b->position();
}
