#ifndef APP_STKTCINPUTSECTIONTARGET_H
#define APP_STKTCINPUTSECTIONTARGET_H

#include "STKTCSectionTarget.h"

class STKTCInputTableRows;

// The section dialog's target over the input table's row arithmetic and its
// detail calculator.
class STKTCInputSectionTarget : public STKTCSectionTarget
{
public:
    explicit STKTCInputSectionTarget(STKTCInputTableRows* rows) : m_rows(rows) {}

    void setSteelPlate(QString size) override;
    void setHotRolledSteelSection(int sectionInfoDictId) override;
    void setCustiomHotRolledSteelSection(int customHotRolledSectionId) override;
    void removeSplitSteelPlate(int detailId) override;
    void addRowWhenLastRecordEdited() override;
    void setCurrentSize(QString size) override;
    void addWeldSteelPlate(QString description, QString plateSize, int splitCount, int sectionTypeId, int plateIndex,
                           QStringList descriptions, int firstLength, int secondLength) override;
    void setBall(QString size, double weight, double area) override;
    void setPatternPlate(QString norm, double width, double weight) override;
    int firstSelectedRecordId() override;
    int getHotRolledType(QString size) override;
    int getWeldSectionType(QString& size) override;
    int getBallType(QString size) override;

private:
    STKTCInputTableRows* m_rows;
};

#endif
