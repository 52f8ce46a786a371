/*
 * Declares the paper set-up and the watermark of result pages as two abstract interfaces that hold
 * no state of their own. ILVTPage::pageSetting hands out the first, page by page, while the
 * watermark belongs to a whole page container, through ILVTPageContainer::waterMark and
 * setWaterMark. Values go in and out through pairs of get and set calls.
 */
#ifndef LVTENGINE_LVTPAGEINTF_H
#define LVTENGINE_LVTPAGEINTF_H

#include <QString>
#include <cstdint>

#include "com/ComBase.h"
#include "lvtengine/LVTGuids.h"

inline constexpr IID IID_ILVTWaterMark = {0x18C92FF7, 0x7D24, 0x49C0, {0xA8, 0x2D, 0xFC, 0xA5, 0x8A, 0x95, 0x07, 0xB1}};

// Paper, orientation, margins and binding; lengths in tenths of a millimetre.
struct ILVTPageSetting : IUnknown {
    virtual int32_t getBindLineSpace() = 0;
    virtual int32_t getBindSide() = 0;
    virtual int32_t getPageMarginBottom() = 0;
    virtual int32_t getPageMarginLeft() = 0;
    virtual int32_t getOrientation() = 0;
    // In tenths of a millimetre a sheet 297 mm high gives 2970; plain millimetres passed to
    // setPaperHeight would make it ten times too small.
    virtual int32_t getPaperHeight() = 0;
    virtual int32_t getPaperNum() = 0;
    virtual int32_t getPaperWidth() = 0;
    virtual int32_t getPageMarginRight() = 0;
    virtual bool getSymPageMargin() = 0;
    virtual int32_t getPageMarginTop() = 0;
    virtual void setBindLineSpace(int32_t value) = 0;
    virtual void setBindSide(int32_t value) = 0;
    virtual void setPageMarginBottom(int32_t value) = 0;
    virtual void setPageMarginLeft(int32_t value) = 0;
    virtual void setOrientation(int32_t value) = 0;
    virtual void setPaperHeight(int32_t value) = 0;
    virtual void setPaperNum(int32_t value) = 0;
    virtual void setPaperWidth(int32_t value) = 0;
    virtual void setPageMarginRight(int32_t value) = 0;
    virtual void setSymPageMargin(bool value) = 0;
    virtual void setPageMarginTop(int32_t value) = 0;
protected:
    // Protected, so deleting through an interface pointer does not compile; holders give up their
    // reference instead.
    ~ILVTPageSetting() = default;
};

// The background picture and text drawn on every page.
struct ILVTWaterMark : IUnknown {
    virtual QString getImage() = 0;
    virtual int32_t getImageOpacity() = 0;
    virtual int32_t getImageStyle() = 0;
    virtual void setImage(const QString& value) = 0;
    virtual void setImageOpacity(int32_t value) = 0;
    virtual void setImageStyle(int32_t value) = 0;
    virtual QString getText() = 0;
    virtual void setText(const QString& value) = 0;
    virtual int32_t getFontSize() = 0;
    virtual void setFontSize(int32_t value) = 0;
    // One byte each for alpha, red, green and blue, alpha highest.
    virtual uint32_t getFontColor() = 0;
    // Opaque red is 0xFFFF0000: alpha 255, red 255, green and blue 0. A colour without the top
    // byte, such as 0x00FF0000, carries alpha 0, not full opacity.
    virtual void setFontColor(uint32_t value) = 0;
    virtual QString getFontName() = 0;
    virtual void setFontName(const QString& value) = 0;
    virtual int32_t getFontOrientation() = 0;
    virtual void setFontOrientation(int32_t value) = 0;
    virtual int32_t getTextOpacity() = 0;
    virtual void setTextOpacity(int32_t value) = 0;
protected:
    ~ILVTWaterMark() = default;
};

#endif
