#include "ReportDataBuilder.h"

ReportDataBuilder::ReportDataBuilder(STKTCMainFormIntf*, const QList<int>& floorIds)
    : m_floorIds(floorIds)
{
}
