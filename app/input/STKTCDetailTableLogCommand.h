#ifndef APP_STKTCDETAILTABLELOGCOMMAND_H
#define APP_STKTCDETAILTABLELOGCOMMAND_H

#include "TBLDataSourceEvents.h"

class STKTCMainFormIntf;

// Logs an edited detail-grid cell through the project, so the project is marked
// modified and the undo controls follow.
class STKTCDetailTableLogCommand : public TBLLogCommandEvent
{
public:
    explicit STKTCDetailTableLogCommand(STKTCMainFormIntf* mainForm) : m_mainForm(mainForm) {}

    void logCommand(TBLCustomRowNode* node, int col, const QVariant& oldValue, const QVariant& newValue,
                    const TBLCommand& command, bool& handled) override;

private:
    STKTCMainFormIntf* m_mainForm;
};

// Writes the value of an arithmetic text into the formula columns of detail rows.
class STKTCFormulaCellEvent : public TBLSetCellDataEvent
{
public:
    void setCellData(TBLCustomRowNode* node, int col, const TBLField& saveField, const TBLRecord& record,
                     QVariant& value, bool& result, bool& handled) override;
};

#endif
