#ifndef LVTENGINE_LVTBANDINTF_H
#define LVTENGINE_LVTBANDINTF_H

#include <QString>

#include "LVTDesignIntf.h"

inline constexpr IID IID_ILVTReportItem = {0xE3911CF2, 0xC453, 0x4D1B, {0xA1, 0xCF, 0x9A, 0x87, 0x8C, 0x53, 0xD3, 0x4A}};
inline constexpr IID IID_ILVTBand = {0x23A8B730, 0xE69A, 0x4E6B, {0xAE, 0x6A, 0x6F, 0x56, 0x48, 0x67, 0x47, 0xBA}};
inline constexpr IID IID_ILVTDetailBand = {0x2B8C78C2, 0xADA3, 0x4441, {0x97, 0x68, 0x91, 0xF9, 0x67, 0x0A, 0x01, 0x91}};
inline constexpr IID IID_ILVTPageBand = {0xBB9D7285, 0x42D4, 0x460E, {0xBC, 0xE7, 0xC9, 0xAE, 0x33, 0x2C, 0xAC, 0x32}};
inline constexpr IID IID_ILVTPageBandGroup = {0xFFA54DC8, 0x8AB5, 0x4125, {0xAC, 0x02, 0x56, 0x9D, 0xE7, 0x5A, 0x0C, 0x9E}};
inline constexpr IID IID_ILVTPageBands = {0xC365DA7E, 0xE0AF, 0x4434, {0xB1, 0xCF, 0xC9, 0x1C, 0xD0, 0x23, 0x8E, 0x7D}};

// One grid of a band; not counted, the band owns it.
struct ILVTReportItem : IUnknown {
    virtual QString name() = 0;
    virtual void setName(const QString& name) = 0;
    virtual int32_t itemType() = 0;
    // One reference added; null without a grid.
    virtual ILVTDesignMatrix2* designMatrix() = 0;
protected:
    ~ILVTReportItem() = default;
};

struct ILVTBand : IUnknown {
    // The first item's grid with one reference added; null without items.
    virtual ILVTDesignMatrix2* getFirstItemGrid() = 0;
protected:
    ~ILVTBand() = default;
};

struct ILVTDetailBand : IUnknown {
    virtual ILVTDesignMatrix2* getFirstItemGrid() = 0;
    virtual int32_t getItemCount() = 0;
    // Out of range: std::out_of_range.
    virtual ILVTReportItem* getItem(int32_t index) = 0;
    // The last item of that name in any letter case; null when none.
    virtual ILVTReportItem* findItem(const QString& name) = 0;
    virtual ILVTReportItem* addItem(int32_t type) = 0;
    virtual void clearItems() = 0;
    virtual void removeItem(int32_t index) = 0;
protected:
    ~ILVTDetailBand() = default;
};

struct ILVTPageBand : IUnknown {
    virtual ILVTDesignMatrix2* getFirstItemGrid() = 0;
    virtual int32_t getPageKind() = 0;
protected:
    ~ILVTPageBand() = default;
};

struct ILVTPageBandGroup : IUnknown {
    virtual int32_t getDisplayType() = 0;
    // One reference added; null when no band has the kind.
    virtual ILVTPageBand* bandByType(int32_t kind) = 0;
    virtual void setDisplayType(int32_t type) = 0;
protected:
    ~ILVTPageBandGroup() = default;
};

struct ILVTPageBands : IUnknown {
    virtual bool getFlag() = 0;
    virtual void setFlag(bool flag) = 0;
    virtual ILVTPageBandGroup* getPageHeader() = 0;
    virtual ILVTPageBandGroup* getPageFooter() = 0;
protected:
    ~ILVTPageBands() = default;
};

#endif
