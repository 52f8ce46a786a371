#ifndef APP_REPORTPROJECTDATA_H
#define APP_REPORTPROJECTDATA_H

#include <QHash>
#include <QSet>
#include <QString>
#include <QVector>

#include "TBLModel.h"

struct ReportFloor {
    int recordId = 0;
    int floorId = 0;
    QString name;
    int order = 0;
};

struct ReportElement {
    int recordId = 0;
    int floorId = 0;
    int elementType = 0;
    QString typeName;
    QString name;
    QString bill;
    int count = 0;
    double sumWeight = 0;
    double sumArea = 0;
};

struct ReportDetail {
    int recordId = 0;
    int elementId = 0;
    int pId = 0;
    QString name;
    QString typeName;
    QString material;
    QString size;
    QString remark;
    QString fireproofTime;
    QString fireproofPaint;
    // As the engine gives it as text: its digits are the ones summed.
    QString sumWeightText;
    double length = 0;
    double sumArea = 0;
    int count = 0;
    bool bottomPaint = false;
    bool midPaint = false;
    bool topPaint = false;
};

inline QString typeNameOf(const ReportElement& e)
{
    return e.typeName;
}

// A per-unit value from the sum in single precision, 0 for no count.
inline double perUnit(double sum, int count)
{
    return count == 0 ? 0.0 : double(float(sum)) / count;
}

// The project rows the report steps read, each source table read once, in table
// order, with the look-ups the steps make by record ID and by name.
class ReportProjectData
{
public:
    void read(const TBLModel& project, const TBLModel& sysInfo);

    const ReportElement* elementById(int recordId) const;
    const ReportDetail* detailById(int recordId) const;
    const ReportFloor* floorById(int recordId) const;
    // The first floor whose FloorID field holds the value.
    const ReportFloor* floorByFloorId(int floorId) const;
    bool hasParts(int detailRecordId) const { return m_parentIds.contains(detailRecordId); }
    // GroupID of the first dictionary type described so, 4 for a custom type, else -1.
    int typeGroup(const QString& typeName) const;
    // The dictionary's Description (types below 1000) or the custom type's Name.
    QString typeNameOfId(int typeId) const;

    QVector<ReportFloor> floors;
    QVector<ReportElement> elements;
    QVector<ReportDetail> details;
    // The Name of the first ConstName record indexed "yuanguan".
    QString roundTubeName;
    // The Value of the last ProInfoSel record named "FireproofTime"; empty without one.
    QString fireproofNone;

private:
    void readFloors(const TBLModel& project);
    void readElements(const TBLModel& project);
    void readDetails(const TBLModel& project);
    void readTypes(const TBLModel& project, const TBLModel& sysInfo);
    void readCustomTypes(const TBLModel& project);
    void readConstants(const TBLModel& project);

    QHash<int, int> m_elementIndex;
    QHash<int, int> m_detailIndex;
    QHash<int, int> m_floorIndex;
    QHash<int, int> m_floorByFloorId;
    QSet<int> m_parentIds;
    QHash<QString, int> m_dictGroups;
    QSet<QString> m_customNames;
    QHash<int, QString> m_dictTypeNames;
    QHash<int, QString> m_customTypeNames;
};

#endif
