// The fastener lists: bolt-like details and studs, one row per detail and element.
#include "ReportDataBuilder_p.h"

#include <QDebug>

#include "STKTDBConsts.h"
#include "TBLFieldSchema.h"
#include "TBLTableSchema.h"

// Follows each detail to its element and on to the floor, since a detail holds no floor itself.
// Rows are appended by type in the order of boltTypes, then in detail table order, before
// endTable() is asked to sort by floor.
void ReportDataBuilderPrivate::buildBoltReport()
{
    const TBLTable table = beginTable(tableBoltReport);
    static const QStringList boltTypes = {QStringLiteral("螺栓"), QStringLiteral("花篮螺栓"), QStringLiteral("顶丝"),
                                          QStringLiteral("椎头"), QStringLiteral("销钉")};
    // Positions grouped by type name in one pass, so each bolt type visits its own details only; a
    // type the project lacks yields an empty list.
    QHash<QString, QVector<int>> detailsOfType;
    for (int i = 0; i < m_data.details.size(); ++i)
        detailsOfType[m_data.details[i].typeName].append(i);
    for (const QString& type : boltTypes) {
        for (int index : detailsOfType.value(type)) {
            const ReportDetail& d = m_data.details[index];
            const ReportElement* e = m_data.elementById(d.elementId);
            // The element is tested first because its floorId is needed for the second look-up. A
            // gap in either link leaves floor null, and the detail is logged and skipped.
            const ReportFloor* floor = e ? m_data.floorById(e->floorId) : nullptr;
            if (!floor) {
                qDebug() << "report: bolt detail" << d.recordId << "has no element or floor";
                continue;
            }
            if (!chosen(floor->floorId))
                continue;
            const TBLRecord r = table.newRecord();
            r.setAsString(fieldGrade, d.material);
            r.setAsString(fieldSize, d.size);
            r.setAsFloat(fieldLength, d.length);
            r.setAsString(fieldElementTypeName, e->typeName);
            // Pieces over all copies of the element: 8 per element and 3 elements give 24.
            r.setAsInteger(fieldReportSum, e->count * d.count);
            r.setAsInteger(fieldCount, d.count);
            r.setAsInteger(fieldElementCount, e->count);
            r.setAsString(fieldName, e->name);
            setFloorColumns(r, *floor);
            table.append(r);
        }
    }
    endTable(table, true);
}

// The caption of the stud field in the report schema doubles as the name that marks a detail as a
// stud, so changing that caption changes which details are listed.
QString ReportDataBuilderPrivate::studName() const
{
    return m_report.findTable(tableStudReport, dbName).tableSchema().fieldByName(fieldStud).displayName();
}

// By name; a row entered by its kind has no name, only the kind's caption.
bool ReportDataBuilderPrivate::isStud(const ReportDetail& detail, const QString& name) const
{
    return detail.name == name || (detail.name.isEmpty() && detail.typeName == name);
}

void ReportDataBuilderPrivate::buildStudReport()
{
    const TBLTable table = beginTable(tableStudReport);
    const QString stud = studName();
    for (const ReportDetail& d : m_data.details) {
        // An empty caption must stop here: isStud() would otherwise match every detail without a
        // name.
        if (stud.isEmpty() || !isStud(d, stud))
            continue;
        const ReportElement* e = m_data.elementById(d.elementId);
        if (!e) {
            qDebug() << "report: stud detail" << d.recordId << "names no element" << d.elementId;
            continue;
        }
        // Tested before the floor look-up, so an element on an unchosen floor is passed over
        // without a log line.
        if (!chosen(e->floorId))
            continue;
        const ReportFloor* floor = m_data.floorByFloorId(e->floorId);
        if (!floor) {
            qDebug() << "report: element" << e->recordId << "names no floor" << e->floorId;
            continue;
        }
        const TBLRecord r = table.newRecord();
        r.setAsString(fieldSize, d.size);
        r.setAsFloat(fieldLength, d.length);
        r.setAsInteger(fieldCount, d.count);
        r.setAsString(fieldRemark, d.remark);
        r.setAsString(fieldName, e->name);
        r.setAsString(fieldReportType, e->typeName);
        r.setAsInteger(fieldElementCount, e->count);
        setFloorColumns(r, *floor);
        table.append(r);
    }
    endTable(table, true);
}
