// Record groups, their sorted index files and intersections.
#include "CLVTDBHelp.h"
#include "CLVTGroup.h"
#include "CLVTGroupIndexFile.h"
#include "lvtdatatestutil.h"

// Checks sorted lookups, the order of equal keys, index building and group intersection. Before
// each test the fixture loads groupJson, registers four index fields on the Rows table and then
// builds the indexes of its root group. Tests read those index files by position, or create
// further groups over the same records. The last test brings in a group and a record implemented
// elsewhere, to show which of the two the group code accepts.
extern "C" ILVTRecord* lvtPeerMakeRecord(int index);
extern "C" void lvtPeerFreeRecord(ILVTRecord* record);

namespace {

// K holds 5 in rows 1, 4 and 5, and F holds only two distinct values, so both give ties. T and C
// carry the same texts and differ only in the "case" flag.
const char* groupJson = R"({"tables": [{"name": "Rows", "columns": [
    {"name": "ID", "type": 2, "kind": 0}, {"name": "K", "type": 2}, {"name": "T", "type": 4},
    {"name": "C", "type": 4, "case": true}, {"name": "F", "type": 3}],
  "rows": [[1, 5, "x", "x", 2.0], [2, 9, "abc", "abc", 1.0], [3, 3, "y", "y", 2.0],
           [4, 5, "z", "z", 1.0], [5, 5, "w", "w", 2.0]]},
  {"name": "Empty", "columns": [{"name": "K", "type": 2}], "rows": []}]})";

class LvtGroups : public ::testing::Test
{
protected:
    // The test framework creates a new fixture object for each test, so a test may add records to
    // the root group without disturbing the others.
    void SetUp() override
    {
        store.reset(storeFromJson(groupJson));
        table = store->findTable(QStringLiteral("Rows"));
        for (const char* name : {"K", "T", "C", "F"})
            table->addIndexField(QString::fromLatin1(name));
        root = table->rootGroupObject();
        root->buildIndexes();
    }

    CLVTGroupIndexFile* index(const char* column) const
    {
        return root->indexFiles()->find(table->dataSourceObject()->findField(QString::fromLatin1(column)));
    }

    // Translates sorted positions into ID values, which tell apart rows whose keys are equal.
    QList<int> ids(CLVTGroupIndexFile* file) const
    {
        QList<int> out;
        CLVTFieldSchema* id = table->dataSourceObject()->findField(QStringLiteral("ID"));
        for (int i = 0; i < file->recordCount(); ++i)
            out.append(id->asInteger(file->recordAt(i)));
        return out;
    }

    // Holds the only reference the fixture owns; table and root are plain pointers that are never
    // released here.
    Held<CLVTDataStore> store;
    CLVTTable* table = nullptr;
    CLVTGroup* root = nullptr;
};

}

TEST_F(LvtGroups, IntegerIndexLookups)
{
    CLVTGroupIndexFile* file = index("K");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(file->recordCount(), 5);
    CLVTFieldSchema* k = table->dataSourceObject()->findField(QStringLiteral("K"));
    QList<int> keys;
    for (int i = 0; i < 5; ++i)
        keys.append(k->asInteger(file->recordAt(i)));
    EXPECT_EQ(keys, QList<int>({3, 5, 5, 5, 9}));

    // With the sorted keys 3, 5, 5, 5, 9, mode 0 finds the first 5 at 1, mode 1 the last at 3, and
    // mode 2 the one at 2. For the missing 6, mode 0 gives the last smaller key, 3, while modes 1
    // and 2 give the first larger one, 4. Hence mode 0 can yield -1 below the smallest key, and
    // mode 1 can yield the record count above the largest.
    struct Case { int key; int mode; bool found; int pos; };
    const Case cases[] = {
        {5, 0, true, 1}, {5, 1, true, 3}, {5, 2, true, 2},
        {6, 0, false, 3}, {6, 1, false, 4}, {6, 2, false, 4},
        {1, 0, false, -1}, {1, 1, false, 0}, {10, 0, false, 4}, {10, 1, false, 5},
    };
    for (const Case& c : cases) {
        // No case expects -7, so a lookup that leaves the position unset fails.
        int pos = -7;
        EXPECT_EQ(file->findInteger(c.key, pos, c.mode), c.found) << c.key << " mode " << c.mode;
        EXPECT_EQ(pos, c.pos) << c.key << " mode " << c.mode;
        int vpos = -7;
        // The key is passed as text here, and must still be compared as an integer to reach the
        // same position.
        EXPECT_EQ(file->findVariant(QString::number(c.key), vpos, c.mode), c.found) << c.key;
        EXPECT_EQ(vpos, c.pos) << c.key << " mode " << c.mode;
        // This form reports every miss as -1, so the neighbouring position is available only from
        // findInteger.
        EXPECT_EQ(file->indexOfInteger(c.key, c.mode), c.found ? c.pos : -1);
    }
    EXPECT_THROW(file->recordAt(5), std::out_of_range);
    EXPECT_THROW(root->indexFiles()->at(4), std::out_of_range);
}

TEST_F(LvtGroups, TextIndexFollowsTheColumnsCaseRule)
{
    int pos = 0;
    EXPECT_TRUE(index("T")->findVariant(QStringLiteral("ABC"), pos, 0));
    EXPECT_EQ(ids(index("T")).at(pos), 2);
    // C is marked case-sensitive, so the upper-case key misses here although the same text is
    // found through T.
    EXPECT_FALSE(index("C")->findVariant(QStringLiteral("ABC"), pos, 0));
    EXPECT_TRUE(index("C")->findVariant(QStringLiteral("abc"), pos, 0));
}

TEST_F(LvtGroups, FloatIndexKeepsEqualValuesInGroupOrder)
{
    // Rows 2 and 4 share 1.0 and rows 1, 3 and 5 share 2.0; within each value the rows stay in
    // data order.
    EXPECT_EQ(ids(index("F")), QList<int>({2, 4, 1, 3, 5}));
}

// Integer and text keys as well: an equality search lists equal keys in data order.
TEST_F(LvtGroups, EqualKeysKeepGroupOrder)
{
    EXPECT_EQ(ids(index("K")), QList<int>({3, 1, 4, 5, 2}));
    // Every key is equal within its column, since T ignores case and "B" ties with "b". The sorted
    // order must therefore be the input order, and a sort that is not stable could break it.
    Held<CLVTDataStore> same(storeFromJson(R"({"tables": [{"name": "S", "columns": [
        {"name": "ID", "type": 2, "kind": 0}, {"name": "I", "type": 2}, {"name": "T", "type": 4}],
      "rows": [[1, 7, "b"], [2, 7, "B"], [3, 7, "b"], [4, 7, "b"]]}]})"));
    CLVTTable* s = same->findTable(QStringLiteral("S"));
    CLVTFieldSchema* id = s->dataSourceObject()->findField(QStringLiteral("ID"));
    for (const char* column : {"I", "T"}) {
        s->addIndexField(QString::fromLatin1(column));
        s->rootGroupObject()->buildIndexes();
        CLVTGroupIndexFile* file =
            s->rootGroupObject()->indexFiles()->find(s->dataSourceObject()->findField(QString::fromLatin1(column)));
        ASSERT_NE(file, nullptr) << column;
        QList<int> order;
        for (int i = 0; i < file->recordCount(); ++i)
            order.append(id->asInteger(file->recordAt(i)));
        EXPECT_EQ(order, QList<int>({1, 2, 3, 4})) << column;
    }
}

TEST_F(LvtGroups, IndexesReadEachKeyOnce)
{
    LVTMemoryDataSource* ds = static_cast<LVTMemoryDataSource*>(table->dataSourceObject());
    // Building the root indexes during setup has already read these columns, so the counters start
    // again from zero.
    ds->resetReadCounts();
    // A new group has no index files yet, so its build has to read the keys itself.
    Held<CLVTGroup> g(new CLVTGroup(table, 1));
    g->addRef();
    for (int i = 0; i < 5; ++i)
        g->appendRecord(ds->row(i));
    g->buildIndexes();
    // Five reads for five rows mean that sorting works on keys fetched beforehand; reading inside
    // each comparison would push the count higher.
    EXPECT_EQ(ds->readCount(QStringLiteral("K")), 5);
    EXPECT_EQ(ds->readCount(QStringLiteral("T")), 5);
    EXPECT_EQ(ds->readCount(QStringLiteral("F")), 5);
}

TEST_F(LvtGroups, IndexesAreBuiltOnce)
{
    // Record 0 goes in a second time after the build. The group grows to six, but the second build
    // leaves the files at five records, so a late addition is not indexed.
    root->addRecord(table->dataSourceObject()->record(0));
    root->buildIndexes();
    EXPECT_EQ(root->indexFiles()->count(), 4);
    EXPECT_EQ(index("K")->recordCount(), 5);
    EXPECT_EQ(root->recordCount(), 6);
    EXPECT_EQ(root->indexOf(table->dataSourceObject()->record(0)), 0);
}

TEST_F(LvtGroups, EmptyRootGroupMissesEverything)
{
    CLVTTable* empty = store->findTable(QStringLiteral("Empty"));
    empty->addIndexField(QStringLiteral("K"));
    CLVTGroup* g = empty->rootGroupObject();
    EXPECT_EQ(g->recordCount(), 0);
    g->buildIndexes();
    ASSERT_EQ(g->indexFiles()->count(), 1);
    // Starts at -1 to show that the lookup writes 0. On an empty index even mode 0 gives 0, not
    // the -1 it gives below the smallest key of a filled one.
    int pos = -1;
    EXPECT_FALSE(g->indexFiles()->at(0)->findInteger(1, pos, 0));
    EXPECT_EQ(pos, 0);
    EXPECT_FALSE(g->indexFiles()->at(0)->findVariant(QStringLiteral("1"), pos, 1));
    EXPECT_EQ(pos, 0);
    EXPECT_THROW(g->record(0), std::out_of_range);
}

TEST_F(LvtGroups, Intersections)
{
    // findGroup below asks this shared instance for a group of table Rows, so the store that holds
    // the table is registered first.
    CLVTDBHelp::instance()->registerDataStore(store.get());
    CLVTDataSource* ds = table->dataSourceObject();
    Held<CLVTGroup> odd(new CLVTGroup(table, 2));
    // Held releases a reference but never takes one, so a group made with new needs this call. The
    // results of intersect are held without it.
    odd->addRef();
    Held<CLVTGroup> even(new CLVTGroup(table, 2));
    even->addRef();
    // Added out of data order on purpose, so that the order of the intersection shows which group
    // it follows.
    for (int i : {4, 0, 2})
        odd->addRecord(ds->record(i));
    even->addRecord(ds->record(1));
    even->addRecord(ds->record(1));
    // A group keeps duplicates, and indexOf reports the first of them.
    EXPECT_EQ(even->recordCount(), 2);
    EXPECT_EQ(even->indexOf(ds->record(1)), 0);

    Held<ILVTGroup> common(root->intersect(odd.get()));
    ASSERT_EQ(common->recordCount(), 3);
    // The order is this group's, not the other's.
    EXPECT_EQ(common->record(0), ds->record(0));
    EXPECT_EQ(common->record(2), ds->record(4));

    CLVTGroup* nullGroup = CLVTDBHelp::instance()->findGroup(QStringLiteral("Rows"), 2);
    // The groups share no record, so the result is the table's shared null group for that level,
    // not a newly made empty one.
    Held<ILVTGroup> none(odd->intersect(even.get()));
    EXPECT_EQ(none.get(), static_cast<ILVTGroup*>(nullGroup));
    EXPECT_EQ(none->recordCount(), 0);
    EXPECT_EQ(none->indexOf(ds->record(0)), -1);
    // The null group ignores additions; as it is shared, a stored record would turn up in other
    // empty results.
    nullGroup->addRecord(ds->record(0));
    EXPECT_EQ(nullGroup->indexOf(ds->record(0)), -1);
    Held<ILVTGroup> fromNull(odd->intersect(nullGroup));
    EXPECT_EQ(fromNull.get(), static_cast<ILVTGroup*>(nullGroup));
}

namespace {

// A group of another implementation.
class ForeignGroup : public ILVTGroup
{
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    // The counts are constant because the object lives on the stack and must not be deleted by a
    // release.
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    ILVTGroup* intersect(ILVTGroup*) override { return nullptr; }
    int dataType() override { return 2; }
    int recordCount() override { return 1; }
    ILVTRecord* record(int) override { return nullptr; }
    ILVTTable* table() override { return nullptr; }
    ILVTValueObject* value() override { return nullptr; }
    // Claims to contain any record, so an intersection that relied on this answer would return a
    // filled group.
    int indexOf(ILVTRecord*) override { return 0; }
    void addRecord(ILVTRecord*) override {}
    void setDataType(int) override {}
    void buildIndexes() override {}
    int level() override { return 0; }
    void setLevel(int) override {}
};

}

TEST_F(LvtGroups, ForeignGroupsAndRecords)
{
    ForeignGroup foreign;
    // A group of another implementation gives null, not the shared null group, so callers must
    // tell the two results apart.
    Held<ILVTGroup> none(root->intersect(&foreign));
    EXPECT_EQ(none.get(), nullptr);

    // A record made by another library is still a CLVTRecord to the group.
    ILVTRecord* peer = lvtPeerMakeRecord(3);
    Held<CLVTGroup> g(new CLVTGroup(table, 1));
    g->addRef();
    g->addRecord(peer);
    EXPECT_EQ(g->indexOf(peer), 0);
    EXPECT_NE(g->record(0), nullptr);
    lvtPeerFreeRecord(peer);
}
