#include "GridDataFixture.h"

#include <QRandomGenerator>

#include <functional>
#include <memory>

#include "TBLCommand.h"

using namespace griddata_test;

namespace {

// A table of a layout: its name and its "Field=Table" references.
struct TableSpec {
    const char* name;
    QStringList references;
};

// A view of a layout: a whole table (no filter), or a filtered and sorted one.
struct ViewSpec {
    const char* table;
    const char* filter;
    const char* sort;
};

// The shapes of row tree the program shows: the input table (the chosen
// floor's elements over the whole Detail table), the element list's groups,
// the report tables' master and two details side by side, a grouped grid
// setting's layout with header and total rows, and a tree table under a master.
struct Layout {
    const char* name;
    QVector<TableSpec> tables;
    QVector<ViewSpec> views;
    bool headerRows;
};

const Layout layouts[] = {
    {"input table",
     {{"Floor", {}}, {"Element", {QStringLiteral("FloorID=Floor")}}, {"Detail", {QStringLiteral("ElementID=Element")}}},
     {{"Element", "FloorID = 1", nullptr}, {"Detail", nullptr, nullptr}},
     false},
    {"input table with header and total rows",
     {{"Floor", {}}, {"Element", {QStringLiteral("FloorID=Floor")}}, {"Detail", {QStringLiteral("ElementID=Element")}}},
     {{"Element", "FloorID = 1", nullptr}, {"Detail", nullptr, nullptr}},
     true},
    {"element list",
     {{"Group", {}}, {"Type", {QStringLiteral("GroupID=Group")}}},
     {{"Group", nullptr, nullptr}, {"Type", nullptr, nullptr}},
     false},
    {"report tables",
     {{"Floor", {}},
      {"Element", {QStringLiteral("FloorID=Floor")}},
      {"Detail", {QStringLiteral("ElementID=Element")}},
      {"Note", {QStringLiteral("ElementID=Element")}}},
     {{"Floor", nullptr, nullptr}, {"Element", "", "Name"}, {"Detail", "DetailID > 0", nullptr}, {"Note", "", "Name Desc"}},
     true},
    {"grouped grid setting",
     {{"Group", {}}, {"Item", {QStringLiteral("GroupID=Group")}}},
     {{"Group", "", "Name Desc"}, {"Item", "", "Name"}},
     true},
    {"tree table below a master",
     {{"Group", {}}, {"Node", {QStringLiteral("GroupID=Group"), QStringLiteral("ParentID=Node")}}},
     {{"Group", nullptr, nullptr}, {"Node", nullptr, nullptr}},
     false},
};

class LayoutRun
{
public:
    LayoutRun(const Layout& layout, quint32 seed) : m(tbl::ModelProject), layout(layout), random(seed)
    {
        for (const TableSpec& spec : layout.tables)
            tables << m.addTable(QLatin1String(spec.name), spec.references);
        for (int t = 0; t < tables.size(); ++t)
            for (int i = 0, n = layout.tables.at(t).references.isEmpty() ? 3 : 8; i < n; ++i)
                tables.at(t).append(newRecord(t));
        for (const ViewSpec& spec : layout.views) {
            const TBLTable table = tableNamed(spec.table);
            if (!spec.filter) {
                views << TBLView(table);
                continue;
            }
            views << table.createView(QLatin1String(spec.filter));
            if (spec.sort)
                views.last().sort(QLatin1String(spec.sort));
        }
        m.model.takeCommand();
    }

    std::unique_ptr<TBLDataSource> open() const
    {
        std::unique_ptr<TBLDataSource> source(layout.headerRows ? new OutlineSource : new TBLDataSource);
        source->assignViews(views);
        source->setActive(true);
        return source;
    }

    // One change as a command makes it; answers what it was.
    QString change(TBLDataSource& source)
    {
        const int t = random.bounded(tables.size());
        const TBLTable table = tables.at(t);
        const int count = table.recordCount();
        const QString name = QLatin1String(layout.tables.at(t).name);
        switch (count < 3 ? 0 : random.bounded(5)) {
        case 0:
            table.insertRecord(random.bounded(count + 1), newRecord(t));
            return QStringLiteral("insert into ") + name;
        case 1: {
            QList<TBLRecord> pasted;
            for (int i = 0, n = 1 + random.bounded(5); i < n; ++i)
                pasted << newRecord(t);
            source.holdDataChanges();
            table.insertRecords(random.bounded(count + 1), pasted);
            source.releaseDataChanges();
            return QStringLiteral("paste of %1 into %2").arg(pasted.size()).arg(name);
        }
        case 2:
            table.deleteRecord(table.record(random.bounded(count)));
            return QStringLiteral("delete from ") + name;
        case 3: {
            QList<TBLRecord> doomed;
            const int from = random.bounded(count - 1);
            for (int i = from; i < qMin(count, from + 1 + random.bounded(4)); ++i)
                doomed << table.record(i);
            source.holdDataChanges();
            table.deleteRecords(doomed);
            source.releaseDataChanges();
            return QStringLiteral("delete of %1 from %2").arg(doomed.size()).arg(name);
        }
        default: {
            const int from = random.bounded(count);
            const int to = random.bounded(count);
            table.moveRecord(from, to);
            return QStringLiteral("move in %1 from %2 to %3").arg(name).arg(from).arg(to);
        }
        }
    }

    EngineModel m;
    const Layout& layout;
    QRandomGenerator random;
    QVector<TBLTable> tables;
    QVector<TBLView> views;

    // A record of table t whose references point at a record of theirs, or
    // nowhere (null) now and then.
    TBLRecord newRecord(int t)
    {
        const TBLTable table = tables.at(t);
        const TBLRecord record = table.newRecord();
        record.setAsString(QStringLiteral("Name"), QStringLiteral("%1%2").arg(QLatin1String(layout.tables.at(t).name)).arg(++made));
        for (const QString& reference : layout.tables.at(t).references) {
            const TBLTable master = tableNamed(reference.section(QLatin1Char('='), 1).toLatin1().constData());
            if (master.recordCount() > 0 && random.bounded(6) > 0)
                record.setAsInteger(reference.section(QLatin1Char('='), 0, 0),
                                    master.record(random.bounded(master.recordCount())).id());
        }
        return record;
    }

private:
    TBLTable tableNamed(const char* name) const
    {
        for (int t = 0; t < tables.size(); ++t)
            if (qstrcmp(layout.tables.at(t).name, name) == 0)
                return tables.at(t);
        return TBLTable();
    }

    int made = 0;
};

// The tree a source holds is the one a rebuild builds, and its rows are
// consistent: each where its parent has it, numbered by its place in the
// whole tree, each found by its record, none of a deleted record, the current
// row the current record's.
void expectRebuiltTree(const TBLDataSource& source, const LayoutRun& run)
{
    const std::unique_ptr<TBLDataSource> fresh = run.open();
    ASSERT_EQ(outline(source).join(QLatin1Char('|')).toStdString(), outline(*fresh).join(QLatin1Char('|')).toStdString());
    int number = 0;
    for (const TBLCustomRowNode* row = source.rootNode()->child(0); row; row = row->nextNode())
        ASSERT_EQ(row->rowNumber(), ++number) << qPrintable(nameOf(row));
    QVector<TBLCustomRowNode*> rows;
    source.allRows(rows);
    for (const TBLCustomRowNode* row : qAsConst(rows)) {
        ASSERT_EQ(row->parent()->child(row->position()), row) << qPrintable(nameOf(row));
        ASSERT_FALSE(row->holdsDeletedRecord()) << qPrintable(nameOf(row));
        if (!row->record().isNull()) {
            ASSERT_TRUE(source.rowsOfRecord(row->record()).contains(const_cast<TBLCustomRowNode*>(row)));
        }
    }
    if (source.currentRow()) {
        ASSERT_EQ(source.currentRow()->record(), source.currentRecord());
    }
}

} // namespace

// Every layout over inserts, pastes, deletes and moves, each now and then
// undone (and redone), leaves the tree a rebuild builds.
TEST(RowTreeLayouts, ChangesAndTheirUndoLeaveTheTreeARebuildBuilds)
{
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        LayoutRun run(layout, 20261225);
        const std::unique_ptr<TBLDataSource> source = run.open();
        int inPlace = 0;
        for (int step = 0; step < 80; ++step) {
            QString what = run.change(*source);
            const TBLCommand command = run.m.model.takeCommand();
            if (!command.isNull() && run.random.bounded(3) == 0) {
                command.undo();
                what += QStringLiteral(", undone");
                if (run.random.bounded(2) == 0) {
                    command.redo();
                    what += QStringLiteral(" and redone");
                }
            }
            SCOPED_TRACE(QStringLiteral("step %1: %2").arg(step).arg(what).toStdString());
            inPlace += source->isDirty() ? 0 : 1;
            // A rebuild left pending outside an update, done as the next update does it.
            source->beginUpdate();
            source->endUpdate();
            expectRebuiltTree(*source, run);
            if (HasFatalFailure())
                return;
        }
        EXPECT_GT(inPlace, 0) << "some changes are made in place, which is what is compared";
    }
}

// Many records going at once (more than the sweep takes one by one) and their
// undo leave the tree a rebuild builds in every layout as a few do.
TEST(RowTreeLayouts, ManyRecordsGoneAtOnceLeaveTheTreeARebuildBuilds)
{
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        LayoutRun run(layout, 20261226);
        const std::unique_ptr<TBLDataSource> source = run.open();
        const int t = run.tables.size() - 1;
        const TBLTable table = run.tables.at(t);
        QList<TBLRecord> pasted;
        for (int i = 0; i < 150; ++i)
            pasted << run.newRecord(t);
        const int at = table.recordCount() / 2;
        source->holdDataChanges();
        table.insertRecords(at, pasted);
        source->releaseDataChanges();
        const TBLCommand paste = run.m.model.takeCommand();
        ASSERT_FALSE(paste.isNull());
        const struct {
            const char* name;
            std::function<void()> run;
        } steps[] = {
            {"paste undone", [&] { paste.undo(); }},
            {"paste redone", [&] { paste.redo(); }},
            {"pasted rows deleted", [&] {
                 QList<TBLRecord> doomed;
                 for (int i = at; i < at + pasted.size(); ++i)
                     doomed << table.record(i);
                 source->holdDataChanges();
                 table.deleteRecords(doomed);
                 source->releaseDataChanges();
             }},
            {"delete undone", [&] { run.m.model.takeCommand().undo(); }},
        };
        for (const auto& step : steps) {
            SCOPED_TRACE(step.name);
            step.run();
            source->beginUpdate();
            source->endUpdate();
            expectRebuiltTree(*source, run);
            if (HasFatalFailure())
                return;
        }
    }
}
