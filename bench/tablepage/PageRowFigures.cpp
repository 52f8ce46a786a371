/*
 * Times rows being copied, pasted and deleted in the grid through the page's own actions and
 * buttons, with the undo of each. A round selects rows, starts the clock, triggers the command and
 * lets the window settle before reading the time; only then does it compare row counts, shown
 * cells and element sums with what the command should have done. Rounds share one open table, so
 * each has to leave it as found: an undo is both a measured step and the way back for the next
 * round. As a baseline, the same paste can be written straight through the engine and taken back.
 */
#include "PageFigures.h"

#include <QAbstractButton>
#include <QAction>
#include <QItemSelectionModel>
#include <QSet>
#include <QTest>

#include <algorithm>
#include <cmath>

#include "TBLDataSource.h"
#include "TBLDataSourceModel.h"
#include "TBLEngineUtils.h"
#include "TBLField.h"
#include "TBLFieldSchema.h"
#include "TBLRowNode.h"
#include "TBLTableSchema.h"

namespace pagerun {

namespace {

// The grid's rows a user may copy or delete alone: detail rows with a size, no
// split plate and no welded section that has them.
QList<int> plainRows(TBLTableView* grid)
{
    // Two passes, because a row can be ruled out by a plate found after it: if the record with id
    // 7 is collected and a later row has pID 7, only the second loop can drop it. The rows kept
    // stay in ascending grid order, which selectRows needs to join neighbours.
    QSet<int> parents;
    QList<QPair<int, TBLRecord>> rows;
    for (int r = 0, n = grid->model()->rowCount(); r < n; ++r) {
        const TBLCustomRowNode* node = grid->recordAt(r);
        const TBLRecord rec = node ? node->record() : TBLRecord();
        if (rec.isNull() || !isDetail(rec))
            continue;
        if (rec.asInteger("pID") > 0)
            parents.insert(rec.asInteger("pID"));
        else if (!rec.asString("Size").isEmpty())
            rows.append({r, rec});
    }
    QList<int> plain;
    for (const auto& r : qAsConst(rows))
        if (!parents.contains(r.second.id()))
            plain << r.first;
    return plain;
}

// Needs at least one row, since rows.first() is read, and ascending numbers for neighbours to
// merge. Rows 3, 4, 5 and 9 become two ranges, 3 to 5 and 9 alone, so a long unbroken stretch
// costs one range instead of thousands.
void selectRows(TBLTableView* grid, const QList<int>& rows)
{
    QItemSelection selection;
    const QAbstractItemModel* m = grid->model();
    for (int i = 0; i < rows.size();) {
        int j = i;
        while (j + 1 < rows.size() && rows.at(j + 1) == rows.at(j) + 1)
            ++j;
        selection.select(m->index(rows.at(i), 1), m->index(rows.at(j), 1));
        i = j + 1;
    }
    // Moving the current index can change the selection by itself, so it comes first and the
    // prepared selection then replaces whatever it left. The Rows flag widens the column 1 ranges
    // to whole rows.
    grid->setCurrentIndex(m->index(rows.first(), 1));
    grid->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

}

void Run::paste(const TakeoffChoice& c, int count, bool engineBaseline)
{
    page.choose(c);
    page.checkShown(c, QStringLiteral("the table"));
    const QList<TBLRecord> elements = page.elementsOf(c);
    const TBLTable details = page.table("Detail");
    // Three quarters down the choice's elements, index 6 of 8. The row serves every round: the
    // paste goes below it, and its ElementID names the element whose sums must grow.
    const TBLRecord target = rolledRow(elements.at(elements.size() * 3 / 4));
    const TBLRecord element = page.table("Element").recordByID(target.asInteger("ElementID"));
    for (int round = 0; round < rounds; ++round) {
        const QList<int> plain = plainRows(page.grid());
        require(plain.size() >= count + 1, QStringLiteral("the table has %1 rows to copy").arg(plain.size()));
        const QList<int> copied = plain.mid(0, count);
        QList<TBLRecord> copiedRecords;
        double copiedWeight = 0;
        for (int r : copied) {
            copiedRecords << page.grid()->recordAt(r)->record();
            copiedWeight += copiedRecords.last().asFloat("SumWeight");
        }
        page.activate();
        selectRows(page.grid(), copied);
        page.inputAction(QStringLiteral("复制"))->trigger();
        // The record stays the same from round to round, but its row number holds only for the
        // grid's present contents, so it is looked up again.
        const QModelIndex at = page.grid()->indexOfRecord(target, InputColumn::ElementName);
        selectRows(page.grid(), {at.row()});
        const int before = details.recordCount();
        const double elementWeight = element.asFloat("SumWeight");
        start();
        QElapsedTimer t;
        t.start();
        page.inputAction(QStringLiteral("粘贴"))->trigger();
        Page::settle();
        value("page", ms(t));
        require(page.prompt.messages.isEmpty(), QStringLiteral("the paste said ") + page.prompt.messages.join(" / "));
        require(details.recordCount() == before + count,
                QStringLiteral("the paste left %1 rows, wanted %2").arg(details.recordCount()).arg(before + count));
        page.checkShown(c, QStringLiteral("after the paste"));
        page.checkElement(element, QStringLiteral("paste"));
        // The element's sum covers all its pieces, so it grows by Count times the copied weight:
        // 500 with a Count of 3 and 200 copied must reach 1100, within 0.0005. The tolerance
        // absorbs the rounding of many additions.
        require(std::abs(element.asFloat("SumWeight") - elementWeight - element.asInteger("Count") * copiedWeight)
                    <= 1e-6 * elementWeight,
                QStringLiteral("the pasted rows' weight is not in their element's sum"));
        start();
        value("undo", page.key(Qt::Key_Z));
        require(details.recordCount() == before, QStringLiteral("the undone paste left %1 rows").arg(details.recordCount()));
        page.checkShown(c, QStringLiteral("after the undone paste"));
        page.checkElement(element, QStringLiteral("undone paste"));
        if (engineBaseline)
            value("engine", engineWrites(copiedRecords, target, element));
    }
}

// Returns the milliseconds for the inserts, the sums and the command; the undo and the grid's
// return fall outside. The paste has been undone by the time this is called, so both start from
// the same rows.
double Run::engineWrites(const QList<TBLRecord>& copied, const TBLRecord& target, const TBLRecord& element)
{
    TBLDataSource* source = page.grid()->dataSourceModel()->dataSource();
    const TBLTable details = page.table("Detail");
    const TBLModel model = page.model();
    const auto at = [&](const char* name) { return details.tableSchema().fieldSchemas().indexOf(name); };
    const int sumWeight = at("SumWeight"), sumArea = at("SumArea");
    source->setActive(false);
    QElapsedTimer t;
    t.start();
    int position = target.index() + 1;
    double weight = 0, area = 0;
    for (const TBLRecord& from : copied) {
        const TBLRecord copy = details.newRecord();
        // Field 0 is the row's own DetailID, which the new record must not take from its source.
        // The other values pass as text.
        for (int i = 1; i < from.fieldCount(); ++i)
            copy.field(i).setAsVariant(QVariant(from.field(i).asVariant().toString()));
        // Has to follow the field loop, which has just copied the source row's ElementID into the
        // new record.
        copy.setAsInteger("ElementID", element.id());
        // Each copy goes one place further down, which keeps their order: a target at index 10
        // puts them at 11, 12, 13.
        details.insertRecord(position++, copy);
        weight += copy.asFloatAt(sumWeight);
        area += copy.asFloatAt(sumArea);
    }
    const int n = element.asInteger("Count");
    element.setAsFloat("SumWeight", element.asFloat("SumWeight") + n * weight);
    element.setAsFloat("SumArea", element.asFloat("SumArea") + n * area);
    // Taken before the clock is read, so making the changes into one undoable command is part of
    // the measured work.
    const TBLCommand command = model.takeCommand();
    const double elapsed = ms(t);
    command.undo();
    source->setActive(true);
    Page::settle();
    return elapsed;
}

void Run::deleteRows(int count)
{
    const TakeoffChoice c = TakeoffProject::largeChoice();
    page.choose(c);
    page.checkShown(c, QStringLiteral("the large table"));
    const TBLTable details = page.table("Detail");
    for (int round = 0; round < rounds; ++round) {
        const QList<int> plain = plainRows(page.grid());
        require(plain.size() >= count, QStringLiteral("the table has %1 rows to delete").arg(plain.size()));
        // From the middle of the table, across many elements.
        const QList<int> doomed = plain.mid((plain.size() - count) / 2, count);
        // Gathered before the delete, while the rows can still name their elements; a set, since
        // many rows share one element and each needs one check.
        QSet<int> touched;
        for (int r : doomed)
            touched.insert(page.grid()->recordAt(r)->record().asInteger("ElementID"));
        const int before = details.recordCount();
        page.activate();
        selectRows(page.grid(), doomed);
        QAbstractButton* button = page.toolButton(QStringLiteral("删除行"));
        start();
        QElapsedTimer t;
        t.start();
        QTest::mouseClick(button, Qt::LeftButton);
        Page::settle();
        value("page", ms(t));
        require(page.prompt.messages.isEmpty(), QStringLiteral("the delete said ") + page.prompt.messages.join(" / "));
        require(details.recordCount() == before - count,
                QStringLiteral("the delete left %1 rows, wanted %2").arg(details.recordCount()).arg(before - count));
        page.checkShown(c, QStringLiteral("after the delete"));
        const TBLTable elements = page.table("Element");
        for (int id : qAsConst(touched))
            page.checkElement(elements.recordByID(id), QStringLiteral("delete"));
        // The undo and redo of the delete, each one step.
        value("undo", page.key(Qt::Key_Z));
        require(details.recordCount() == before, QStringLiteral("the undone delete left %1 rows").arg(details.recordCount()));
        page.checkShown(c, QStringLiteral("after the undone delete"));
        value("redo", page.key(Qt::Key_Y));
        require(details.recordCount() == before - count,
                QStringLiteral("the redone delete left %1 rows, wanted %2").arg(details.recordCount()).arg(before - count));
        page.checkShown(c, QStringLiteral("after the redone delete"));
        // Not timed: it only puts the rows back after the redo, so the next round finds the full
        // table.
        page.key(Qt::Key_Z);
        require(details.recordCount() == before, QStringLiteral("the delete undone again left %1 rows").arg(details.recordCount()));
    }
}

// Rows come in grid order, so the last entry is the element's lowest shown row, where bigElement
// pastes. Grid rows without a record are skipped.
QList<int> Run::detailRowsOf(const TBLRecord& element, bool topOnly) const
{
    QList<int> rows;
    for (int r = 0, n = page.grid()->model()->rowCount(); r < n; ++r) {
        const TBLCustomRowNode* node = page.grid()->recordAt(r);
        const TBLRecord rec = node ? node->record() : TBLRecord();
        if (!rec.isNull() && isDetail(rec) && rec.asInteger("ElementID") == element.id()
            && !(topOnly && rec.asInteger("pID") > 0))
            rows << r;
    }
    return rows;
}

// Compares ids in order, not values: an undo must bring back the same records in the same places.
// Unequal sizes never enter the loop, so want.at(i) stays in range.
void Run::checkRowsOf(const TBLRecord& element, const QList<TBLRecord>& want, const QString& when) const
{
    const QList<TBLRecord> rows = page.rowsOf(element.id());
    bool same = rows.size() == want.size();
    for (int i = 0; same && i < rows.size(); ++i)
        same = rows.at(i).id() == want.at(i).id();
    require(same, QStringLiteral("%1: the element holds %2 rows, not the %3 it held").arg(when).arg(rows.size()).arg(want.size()));
}

void Run::bigElement()
{
    const TakeoffChoice c = TakeoffProject::bigElementChoice();
    page.choose(c);
    page.checkShown(c, QStringLiteral("the large element's table"));
    const QList<TBLRecord> elements = page.elementsOf(c);
    require(elements.size() == 1, QStringLiteral("the table holds %1 elements").arg(elements.size()));
    const TBLRecord element = elements.first();
    // Taken once, split plates included; both undos of every round are checked against this list.
    const QList<TBLRecord> original = page.rowsOf(element.id());
    require(original.size() >= TakeoffProject::bigElementRows,
            QStringLiteral("the element holds %1 rows").arg(original.size()));
    const TBLTable details = page.table("Detail");
    const double weight = element.asFloat("SumWeight");
    // Relative to b, but never tighter than 1e-6 outright, because the emptied element is compared
    // with 0, where a purely relative tolerance would allow nothing. For 50000 it allows 0.05.
    const auto near = [](double a, double b) { return std::abs(a - b) <= 1e-6 * std::max(1.0, std::abs(b)); };
    for (int round = 0; round < rounds; ++round) {
        const QList<int> all = detailRowsOf(element);
        require(all.size() == original.size(), QStringLiteral("the grid shows %1 of its rows").arg(all.size()));
        page.activate();
        // The copy takes the split plates with their rows.
        selectRows(page.grid(), detailRowsOf(element, true));
        page.inputAction(QStringLiteral("复制"))->trigger();
        selectRows(page.grid(), {all.last()});
        const int before = details.recordCount();
        start();
        QElapsedTimer t;
        t.start();
        page.inputAction(QStringLiteral("粘贴"))->trigger();
        Page::settle();
        value("paste", ms(t));
        require(page.prompt.messages.isEmpty(), QStringLiteral("the paste said ") + page.prompt.messages.join(" / "));
        // The original rows include the plates, so this also shows that they came along although
        // only the top rows were selected.
        require(details.recordCount() == before + original.size(),
                QStringLiteral("the paste left %1 rows, wanted %2").arg(details.recordCount()).arg(before + original.size()));
        page.checkShown(c, QStringLiteral("after the paste"));
        page.checkElement(element, QStringLiteral("paste"));
        // Every row now stands twice in the element, so its sum has to double.
        require(near(element.asFloat("SumWeight"), 2 * weight), QStringLiteral("the pasted element weighs %1, wanted %2")
                                                                      .arg(element.asFloat("SumWeight")).arg(2 * weight));
        start();
        value("undo_paste", page.key(Qt::Key_Z));
        require(details.recordCount() == before, QStringLiteral("the undone paste left %1 rows").arg(details.recordCount()));
        checkRowsOf(element, original, QStringLiteral("the undone paste"));
        page.checkShown(c, QStringLiteral("after the undone paste"));
        page.checkElement(element, QStringLiteral("undone paste"));

        page.activate();
        // Here the plates are selected as well, so the selection names every row that must go.
        selectRows(page.grid(), detailRowsOf(element));
        QAbstractButton* button = page.toolButton(QStringLiteral("删除行"));
        start();
        t.start();
        QTest::mouseClick(button, Qt::LeftButton);
        Page::settle();
        value("delete", ms(t));
        require(page.prompt.messages.isEmpty(), QStringLiteral("the delete said ") + page.prompt.messages.join(" / "));
        require(details.recordCount() == before - original.size(),
                QStringLiteral("the delete left %1 rows, wanted %2").arg(details.recordCount()).arg(before - original.size()));
        page.checkShown(c, QStringLiteral("after the delete"));
        page.checkElement(element, QStringLiteral("delete"));
        require(near(element.asFloat("SumWeight"), 0), QStringLiteral("the emptied element weighs %1").arg(element.asFloat("SumWeight")));
        start();
        value("undo_delete", page.key(Qt::Key_Z));
        checkRowsOf(element, original, QStringLiteral("the undone delete"));
        page.checkShown(c, QStringLiteral("after the undone delete"));
        page.checkElement(element, QStringLiteral("undone delete"));
        // Closes the round with the first weight restored, which the next round's doubling check
        // starts from.
        require(near(element.asFloat("SumWeight"), weight), QStringLiteral("the restored element weighs %1, wanted %2")
                                                                  .arg(element.asFloat("SumWeight")).arg(weight));
    }
}

}
