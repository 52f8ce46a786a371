#ifndef APP_STKTCDETAILDATASOURCE_H
#define APP_STKTCDETAILDATASOURCE_H

#include <QList>
#include <QString>

#include <functional>
#include <memory>

#include "TBLRecord.h"
#include "TBLView.h"

class TBLFileCommandLog;

// What the command log asks of the detail input table's grid data source.
class STKTCDetailDataSource
{
public:
    virtual ~STKTCDetailDataSource();
    virtual void loadGridSetting(const QString& fileName) = 0;
    virtual void setCommandLog(TBLFileCommandLog* log) = 0;
    virtual void assignRecords(const QList<TBLRecord>& records) = 0;
    // The rows of the views, a view per level of the grid.
    virtual void assignViews(const QVector<TBLView>&) {}
    virtual void setActive(bool active) = 0;
    // Holds (true) or releases the grid's reports of changed cells; holds nest.
    virtual void holdCellReports(bool) {}
    // Lets go of a grid setting that cannot be used; the source is then as if none had loaded.
    virtual void dropGridSetting() {}
};

// Holds a detail data source's cell reports while it lives: the writes of one
// command repaint the grid once, and an exception cannot leave it deaf.
class STKTCCellReportsHold
{
public:
    explicit STKTCCellReportsHold(STKTCDetailDataSource* source) : m_source(source)
    {
        if (m_source)
            m_source->holdCellReports(true);
    }
    ~STKTCCellReportsHold()
    {
        if (m_source)
            m_source->holdCellReports(false);
    }

private:
    Q_DISABLE_COPY(STKTCCellReportsHold)
    STKTCDetailDataSource* m_source;
};

// Keeps what it is told; stands in until a grid data source is installed.
class STKTCPlainDetailDataSource : public STKTCDetailDataSource
{
public:
    void loadGridSetting(const QString& fileName) override { m_gridSettingFile = fileName; }
    void setCommandLog(TBLFileCommandLog* log) override { m_log = log; }
    void assignRecords(const QList<TBLRecord>& records) override { m_records = records; }
    void setActive(bool active) override { m_active = active; }

    QString gridSettingFile() const { return m_gridSettingFile; }
    TBLFileCommandLog* commandLog() const { return m_log; }
    const QList<TBLRecord>& records() const { return m_records; }
    bool isActive() const { return m_active; }

private:
    QString m_gridSettingFile;
    TBLFileCommandLog* m_log = nullptr;
    QList<TBLRecord> m_records;
    bool m_active = false;
};

using STKTCDetailDataSourceFactory = std::function<std::shared_ptr<STKTCDetailDataSource>()>;

#endif
