// Sort texts and the tree order of current-record lists.
#include "CLVTDataWithRecord.h"
#include "CLVTDataWithRecordGroup.h"
#include "lvtdatatestutil.h"

namespace {

// A table over the given rows, and a list of current-record objects over them
// in the order given.
class SortFixture
{
public:
    // Both key columns get keyType, so one tree can be built with integer or text keys. order
    // gives the source row for each list position: {2, 0, 3, 1} puts row 2 first. When it is not
    // empty it needs an entry for each row; when empty, the list follows the source.
    SortFixture(int keyType, const QVector<QVariantList>& rows, const QVector<int>& order = {})
    {
        Held<LVTMemoryDataSource> ds(new LVTMemoryDataSource(QStringLiteral("Tree")));
        ds->addColumn(QStringLiteral("ID"), keyType, 0, QString(), QStringLiteral("Key"));
        // The reference names the source's own table, which makes the parent link point back into
        // the same rows.
        ds->addColumn(QStringLiteral("ParentID"), keyType, 1, QStringLiteral("Tree"), QStringLiteral("Parent"));
        ds->addColumn(QStringLiteral("Name"), 4, 2, QString(), QStringLiteral("Title"));
        // The rows passed in carry three values and give nothing for this column. It is here for
        // the test that sorting on Pic is refused.
        ds->addColumn(QStringLiteral("Pic"), 1, 2, QString(), QStringLiteral("Picture"));
        ds->reserveRows(rows.size());
        for (const QVariantList& r : rows)
            ds->addRow(r);
        store.reset(new CLVTDataStore);
        store->addRef();
        store->addDataSource(ds.get(), QString(), QString());
        table = store->tableAt(0);
        list.reset(new CLVTDataWithRecordGroup(table));
        const int n = rows.size();
        for (int k = 0; k < n; ++k) {
            const int i = order.isEmpty() ? k : order.at(k);
            CLVTDataWithRecord* d = new CLVTDataWithRecord(table, ds->row(i), QStringLiteral("ID"));
            list->add(d);
        }
    }

    // Gives source row indexes counted from 0, not key values: in smallTree the record with ID 1
    // is row 0.
    QVector<int> rowsInOrder() const
    {
        QVector<int> out;
        for (int i = 0; i < list->count(); ++i)
            out.append(list->at(i)->recordObject()->recordIndex());
        return out;
    }
    // A root has level 0 and its children 1; an item that no tree sort has touched reports -1.
    QVector<int> levels() const
    {
        QVector<int> out;
        for (int i = 0; i < list->count(); ++i)
            out.append(list->at(i)->level());
        return out;
    }
    // Takes a list position but returns a source row, or -1 when the item has no parent.
    int parentRow(int position) const
    {
        CLVTDataWithRecord* p = list->at(position)->parent();
        return p ? p->recordObject()->recordIndex() : -1;
    }

    // Members are destroyed in reverse order, so the list goes before the store that owns the
    // table it was built on.
    Held<CLVTDataStore> store;
    CLVTTable* table = nullptr;
    std::unique_ptr<CLVTDataWithRecordGroup> list;
};

// Record 1 is the root with children 2 and 3, and 4 hangs under 2. With text keys 1 becomes "b"
// and 4 becomes "e". The names run d, c, b, a against the row order, so a sort by name visibly
// moves rows.
QVector<QVariantList> smallTree(bool text)
{
    auto k = [text](int v) { return text ? QVariant(QString(QChar('a' + v))) : QVariant(v); };
    return {{k(1), QVariant(), "d"}, {k(2), k(1), "c"}, {k(3), k(1), "b"}, {k(4), k(2), "a"}};
}

}

TEST(LvtSort, SortTextSegments)
{
    SortFixture f(2, smallTree(false));
    CLVTDataSource* ds = f.table->dataSourceObject();
    QVector<CLVTSortItem> items;
    QString key;
    QString parent;
    struct Case { const char* text; int count; bool ascending; const char* key; };
    // Covers the keyword in either case, surplus spaces, a trailing semicolon and a field given by
    // its caption. Without a keyword the order is ascending.
    const Case cases[] = {
        {"Name desc", 1, false, ""},
        {"Name DESC", 1, false, ""},
        {"Name  DESC", 1, false, ""},
        {" Name asc ;", 1, true, ""},
        {"title", 1, true, ""},
        {"Name; ID = ParentID ", 1, true, "ID"},
        {"ID=ParentID", 0, true, "ID"},
    };
    // The same items vector goes into each call, so the parser has to start it afresh; otherwise
    // the second case would end with 2 items instead of 1.
    for (const Case& c : cases) {
        CLVTDataWithRecordGroup::parseSortText(QString::fromUtf8(c.text), ds, items, key, parent);
        ASSERT_EQ(items.size(), c.count) << c.text;
        if (c.count) {
            // The item stores the field name even when the text used the caption: "title" matches
            // the caption Title and yields Name.
            EXPECT_EQ(items.at(0).fieldName, QStringLiteral("Name")) << c.text;
            EXPECT_EQ(items.at(0).ascending, c.ascending) << c.text;
        }
        EXPECT_EQ(key, QString::fromUtf8(c.key)) << c.text;
        EXPECT_EQ(parent, *c.key ? QStringLiteral("ParentID") : QString()) << c.text;
    }
}

TEST(LvtSort, SortTextErrorsKeepTheOldOrder)
{
    SortFixture f(2, smallTree(false));
    f.list->applySortText(QStringLiteral("Name"));
    const QVector<int> before = f.rowsInOrder();
    // Names d, c, b, a in ascending order give the rows backwards.
    EXPECT_EQ(before, QVector<int>({3, 2, 1, 0}));
    struct Case { const char* text; const char16_t* message; };
    // Blank text is an error, and so is an empty segment between two others, although a semicolon
    // at the end is accepted. In the third case the first segment is valid and must still not take
    // effect.
    const Case cases[] = {
        {"  ", u"排序字段名不能为空"},
        {"Name;;ID", u"排序字段名[]非法"},
        {"Name; Weight DESC", u"排序字段名[Weight]非法"},
        {"Pic", u"排序字段名[Pic]非法，Blob和Table类型的字段不允许排序"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lvtMessage([&] { f.list->applySortText(QString::fromUtf8(c.text)); }),
                  QString::fromUtf16(c.message)) << c.text;
    ASSERT_EQ(f.list->sortList().size(), 1);
    EXPECT_EQ(f.list->sortList().at(0).fieldName, QStringLiteral("Name"));
    EXPECT_EQ(f.rowsInOrder(), before);
    // Unlike text made of spaces, an empty string is no error and leaves the order as it is.
    f.list->applySortText(QString());
    EXPECT_EQ(f.rowsInOrder(), before);
}

TEST(LvtSort, SortColumnsThenSourceOrder)
{
    // The list starts as rows 2, 0, 3, 1 with the names b, b, a, A. Ignoring case that is already
    // descending, so a stable sort moves nothing.
    SortFixture f(2, {{1, QVariant(), "b"}, {2, QVariant(), "A"}, {3, QVariant(), "b"}, {4, QVariant(), "a"}}, {2, 0, 3, 1});
    f.list->applySortText(QStringLiteral("Name DESC"));
    // Texts compare ignoring case; equal ones keep their order.
    EXPECT_EQ(f.rowsInOrder(), QVector<int>({2, 0, 3, 1}));
    f.list->sortBySourceOrder();
    EXPECT_EQ(f.rowsInOrder(), QVector<int>({0, 1, 2, 3}));
    // ID breaks the ties: the a names come as IDs 4, 2 and the b names as 3, 1, which are rows 3,
    // 1, 2, 0.
    f.list->applySortText(QStringLiteral("Name; ID DESC"));
    EXPECT_EQ(f.rowsInOrder(), QVector<int>({3, 1, 2, 0}));
}

TEST(LvtSort, TreeOrderWithLevels)
{
    for (bool text : {false, true}) {
        SortFixture f(text ? 4 : 2, smallTree(text));
        f.list->applySortText(QStringLiteral("ID=ParentID"));
        // Each parent is followed by its whole subtree: row 0, its child row 1, the grandchild row
        // 3, then row 2 as the second child.
        EXPECT_EQ(f.rowsInOrder(), QVector<int>({0, 1, 3, 2})) << text;
        EXPECT_EQ(f.levels(), QVector<int>({0, 1, 2, 1})) << text;
        EXPECT_EQ(f.parentRow(0), -1);
        // The argument is a position: position 2 holds row 3, whose parent is row 1.
        EXPECT_EQ(f.parentRow(2), 1);
        EXPECT_EQ(f.parentRow(3), 0);
        EXPECT_FALSE(f.list->duplicateKeys());

        // Siblings follow the sort columns.
        f.list->applySortText(QStringLiteral("Name; ID=ParentID"));
        // Row 2 ("b") now precedes its sibling row 1 ("c"). Row 3 has the lowest name of all but
        // stays beneath its parent.
        EXPECT_EQ(f.rowsInOrder(), QVector<int>({0, 2, 1, 3})) << text;
        EXPECT_EQ(f.levels(), QVector<int>({0, 1, 1, 2})) << text;
    }
}

TEST(LvtSort, RootsAndOddParents)
{
    // 7 names a missing parent, 5 is its own parent: both are roots in their place.
    SortFixture f(2, {{7, 99, "x"}, {1, QVariant(), "x"}, {5, 5, "x"}, {2, 1, "x"}});
    f.list->applySortText(QStringLiteral("ID=ParentID"));
    EXPECT_EQ(f.rowsInOrder(), QVector<int>({0, 1, 3, 2}));
    // Record 2 is the one item with a parent in the list, so it moves up behind record 1 and gets
    // level 1.
    EXPECT_EQ(f.levels(), QVector<int>({0, 0, 1, 0}));
}

TEST(LvtSort, LoopingParentsEnd)
{
    // Records 1, 2 and 3 form a ring through their parents, and 4 hangs off 2, so no record is a
    // natural root.
    SortFixture f(2, {{1, 3, "x"}, {2, 1, "x"}, {3, 2, "x"}, {4, 2, "x"}});
    f.list->applySortText(QStringLiteral("ID=ParentID"));
    EXPECT_EQ(f.rowsInOrder(), QVector<int>({0, 1, 2, 3}));
    // The ring is opened at the first row, which becomes the root; 2 follows at level 1, with 3
    // and 4 both under it.
    EXPECT_EQ(f.levels(), QVector<int>({0, 1, 2, 2}));
    // Row 0 names record 3 as its parent, but that link has to be dropped, or a walk up the
    // parents would circle forever.
    EXPECT_EQ(f.parentRow(0), -1);
}

// Each row is the child of the one before, so row i sits at level i and the depth reaches 99999.
// An ordering that recursed once per level would need as many nested calls.
TEST(LvtSort, LongChainKeepsItsOrder)
{
    const int n = 100000;
    QVector<QVariantList> rows;
    QVector<int> order;
    rows.reserve(n);
    for (int i = 0; i < n; ++i) {
        rows.append({i + 1, i == 0 ? QVariant() : QVariant(i), "x"});
        // The list starts fully reversed, with row 99999 in front, so children come before their
        // parents.
        order.append(n - 1 - i);
    }
    SortFixture f(2, rows, order);
    f.list->applySortText(QStringLiteral("ID=ParentID"));
    const QVector<int> got = f.rowsInOrder();
    const QVector<int> levels = f.levels();
    // One flag stops at the first mismatch instead of reporting up to 100000 separate failures.
    bool ok = true;
    for (int i = 0; i < n && ok; ++i)
        ok = got[i] == i && levels[i] == i;
    EXPECT_TRUE(ok);
}

TEST(LvtSort, DuplicateTextKeysRegroupByText)
{
    SortFixture f(4, {{"a", QVariant(), "x"}, {"b", "a", "x"}, {"c", "a", "x"}, {"A", QVariant(), "x"}});
    f.list->applySortText(QStringLiteral("ID=ParentID"));
    EXPECT_TRUE(f.list->duplicateKeys());
    // a and A are one key (the column ignores case): the later one moves in front of the first.
    EXPECT_EQ(f.rowsInOrder(), QVector<int>({3, 0, 1, 2}));
}

TEST(LvtSort, OneItemIsOnlyParsed)
{
    SortFixture f(2, {{1, QVariant(), "x"}});
    f.list->applySortText(QStringLiteral("ID=ParentID"));
    // With one item the tree pass is skipped, so the level stays -1 where a root in a longer list
    // gets 0.
    EXPECT_EQ(f.list->at(0)->level(), -1);
    // The text is still parsed, so an unknown field is reported even when there is nothing to
    // sort.
    EXPECT_FALSE(lvtMessage([&] { f.list->applySortText(QStringLiteral("Nope")); }).isEmpty());
    EXPECT_THROW(f.list->at(1), std::out_of_range);
}
