#ifndef TABRIXGROUPMODEL_H
#define TABRIXGROUPMODEL_H

#include <QAbstractItemModel>
#include <QList>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QVector>

class TabrixGroupModelAbstractItem
{
public:
    explicit TabrixGroupModelAbstractItem(TabrixGroupModelAbstractItem *parent) : parent(parent) {}
    virtual ~TabrixGroupModelAbstractItem() { qDeleteAll(children); }
    virtual bool isDataItem() const = 0;

    // Appends child and notes where it stands, so that a parent index needs no search.
    void append(TabrixGroupModelAbstractItem *child)
    {
        child->position = children.size();
        children.append(child);
    }

    TabrixGroupModelAbstractItem *parent;
    QList<TabrixGroupModelAbstractItem *> children;
    int position = 0;
};

// One value of one group column; the invisible root is one too.
class TabrixGroupModelGroupItem : public TabrixGroupModelAbstractItem
{
public:
    TabrixGroupModelGroupItem(TabrixGroupModelAbstractItem *parent, const QString &text)
        : TabrixGroupModelAbstractItem(parent), text(text) {}
    bool isDataItem() const override { return false; }

    QString text;
};

// One row of the source model.
class TabrixGroupModelDataItem : public TabrixGroupModelAbstractItem
{
public:
    TabrixGroupModelDataItem(TabrixGroupModelAbstractItem *parent, int row, const QModelIndex &sourceParent)
        : TabrixGroupModelAbstractItem(parent), row(row), sourceParent(sourceParent) {}
    bool isDataItem() const override { return true; }

    int row;
    // Invalid for a top-level row; a nested row's parent may be removed before the rebuild.
    QPersistentModelIndex sourceParent;
};

// The top-level rows of a source model grouped by the display texts of chosen
// columns. It follows every structural change of its source by rebuilding, so a
// data row always names the record it shows.
class TabrixGroupModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    TabrixGroupModel(QAbstractItemModel *sourceModel, QObject *parent = nullptr);
    ~TabrixGroupModel() override;

    QAbstractItemModel *sourceModel() const;
    QVector<int> groupColumns() const;
    int leadingGroupColumns() const;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &index) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value,
                       int role = Qt::EditRole) override;

    QModelIndex mapToSource(const QModelIndex &index) const;

signals:
    void modelRebuild();

public slots:
    void groupChanged(QVector<int> newGroup);
    void onResetModel();

private slots:
    void onSourceChanged();

private:
    TabrixGroupModelAbstractItem *itemOf(const QModelIndex &index) const;
    void rebuild(bool clearGroups);
    void addSourceChildren(TabrixGroupModelAbstractItem *item, const QModelIndex &sourceParent);
    void groupRows(const QList<int> &rows, int level, TabrixGroupModelAbstractItem *group);
    TabrixGroupModelDataItem *addDataItem(TabrixGroupModelAbstractItem *parent, int row, const QModelIndex &sourceParent);

    QVector<int> groups;
    QPointer<QAbstractItemModel> source;
    TabrixGroupModelGroupItem *rootItem;
    int leading;
};

#endif
