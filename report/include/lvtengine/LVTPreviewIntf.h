#ifndef LVTENGINE_LVTPREVIEWINTF_H
#define LVTENGINE_LVTPREVIEWINTF_H

#include <QSizeF>
#include <QString>
#include <cstdint>

#include "com/ComBase.h"

class QPainter;
class QWidget;
struct ILVTPageContainers;
struct ILVTCellPictureHook;
struct ILVTDisplayTextHook;

inline constexpr IID IID_ILVTPreview = {0x3983EE38, 0x4F80, 0x42AD, {0x8B, 0x88, 0x01, 0xF1, 0x94, 0x2D, 0xAD, 0x5A}};
inline constexpr IID IID_ILVTPreview2 = {0x7BDDA442, 0xE97F, 0x4059, {0x94, 0x6D, 0x19, 0x86, 0x42, 0xBA, 0x4C, 0xFE}};
inline constexpr IID IID_ILVTDesignHook = {0xADF01D2B, 0xEDAE, 0x461A, {0x86, 0x11, 0xF6, 0x23, 0x8C, 0x8C, 0xF3, 0xAF}};
inline constexpr IID IID_ILVTPagePainter = {0x1D4A34EC, 0xF704, 0x4B0D, {0xB3, 0x29, 0xF6, 0x48, 0xAA, 0x10, 0x52, 0xD6}};
inline constexpr IID IID_ILVTGrowingPreview = {0x3F9E7A20, 0x5C1B, 0x4D86, {0xA4, 0x7E, 0x0B, 0x62, 0xD9, 0x35, 0x81, 0xC4}};

// Told about the preview widget when its pages change, reload or are laid out again.
struct ILVTPreviewSink : IUnknown {
    virtual void notify(QWidget* preview) = 0;
protected:
    ~ILVTPreviewSink() = default;
};

// The scrolling preview of result pages; page numbers are zero-based.
struct ILVTPreview : IUnknown {
    virtual int32_t kind() = 0;
    virtual bool isFirstPage() = 0;
    virtual int32_t height() = 0;
    virtual bool isLastPage() = 0;
    virtual int32_t columnsPerScreen() = 0;
    virtual int32_t rowsPerScreen() = 0;
    virtual ILVTPreviewSink* pageChangedSink() = 0;
    virtual ILVTPreviewSink* reloadedSink() = 0;
    virtual ILVTPreviewSink* relaidOutSink() = 0;
    virtual ILVTPageContainers* pageContainer() = 0;
    virtual int32_t curPageIndex() = 0;
    virtual QWidget* parentWidget() = 0;
    virtual QWidget* widget() = 0;
    // A paper for printing one page; the caller deletes it.
    virtual QWidget* createPaper(int32_t pageIndex) = 0;
    virtual int32_t zoomScale() = 0;
    virtual QString reservedText() = 0;
    virtual int32_t width() = 0;
    virtual void setAlignment(int32_t alignment) = 0;
    virtual void setHeight(int32_t height) = 0;
    virtual void setPageChangedSink(ILVTPreviewSink* sink) = 0;
    virtual void setReloadedSink(ILVTPreviewSink* sink) = 0;
    virtual void setRelaidOutSink(ILVTPreviewSink* sink) = 0;
    virtual void setCurPageIndex(int32_t index) = 0;
    virtual void setParent(QWidget* parent) = 0;
    virtual void setZoomPercent(int32_t percent) = 0;
    virtual void setReservedText(const QString& text) = 0;
    virtual void setWidth(int32_t width) = 0;
    virtual bool reservedQuery(void* argument) = 0;
    virtual bool reservedTextQuery(const QString& text) = 0;
    virtual bool reservedQuery2(void* argument) = 0;
    virtual void firstPage() = 0;
    virtual void lastPage() = 0;
    virtual void priorScreen() = 0;
    virtual void nextScreen() = 0;
    virtual void nextPage() = 0;
    virtual void prePage() = 0;
    virtual void reset() = 0;
    virtual void reload() = 0;
    virtual void zoomFullPage(int32_t mode) = 0;
    virtual void setZoomScale(uint32_t value) = 0;
    virtual void setPageLayout(int32_t across, int32_t down) = 0;
    virtual void setTextHook(ILVTDisplayTextHook* hook) = 0;
    virtual void setPictureHook(ILVTCellPictureHook* hook) = 0;
protected:
    ~ILVTPreview() = default;
};

struct ILVTPreview2 : IUnknown {
    virtual int32_t option1() = 0;
    virtual void setOption1(int32_t value) = 0;
    virtual int32_t option2() = 0;
    virtual void setOption2(int32_t value) = 0;
    virtual int32_t option3() = 0;
    virtual void setOption3(int32_t value) = 0;
    virtual void reservedHook(void* argument) = 0;
protected:
    ~ILVTPreview2() = default;
};

struct ILVTDesignHook : IUnknown {
    virtual void reservedCall(void* argument) = 0;
protected:
    ~ILVTDesignHook() = default;
};

// The preview's pages drawn onto any paint device at the device's own resolution,
// as text, lines and fills the way the PDF export draws them, whatever the zoom.
// Page numbers are zero-based over all containers shown.
// A preview of pages still being made: it shows the first pages only, and the
// pages it shows keep their places while more come.
struct ILVTGrowingPreview : IUnknown {
    // -1 shows every page of the containers.
    virtual void setShownPageLimit(int32_t count) = 0;
    // The shown papers are drawn again from their pages, whose texts changed.
    virtual void refreshPapers() = 0;
protected:
    ~ILVTGrowingPreview() = default;
};

struct ILVTPagePainter : IUnknown {
    virtual int32_t pageCount() = 0;
    // The page's paper in points; empty for a page that does not exist.
    virtual QSizeF paperSize(int32_t pageIndex) = 0;
    // Draws the page at its paper's own size on the painter's device, the
    // paper's top left corner at the painter's origin; false for a page that
    // does not exist.
    virtual bool paintPage(int32_t pageIndex, QPainter* painter) = 0;
protected:
    ~ILVTPagePainter() = default;
};

#endif
