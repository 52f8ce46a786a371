#include "STKTCInputTableRows.h"

#include <QSet>

#include "STKTCTableDataManager.h"
#include "TBLFieldSlot.h"

namespace {

// Thickness and width of a plate size t*w (the whole text for both without "*").
void plateSides(const QString& size, double& t, double& w)
{
    const int p = size.indexOf(QLatin1Char('*'));
    t = STKTCTableDataManager::readNumber(p < 0 ? QStringRef(&size) : size.leftRef(p));
    w = STKTCTableDataManager::readNumber(p < 0 ? QStringRef(&size) : size.midRef(p + 1));
}

}

int STKTCInputTableRows::recalcDensityRows()
{
    const TBLTable details = detailTable();
    if (details.isNull())
        return 0;
    // The same density and arithmetic as the paths that weighed each row first.
    const float plateDensity = projectDensityAsFloat();
    const double density = getProjectDensity().toDouble();
    STKTCTableDataManager* calc = dataManager();
    QSet<int> elements;
    int changed = 0;
    for (int i = 0; i < details.recordCount(); ++i) {
        const TBLRecord rec = details.record(i);
        // A weight the user typed is his; an incomplete row has none to change.
        if (!rec.asString(QStringLiteral("WeightFormula")).isEmpty() || rec.isNull(QStringLiteral("Weight")))
            continue;
        QString size = rec.asString(QStringLiteral("Size"));
        const int count = rec.asInteger(QStringLiteral("Count"));
        const double length = rec.asFloat(QStringLiteral("Length"));
        double weight = 0;
        double sumWeight = 0;
        if (rec.asString(QStringLiteral("pID")).toInt() > 0) {
            double t = 0, w = 0;
            plateSides(size, t, w);
            const double k = t * w * 1000 * density / 1000000000;
            const double rounded = STKTCTableDataManager::roundToValue(float(k));
            rec.setAsFloat(QStringLiteral("KmPerM"), rounded);
            weight = rounded * length / 1000;
            sumWeight = count * k * length / 1000;
        } else if (STKTCTableDataManager::getBallType(size) != -1) {
            double volume = 0, area = 0;
            if (!STKTCTableDataManager::ballQuantities(size, volume, area))
                continue;
            weight = density * volume;
            sumWeight = count * weight;
        } else if (calc->getSizeKind(size) == STKTCTableDataManager::SteelPlate && !calc->isPanelRow(rec)) {
            double t = 0, w = 0;
            plateSides(size, t, w);
            const float unit = STKTCTableDataManager::roundToFloat(float(t * w * length * plateDensity / 1000000000));
            weight = STKTCTableDataManager::decimalValue(unit);
            sumWeight = STKTCTableDataManager::decimalValue(float(count * unit));
        } else {
            continue;
        }
        if (weight == rec.asFloat(QStringLiteral("Weight")) && sumWeight == rec.asFloat(QStringLiteral("SumWeight")))
            continue;
        rec.setAsFloat(QStringLiteral("Weight"), weight);
        rec.setAsFloat(QStringLiteral("SumWeight"), sumWeight);
        writeDefaultValue(rec);
        elements.insert(rec.asInteger(QStringLiteral("ElementID")));
        ++changed;
    }
    for (int id : qAsConst(elements))
        updateElementSums(id);
    if (changed > 0)
        setModified();
    return changed;
}
