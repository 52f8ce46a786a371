/*
 * Adapts a grid data source to the interface the command log uses, by passing the calls on to
 * m_source.
 */
#ifndef APP_STKTCGRIDDETAILDATASOURCE_H
#define APP_STKTCGRIDDETAILDATASOURCE_H

#include <memory>

#include "STKTCDetailDataSource.h"

class TBLGridDataSource;

// The detail input table's grid data source, owned here and handed to the table's model.
class STKTCGridDetailDataSource : public STKTCDetailDataSource
{
public:
    STKTCGridDetailDataSource();
    ~STKTCGridDetailDataSource() override;

    void loadGridSetting(const QString& fileName) override;
    void setCommandLog(TBLFileCommandLog* log) override;
    void assignRecords(const QList<TBLRecord>& records) override;
    void assignViews(const QVector<TBLView>& views) override;
    void setActive(bool active) override;
    void holdCellReports(bool on) override;
    void dropGridSetting() override;

    TBLGridDataSource* gridDataSource() const { return m_source.get(); }

private:
    // Not deleted through this pointer: the destructor releases it and gives up one reference, as
    // models may still share the source.
    std::unique_ptr<TBLGridDataSource> m_source;
};

#endif
