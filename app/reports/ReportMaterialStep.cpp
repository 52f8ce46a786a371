// The material summary: steel of the chosen floors summed by material and size key.
#include "ReportDataBuilder_p.h"

#include <QDebug>

#include "ReportDistinct.h"
#include "STKTDBConsts.h"

namespace {

// One output row while it is being summed; the totals reach the record once, after the last
// detail.
struct MaterialRow {
    TBLRecord record;
    QString key;
    int count = 0;
    double weight = 0;
};

QString materialOf(const ReportDetail& d)
{
    return d.material;
}

} // namespace

// Plates by their thickness, round-tube parts by their parent's size, sections by
// their whole size; bolts ("M…") and studs ("Ф…") have no key.
QString ReportDataBuilderPrivate::detailSizeKey(const ReportDetail& detail) const
{
    const QString& size = detail.size;
    // Also keeps size.at(0) below in range. A round-tube part without a size of its own ends here
    // too, before its parent is looked up.
    if (size.isEmpty())
        return QString();
    // Must come before the digit test, which could cut a part's own size to its leading number;
    // the parent's size is returned whole, whatever it starts with.
    if (!m_data.roundTubeName.isEmpty() && detail.typeName == m_data.roundTubeName) {
        const ReportDetail* parent = m_data.detailById(detail.pId);
        if (!parent)
            qDebug() << "report: round-tube part" << detail.recordId << "has no parent row" << detail.pId;
        return parent ? parent->size : QString();
    }
    // Only the leading digits count: "12*300" and "12*450" both give "12" and so share a row
    // within one material.
    if (size.at(0).isDigit()) {
        int n = 0;
        while (n < size.size() && size.at(n).isDigit())
            ++n;
        return size.left(n);
    }
    if (size.at(0) != QChar(u'M') && size.at(0) != QChar(u'Ф'))
        return size;
    return QString();
}

void ReportDataBuilderPrivate::buildDetailReport()
{
    const TBLTable table = beginTable(tableDetailReport);
    QHash<QString, QVector<int>> detailsOfMaterial;
    for (int i = 0; i < m_data.details.size(); ++i)
        detailsOfMaterial[m_data.details[i].material].append(i);
    QVector<MaterialRow> rows;
    for (const QString& material : distinctValues(m_data.details, materialOf)) {
        // Fresh for each material, so the same size in two materials gets two rows.
        QHash<QString, int> rowOfKey;
        for (int index : detailsOfMaterial.value(material)) {
            const ReportDetail& d = m_data.details[index];
            const ReportElement* element = m_data.elementById(d.elementId);
            if (!element) {
                qDebug() << "report: detail" << d.recordId << "names no element" << d.elementId;
                continue;
            }
            // Skips elements of group 2 and details that other details name as their parent; the
            // parts are visited as rows of their own.
            if (m_data.typeGroup(element->typeName) == 2 || m_data.hasParts(d.recordId))
                continue;
            const QString key = detailSizeKey(d);
            if (key.isEmpty() || !chosen(element->floorId))
                continue;
            auto it = rowOfKey.constFind(key);
            if (it == rowOfKey.constEnd()) {
                MaterialRow row;
                row.record = table.newRecord();
                table.append(row.record);
                row.record.setAsString(fieldMaterial, material);
                row.record.setAsString(fieldSize, key);
                row.key = key;
                it = rowOfKey.insert(key, rows.size());
                rows.append(row);
            }
            // Taken only after the append, which may move the vector's storage; for the same
            // reason rowOfKey holds positions and not pointers.
            MaterialRow& row = rows[it.value()];
            // For 4 pieces in each of 3 elements the count grows by 12, while a weight text of
            // "25.5" adds 76.5, since it is multiplied by the element count alone.
            row.count += d.count * element->count;
            // A weight text that is no number adds nothing.
            row.weight += element->count * d.sumWeightText.toDouble();
        }
    }
    for (const MaterialRow& row : rows) {
        row.record.setAsInteger(fieldCount, row.count);
        row.record.setAsFloat(fieldSumWeight, row.weight);
    }
    // A row can span several floors and has no floor columns set, so no floor sort is asked for.
    endTable(table, false);
}
