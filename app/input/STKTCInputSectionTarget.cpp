/*
 * Carries the section dialog's choices to the input table: writes go to the row object, questions
 * about a size to the table data manager's static functions. The scope class pins the selection
 * while the dialog runs, so successive writes keep addressing the same rows, and puts the former
 * hold back at its end. Both classes borrow the row object, which has to outlive them; the scope
 * accepts null, the target does not.
 */
#include "STKTCInputSectionTarget.h"

#include "STKTCInputTableRows.h"
#include "STKTCTableDataManager.h"

// The former hold is saved in the initialiser list, before the body replaces it. With a hold
// already in place the new one repeats the same rows, so scopes can nest.
STKTCSectionDialogRows::STKTCSectionDialogRows(STKTCInputTableRows* rows)
    : m_rows(rows), m_saved(rows ? rows->heldSelection() : QList<TBLRecord>())
{
    if (m_rows)
        m_rows->holdSelection(m_rows->getSelectedRecords());
}

STKTCSectionDialogRows::~STKTCSectionDialogRows()
{
    // Restoring an empty list ends the pinning, since an empty held selection counts as none.
    if (m_rows)
        m_rows->holdSelection(m_saved);
}

void STKTCInputSectionTarget::setSteelPlate(QString size) { m_rows->setSteelPlate(size); }
void STKTCInputSectionTarget::setHotRolledSteelSection(int id) { m_rows->setHotRolledSteelSection(id); }
void STKTCInputSectionTarget::setCustiomHotRolledSteelSection(int id) { m_rows->setCustiomHotRolledSteelSection(id); }
void STKTCInputSectionTarget::removeSplitSteelPlate(int id) { m_rows->removeSplitSteelPlate(id); }
void STKTCInputSectionTarget::addRowWhenLastRecordEdited() { m_rows->addRowWhenLastRecordEdited(); }
void STKTCInputSectionTarget::setCurrentSize(QString size) { m_rows->setCurrentSize(size); }

void STKTCInputSectionTarget::addWeldSteelPlate(QString description, QString plateSize, int splitCount,
                                                int sectionTypeId, int plateIndex, QStringList descriptions,
                                                int firstLength, int secondLength)
{
    m_rows->addWeldSteelPlate(description, plateSize, splitCount, sectionTypeId, plateIndex, descriptions, firstLength,
                              secondLength);
}

void STKTCInputSectionTarget::setBall(QString size, double weight, double area) { m_rows->setBall(size, weight, area); }

void STKTCInputSectionTarget::setPatternPlate(QString norm, double width, double weight)
{
    m_rows->setPatternPlate(norm, width, weight);
}

int STKTCInputSectionTarget::firstSelectedRecordId()
{
    const QList<TBLRecord> selected = m_rows->getSelectedRecords();
    // -1 stands for an empty selection.
    return selected.isEmpty() ? -1 : selected.first().id();
}

int STKTCInputSectionTarget::customSectionRowCount(const QString& norm)
{
    return m_rows->customSectionRows(norm).size();
}

int STKTCInputSectionTarget::refigureCustomSectionRows(const QString& norm, int id)
{
    return m_rows->refigureCustomSectionRows(norm, id);
}

int STKTCInputSectionTarget::getHotRolledType(QString size) { return STKTCTableDataManager::getHotRolledType(size); }
int STKTCInputSectionTarget::getWeldSectionType(QString& size) { return STKTCTableDataManager::getWeldSectionType(size); }
int STKTCInputSectionTarget::getBallType(QString size) { return STKTCTableDataManager::getBallType(size); }
