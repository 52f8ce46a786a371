// The steps that write one row per element: element list, bill types and panels.
#include "ReportDataBuilder_p.h"

#include "ReportDistinct.h"
#include "STKTDBConsts.h"

namespace {

QString billOf(const ReportElement& e)
{
    return e.bill;
}

} // namespace

// Writes one row per element of each chosen floor, grouped by type name within the floor, and sums
// weight and area across all of those rows for the usage log.
void ReportDataBuilderPrivate::buildElementReport()
{
    const TBLTable table = beginTable(tableElementReport);
    // The types come from the whole project, not just the chosen floors, so their order stays the
    // same whichever floors are picked.
    const QStringList types = distinctValues(m_data.elements, typeNameOf);
    double totalWeight = 0;
    double totalArea = 0;
    for (const ReportFloor& floor : m_data.floors) {
        if (!chosen(floor.floorId))
            continue;
        for (const ReportElement* e : elementsOfFloor(floor.recordId, types, typeNameOf)) {
            // Single precision serves the per-unit values and the logged totals; the sums written
            // to the row keep the full double.
            const float weight = float(e->sumWeight);
            const float area = float(e->sumArea);
            const TBLRecord r = table.newRecord();
            setFloorColumns(r, floor);
            r.setAsString(fieldReportType, e->typeName);
            r.setAsString(fieldName, e->name);
            r.setAsInteger(fieldCount, e->count);
            r.setAsFloat(fieldSumWeight, e->sumWeight);
            r.setAsFloat(fieldSumArea, e->sumArea);
            r.setAsString(fieldDetailType, e->bill);
            // A sum of 10 over a count of 4 gives 2.5; a count of 0 gives 0 instead of a division
            // by zero.
            r.setAsFloat(fieldWeight, perUnit(weight, e->count));
            r.setAsFloat(fieldArea, perUnit(area, e->count));
            table.append(r);
            totalWeight += weight;
            totalArea += area;
        }
    }
    // Calling an empty std::function throws, so the test must stay. %g keeps six significant
    // digits: 1234567 is sent as 1.23457e+06.
    if (m_usage) {
        m_usage(QStringLiteral("TWFloorComponentReportTotalWeight"), QString::asprintf("%g", totalWeight));
        m_usage(QStringLiteral("TWFloorComponentReportTotalArea"), QString::asprintf("%g", totalArea));
    }
    endTable(table, true);
}

void ReportDataBuilderPrivate::buildDetailTypeReport()
{
    const TBLTable table = beginTable(tableDetailTypeReport);
    const QStringList bills = distinctValues(m_data.elements, billOf);
    for (const ReportFloor& floor : m_data.floors) {
        if (!chosen(floor.floorId))
            continue;
        for (const ReportElement* e : elementsOfFloor(floor.recordId, bills, billOf)) {
            const TBLRecord r = table.newRecord();
            setFloorColumns(r, floor);
            r.setAsString(fieldReportElement, e->typeName);
            r.setAsString(fieldElementName, e->name);
            r.setAsInteger(fieldCount, e->count);
            r.setAsFloat(fieldSumWeight, e->sumWeight);
            r.setAsFloat(fieldSumArea, e->sumArea);
            // An element without a bill shows the name of its type ID instead: 12 is looked up in
            // the dictionary, 1200 among the custom types. An unknown ID leaves the text empty.
            r.setAsString(fieldDetailType, e->bill.isEmpty() ? m_data.typeNameOfId(e->elementType) : e->bill);
            r.setAsFloat(fieldWeight, perUnit(e->sumWeight, e->count));
            r.setAsFloat(fieldArea, perUnit(e->sumArea, e->count));
            table.append(r);
        }
    }
    endTable(table, true);
}

// Narrows the type list to group 2 before the floors are walked, so the group look-up runs once
// per type and not once per element.
void ReportDataBuilderPrivate::buildPanelReport()
{
    const TBLTable table = beginTable(tablePanelReport);
    QStringList panelTypes;
    for (const QString& type : distinctValues(m_data.elements, typeNameOf)) {
        // Only a dictionary type can be a panel; custom types answer 4.
        if (m_data.typeGroup(type) == 2)
            panelTypes.append(type);
    }
    for (const ReportFloor& floor : m_data.floors) {
        if (!chosen(floor.floorId))
            continue;
        for (const ReportElement* e : elementsOfFloor(floor.floorId, panelTypes, typeNameOf)) {
            const TBLRecord r = table.newRecord();
            setFloorColumns(r, floor);
            r.setAsString(fieldReportType, e->typeName);
            r.setAsString(fieldName, e->name);
            r.setAsInteger(fieldCount, e->count);
            // Divided in full double precision, unlike perUnit(), which rounds the sum to float
            // first; that is why the zero test is repeated here.
            r.setAsFloat(fieldArea, e->count == 0 ? 0.0 : e->sumArea / e->count);
            r.setAsFloat(fieldSumArea, e->sumArea);
            table.append(r);
        }
    }
    endTable(table, true);
}
