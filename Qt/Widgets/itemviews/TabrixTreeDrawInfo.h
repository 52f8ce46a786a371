#ifndef TABRIXTREEDRAWINFO_H
#define TABRIXTREEDRAWINFO_H

#include <QHash>
#include <QModelIndex>
#include <QObject>
#include <QPointer>
#include <QVector>

class QAbstractItemModel;
class TabrixHeaderView;

// One row of a tree shown as a flat table.
struct TabrixTreeNode
{
    enum Flag : quint32 {
        Expanded = 0x1,
        HasChildren = 0x2,
        HasNextSibling = 0x4,
        Hidden = 0x80000000u
    };
    static const int countShift = 3;
    static const quint32 countMask = 0x0FFFFFFFu;

    int parent = -1;
    quint32 flags = Expanded;
    quint16 level = 0;
    QModelIndex sourceIndex;

    bool has(Flag flag) const { return flags & flag; }
    void set(Flag flag, bool on) { flags = on ? (flags | flag) : (flags & ~quint32(flag)); }
    int descendants() const { return int((flags >> countShift) & countMask); }
    void setDescendants(int count)
    {
        flags = (flags & ~(countMask << countShift)) | ((quint32(count) & countMask) << countShift);
    }
};

// The tree layout of a table view in tree mode: one node per tree row in
// depth-first order, kept in step with the vertical header's hidden rows.
// Nodes keep their source index in column 0 whatever the tree column is.
class TabrixTreeDrawInfo : public QObject
{
    Q_OBJECT
public:
    explicit TabrixTreeDrawInfo(QObject *parent = nullptr);
    ~TabrixTreeDrawInfo() override;

    QVector<TabrixTreeNode> nodes;

    TabrixHeaderView *header() const;
    void setHeader(TabrixHeaderView *header);
    QAbstractItemModel *model() const;
    void setModel(QAbstractItemModel *model);
    int treeColumn() const;
    void setTreeColumn(int column);

    void rebuild();
    void rebuildTree(bool expandAll);
    void expand(int row);
    int collapse(int row);
    int findNode(const QModelIndex &index) const;
    int findNode(int row, int column, quintptr internalId, const QAbstractItemModel *model) const;
    // Node of the source row `row` under `parent` (an index of the source model);
    // known, when given, is the source's index of that row in column 0.
    int findChild(const QModelIndex &parent, int row, const QModelIndex *known = nullptr) const;
    // The same for a source row and its parent told by their keys in column 0
    // (row and internal id; no parent when parentRow < 0), as the source's
    // indexes would give them.
    int findChild(int parentRow, quintptr parentId, int row, quintptr internalId) const;
    int lastDescendant(int row) const;
    int insertNode(int parentRow, const QModelIndex &index);
    void removeNode(int row);
    // The source rows first..last under parent (node parentRow, -1 for the top),
    // with all below them, in one pass over the nodes; answers the first new row.
    int insertNodes(int parentRow, const QModelIndex &parent, int first, int last);
    // The children nodes first..last of node parentRow, with all below them, in one pass.
    void removeNodes(int parentRow, int first, int last);

    // Rows of the subtree that a source row brings with it, itself included.
    int subtreeSize(const QModelIndex &sourceIndex) const;
    // Row at which the child `childRow` of node `parentRow` (or a top-level row) stands.
    int childPosition(int parentRow, int childRow) const;
    // Hides the row in the header when one of its ancestors is collapsed.
    void hideIfUnderCollapsed(int row);

private:
    friend class TabrixTreeDrawInfoPeer;

    // Look-ups go through a hash of the nodes' source indexes, made again after
    // the nodes changed, so that mapping an index never walks the rows. Indexes
    // are grouped by their internal id (siblings share it in most models): a
    // group holds its nodes by row, so that neighbouring rows are looked up in
    // neighbouring memory; rows beyond the node count go to a plain hash.
    void nodesChanged();
    // Keeps the look-up of siblings of one group right across count nodes in
    // or out at node c (count < 0: out) and source rows from row on; false
    // where only a new look-up can tell.
    bool shiftLookup(int c, int count, quintptr id, int row, int parentRow);
    // Takes the count nodes from a out of node p's children; wereLast: no sibling follows them.
    void dropNodes(int p, int a, int count, bool wereLast);
    void appendSubtree(QVector<TabrixTreeNode> &out, int parentRow, int base, const QModelIndex &parent, int row,
                       int rows, int level, bool hidden) const;
    void buildLookup() const;
    int lookUp(int row, int column, quintptr internalId, const QAbstractItemModel *model) const;
    int placeChild(int parentRow, int row, int found) const;
    int countBelow(const QModelIndex &parent) const;
    void fill(const QModelIndex &parent, int depth, int &counter);
    void layout(bool expandAll, bool noHeader);
    void showChildren(int row);
    void refreshSiblings(int start, int parentRow, bool skipStart);
    void refreshSubtree(int row);
    void showRow(int row, bool show);

    QPointer<TabrixHeaderView> headerView;
    QPointer<QAbstractItemModel> sourceModel;
    int column = 0;
    mutable QHash<quintptr, int> lookupGroups;
    mutable QVector<QVector<int>> lookupRows;
    mutable QHash<QPair<int, quintptr>, int> lookupOthers;
    mutable bool lookupStale = true;
    // The last group and parent node looked up, as good as the look-up they came from.
    struct LastGroup
    {
        bool known;
        quintptr id;
        int group;
    };
    struct LastParent
    {
        bool known;
        int row;
        quintptr id;
        const QAbstractItemModel *model;
        int node;
    };
    mutable LastGroup lastGroup{false, 0, -1};
    mutable LastParent lastParent{false, -1, 0, nullptr, -1};
    // Nodes the last look-up visited and the most any visited since the count was reset.
    mutable int visited = 0;
    mutable int mostVisited = 0;
};

#endif
