/*
 * Gives a data-source model its grid data source at construction and titles rows from the fixed
 * columns.
 */
#include "TBLGridDataSourceModel.h"

#include "TBLGridDataSource.h"

TBLGridDataSourceModel::TBLGridDataSourceModel(QObject* parent)
    : TBLDataSourceModel(parent)
{
    // The model holds the only reference: another source installed later frees this one.
    setDataSource(new TBLGridDataSource);
}

TBLGridDataSourceModel::~TBLGridDataSourceModel() = default;

QVariant TBLGridDataSourceModel::rowTitle(TBLCustomRowNode* parent, int row) const
{
    auto* grid = dynamic_cast<TBLGridDataSource*>(dataSource());
    QString text;
    const int fixed = grid ? grid->fixedCols() : 0;
    // Two fixed columns run as -2 and -1 and give "|A|B"; mid(1) drops the first bar. Without any,
    // the title is empty.
    for (int c = -fixed; c < 0; ++c)
        text += QLatin1Char('|') + grid->rowHeaderData(parent, row, c).toString();
    return QVariant(text.mid(1));
}
