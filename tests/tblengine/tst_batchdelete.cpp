// Deleting and inserting many records of a table at once: what the table, its
// views, its key index, scans over its columns and its observers show
// afterwards, and the one recorded change that undoes and redoes it.

#include <QRegularExpression>

#include <functional>
#include <utility>

#include "EngineFixture.h"
#include "ModelDump.h"
#include "TBXException.h"

namespace {

// Deletes and inserts runs of records in a small two-table model and checks that everything
// reading the table agrees afterwards. A fixture builds the rows, opens the views and key index,
// and discards the command recorded by its own setup, so the next command taken holds just what
// the test did. Expected id lists are computed in plain code from the same rules as the filters,
// or taken from a second model changed one record at a time. Observers on the stack follow the
// calls and are compared with the views. The recorded command is then undone and redone, with text
// dumps of the model compared at each state.
QList<int> idsOf(ITBLView* v)
{
    QList<int> ids;
    for (int i = 0; i < v->recordCount(); ++i)
        ids << Ref<ITBLRecord>(v->record(i))->id();
    return ids;
}

QList<int> idsOf(ITBLRecordList* list)
{
    QList<int> ids;
    for (int i = 0; i < list->count(); ++i)
        ids << Ref<ITBLRecord>(list->record(i))->id();
    return ids;
}

// Keeps a copy of a view's ids from the calls it hears, reading a record only
// where it was inserted.
class Mirror final : public ITBLViewObserver
{
public:
    // Copies the ids before registering, so the first call heard applies to a list that matches
    // the view. The view is held by a bare pointer and used again in the destructor, so it must
    // outlive the mirror; the tests declare the fixture first for that reason.
    explicit Mirror(ITBLView* view) : m_view(view), ids(idsOf(view))
    {
        Ref<ITBLViewObserverList>(view->observerList())->add(this);
    }
    ~Mirror() { Ref<ITBLViewObserverList>(m_view->observerList())->remove(this); }
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        *out = iid == IID_IUnknown || iid == IID_ITBLViewObserver ? static_cast<ITBLViewObserver*>(this) : nullptr;
        return *out ? S_OK : E_NOINTERFACE;
    }
    // The counts are fixed because the object lives on the stack: a Release by the observer list
    // must not delete it. Its lifetime ends with the scope, where the destructor takes it off the
    // list.
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    // The record is read from the view during the call, so the view must already show it at i. In
    // a batch the index told must therefore fit both the view as it stands and the copy built up
    // so far.
    void recordInserted(ITBLView* v, int32_t i) override { ids.insert(i, Ref<ITBLRecord>(v->record(i))->id()); }
    void recordDeleted(ITBLView*, int32_t i) override
    {
        // The index counts positions in the copy after the deletions already heard, not in the
        // list before the batch. On a bad index the assertion returns from this call, so removeAt
        // is not reached.
        ASSERT_TRUE(i >= 0 && i < ids.size()) << i;
        ids.removeAt(i);
    }
    // Batch deletes and inserts, and their undo, must be told as deletes and inserts; a move fails
    // the test.
    void recordMoved(ITBLView*, int32_t, int32_t) override { ADD_FAILURE() << "moved"; }
    void fieldUpdated(ITBLView*, ITBLField*) override {}
    // A reset is a valid way to tell a change too: the copy is simply taken afresh from the view.
    void reset(ITBLView* v) override { ids = idsOf(v); }
    void schemaChanged(ITBLView*) override {}
    void beginUpdate() override {}
    void endUpdate() override {}

private:
    ITBLView* m_view;

public:
    QList<int> ids;
};

QString contentOf(ITBLModel* model)
{
    // Cuts the ",next=" number out of the dump, so two states that differ in nothing but that
    // number compare as equal.
    return dumpModel(model).remove(QRegularExpression(",next=\\d+"));
}

constexpr int Rows = 12;

// A project of three elements and their detail rows 1..Rows (Qty = id, W = id / 2,
// element 1 + id % 3), with the views a reader keeps open over them.
struct Details : TestModel {
    Ref<ITBLTable> element, detail;
    Ref<ITBLView> all, some, sorted, sub;
    Ref<ITBLKeyIndex> key;

    Details() : TestModel(tbl::ModelProject)
    {
        element = addTable("Element", {{"Name", tbl::FieldData, tbl::DataText}});
        detail = addTable("Detail", {{"ElementID", tbl::FieldReference, tbl::DataInt32},
                                     {"Qty", tbl::FieldData, tbl::DataInt32},
                                     {"W", tbl::FieldData, tbl::DataDouble}});
        Ref<ITBLTableSchema> s = detail->tableSchema();
        Ref<ITBLFieldSchema> ref = s->fieldByName("ElementID");
        // The reference field is tied to the Element table by name. The rows below use 1 + id % 3
        // as its value, which gives 1 to 3, one for each of the three elements added.
        ref.as<ITBLTypedFieldSchema>(IID_ITBLTypedFieldSchema12)->setDerivedText("Element");
        for (const char* name : {"A", "B", "C"})
            append(element.get(), {name});
        for (int id = 1; id <= Rows; ++id)
            append(detail.get(), {1 + id % 3, id, id / 2.0});
        all = detail->createView(QString(), nullptr);
        some = detail->createView("Qty > 3", nullptr);
        sorted = detail->createView(QString(), nullptr);
        sorted->sort("Qty Desc");
        // A view on a view: its rows must pass both filters. With all twelve rows present that is
        // ids 4 to 9, since id 10 has W = 5.0 and fails W < 5.
        sub = some->createSubView("W < 5", nullptr);
        Ref<ITBLKeyIndexList> keys = detail->keyIndexes();
        key = keys->at(0);
        // Looks up a key once and drops the list, so the index has already been used before a test
        // changes the rows.
        Ref<ITBLRecordList>(key->recordsWithKey(1));
        // Takes and drops what the setup recorded. Without this the first command a test takes
        // would also undo the tables and rows made here.
        Ref<ITBLCommand>(model->takeCommand());
    }

    Ref<ITBLRecord> row(int id) const { return detail->recordByID(id); }

    QList<int> scan(const QString& filter) const
    {
        // A new view is made for each call, so the filter is evaluated on the table as it is now,
        // unlike the views kept open, which have to follow the changes.
        Ref<ITBLView> v = detail->createView(filter, nullptr);
        return idsOf(v.get());
    }
};

QList<int> where(const QList<int>& ids, const std::function<bool(int)>& keep)
{
    QList<int> out;
    for (int id : ids)
        if (keep(id))
            out << id;
    return out;
}

QList<int> descending(QList<int> ids)
{
    std::sort(ids.begin(), ids.end(), std::greater<int>());
    return ids;
}

// What every reader of the table must see when it holds the rows left, in
// order; the sorted view keeps its order and has records put back at its end.
void expectShows(Details& m, const QList<int>& left, const QString& when, const QList<int>& sorted)
{
    SCOPED_TRACE(when.toStdString());
    // A wrong count ends this helper here, before record(i) is asked for a position the table may
    // not have. The calling test still goes on.
    ASSERT_EQ(m.detail->recordCount(), left.size());
    for (int i = 0; i < left.size(); ++i) {
        Ref<ITBLRecord> r = m.detail->record(i);
        EXPECT_EQ(r->id(), left.at(i)) << "position " << i;
        EXPECT_EQ(r->index(), i) << "id " << left.at(i);
        EXPECT_EQ(r->asInteger("Qty"), left.at(i));
    }
    // Lookup by id must agree with the list: a deleted id gives a null reference, and one put back
    // is found again.
    for (int id = 1; id <= Rows; ++id)
        EXPECT_EQ(bool(m.row(id)), left.contains(id)) << "id " << id;
    EXPECT_EQ(idsOf(m.all.get()), left);
    EXPECT_EQ(idsOf(m.some.get()), where(left, [](int id) { return id > 3; }));
    EXPECT_EQ(idsOf(m.sorted.get()), sorted);
    EXPECT_EQ(idsOf(m.sub.get()), where(left, [](int id) { return id > 3 && id / 2.0 < 5; }));
    // With all rows present, element 1 has ids 3, 6, 9 and 12. The lists are compared in order, so
    // records put back must return to their table order in the index as well.
    for (int e = 1; e <= 3; ++e) {
        Ref<ITBLRecordList> hits = m.key->recordsWithKey(e);
        EXPECT_EQ(idsOf(hits.get()), where(left, [e](int id) { return 1 + id % 3 == e; })) << "element " << e;
    }
    // Scans read the column store, which must hold each record's own numbers.
    EXPECT_EQ(m.scan("Qty >= 7"), where(left, [](int id) { return id >= 7; }));
    EXPECT_EQ(m.scan("W = 2.5"), where(left, [](int id) { return id == 5; }));
    // With all rows present this finds 1, 2, 11 and 12: id 11 has W = 5.5, while id 10 has 5.0 and
    // stays out.
    EXPECT_EQ(m.scan("(Qty < 3) or (W > 5.2)"), where(left, [](int id) { return id < 3 || id / 2.0 > 5.2; }));
}

} // namespace

TEST(BatchDelete, EveryReaderSeesTheRowsLeftAndOneStepUndoesAndRedoesIt)
{
    // The sets cover both ends, the whole table, separate rows and joined runs. The last one names
    // id 2 twice and must remove three rows, not four.
    const struct {
        const char* name;
        QList<int> doomed;
    } cases[] = {
        {"the first", {1}},
        {"the last", {Rows}},
        {"all", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {"apart", {2, 5, 6, 11}},
        {"first and last runs", {1, 2, 3, Rows - 1, Rows}},
        {"out of order, one twice", {9, 2, 2, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Details m;
        QList<int> every;
        for (int id = 1; id <= Rows; ++id)
            every << id;
        const QString before = contentOf(m.model.get());
        Mirror table(m.detail.get()), all(m.all.get()), some(m.some.get()), sub(m.sub.get());
        QVector<ITBLRecord*> given;
        // Holds references to the doomed records, since the vector passed to the table has bare
        // pointers and the records are questioned again after they have left the table.
        QList<Ref<ITBLRecord>> gone;
        for (int id : c.doomed) {
            gone << m.row(id);
            given << gone.last().get();
        }
        m.detail->deleteRecords(given);
        const QList<int> left = where(every, [&](int id) { return !c.doomed.contains(id); });
        // Deleting takes rows out of the sorted view without disturbing the rest, so what remains
        // is still in falling order.
        expectShows(m, left, "after the delete", descending(left));
        EXPECT_EQ(table.ids, left);
        EXPECT_EQ(all.ids, idsOf(m.all.get()));
        EXPECT_EQ(some.ids, idsOf(m.some.get()));
        EXPECT_EQ(sub.ids, idsOf(m.sub.get()));
        for (const Ref<ITBLRecord>& r : gone) {
            // A record still held after its deletion must say so itself and give -1 as its
            // position.
            EXPECT_TRUE(r->isDeleted());
            EXPECT_EQ(r->index(), -1);
        }
        const QString after = contentOf(m.model.get());

        Ref<ITBLCommand> step(m.model->takeCommand());
        ASSERT_TRUE(step);
        // A second take finds nothing, which shows that the whole batch was recorded as one
        // command.
        EXPECT_FALSE(Ref<ITBLCommand>(m.model->takeCommand()));
        step->undo();
        EXPECT_EQ(contentOf(m.model.get()), before);
        // Built from the full list rather than from the doomed ids, so it is in rising order and
        // holds an id once even where the case names it twice.
        QList<int> back = where(every, [&](int id) { return c.doomed.contains(id); });
        // The sorted view does not sort again on undo. For "apart" it shows 12, 10, 9, 8, 7, 4, 3,
        // 1 and then the returned 2, 5, 6, 11.
        const QList<int> sortedBack = descending(left) + back;
        expectShows(m, every, "after the undo", sortedBack);
        EXPECT_EQ(table.ids, every);
        EXPECT_EQ(some.ids, idsOf(m.some.get()));
        step->redo();
        EXPECT_EQ(contentOf(m.model.get()), after);
        expectShows(m, left, "after the redo", descending(left));
        EXPECT_EQ(table.ids, left);
        step->undo();
        // Undoing again after a redo must give the same result as the first undo, including the
        // returned rows at the end of the sorted view.
        expectShows(m, every, "after the second undo", sortedBack);

        // The rows put back are placed by their order keys like any other.
        Ref<ITBLRecord> first = m.detail->record(0);
        // Id 1 had Qty 1 and was outside "Qty > 3". With 50 it enters that view and must stand
        // first, ahead of id 4, because it comes first in the table.
        first->setAsInteger("Qty", 50);
        EXPECT_EQ(idsOf(m.some.get()).first(), 1);
        Ref<ITBLRecord> fresh = m.detail->newRecord();
        m.detail->insertRecord(2, fresh.get());
        Ref<ITBLRecord> placed = m.all->record(2);
        EXPECT_EQ(placed->id(), fresh->id());
    }
}

// Runs the same deletion on two models built alike, in one call and in four. The dumps must match
// after the deletion and again after one undo on each side, so the four single deletions must also
// come back through one command.
TEST(BatchDelete, GivesTheSameModelAndUndoAsOneByOne)
{
    const QList<int> doomed = {3, 4, 8, 12};
    Details batch, single;
    QVector<ITBLRecord*> given;
    QList<Ref<ITBLRecord>> held;
    for (int id : doomed) {
        held << batch.row(id);
        given << held.last().get();
    }
    batch.detail->deleteRecords(given);
    // Each record is looked up by id just before its deletion, so the shift in positions caused by
    // the earlier ones does not matter.
    for (int id : doomed)
        single.detail->deleteRecord(single.row(id).get());
    EXPECT_EQ(contentOf(batch.model.get()), contentOf(single.model.get()));
    Ref<ITBLCommand> a(batch.model->takeCommand()), b(single.model->takeCommand());
    a->undo();
    b->undo();
    EXPECT_EQ(contentOf(batch.model.get()), contentOf(single.model.get()));
}

// Deletions recorded one by one in any order come back each at its place.
TEST(BatchDelete, OneByOneInAnyOrderIsUndoneAndRedone)
{
    // Rising neighbours, falling neighbours, and mixed orders that include the first and last
    // rows. The ids are unique within an order, as each is looked up again when its turn comes.
    const QList<QList<int>> orders = {{2, 3, 4}, {4, 3, 2}, {5, 1, 9, 2, 12}, {7, 8, 1, 6, 12, 11}};
    for (const QList<int>& order : orders) {
        Details m;
        const QString before = contentOf(m.model.get());
        for (int id : order)
            m.detail->deleteRecord(m.row(id).get());
        const QString after = contentOf(m.model.get());
        Ref<ITBLCommand> step(m.model->takeCommand());
        step->undo();
        EXPECT_EQ(contentOf(m.model.get()), before) << order.size() << " from " << order.first();
        step->redo();
        EXPECT_EQ(contentOf(m.model.get()), after) << order.size() << " from " << order.first();
    }
}

// Each bad list starts with a valid record. If the table deleted while still checking, row 2 would
// be missing from the dump after the exception.
TEST(BatchDelete, ARecordOfAnotherTableChangesNothing)
{
    Details m;
    const QString before = contentOf(m.model.get());
    Ref<ITBLRecord> mine = m.row(2);
    Ref<ITBLRecord> other = m.element->recordByID(1);
    EXPECT_THROW(m.detail->deleteRecords({mine.get(), other.get()}), TBLException);
    EXPECT_EQ(contentOf(m.model.get()), before);
    EXPECT_THROW(m.detail->deleteRecords({mine.get(), nullptr}), TBLException);
    EXPECT_EQ(contentOf(m.model.get()), before);
    m.detail->deleteRecords({});
    // Covers the empty list and both refused calls: none of them may leave a command behind.
    EXPECT_FALSE(Ref<ITBLCommand>(m.model->takeCommand()));
}

namespace {

// New detail rows of the model, valued as the fixture's own (Qty = id).
QList<Ref<ITBLRecord>> newRows(Details& m, int count)
{
    QList<Ref<ITBLRecord>> rows;
    for (int j = 0; j < count; ++j) {
        // A new record has its id before it is inserted, so its values can be derived from it
        // here. Models built alike that make the same number of rows get matching ids, which the
        // comparisons between two models rely on.
        Ref<ITBLRecord> r(m.detail->newRecord());
        r->setAsInteger("ElementID", 1 + r->id() % 3);
        r->setAsInteger("Qty", r->id());
        r->setAsFloat("W", r->id() / 2.0);
        rows << r;
    }
    return rows;
}

QVector<ITBLRecord*> faces(const QList<Ref<ITBLRecord>>& rows)
{
    // The pointers are bare, so the list of references must stay alive for as long as they are
    // used.
    QVector<ITBLRecord*> out;
    for (const Ref<ITBLRecord>& r : rows)
        out << r.get();
    return out;
}

// What two models' readers show, one line per reader, to compare.
QStringList readers(Details& m)
{
    QStringList out;
    const auto text = [](const QList<int>& ids) {
        QStringList s;
        for (int id : ids)
            s << QString::number(id);
        return s.join(',');
    };
    out << "table " + text(idsOf(m.detail.get())) << "all " + text(idsOf(m.all.get()))
        << "some " + text(idsOf(m.some.get())) << "sorted " + text(idsOf(m.sorted.get()))
        << "sub " + text(idsOf(m.sub.get()));
    for (int e = 1; e <= 3; ++e)
        out << QStringLiteral("element %1 ").arg(e) + text(idsOf(Ref<ITBLRecordList>(m.key->recordsWithKey(e)).get()));
    // The W limit splits the new rows as well: id 15 gives 7.5 and is found, id 14 gives 7.0 and
    // is not.
    for (const char* filter : {"Qty >= 7", "W = 2.5", "(Qty < 3) or (W > 7.2)"})
        out << QString::fromLatin1(filter) + ' ' + text(m.scan(filter));
    // Adds a line just for a record whose own index differs from its position, so a consistent
    // table adds nothing.
    for (int i = 0; i < m.detail->recordCount(); ++i)
        if (Ref<ITBLRecord>(m.detail->record(i))->index() != i)
            out << QStringLiteral("record at %1 says it is elsewhere").arg(i);
    return out;
}

} // namespace

// New records inserted at once show every reader what inserting them one after
// another at the same place shows, and one recorded step undoes and redoes them.
TEST(BatchInsert, EveryReaderSeesWhatOneByOneShowsAndOneStepUndoesAndRedoesIt)
{
    const struct {
        const char* name;
        int index;
        int count;
    } cases[] = {{"one at the front", 0, 1}, {"many at the front", 0, 5}, {"many in the middle", 6, 7},
                 {"many at the end", Rows, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Details batch, single;
        const QString before = contentOf(batch.model.get());
        Mirror table(batch.detail.get()), all(batch.all.get()), some(batch.some.get()), sub(batch.sub.get());
        const QList<Ref<ITBLRecord>> mine = newRows(batch, c.count), theirs = newRows(single, c.count);
        batch.detail->insertRecords(c.index, faces(mine));
        // The place rises with j, so the rows end up in the order given, as in the batch. Seven
        // rows at 6 go to places 6 to 12.
        for (int j = 0; j < c.count; ++j)
            single.detail->insertRecord(c.index + j, theirs.at(j).get());
        const QString after = contentOf(batch.model.get());
        EXPECT_EQ(after, contentOf(single.model.get()));
        EXPECT_EQ(readers(batch), readers(single));
        for (int j = 0; j < c.count; ++j)
            EXPECT_EQ(mine.at(j)->index(), c.index + j);
        EXPECT_EQ(table.ids, idsOf(batch.detail.get()));
        EXPECT_EQ(all.ids, idsOf(batch.all.get()));
        EXPECT_EQ(some.ids, idsOf(batch.some.get()));
        EXPECT_EQ(sub.ids, idsOf(batch.sub.get()));

        Ref<ITBLCommand> step(batch.model->takeCommand()), theirStep(single.model->takeCommand());
        ASSERT_TRUE(step);
        EXPECT_FALSE(Ref<ITBLCommand>(batch.model->takeCommand()));
        step->undo();
        theirStep->undo();
        EXPECT_EQ(contentOf(batch.model.get()), before);
        EXPECT_EQ(readers(batch), readers(single));
        EXPECT_EQ(table.ids, idsOf(batch.detail.get()));
        EXPECT_EQ(some.ids, idsOf(batch.some.get()));
        step->redo();
        theirStep->redo();
        EXPECT_EQ(contentOf(batch.model.get()), after);
        EXPECT_EQ(readers(batch), readers(single));
        EXPECT_EQ(table.ids, idsOf(batch.detail.get()));

        // The order keys given leave room for the next record placed among them.
        const QList<Ref<ITBLRecord>> next = newRows(batch, 1), theirNext = newRows(single, 1);
        // With several new rows this place lies between the first and second of them, so a key
        // must still fit between two neighbours of the batch.
        batch.detail->insertRecord(c.index + 1, next.first().get());
        single.detail->insertRecord(c.index + 1, theirNext.first().get());
        EXPECT_EQ(readers(batch), readers(single));
    }
}

// Records inserted one by one at rising, falling and mixed places are undone and
// redone as they were, a run that rises going at once.
TEST(BatchInsert, OneByOneAtAnyPlaceIsUndoneAndRedone)
{
    // Each place counts the rows already inserted before it. In the last list two rows are
    // appended at 12 and 13, then two go to the front, and one lands at 7.
    const QList<QList<int>> places = {{2, 3, 4}, {4, 3, 2}, {0, 5, 1, 9, 2}, {Rows, Rows + 1, 0, 1, 7}};
    for (const QList<int>& at : places) {
        Details m;
        const QString before = contentOf(m.model.get());
        const QList<Ref<ITBLRecord>> rows = newRows(m, at.size());
        for (int j = 0; j < at.size(); ++j)
            m.detail->insertRecord(at.at(j), rows.at(j).get());
        const QString after = contentOf(m.model.get());
        const QStringList shown = readers(m);
        Ref<ITBLCommand> step(m.model->takeCommand());
        step->undo();
        EXPECT_EQ(contentOf(m.model.get()), before) << at.size() << " from " << at.first();
        step->redo();
        EXPECT_EQ(contentOf(m.model.get()), after) << at.size() << " from " << at.first();
        EXPECT_EQ(readers(m), shown) << at.size() << " from " << at.first();
    }
}

// The good record heads each refused list, so inserting before the whole list is checked would
// show in the dump or in its index. The refusals cover a record already in the table, one of
// another table, a repeat, a null, and a place beyond the end: 12 is still allowed, 13 is not.
TEST(BatchInsert, ARecordNotNewToTheTableChangesNothing)
{
    Details m;
    Ref<ITBLRecord> fresh = newRows(m, 1).first();
    const QString before = contentOf(m.model.get());
    Ref<ITBLRecord> attached = m.row(2);
    Ref<ITBLRecord> other(m.element->newRecord());
    EXPECT_THROW(m.detail->insertRecords(1, {fresh.get(), attached.get()}), TBLException);
    EXPECT_THROW(m.detail->insertRecords(1, {fresh.get(), other.get()}), TBLException);
    EXPECT_THROW(m.detail->insertRecords(1, {fresh.get(), fresh.get()}), TBLException);
    EXPECT_THROW(m.detail->insertRecords(1, {fresh.get(), nullptr}), TBLException);
    EXPECT_THROW(m.detail->insertRecords(Rows + 1, {fresh.get()}), TBLException);
    EXPECT_EQ(contentOf(m.model.get()), before);
    EXPECT_EQ(fresh->index(), -1);
    m.detail->insertRecords(1, {});
    EXPECT_FALSE(Ref<ITBLCommand>(m.model->takeCommand()));
    // The refused calls must leave the record usable: the same one now goes in at place 1.
    m.detail->insertRecords(1, {fresh.get()});
    EXPECT_EQ(fresh->index(), 1);
}

namespace {

// The table's record count at each insert or delete it tells: one figure
// throughout when the records went at once, a rising or falling one when they
// went one by one.
class CountsHeard final : public QuietViewObserver
{
public:
    explicit CountsHeard(ITBLView* view) : m_view(view) { Ref<ITBLViewObserverList>(view->observerList())->add(this); }
    ~CountsHeard() override { Ref<ITBLViewObserverList>(m_view->observerList())->remove(this); }
    // Reads the count at the moment of the call, which tells whether the other records of the
    // batch are already in or out.
    void recordInserted(ITBLView* v, int32_t) override { counts << v->recordCount(); }
    void recordDeleted(ITBLView* v, int32_t) override { counts << v->recordCount(); }

    // Empties the list and answers it.
    QVector<int> take() { return std::exchange(counts, {}); }

private:
    ITBLView* m_view;
    QVector<int> counts;
};

} // namespace

// A batch's one step undoes and redoes its records at once, not a record at a
// time: the undo reads that from the order the batch recorded them in.
TEST(BatchDelete, ItsUndoAndRedoGoAtOnce)
{
    const QList<int> doomed = {2, 5, 6, 11};
    const int left = Rows - doomed.size();
    Details m;
    QList<Ref<ITBLRecord>> held;
    QVector<ITBLRecord*> given;
    for (int id : doomed) {
        held << m.row(id);
        given << held.last().get();
    }
    m.detail->deleteRecords(given);
    Ref<ITBLCommand> step(m.model->takeCommand());
    // Registered after the deletion, so the first figures heard are those of the undo.
    CountsHeard heard(m.detail.get());
    step->undo();
    // Four deletions undone at once give 12 four times; put back one by one, the count would climb
    // from 9 to 12.
    EXPECT_EQ(heard.take(), QVector<int>(doomed.size(), Rows));
    step->redo();
    EXPECT_EQ(heard.take(), QVector<int>(doomed.size(), left));

    const QList<Ref<ITBLRecord>> fresh = newRows(m, 4);
    m.detail->insertRecords(3, faces(fresh));
    // Eight rows are left after the redo, so inserting four at once is heard as 12 four times, and
    // its undo below as 8 four times.
    EXPECT_EQ(heard.take(), QVector<int>(4, left + 4));
    Ref<ITBLCommand> paste(m.model->takeCommand());
    paste->undo();
    EXPECT_EQ(heard.take(), QVector<int>(4, left));
    paste->redo();
    EXPECT_EQ(heard.take(), QVector<int>(4, left + 4));
}
