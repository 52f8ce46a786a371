#ifndef LVT_LVTVIEWCELL_H
#define LVT_LVTVIEWCELL_H

#include "LVTCell.h"

// A cell that knows its place, its masters and whether a merged area covers it.
class CLVTViewCell : public CLVTCell, public ILVTViewCell
{
public:
    CLVTViewCell();
    CLVTViewCell(CLVTCellFormat* format, CLVTCellOption* option);
    ~CLVTViewCell() override;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override { return queryInterface(iid, out); }
    ULONG STDMETHODCALLTYPE AddRef() override { return CLVTCell::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return CLVTCell::Release(); }
    HRESULT queryInterface(REFIID iid, void** out) override;

    int32_t getColSpan() override { return CLVTCell::getColSpan(); }
    ILVTCellFormat* getCellFormat() override { return CLVTCell::getCellFormat(); }
    ILVTCellOption* getCellOption() override { return CLVTCell::getCellOption(); }
    int32_t getRowSpan() override { return CLVTCell::getRowSpan(); }
    void setColSpan(int32_t n) override { CLVTCell::setColSpan(n); }
    void setRowSpan(int32_t n) override { CLVTCell::setRowSpan(n); }

    CLVTViewCell* asViewCell() override { return this; }
    int32_t getCol() override { return m_col; }
    bool isCovered() override { return m_covered; }
    QString getCellName() override;
    int32_t getRow() override { return m_row; }
    void setCol(int32_t col) override { m_col = col; }
    void setCovered(bool covered) override { m_covered = covered; }
    void setRow(int32_t row) override { m_row = row; }

    CLVTViewCell* leftMaster() const { return m_leftMaster; }
    void setLeftMaster(CLVTViewCell* cell) { m_leftMaster = cell; }
    CLVTViewCell* topMaster() const { return m_topMaster; }
    void setTopMaster(CLVTViewCell* cell) { m_topMaster = cell; }

    // This cell is cell or lies on its chain of left (top) masters. A chain that
    // comes back to a cell it met ends there.
    bool isLeftMasterOf(CLVTViewCell* cell) const;
    bool isTopMasterOf(CLVTViewCell* cell) const;

private:
    int32_t m_row = -1;
    int32_t m_col = -1;
    CLVTViewCell* m_leftMaster = nullptr;
    CLVTViewCell* m_topMaster = nullptr;
    bool m_covered = false;
};

#endif
