/*
 * Keeps a list of record items and puts it in the order a sort text asks for. applySortText()
 * parses the text into sort columns and an optional key=parent pair, sorts the items by the
 * columns, numbers them, and then builds the tree on top of that order. Each stage relies on the
 * one before: siblings and roots in the tree keep the order the column sort left. The parsed
 * columns stay in the private object, where compare() uses them later. Items may be null or have
 * no record, so records are fetched through recordOf().
 */
#include "CLVTDataWithRecordGroup.h"

#include <QHash>

#include <algorithm>
#include <numeric>
#include <vector>

#include "CLVTDataWithRecord.h"
#include "CLVTTable.h"
#include "lvtengine/LVTComPtr.h"
#include "LVTException.h"
#include "LVTFieldKey.h"
#include "TBXStrUtils.h"
#include "lvtengine/CLVTDataSource.h"

// Holds the items together with the last parsed sort text, so the sort and tree steps share their
// input without passing it around.
class CLVTDataWithRecordGroupPrivate
{
public:
    // One item with its sort keys read in advance, so the sort does not go back to the record for
    // each comparison. keys[i] belongs to sortList[i]; the item pointer is not counted.
    struct Row
    {
        CLVTDataWithRecord* item;
        std::vector<LVTFieldKey> keys;
    };

    // One reference on each item.
    QVector<LVTComPtr<CLVTDataWithRecord>> items;
    QVector<CLVTSortItem> sortList;
    QString keyFieldName;
    QString parentFieldName;
    bool duplicateKeys = false;
    CLVTTable* table = nullptr;

    // A null table gives a null source, and column lookups built on it then give null fields.
    CLVTDataSource* source() const { return table ? table->dataSourceObject() : nullptr; }
    std::vector<CLVTFieldSchema*> sortFields() const;
    void sortByColumns();
    void buildTree();
    void regroupDuplicates(const std::vector<int>& order, CLVTFieldSchema* key, std::vector<int>& out) const;
};

namespace {

CLVTRecord* recordOf(CLVTDataWithRecord* item)
{
    return item ? item->recordObject() : nullptr;
}

// The first unequal key decides, and a descending column flips its sign. With Name ascending and
// Qty descending, (A, 3) against (A, 5) ties on Name, then -1 becomes 1, so the row with 5 goes
// first.
int compareRows(const std::vector<LVTFieldKey>& a, const std::vector<LVTFieldKey>& b,
                const QVector<CLVTSortItem>& sortList)
{
    for (size_t i = 0; i < a.size(); ++i) {
        const int c = LVTFieldKey::compare(a[i], b[i]);
        if (c != 0)
            return sortList.at(int(i)).ascending ? c : -c;
    }
    return 0;
}

// A hashable form of a key that equal keys share.
QString keyText(const LVTFieldKey& k)
{
    switch (k.type) {
    case 2:
    case 5:
        return QString::number(k.integer);
    case 3:
    case 6:
        // Seventeen significant digits keep different doubles apart; fewer could merge keys that
        // are not equal.
        return QString::number(k.number, 'g', 17);
    case 4:
        return k.text;
    default:
        // Keys of the remaining types share this one text, so regroupDuplicates() puts them in a
        // single group.
        return QString();
    }
}

// The pre-order of the forest that parentOf describes, roots and siblings in
// index order, with each item's level and tree parent. Iterative, so chains of
// any length keep their order. A chain that loops ends at its first repeated
// item, which counts as a root; no item is visited twice.
std::vector<int> preOrder(const std::vector<int>& parentOf, std::vector<int>& level, std::vector<int>& treeParent)
{
    const int n = int(parentOf.size());
    // Children in items order, which is the order of their sequence numbers.
    std::vector<int> childStart(size_t(n) + 1, 0);
    // Counts children per parent, shifted by one so that the running sum gives start offsets. For
    // parentOf {-1, 0, 0, 1} childStart becomes {0, 2, 3, 3, 3} and children {1, 2, 3}: item 0
    // owns the slots 0 and 1, item 1 owns slot 2. The walk below then gives the order 0, 1, 3, 2
    // with levels 0, 1, 2, 1.
    for (int t = 0; t < n; ++t) {
        if (parentOf[size_t(t)] >= 0)
            ++childStart[size_t(parentOf[size_t(t)]) + 1];
    }
    for (int i = 0; i < n; ++i)
        childStart[size_t(i) + 1] += childStart[size_t(i)];
    std::vector<int> children(static_cast<size_t>(childStart[size_t(n)]));
    std::vector<int> fill(childStart.begin(), childStart.end() - 1);
    for (int t = 0; t < n; ++t) {
        if (parentOf[size_t(t)] >= 0)
            children[size_t(fill[size_t(parentOf[size_t(t)])]++)] = t;
    }

    std::vector<char> visited(size_t(n), 0);
    // Stores the number of the climb that last touched an item, so the marks need no reset between
    // climbs.
    std::vector<int> climbMark(size_t(n), -1);
    level.assign(size_t(n), 0);
    treeParent.assign(size_t(n), -1);
    std::vector<int> visitOrder;
    visitOrder.reserve(size_t(n));
    struct Block { int root; int start; int end; };
    std::vector<Block> blocks;
    std::vector<int> stack;
    for (int i = 0; i < n; ++i) {
        if (visited[size_t(i)])
            continue;
        int root = i;
        climbMark[size_t(root)] = i;
        // Climbs to the top of the chain. In a loop such as parentOf {1, 0} the climb from 0 goes
        // to 1 and meets 0 again, so 0 becomes the root and 1 its child. An unvisited item has no
        // visited ancestor, because visiting a root takes in its whole subtree.
        while (parentOf[size_t(root)] >= 0) {
            const int up = parentOf[size_t(root)];
            if (climbMark[size_t(up)] == i) {
                root = up;
                break;
            }
            climbMark[size_t(up)] = i;
            root = up;
        }
        const int start = int(visitOrder.size());
        visited[size_t(root)] = 1;
        level[size_t(root)] = 0;
        stack.push_back(root);
        while (!stack.empty()) {
            const int v = stack.back();
            stack.pop_back();
            visitOrder.push_back(v);
            // Pushed from last to first, so the stack gives the children back in ascending index
            // order.
            for (int c = childStart[size_t(v) + 1] - 1; c >= childStart[size_t(v)]; --c) {
                const int child = children[size_t(c)];
                if (visited[size_t(child)])
                    continue;
                // Marked when pushed rather than when popped; in a loop this keeps the root from
                // being entered again as a descendant.
                visited[size_t(child)] = 1;
                level[size_t(child)] = level[size_t(v)] + 1;
                treeParent[size_t(child)] = v;
                stack.push_back(child);
            }
        }
        // Blocks arise in the order their first member is met, which need not be root order. For
        // parentOf {2, -1, -1} item 0 leads to root 2 before item 1 is seen, and the sort below
        // turns 2, 0, 1 into 1, 2, 0.
        blocks.push_back({root, start, int(visitOrder.size())});
    }

    // Roots in the order of their sequence numbers, each followed by its subtree.
    std::stable_sort(blocks.begin(), blocks.end(), [](const Block& a, const Block& b) { return a.root < b.root; });
    std::vector<int> order;
    order.reserve(size_t(n));
    for (const Block& b : blocks)
        order.insert(order.end(), visitOrder.begin() + b.start, visitOrder.begin() + b.end);
    return order;
}

}

std::vector<CLVTFieldSchema*> CLVTDataWithRecordGroupPrivate::sortFields() const
{
    // Columns are resolved once per sort: they do not change while it runs.
    std::vector<CLVTFieldSchema*> fields;
    CLVTDataSource* ds = source();
    // An unknown column keeps its place as null, so positions still match sortList.
    for (const CLVTSortItem& s : sortList)
        fields.push_back(ds ? ds->findField(s.fieldName) : nullptr);
    return fields;
}

void CLVTDataWithRecordGroupPrivate::sortByColumns()
{
    const std::vector<CLVTFieldSchema*> fields = sortFields();
    std::vector<Row> rows;
    rows.reserve(items.size());
    for (const auto& item : qAsConst(items)) {
        Row row{item.get(), {}};
        row.keys.reserve(fields.size());
        CLVTRecord* r = recordOf(item.get());
        // A missing field or record adds a default key instead of being skipped, which keeps all
        // rows the same length for compareRows().
        for (CLVTFieldSchema* f : fields)
            row.keys.push_back(f && r ? LVTFieldKey::read(f, r) : LVTFieldKey());
        rows.push_back(std::move(row));
    }
    std::stable_sort(rows.begin(), rows.end(), [this](const Row& a, const Row& b) {
        return compareRows(a.keys, b.keys, sortList) < 0;
    });
    // The old list holds the references while the new one is filled from uncounted row pointers.
    // Clearing items without it could destroy the items before they are added again.
    const QVector<LVTComPtr<CLVTDataWithRecord>> old = std::exchange(items, {});
    items.reserve(old.size());
    for (const Row& row : rows)
        items.append(LVTComPtr<CLVTDataWithRecord>(row.item));
}

// Expects items already in their final sibling order. Finds a parent index for each item, lets
// preOrder() arrange them, and then writes the new order, levels and parents back.
void CLVTDataWithRecordGroupPrivate::buildTree()
{
    CLVTDataSource* ds = source();
    CLVTFieldSchema* key = ds ? ds->findField(keyFieldName) : nullptr;
    CLVTFieldSchema* parent = ds ? ds->findField(parentFieldName) : nullptr;
    // Without both columns there is no tree to order by.
    if (!key || !parent)
        return;
    duplicateKeys = false;
    const int n = items.size();
    const int keyType = key->dataType();

    std::vector<LVTFieldKey> keys(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        keys[size_t(i)] = recordOf(items[i].get()) ? LVTFieldKey::read(key, recordOf(items[i].get())) : LVTFieldKey();
    std::vector<int> byKey(static_cast<size_t>(n));
    std::iota(byKey.begin(), byKey.end(), 0);
    // Sorting indices leaves items in place and brings equal keys side by side, so comparing
    // neighbours is enough to detect duplicates.
    std::stable_sort(byKey.begin(), byKey.end(),
                     [&keys](int a, int b) { return LVTFieldKey::compare(keys[size_t(a)], keys[size_t(b)]) < 0; });
    for (int j = 1; j < n && !duplicateKeys; ++j)
        duplicateKeys = LVTFieldKey::compare(keys[size_t(byKey[size_t(j - 1)])], keys[size_t(byKey[size_t(j)])]) == 0;

    // At most one parent per item; an item is never its own parent.
    std::vector<int> parentOf(size_t(n), -1);
    // A key type that neither branch handles leaves parentOf at -1 throughout, so each item is a
    // root at level 0.
    if (keyType == 2 || keyType == 3) {
        std::vector<int> sortedInts(static_cast<size_t>(n));
        for (int j = 0; j < n; ++j) {
            const int i = byKey[size_t(j)];
            CLVTRecord* r = recordOf(items[i].get());
            // Integer keys were read already; float keys are searched by their integer part.
            sortedInts[size_t(j)] = keyType == 2 ? keys[size_t(i)].integer : (r ? key->asInteger(r) : 0);
        }
        for (int t = 0; t < n; ++t) {
            CLVTRecord* r = recordOf(items[t].get());
            if (!r || parent->isNull(r))
                continue;
            const int wanted = parent->asInteger(r);
            int lo = 0;
            int hi = n - 1;
            // With repeated keys the match is the first equal one the midpoint lands on, not
            // necessarily the earliest. Looking for 7 in 4, 7, 7, 9 starts at mid = 1 and stops
            // there.
            while (lo <= hi) {
                const int mid = (lo + hi) / 2;
                if (sortedInts[size_t(mid)] < wanted) {
                    lo = mid + 1;
                } else if (sortedInts[size_t(mid)] > wanted) {
                    hi = mid - 1;
                } else {
                    // A hit on the item itself leaves it without a parent, and so a root.
                    if (byKey[size_t(mid)] != t)
                        parentOf[size_t(t)] = byKey[size_t(mid)];
                    break;
                }
            }
        }
    } else if (keyType == 4) {
        // The first item holding a text, as a scan in items order finds it.
        QHash<QString, int> firstByText;
        firstByText.reserve(n);
        for (int i = 0; i < n; ++i) {
            if (CLVTRecord* r = recordOf(items[i].get())) {
                const QString text = key->asString(r);
                if (!firstByText.contains(text))
                    firstByText.insert(text, i);
            }
        }
        for (int t = 0; t < n; ++t) {
            CLVTRecord* r = recordOf(items[t].get());
            if (!r || parent->isNull(r))
                continue;
            const auto it = firstByText.constFind(parent->asString(r));
            if (it != firstByText.constEnd() && it.value() != t)
                parentOf[size_t(t)] = it.value();
        }
    }

    std::vector<int> level;
    std::vector<int> treeParent;
    std::vector<int> order = preOrder(parentOf, level, treeParent);

    std::vector<int> result;
    if (duplicateKeys)
        regroupDuplicates(order, key, result);
    else
        result.swap(order);

    // Positions are overwritten in the loop while others are still to be read, so it reads from
    // this copy.
    const QVector<LVTComPtr<CLVTDataWithRecord>> old = items;
    for (int i = 0; i < n; ++i) {
        CLVTDataWithRecord* item = old[result[size_t(i)]].get();
        items[i] = old[result[size_t(i)]];
        if (!item)
            continue;
        // level and treeParent are indexed by the old position, not by i. With result {0, 1, 3,
        // 2}, slot 2 receives old item 3 and therefore level[3].
        item->setLevel(level[size_t(result[size_t(i)])]);
        const int p = treeParent[size_t(result[size_t(i)])];
        item->setParent(p >= 0 ? old[p].get() : nullptr);
    }
}

// Items sharing a key gather at the place of the first of them met in the
// tree order: the later ones in that order, then the first.
void CLVTDataWithRecordGroupPrivate::regroupDuplicates(const std::vector<int>& order, CLVTFieldSchema* key,
                                                       std::vector<int>& out) const
{
    // Groups fill in tree order, so front() is the first item met. For order 0, 1, 2, 3 with keys
    // A, B, A, A the group of A is {0, 2, 3} and the output is 2, 3, 0, 1. Levels and parents are
    // not recomputed, so an item can end up ahead of its parent.
    QHash<QString, std::vector<int>> sameKey;
    std::vector<QString> textOf(order.size());
    for (size_t j = 0; j < order.size(); ++j) {
        CLVTRecord* r = recordOf(items[order[j]].get());
        textOf[j] = r ? keyText(LVTFieldKey::read(key, r)) : QString();
        sameKey[textOf[j]].push_back(order[j]);
    }
    out.reserve(order.size());
    for (size_t j = 0; j < order.size(); ++j) {
        const std::vector<int>& group = sameKey[textOf[j]];
        if (group.front() != order[j])
            continue;
        out.insert(out.end(), group.begin() + 1, group.end());
        out.push_back(group.front());
    }
}

CLVTDataWithRecordGroup::CLVTDataWithRecordGroup(CLVTTable* table)
    : d(new CLVTDataWithRecordGroupPrivate)
{
    d->table = table;
}

CLVTDataWithRecordGroup::~CLVTDataWithRecordGroup()
{
    clear();
}

void CLVTDataWithRecordGroup::add(CLVTDataWithRecord* item)
{
    d->items.append(LVTComPtr<CLVTDataWithRecord>(item));
}

int CLVTDataWithRecordGroup::count() const { return d->items.size(); }

CLVTDataWithRecord* CLVTDataWithRecordGroup::at(int index) const
{
    if (index < 0 || index >= d->items.size())
        raiseOutOfRange();
    return d->items.at(index).get();
}

void CLVTDataWithRecordGroup::clear()
{
    // Emptied before the items go, so none of them sees itself still listed.
    const QVector<LVTComPtr<CLVTDataWithRecord>> old = std::exchange(d->items, {});
}

// Items without a record count as index -1. The sort is stable, so equal indices keep their order;
// sequence, level and parent are left as they were.
void CLVTDataWithRecordGroup::sortBySourceOrder()
{
    std::stable_sort(d->items.begin(), d->items.end(), [](const LVTComPtr<CLVTDataWithRecord>& a,
                                                          const LVTComPtr<CLVTDataWithRecord>& b) {
        CLVTRecord* ra = recordOf(a.get());
        CLVTRecord* rb = recordOf(b.get());
        return (ra ? ra->recordIndex() : -1) < (rb ? rb->recordIndex() : -1);
    });
}

void CLVTDataWithRecordGroup::applySortText(const QString& text)
{
    if (text.isEmpty())
        return;
    // Parsed before the size check, so compare() and the getters reflect the text even for an
    // empty list. With fewer than two items, sequence, level and parent are not touched.
    parseSortText(text, d->source(), d->sortList, d->keyFieldName, d->parentFieldName);
    if (d->items.size() < 2)
        return;
    if (!d->sortList.isEmpty())
        d->sortByColumns();
    if (d->keyFieldName.isEmpty() || d->parentFieldName.isEmpty())
        return;
    // Numbers follow the column order and start at 1; a null item still uses up its number. This
    // must come before buildTree(), which rearranges the list.
    for (int i = 0; i < d->items.size(); ++i) {
        if (d->items[i])
            d->items[i]->setSequence(i + 1);
    }
    d->buildTree();
}

// Splits on semicolons and looks for the key=parent clause only in the text after the last one.
// "Name DESC; Qty; ID=ParentID" gives two sort columns and the pair ID, ParentID, whereas a
// semicolon after the pair would make it an ordinary column name.
void CLVTDataWithRecordGroup::parseSortText(const QString& text, CLVTDataSource* source,
                                            QVector<CLVTSortItem>& sortList, QString& keyFieldName,
                                            QString& parentFieldName)
{
    if (trim(text).isEmpty())
        LVTException::raise(QStringLiteral(u"排序字段名不能为空"));
    QStringList segments;
    QString rest = text;
    for (int semi = rest.indexOf(QLatin1Char(';')); semi >= 0; semi = rest.indexOf(QLatin1Char(';'))) {
        segments.append(trim(rest.left(semi)));
        rest = rest.mid(semi + 1);
    }
    rest = trim(rest);
    QString keyName;
    QString parentName;
    const int eq = rest.indexOf(QLatin1Char('='));
    if (!rest.isEmpty() && eq >= 0) {
        // These two names are not checked against the source here; buildTree() returns without a
        // tree if either is unknown.
        keyName = trim(rest.left(eq));
        parentName = trim(rest.mid(eq + 1));
    } else if (!rest.isEmpty()) {
        segments.append(rest);
    }

    QVector<CLVTSortItem> items;
    for (const QString& segment : qAsConst(segments)) {
        CLVTSortItem item;
        QString name = segment;
        if (segment.right(4).compare(QLatin1String(" ASC"), Qt::CaseInsensitive) == 0) {
            name = trim(segment.left(segment.size() - 4));
        } else if (segment.right(5).compare(QLatin1String(" DESC"), Qt::CaseInsensitive) == 0) {
            // Cuts four characters although five were matched; trim() removes the space left over.
            // "Qty DESC" becomes "Qty " and then "Qty".
            name = trim(segment.left(segment.size() - 4));
            item.ascending = false;
        }
        CLVTFieldSchema* field = source ? source->findField(name) : nullptr;
        if (!field)
            raiseLVTException(QStringLiteral(u"排序字段名[%s]非法"), name);
        if (field->dataType() == 1)
            raiseLVTException(QStringLiteral(u"排序字段名[%s]非法，Blob和Table类型的字段不允许排序"), name);
        item.fieldName = field->name();
        items.append(item);
    }
    // Assigned only after every segment has passed, so a raised error leaves the caller's previous
    // values intact.
    sortList = items;
    keyFieldName = keyName;
    parentFieldName = parentName;
}

// Resolves the columns and reads the keys afresh on each call, so it suits single comparisons.
// Unlike the column sort, it skips a column when either record is missing, which makes such a pair
// equal.
int CLVTDataWithRecordGroup::compare(CLVTDataWithRecord* a, CLVTDataWithRecord* b) const
{
    CLVTRecord* ra = recordOf(a);
    CLVTRecord* rb = recordOf(b);
    const std::vector<CLVTFieldSchema*> fields = d->sortFields();
    for (size_t i = 0; i < fields.size(); ++i) {
        if (!fields[i] || !ra || !rb)
            continue;
        const int c = LVTFieldKey::compare(LVTFieldKey::read(fields[i], ra), LVTFieldKey::read(fields[i], rb));
        if (c != 0)
            return d->sortList.at(int(i)).ascending ? c : -c;
    }
    return 0;
}

const QVector<CLVTSortItem>& CLVTDataWithRecordGroup::sortList() const { return d->sortList; }
QString CLVTDataWithRecordGroup::keyFieldName() const { return d->keyFieldName; }
QString CLVTDataWithRecordGroup::parentFieldName() const { return d->parentFieldName; }
bool CLVTDataWithRecordGroup::duplicateKeys() const { return d->duplicateKeys; }
