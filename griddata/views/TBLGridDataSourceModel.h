#ifndef GRIDDATA_TBLGRIDDATASOURCEMODEL_H
#define GRIDDATA_TBLGRIDDATASOURCEMODEL_H

#include "TBLDataSourceModel.h"

// A data-source model that starts with a grid data source of its own; its
// vertical header shows the grid's fixed columns joined by "|".
class TBLGridDataSourceModel : public TBLDataSourceModel
{
    Q_OBJECT
public:
    explicit TBLGridDataSourceModel(QObject* parent = nullptr);
    ~TBLGridDataSourceModel() override;

    QVariant rowTitle(TBLCustomRowNode* parent, int row) const override;
};

#endif
