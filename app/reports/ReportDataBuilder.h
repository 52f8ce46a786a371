#ifndef APP_REPORTDATABUILDER_H
#define APP_REPORTDATABUILDER_H

#include <QList>
#include <QString>

#include <memory>

#include "TBLModel.h"

class STKTCMainFormIntf;
class ReportDataBuilderPrivate;

// Rebuilds the nine tables of the report database from the chosen floors of the
// open project. The whole run happens in the constructor; the caller destroys the
// builder right after it.
class ReportDataBuilder
{
public:
    // An empty list does nothing at all.
    ReportDataBuilder(STKTCMainFormIntf* mainForm, const QList<int>& floorIds);
    ~ReportDataBuilder();

    ReportDataBuilder(const ReportDataBuilder&) = delete;
    ReportDataBuilder& operator=(const ReportDataBuilder&) = delete;

    // The text with every U+0020 removed; tabs and full-width spaces stay.
    static QString stripSpaces(const QString& text);
    // The group of the element's type: the dictionary's GroupID, 4 for a custom
    // type, -1 for a type found nowhere or a missing element.
    int elementGroup(int elementId) const;

private:
    // Paces the end of the run with a short progress dialog, then says how it ended.
    void showProgress();
    // The project the run read is still the one open.
    bool calculatedProjectIsOpen() const;

    STKTCMainFormIntf* m_mainForm;
    QList<int> m_floorIds;
    bool m_cancelled = false;
    TBLModel m_calculated;
    std::unique_ptr<ReportDataBuilderPrivate> d;
};

#endif
