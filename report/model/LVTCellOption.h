/*
 * Declares a result cell's options as an interface object that holds just a pointer to its record,
 * which equals and assign treat as one value.
 */
#ifndef LVT_LVTCELLOPTION_H
#define LVT_LVTCELLOPTION_H

#include "GInterfaceObject.h"
#include "lvtengine/LVTOptionIntf.h"

// The full type is needed only where the record is created, read or deleted, so its fields can
// change without touching this header.
class CLVTCellOptionPrivate;

// The plain options of a result cell.
class CLVTCellOption : public GNoRefInterfaceObject, public ILVTCellOption
{
public:
    CLVTCellOption();
    ~CLVTCellOption() override;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override { return queryInterface(iid, out); }
    ULONG STDMETHODCALLTYPE AddRef() override { return GNoRefInterfaceObject::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return GNoRefInterfaceObject::Release(); }
    HRESULT queryInterface(REFIID iid, void** out) override;

    bool getBreakAfterCol() override;
    bool getBreakAfterRow() override;
    bool getVisible() override;
    void setBreakAfterCol(bool value) override;
    void setBreakAfterRow(bool value) override;
    void setVisible(bool value) override;
    bool getColVisible() override;
    bool getRowVisible() override;
    QString getLeastExtendCount() override;
    void setColVisible(bool value) override;
    void setRowVisible(bool value) override;
    void setLeastExtendCount(const QString& value) override;
    bool getCanSort() override;
    void setCanSort(bool value) override;
    int32_t getContentMergeDirection() override;
    void setContentMergeDirection(int32_t value) override;

    // Needs the concrete class to reach its record, while assign takes any implementation.
    bool equals(const CLVTCellOption* other) const;
    void assign(ILVTCellOption* other);

private:
    // A member-wise copy would share d, and both destructors would delete it.
    Q_DISABLE_COPY(CLVTCellOption)
    CLVTCellOptionPrivate* d;
};

#endif
