#ifndef APP_SECTIONS_STKTCSECTIONTARGET_H
#define APP_SECTIONS_STKTCSECTIONTARGET_H

#include <QString>
#include <QStringList>

// What the section dialog needs of the detail input table: the section slots that
// write the chosen section into the first selected detail and recalculate it, and
// the size classification of the detail calculator.
class STKTCSectionTarget
{
public:
    virtual ~STKTCSectionTarget() = default;

    virtual void setSteelPlate(QString size) = 0;
    virtual void setHotRolledSteelSection(int sectionInfoDictId) = 0;
    virtual void setCustiomHotRolledSteelSection(int customHotRolledSectionId) = 0;
    virtual void removeSplitSteelPlate(int detailId) = 0;
    virtual void addRowWhenLastRecordEdited() = 0;
    virtual void setCurrentSize(QString size) = 0;
    virtual void addWeldSteelPlate(QString description, QString plateSize, int splitCount, int sectionTypeId,
                                   int plateIndex, QStringList descriptions, int firstLength, int secondLength) = 0;
    virtual void setBall(QString size, double weight, double area) = 0;
    virtual void setPatternPlate(QString norm, double width, double weight) = 0;
    // Record ID of the first selected record; -1 without one.
    virtual int firstSelectedRecordId() = 0;
    // The detail rows whose size is the user-defined section of that norm.
    virtual int customSectionRowCount(const QString& norm) = 0;
    // Those rows given the saved section (its norm and per-metre values) and
    // weighed again with their elements; the rows that changed.
    virtual int refigureCustomSectionRows(const QString& norm, int customHotRolledSectionId) = 0;

    // Type numbers of a size among the hot-rolled sections, the welded sections
    // (which may complete the size) and the balls; -1 when not of that kind.
    virtual int getHotRolledType(QString size) = 0;
    virtual int getWeldSectionType(QString& size) = 0;
    virtual int getBallType(QString size) = 0;
};

#endif
