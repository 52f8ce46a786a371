/*
 * Presents a grid data source to the result views as a flat, read-only item model. Questions
 * travel from the view through data() to the source, and news of a changed grid travels back
 * through the observer interface to reset().
 */
#ifndef LVT_LVTDATASOURCEMODEL_H
#define LVT_LVTDATASOURCEMODEL_H

#include "LVTBaseGridDataSource.h"
#include "TabrixAbstractItemModel.h"

#include <memory>

class LVTDataSourceModelPrivate;

// The item model of a result view: every role is asked of a grid data source.
class LVTDataSourceModel : public TabrixAbstractItemModel, public LVTDataSourceObserver
{
    Q_OBJECT
public:
    // These numbers are shared with the cell delegate, which reads the margins by its own constant
    // 262, so MarginsRole cannot be renumbered here alone.
    enum Role {
        RowHeightRole = 259,
        ColumnWidthRole = 260,
        // sourceData() has no case for this role, so it yields an empty variant.
        CommentRole = 261,
        MarginsRole = 262,
        RowHeightRole2 = 267,
        MergeRole = 268,
        BorderRole = 274
    };

    explicit LVTDataSourceModel(QObject* parent = nullptr);
    ~LVTDataSourceModel() override;

    void setDataSource(LVTBaseGridDataSource* source);
    LVTBaseGridDataSource* dataSource() const;
    void reset() override;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                       int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    // May let a source's exception through; data() is the caller that catches it.
    QVariant sourceData(int row, int column, int role) const;

    std::unique_ptr<LVTDataSourceModelPrivate> d;
};

#endif
