#ifndef APP_REPORTDATABUILDER_P_H
#define APP_REPORTDATABUILDER_P_H

#include <QHash>
#include <QSet>
#include <QStringList>

#include <functional>

#include "ReportProjectData.h"
#include "TBLModel.h"
#include "TBLRecord.h"
#include "TBLTable.h"

// The steps of the report calculation over three models. The builder hands it the
// project's models; tests and the benchmark make it directly.
class ReportDataBuilderPrivate
{
public:
    using Saver = std::function<void(const TBLModel&)>;
    // Empty when the usage log is not valid.
    using UsageSender = std::function<void(const QString& action, const QString& data)>;

    ReportDataBuilderPrivate(const TBLModel& project, const TBLModel& sysInfo, const TBLModel& report,
                             const QList<int>& floorIds, Saver save, UsageSender usage = UsageSender());

    // The nine steps in their order, then one save of the report model.
    void buildAll();
    void buildElementReport();
    void buildDetailReport();
    void buildBoltReport();
    void buildPaintReport();
    void buildStudReport();
    void buildSummaryReport();
    void buildDetailTypeReport();
    void buildFireproofReport();
    void buildPanelReport();

    int elementGroup(int elementId) const;

private:
    struct Coats {
        double bottom = 0;
        double mid = 0;
        double top = 0;
    };

    // Cleared, ready for the step's rows.
    TBLTable beginTable(const QString& name) const;
    void endTable(const TBLTable& table, bool sortByFloor) const;
    bool chosen(int floorId) const { return m_floorIds.contains(floorId); }
    void setFloorColumns(const TBLRecord& record, const ReportFloor& floor) const;
    // The elements whose FloorID is floorKey, ordered by the position of their key
    // among keys and, within a key, in table order.
    QVector<const ReportElement*> elementsOfFloor(int floorKey, const QStringList& keys,
                                                  const std::function<QString(const ReportElement&)>& key) const;
    Coats coatsOf(const ReportElement& element) const;
    QString studName() const;
    bool isStud(const ReportDetail& detail, const QString& name) const;
    QString detailSizeKey(const ReportDetail& detail) const;

    ReportProjectData m_data;
    TBLModel m_report;
    QSet<int> m_floorIds;
    Saver m_save;
    UsageSender m_usage;
    QHash<int, QVector<int>> m_elementsByFloor;
    QHash<int, QVector<int>> m_detailsByElement;
};

#endif
