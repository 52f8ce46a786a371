#ifndef LVTENGINE_LVTEXTENDVIEWINTF_H
#define LVTENGINE_LVTEXTENDVIEWINTF_H

#include <cstdint>

#include "com/ComBase.h"

class QWidget;
struct ILVTExtendMatrix2;

inline constexpr IID IID_ILVTExtendView = {0xA4C4783C, 0x887F, 0x4BCE, {0xB2, 0x88, 0x84, 0x4D, 0xC5, 0x80, 0xD7, 0x0E}};

// Shows an expanded grid, with its outline, in a widget of the caller.
struct ILVTExtendView : IUnknown {
    virtual void setExtendMatrix(ILVTExtendMatrix2* grid) = 0;
    virtual QWidget* widget() = 0;
    virtual void setFixedRowCount(int32_t count) = 0;
    virtual void setFixedColCount(int32_t count) = 0;
protected:
    ~ILVTExtendView() = default;
};

#endif
