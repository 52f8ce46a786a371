#ifndef LVT_LVTEXTENDCELL_H
#define LVT_LVTEXTENDCELL_H

#include <QVector>
#include <memory>
#include <typeinfo>

#include "LVTCellRange.h"
#include "LVTViewCell.h"
#include "lvtengine/LVTExprIntf.h"
#include "lvtengine/LVTValueIntf.h"

class CLVTDataReader;
class CLVTDataWithRecord;
class CLVTDesignCell;
class CLVTGroup;
class CLVTExtendCellPrivate;
class CLVTImage;
class CLVTValueObject;

// One instance of a template cell in the expanded grid: its value, display text,
// its place among the instances of one extension and the cells it masters, kept
// in one slave group per slave of its template cell. The grid owns it.
class CLVTExtendCell : public CLVTViewCell, public ILVTFunGetDataType, public ILVTExtendCell2
{
public:
    using CellList = QVector<CLVTExtendCell*>;

    // A header cell of row 0 or column 0.
    CLVTExtendCell();
    // Shares format and option (the template cell's); it frees neither.
    CLVTExtendCell(CLVTCellFormat* format, CLVTCellOption* option);
    ~CLVTExtendCell() override;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override { return queryInterface(iid, out); }
    ULONG STDMETHODCALLTYPE AddRef() override { return CLVTViewCell::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return CLVTViewCell::Release(); }
    HRESULT queryInterface(REFIID iid, void** out) override;
    // The cell's address, the name expressions report it by.
    QString name() override;

    // The template cell it was made from; null for header cells.
    CLVTDesignCell* designCell() const;
    void setDesignCell(CLVTDesignCell* cell);
    // The template cell whose slave lists order the groups: the design cell, or
    // for a header cell the template cell of its place.
    CLVTDesignCell* groupTemplate() const;
    void setHeaderTemplate(CLVTDesignCell* cell);
    // The template cell's result data type: 1 for a cell without one.
    int32_t getDataType() override;
    CLVTValueObject* value() const;

    // The picture of a picture cell, owned; null when it has none.
    CLVTImage* picture() const;
    void setPicture(CLVTImage* picture);

    QString text() const;
    void setText(const QString& text);
    // Sets the value from text; a picture cell also takes its picture from it, and
    // loses it for an empty text.
    void setFromText(const QString& text);

    // The record group and current-record object the cell is bound to; the cell
    // holds a reference to each.
    CLVTGroup* group() const;
    void setGroup(CLVTGroup* group);
    CLVTDataWithRecord* dataWithRecord() const;
    void setDataWithRecord(CLVTDataWithRecord* record);
    // The evaluated display text, else the value as text, formatted by the cell's
    // format text; the report's options 7 (zero as blank) and 17 (format nulls too)
    // come from the grid's report definition.
    QString displayText();

    // A replaced object that is not in the grid's pool is this cell's own and is
    // deleted; pooled objects are shared and never deleted by a cell.
    void setCellOption(CLVTCellOption* option) override;
    void setCellFormat(CLVTCellFormat* format) override;

    // Slave groups, one per slave of the template cell, in the template's order.
    void setSlaveGroupCounts(int leftCount, int topCount);
    int leftGroupCount() const;
    int topGroupCount() const;
    const CellList& leftGroup(int index) const;
    const CellList& topGroup(int index) const;

    // Makes master this cell's master and appends this cell to master's group
    // `group`; a group outside master's list raises std::out_of_range.
    void setLeftMaster(CLVTExtendCell* master, int group);
    void setTopMaster(CLVTExtendCell* master, int group);
    // The group is the place of this cell's template cell among the slaves of
    // master's; a template cell that is not there raises std::out_of_range.
    void setLeftMaster(CLVTExtendCell* master);
    void setTopMaster(CLVTExtendCell* master);
    CLVTExtendCell* leftMasterCell() const;
    CLVTExtendCell* topMasterCell() const;
    // The group of its masters that holds this cell, -1 without that master.
    int leftGroupIndex() const;
    int topGroupIndex() const;
    // Takes the cell out of its masters' groups (it keeps its masters).
    void leaveMasterGroups();
    CLVTExtendCell* firstLeftSlave(int group) const;
    CLVTExtendCell* firstTopSlave(int group) const;
    // From this cell up its left (top) masters, the first made from the template.
    CLVTExtendCell* findLeftMasterFor(CLVTDesignCell* design) const;
    CLVTExtendCell* findTopMasterFor(CLVTDesignCell* design) const;

    bool coversColsOf(const CLVTExtendCell* cell) const;
    bool coversRowsOf(const CLVTExtendCell* cell) const;
    // The cell's own area united with those of its left (top) slaves, recursively.
    CLVTCellRange rowArea() const;
    CLVTCellRange colArea() const;

    // The instances of one extension, in order, shared by all of them.
    int copyCount() const;
    int copyIndex() const;
    CLVTExtendCell* copyAt(int index) const;
    void setCopies(const CellList& copies);
    void replaceCopy(int index, CLVTExtendCell* cell);
    std::shared_ptr<CellList> sharedCopies() const;
    // Shares other's list of copies.
    void shareCopies(CLVTExtendCell* other);

    // A new instance of other: its spans and format and option values, no place,
    // the same template cell, other's copies shared and empty slave groups.
    void assignFrom(CLVTExtendCell* other);

    int evalCount() const;
    void setEvalCount(int count);

    // Runs the template's value expression with this cell as the context cell.
    // With checkCycle, a second run before the count is reset raises the loop
    // message. The reader belongs to the parser; null when there is no result.
    CLVTDataReader* calculate(bool checkCycle);
    // Calculates and takes the result: a record value binds the cell to its
    // current record, a list gives each instance its own item.
    void evaluate(bool checkCycle);
    // The template's display expression, run for this cell, into text.
    void computeDisplayText();

private:
    Q_DISABLE_COPY(CLVTExtendCell)
    void putOption(CLVTCellOption* option, bool owned);
    void putFormat(CLVTCellFormat* format, bool owned);
    // The non-null result into the value: a single value, or a list's own item.
    void storeResult(CLVTDataReader* r);
    // The value (shown from the value) or the text holds a number equal to 0, or nothing.
    bool holdsZero(bool fromValue, int32_t ownType) const;

    CLVTExtendCellPrivate* d;
};

// The extend cell behind a grid cell, null for another kind. Cells of the
// expanded grid are of this very class, known by their type alone; a cast
// through the hierarchy is the slow way for anything else.
inline CLVTExtendCell* asExtendCell(CLVTCell* cell)
{
    if (!cell)
        return nullptr;
    if (typeid(*cell) == typeid(CLVTExtendCell))
        return static_cast<CLVTExtendCell*>(cell);
    return dynamic_cast<CLVTExtendCell*>(cell);
}

#endif
