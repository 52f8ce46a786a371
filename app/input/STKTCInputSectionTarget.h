#ifndef APP_STKTCINPUTSECTIONTARGET_H
#define APP_STKTCINPUTSECTIONTARGET_H

#include <QList>

#include "STKTCSectionTarget.h"
#include "TBLRecord.h"

class STKTCInputTableRows;

// Keeps the rows selected when the section dialog opens as the rows its writes
// and the recalculation after it work on: each welded plate refilters the view,
// which may leave another row selected, or none, before the next plate comes.
class STKTCSectionDialogRows
{
public:
    explicit STKTCSectionDialogRows(STKTCInputTableRows* rows);
    ~STKTCSectionDialogRows();
    STKTCSectionDialogRows(const STKTCSectionDialogRows&) = delete;
    STKTCSectionDialogRows& operator=(const STKTCSectionDialogRows&) = delete;

private:
    STKTCInputTableRows* m_rows;
    QList<TBLRecord> m_saved;
};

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
    int customSectionRowCount(const QString& norm) override;
    int refigureCustomSectionRows(const QString& norm, int customHotRolledSectionId) override;
    int getHotRolledType(QString size) override;
    int getWeldSectionType(QString& size) override;
    int getBallType(QString size) override;

private:
    STKTCInputTableRows* m_rows;
};

#endif
