// Removing, putting back and inserting many records of a table at once. One by one, each
// record shifts the whole record list, the column store's order and every view
// over the table; here each of them is compacted or merged in one pass.

#include "Table.h"

#include <algorithm>

#include "Columns.h"
#include "Command.h"
#include "Errors.h"
#include "ExprBridge.h"
#include "KeyIndex.h"
#include "Model.h"
#include "Record.h"
#include "View.h"

namespace tblengine {

// With key indexes, one version step per record, each index told the shape it
// had before that record; without them, one step for the batch.
void Table::bumpVersionsFor(const QVector<Record*>& records, void (KeyIndexList::*note)(Record*, quint64))
{
    if (!m_keyIndexes) {
        bumpVersions();
        return;
    }
    for (Record* r : records) {
        const quint64 shape = m_shapeVersion;
        bumpVersions();
        (m_keyIndexes->*note)(r, shape);
    }
}

void Table::deleteRecords(const QVector<ITBLRecord*>& records)
{
    QVector<Record*> mine;
    mine.reserve(records.size());
    for (ITBLRecord* record : records) {
        auto* r = dynamic_cast<Record*>(record);
        if (!r || r->m_table != this || !r->m_attached)
            fail(msg("The record is not in table [%1]", m_name));
        mine.append(r);
    }
    removeRecords(mine);
}

void Table::removeRecords(const QVector<Record*>& records)
{
    QVector<QPair<int, Record*>> doomed;
    doomed.reserve(records.size());
    for (Record* r : records)
        doomed.append({positionOf(r), r});
    std::sort(doomed.begin(), doomed.end(),
              [](const QPair<int, Record*>& a, const QPair<int, Record*>& b) { return a.first < b.first; });
    doomed.erase(std::unique(doomed.begin(), doomed.end(),
                             [](const QPair<int, Record*>& a, const QPair<int, Record*>& b) { return a.first == b.first; }),
                 doomed.end());
    if (doomed.isEmpty())
        return;
    if (doomed.size() == 1) {
        detachRecord(doomed.first().second);
        return;
    }
    UpdateBracket bracket(m_model);
    const int k = doomed.size();
    QVector<int> positions(k);
    QVector<Record*> gone(k);
    for (int j = 0; j < k; ++j) {
        positions[j] = doomed.at(j).first;
        gone[j] = doomed.at(j).second;
    }

    const HeldRefs<View> hold(m_views);
    const QVector<ViewPositions> views = outOfViews(hold, gone);
    int w = positions.first();
    // Detached once: the pass may cover a million records.
    Record** kept = m_records.data();
    for (int i = w, j = 0, n = m_records.size(); i < n; ++i) {
        if (j < k && positions.at(j) == i) {
            ++j;
            continue;
        }
        Record* x = kept[i];
        x->m_pos = w;
        kept[w++] = x;
    }
    m_records.resize(w);
    m_columns->removedMany(positions, gone);
    forgetRemoved(gone, positions, views);
}

void Table::insertRecords(int32_t index, const QVector<ITBLRecord*>& records)
{
    if (index < 0 || index > m_records.size())
        failIndex(index);
    QVector<QPair<int, Record*>> placed;
    placed.reserve(records.size());
    for (ITBLRecord* record : records)
        placed.append({index + placed.size(), attachCheck(record)});
    restoreRecords(placed);
}

void Table::restoreRecords(const QVector<QPair<int, Record*>>& placed)
{
    const int k = placed.size();
    const int n = m_records.size();
    QSet<int> ids;
    for (int j = 0; j < k; ++j) {
        Record* r = placed.at(j).second;
        const int pos = placed.at(j).first;
        if (!r || r->m_table != this || r->m_attached || r->m_deleted)
            fail(msg("The record does not belong to table [%1]", m_name));
        if (m_byId.contains(r->m_id) || ids.contains(r->m_id))
            fail(msg("Duplicate record identifier %1 in table [%2]", QString::number(r->m_id), m_name));
        ids.insert(r->m_id);
        if (pos < 0 || pos > n + j || (j > 0 && pos <= placed.at(j - 1).first))
            failIndex(pos);
    }
    if (k > 0 && m_kind == tbl::TableSingleRecord && n + k > 1)
        fail(msg("Table [%1] holds a single record", m_name));
    if (k == 0)
        return;
    if (k == 1) {
        attach(placed.first().second, placed.first().first);
        return;
    }
    UpdateBracket bracket(m_model);
    QVector<int> positions(k);
    QVector<Record*> added(k);
    for (int j = 0; j < k; ++j) {
        positions[j] = placed.at(j).first;
        added[j] = placed.at(j).second;
    }

    QVector<Record*> merged(n + k);
    for (int t = 0, i = 0, j = 0; t < n + k; ++t)
        merged[t] = j < k && positions.at(j) == t ? added.at(j++) : m_records.at(i++);
    m_records = std::move(merged);
    // Each run of adjacent records gets keys spread evenly between the keys
    // around it; when a run finds no room, the whole table is numbered afresh.
    bool renumber = false;
    for (int a = 0; a < k && !renumber;) {
        int b = a;
        while (b + 1 < k && positions.at(b + 1) == positions.at(b) + 1)
            ++b;
        const int first = positions.at(a), last = positions.at(b);
        const quint64 len = quint64(b - a + 1);
        const quint64 lo = first > 0 ? m_records.at(first - 1)->m_order : 0;
        quint64 step;
        if (last + 1 == m_records.size()) {
            step = qMin(KeyGap, (KeyMax - lo) / (len + 1));
        } else {
            const quint64 hi = m_records.at(last + 1)->m_order;
            step = hi > lo ? (hi - lo) / (len + 1) : 0;
        }
        if (step == 0) {
            renumber = true;
            break;
        }
        for (int j = a; j <= b; ++j) {
            Record* r = m_records.at(positions.at(j));
            r->m_order = lo + step * quint64(j - a + 1);
            r->m_pos = positions.at(j);
        }
        a = b + 1;
    }
    if (renumber)
        renumberKeys();
    m_columns->insertedMany(positions, added);
    adoptInserted(added, positions);
}

} // namespace tblengine
