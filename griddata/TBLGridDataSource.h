#ifndef GRIDDATA_TBLGRIDDATASOURCE_H
#define GRIDDATA_TBLGRIDDATASOURCE_H

#include <QString>
#include <QVariant>

#include "TBLDataSource.h"

class TBLGridDataSourcePrivate;

// The data source of every grid: the row tree of TBLDataSource shaped by a
// grid setting (columns, header and total rows, cell values, looks and rules).
class TBLGridDataSource : public TBLDataSource
{
public:
    TBLGridDataSource();
    ~TBLGridDataSource() override;

    TBLRecord recordOf(TBLCustomRowNode* rowNode, int col) const;

    // The text a cell shows when its value cannot be computed.
    QString invalidValueLabel() const;

    // Conversions between engine fields and cell values. A name beginning with
    // '&' marks a reference field shown and written as text, '#' a look-up field.
    QVariant fieldToVariant(const TBLField& field, const QString& name) const;
    QString lookupText(const TBLField& field) const;
    void variantToField(const TBLField& field, const QVariant& value) const;
    bool writeField(const TBLField& field, const QString& name, const QVariant& value) const;
    // The field a setting's name denotes on the record, without its '&' or '#'.
    static TBLField fieldByRef(const TBLRecord& record, QString name);

protected:
    explicit TBLGridDataSource(TBLGridDataSourcePrivate* dd);

private:
    Q_DISABLE_COPY(TBLGridDataSource)
    TBLGridDataSourcePrivate* d_func() const;
};

#endif
