// The coating steps: paint areas per element, the type summary and fire-proofing.
#include "ReportDataBuilder_p.h"

#include <QDebug>

#include "ReportDistinct.h"
#include "STKTDBConsts.h"

// Sums an element's details into three coat areas, which the paint and summary reports both use. A
// detail with several coats adds its whole area to each of them. Detail areas are for one piece of
// the element, so the sums are multiplied by its count at the end: one 2.5 detail with bottom and
// top paint in an element of count 3 gives bottom 7.5, mid 0, top 7.5.
ReportDataBuilderPrivate::Coats ReportDataBuilderPrivate::coatsOf(const ReportElement& element) const
{
    Coats c;
    for (int index : m_detailsByElement.value(element.recordId)) {
        const ReportDetail& d = m_data.details[index];
        if (d.bottomPaint)
            c.bottom += d.sumArea;
        if (d.midPaint)
            c.mid += d.sumArea;
        if (d.topPaint)
            c.top += d.sumArea;
    }
    c.bottom *= element.count;
    c.mid *= element.count;
    c.top *= element.count;
    return c;
}

// Writes one row per chosen element, floor by floor. An element whose floor is not among the
// project's floors gets no row here.
void ReportDataBuilderPrivate::buildPaintReport()
{
    const TBLTable table = beginTable(tablePaintReport);
    // The position of a type in this list ranks the elements within each floor; elements of the
    // same type keep their project order. The list comes from all elements, so none drops out for
    // lack of a rank.
    const QStringList types = distinctValues(m_data.elements, typeNameOf);
    for (const ReportFloor& floor : m_data.floors) {
        for (const ReportElement* e : elementsOfFloor(floor.recordId, types, typeNameOf)) {
            if (!chosen(e->floorId))
                continue;
            const Coats c = coatsOf(*e);
            const TBLRecord r = table.newRecord();
            setFloorColumns(r, floor);
            r.setAsString(fieldReportType, e->typeName);
            r.setAsString(fieldName, e->name);
            r.setAsInteger(fieldCount, e->count);
            r.setAsFloat(fieldSumArea, e->sumArea);
            // The element's sumArea already covers all its pieces, hence the division here and no
            // multiplying by count above.
            r.setAsFloat(fieldArea, perUnit(e->sumArea, e->count));
            r.setAsFloat(fieldBottomPaint, c.bottom);
            r.setAsFloat(fieldMidPaint, c.mid);
            r.setAsFloat(fieldTopPaint, c.top);
            table.append(r);
        }
    }
    // Sorts by the stored floor order, in which setFloorColumns has turned 0 into -1000.
    endTable(table, true);
}

// Adds up the chosen elements of each type over all floors. A type with no chosen element still
// gets its row, with zeros.
void ReportDataBuilderPrivate::buildSummaryReport()
{
    const TBLTable table = beginTable(tableSummaryReport);
    QHash<QString, QVector<int>> elementsOfType;
    for (int i = 0; i < m_data.elements.size(); ++i)
        elementsOfType[m_data.elements[i].typeName].append(i);
    for (const QString& type : distinctValues(m_data.elements, typeNameOf)) {
        int count = 0;
        double weight = 0, area = 0;
        Coats sum;
        for (int index : elementsOfType.value(type)) {
            const ReportElement& e = m_data.elements[index];
            if (!chosen(e.floorId))
                continue;
            const Coats c = coatsOf(e);
            count += e.count;
            // Weight and area are added as they stand, and coatsOf has already applied the count;
            // multiplying again would count the pieces twice.
            weight += e.sumWeight;
            area += e.sumArea;
            sum.bottom += c.bottom;
            sum.mid += c.mid;
            sum.top += c.top;
        }
        const TBLRecord r = table.newRecord();
        r.setAsString(fieldReportType, type);
        r.setAsInteger(fieldCount, count);
        r.setAsFloat(fieldSumWeight, weight);
        r.setAsFloat(fieldSumArea, area);
        r.setAsFloat(fieldBottomPaint, sum.bottom);
        r.setAsFloat(fieldMidPaint, sum.mid);
        r.setAsFloat(fieldTopPaint, sum.top);
        table.append(r);
    }
    endTable(table, false);
}

// Totals the area for each pair of fire-proofing time and paint, from the details rather than the
// elements.
void ReportDataBuilderPrivate::buildFireproofReport()
{
    const TBLTable table = beginTable(tableFireproofReport);
    const QString& none = m_data.fireproofNone;
    // A value shorter than two characters, or equal to the project's "none" text, means no
    // fire-proofing.
    const auto counts = [&none](const QString& value) { return value.size() >= 2 && value != none; };
    QStringList times, paints;
    QSet<QString> seenTimes, seenPaints;
    QHash<QString, QVector<int>> detailsOfTime;
    for (int i = 0; i < m_data.details.size(); ++i) {
        const ReportDetail& d = m_data.details[i];
        // Times and paints are gathered separately, each in order of first appearance, which sets
        // the row order.
        if (counts(d.fireproofTime) && !seenTimes.contains(d.fireproofTime)) {
            seenTimes.insert(d.fireproofTime);
            times.append(d.fireproofTime);
        }
        if (counts(d.fireproofPaint) && !seenPaints.contains(d.fireproofPaint)) {
            seenPaints.insert(d.fireproofPaint);
            paints.append(d.fireproofPaint);
        }
        detailsOfTime[d.fireproofTime].append(i);
    }
    for (const QString& time : times) {
        const QVector<int> ofTime = detailsOfTime.value(time);
        for (const QString& paint : paints) {
            double area = 0;
            for (int index : ofTime) {
                const ReportDetail& d = m_data.details[index];
                // Only details with bottom paint add to the area.
                if (d.fireproofPaint != paint || !d.bottomPaint)
                    continue;
                const ReportElement* e = m_data.elementById(d.elementId);
                if (!e) {
                    qDebug() << "report: fire-proofed detail" << d.recordId << "names no element" << d.elementId;
                    continue;
                }
                // The detail's area is for one piece: 1.5 in an element of count 4 adds 6.
                area += e->count * d.sumArea;
            }
            // The loops try every time with every paint, so pairs that no detail has end at 0 and
            // are left out.
            if (area > 0) {
                const TBLRecord r = table.newRecord();
                r.setAsString(fieldFireproofTime, time);
                r.setAsString(fieldFireproofPaint, paint);
                r.setAsFloat(fieldArea, area);
                table.append(r);
            }
        }
    }
    endTable(table, false);
}
