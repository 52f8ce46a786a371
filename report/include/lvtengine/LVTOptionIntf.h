#ifndef LVTENGINE_LVTOPTIONINTF_H
#define LVTENGINE_LVTOPTIONINTF_H

#include <QString>
#include <QVector>
#include <cstdint>

#include "com/ComBase.h"

inline constexpr IID IID_ILVTOption = {0x7E5009F3, 0x34A2, 0x44C2, {0xBB, 0x33, 0xC7, 0x9D, 0xC0, 0x78, 0x11, 0x27}};
inline constexpr IID IID_ILVTOptions = {0x43CD473F, 0x5282, 0x40B5, {0x99, 0xE0, 0x82, 0xCC, 0x49, 0x65, 0xC7, 0xD2}};
inline constexpr IID IID_ILVTCellOption = {0xB888147C, 0x0B20, 0x481A, {0xA4, 0xC0, 0x5F, 0xF2, 0xBB, 0x40, 0x82, 0x7D}};
inline constexpr IID IID_ILVTCellExprOption = {0x6586F348, 0x5574, 0x424F, {0xA3, 0xA6, 0x0F, 0x13, 0xBE, 0x95, 0x5E, 0x7D}};
inline constexpr IID IID_ILVTRimOption = {0xEB6F1F4F, 0xE12B, 0x4197, {0xBD, 0xA5, 0xCE, 0x07, 0x4B, 0x6B, 0xF9, 0xE2}};
inline constexpr IID IID_ILVTRimSetting = {0xFAF60AFF, 0x3D85, 0x4E5A, {0xA2, 0x0B, 0x8E, 0x00, 0x64, 0x78, 0x64, 0x0F}};

struct ILVTExprParser2;

// One boolean or integer switch of a report.
struct ILVTOption : IUnknown {
    virtual bool asBoolean() = 0;
    virtual int32_t asInteger() = 0;
    virtual QString asString() = 0;
    virtual void setAsBoolean(bool value) = 0;
    virtual void setAsInteger(int32_t value) = 0;
    virtual void setAsString(const QString& value) = 0;
protected:
    ~ILVTOption() = default;
};

struct ILVTOptions : IUnknown {
    virtual int32_t getOptionCount() = 0;
    virtual ILVTOption* getOption(int32_t index) = 0;
protected:
    ~ILVTOptions() = default;
};

// The switches of one cell for the expansion and pagination.
struct ILVTCellOption : IUnknown {
    virtual bool getBreakAfterCol() = 0;
    virtual bool getBreakAfterRow() = 0;
    virtual bool getVisible() = 0;
    virtual void setBreakAfterCol(bool value) = 0;
    virtual void setBreakAfterRow(bool value) = 0;
    virtual void setVisible(bool value) = 0;
    virtual bool getColVisible() = 0;
    virtual bool getRowVisible() = 0;
    virtual QString getLeastExtendCount() = 0;
    virtual void setColVisible(bool value) = 0;
    virtual void setRowVisible(bool value) = 0;
    virtual void setLeastExtendCount(const QString& value) = 0;
    virtual bool getCanSort() = 0;
    virtual void setCanSort(bool value) = 0;
    virtual int32_t getContentMergeDirection() = 0;
    virtual void setContentMergeDirection(int32_t value) = 0;
protected:
    ~ILVTCellOption() = default;
};

// The eight cell options as report expressions.
struct ILVTCellExprOption : IUnknown {
    // One reference added.
    virtual ILVTExprParser2* getExprParser(int32_t index) = 0;
    virtual QString getExpr(int32_t index) = 0;
    virtual void setExpr(int32_t index, const QString& text) = 0;
    virtual void assign(ILVTCellExprOption* other) = 0;
    virtual bool isEmpty() = 0;
    virtual bool equals(ILVTCellExprOption* other) = 0;
    virtual void prepare() = 0;
    virtual void apply(IUnknown* context, ILVTCellOption* target, bool prepareFirst) = 0;
protected:
    ~ILVTCellExprOption() = default;
};

// A body cell as rims see it; a width of 255 means no rim reached that side.
struct RimCell {
    int32_t col;
    int32_t row;
    uint8_t left;
    uint8_t top;
    uint8_t right;
    uint8_t bottom;
};

// A border frame around a range of body cells.
struct ILVTRimOption : IUnknown {
    // One reference for the caller.
    virtual ILVTRimOption* clone() = 0;
    virtual int32_t getBottom() = 0;
    virtual int32_t getLeft() = 0;
    virtual void getRange(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom) = 0;
    virtual int32_t getRight() = 0;
    virtual int32_t getTop() = 0;
    virtual QString getCaption() = 0;
    virtual bool getEnabled() = 0;
    virtual void setBottom(int32_t value) = 0;
    virtual void setLeft(int32_t value) = 0;
    // Left and top below 1 become 1.
    virtual void setRange(int32_t left, int32_t top, int32_t right, int32_t bottom) = 0;
    virtual void setRight(int32_t value) = 0;
    virtual void setTop(int32_t value) = 0;
    virtual void setCaption(const QString& value) = 0;
    virtual void setEnabled(bool value) = 0;
protected:
    ~ILVTRimOption() = default;
};

struct ILVTRimSetting : IUnknown {
    // One reference for the caller.
    virtual ILVTRimSetting* clone() = 0;
    virtual int32_t getCount() = 0;
    // One reference added.
    virtual ILVTRimOption* getOption(int32_t index) = 0;
    // The setting owns the option from then on; -1 for an object that is no rim option.
    virtual int32_t addOption(ILVTRimOption* option) = 0;
    // No reference added: the setting keeps it.
    virtual ILVTRimOption* newOption() = 0;
    // The caller takes over the setting's reference; -1 when not there.
    virtual int32_t removeOption(ILVTRimOption* option) = 0;
    // cells row by row, columnCount per row.
    virtual QVector<RimCell> applyRims(const QVector<RimCell>& cells, int32_t columnCount) = 0;
protected:
    ~ILVTRimSetting() = default;
};

#endif
