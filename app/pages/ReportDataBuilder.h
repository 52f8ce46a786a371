#ifndef APP_REPORTDATABUILDER_H
#define APP_REPORTDATABUILDER_H

#include <QList>

class STKTCMainFormIntf;

// Fills the report database from the listed floors. Until the report builders are
// in, it keeps the list only.
class ReportDataBuilder
{
public:
    ReportDataBuilder(STKTCMainFormIntf* mainForm, const QList<int>& floorIds);

    const QList<int>& floorIds() const { return m_floorIds; }
    // The floor list of the builder made last.
    static const QList<int>& lastFloorIds();

private:
    static QList<int>& last();
    QList<int> m_floorIds;
};

#endif
