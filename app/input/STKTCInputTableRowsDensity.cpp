/*
 * Brings stored weights into line with the project's current density. Split plates, balls and
 * steel plates outside panel rows are each reweighed by their own rule, while rows with a typed
 * weight, no weight or another kind of size are left alone. Rows whose figures moved get new
 * defaults, their elements are summed again, and their number is returned.
 */
#include "STKTCInputTableRows.h"

#include <QSet>

#include "STKTCTableDataManager.h"
#include "TBLFieldSlot.h"

int STKTCInputTableRows::recalcDensityRows()
{
    const TBLTable details = detailTable();
    if (details.isNull())
        return 0;
    // Each row weighed by the arithmetic a typed length gives it, so that a
    // density changed and changed back leaves every figure where it was.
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
        const double weightBefore = rec.asFloat(QStringLiteral("Weight"));
        const double sumBefore = rec.asFloat(QStringLiteral("SumWeight"));
        // A pID above zero marks a split plate, which gets its weight per metre first and then its
        // weight from the length.
        if (rec.asString(QStringLiteral("pID")).toInt() > 0) {
            rec.setAsFloat(QStringLiteral("KmPerM"), STKTCTableDataManager::splitPlateWeightPerM(size, density));
            STKTCTableDataManager::weighSplitPlate(rec, rec.asFloat(QStringLiteral("Length")));
        } else if (STKTCTableDataManager::getBallType(size) != -1) {
            double volume = 0, area = 0;
            if (!STKTCTableDataManager::ballQuantities(size, volume, area))
                continue;
            weighBall(rec, density * volume, rec.asFloat(QStringLiteral("Area")));
        } else if (calc->getSizeKind(size) == STKTCTableDataManager::SteelPlate && !calc->isPanelRow(rec)) {
            TBLRecordSlots row(rec);
            weighSteelPlate(row, size, rec.asFloat(QStringLiteral("Length")), rec.asInteger(QStringLiteral("Count")));
        } else {
            continue;
        }
        // An exact comparison is enough, as the same density repeats the same arithmetic; an equal
        // row is not counted.
        if (rec.asFloat(QStringLiteral("Weight")) == weightBefore && rec.asFloat(QStringLiteral("SumWeight")) == sumBefore)
            continue;
        writeDefaultValue(rec);
        elements.insert(rec.asInteger(QStringLiteral("ElementID")));
        ++changed;
    }
    // One update per element, however many of its rows changed.
    for (int id : qAsConst(elements))
        updateElementSums(id);
    if (changed > 0)
        setModified();
    return changed;
}
