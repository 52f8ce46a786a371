#ifndef TABRIXABSTRACTITEMMODEL_H
#define TABRIXABSTRACTITEMMODEL_H

#include <QAbstractItemModel>
#include <QScopedPointer>

class TabrixAbstractItemModelPrivate;

// Base of the grid's item models: fixed item flags, check boxes whose states
// the model keeps itself, and a hook through which a view names the current row.
class TabrixAbstractItemModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    enum CheckRoles { ExcludeCheckRole = 513, IncludeCheckRole = 514, IsCheckExcludedRole = 515 };

    explicit TabrixAbstractItemModel(QObject *parent = nullptr);
    ~TabrixAbstractItemModel() override;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    virtual void setCurrentIndex(const QModelIndex &index);

protected:
    TabrixAbstractItemModel(TabrixAbstractItemModelPrivate &dd, QObject *parent);
    TabrixAbstractItemModelPrivate *d_func() const { return d_ptr.data(); }

private:
    bool isOwnIndex(const QModelIndex &index) const;
    bool updateParentCheck(const QModelIndex &index, int state);
    void markPartlyChecked(QModelIndex index);
    void forgetCheckStates();

    QScopedPointer<TabrixAbstractItemModelPrivate> d_ptr;
};

// Base of the engine-bound data-source models; adds nothing of its own.
class TBLAbstractItemModelPrivate;

class TBLAbstractItemModel : public TabrixAbstractItemModel
{
    Q_OBJECT
public:
    TBLAbstractItemModel(TBLAbstractItemModelPrivate &dd, QObject *parent);
};

#endif
