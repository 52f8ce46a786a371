/*
 * Keeps the floor list of the newest builder in one function-local static that lastFloorIds()
 * reads back.
 */
#include "ReportDataBuilder.h"

ReportDataBuilder::ReportDataBuilder(STKTCMainFormIntf*, const QList<int>& floorIds)
    : m_floorIds(floorIds)
{
    last() = floorIds;
}

QList<int>& ReportDataBuilder::last()
{
    static QList<int> ids;
    return ids;
}

const QList<int>& ReportDataBuilder::lastFloorIds()
{
    return last();
}
