#ifndef LVTENGINE_LVTEXPRINTF_H
#define LVTENGINE_LVTEXPRINTF_H

// Report expression parsers, their context and their variables.
// Operation order is binary: append only.

#include <QString>

#include "com/ComBase.h"
#include "lvtengine/LVTReaderIntf.h"
#include "lvtengine/LVTStoreIntf.h"

inline constexpr IID IID_ILVTExprParser = {0x7B8FFF3B, 0xFF46, 0x42D7, {0x84, 0x13, 0x08, 0x0F, 0x9D, 0x6F, 0x70, 0x64}};
inline constexpr IID IID_ILVTExprParser2 = {0x4B028C47, 0x3B00, 0x4182, {0x91, 0x92, 0xB8, 0xBD, 0x98, 0x87, 0xAC, 0x86}};
inline constexpr IID IID_ILVTParserContext = {0xBF8949F1, 0xE774, 0x45DE, {0xA2, 0xC6, 0xD5, 0xFB, 0x81, 0x18, 0xDE, 0x4B}};
inline constexpr IID IID_ILVTVar = {0xFDD48667, 0xA25E, 0x4D62, {0xAD, 0x1B, 0xD8, 0x38, 0x23, 0xBF, 0xEE, 0x41}};
inline constexpr IID IID_ILVTExtendCell2 = {0x5D0C2A61, 0x8E3B, 0x4F17, {0x9A, 0x44, 0x21, 0x6B, 0xC3, 0x0E, 0x7F, 0x12}};
inline constexpr IID IID_ILVTExtendMatrix2 = {0x6E1D3B72, 0x9F4C, 0x4028, {0xAB, 0x55, 0x32, 0x7C, 0xD4, 0x1F, 0x80, 0x23}};

struct ILVTParameters;

// A cell of the expanded grid.
struct ILVTExtendCell2 : IUnknown {
    virtual QString name() = 0;
protected:
    ~ILVTExtendCell2() = default;
};

// The expanded grid.
struct ILVTExtendMatrix2 : IUnknown {
    virtual int32_t rowCount() = 0;
    virtual int32_t colCount() = 0;
protected:
    ~ILVTExtendMatrix2() = default;
};

// What an expression is evaluated against. Getters add a reference; setters
// keep the object behind the interface when it is of the expected class.
struct ILVTParserContext : IUnknown {
    virtual ILVTExtendCell2* extendCell() = 0;
    virtual ILVTDataStore* dataStore() = 0;
    virtual IUnknown* designCell() = 0;
    virtual IUnknown* designMatrix() = 0;
    virtual ILVTExtendMatrix2* extendMatrix() = 0;
    virtual ILVTParameters* parameters() = 0;
    virtual void setExtendCell(IUnknown* cell) = 0;
    virtual void setDataStore(IUnknown* store) = 0;
    virtual void setDesignCell(IUnknown* cell) = 0;
    virtual void setDesignMatrix(IUnknown* matrix) = 0;
    virtual void setExtendMatrix(IUnknown* matrix) = 0;
    virtual void setParameters(IUnknown* parameters) = 0;
    virtual void assign(ILVTParserContext* other) = 0;
protected:
    ~ILVTParserContext() = default;
};

// A name of an expression turned into a report variable; not counted.
struct ILVTVar : IUnknown {
    // Report data type.
    virtual int32_t dataType() = 0;
    virtual QString expressionText() = 0;
protected:
    ~ILVTVar() = default;
};

struct ILVTExprParser : IUnknown {
protected:
    ~ILVTExprParser() = default;
};

// The holder of one report expression.
struct ILVTExprParser2 : ILVTExprParser {
    virtual int32_t calcStage() = 0;
    virtual ILVTExtendCell2* extendCell() = 0;
    virtual ILVTDataStore* dataStore() = 0;
    // The report data type of the last result (or of the compiled expression).
    virtual int32_t resultDataType() = 0;
    virtual IUnknown* designCell() = 0;
    virtual QString text() = 0;
    virtual ILVTExtendMatrix2* extendMatrix() = 0;
    virtual IUnknown* designMatrix() = 0;
    virtual ILVTParameters* parameters() = 0;
    virtual ILVTDataReader2* dataReader() = 0;
    // The text rebuilt from the parsed tree with each variable's current text.
    virtual QString expressionText() = 0;
    virtual IUnknown* metaData() = 0;
    virtual void setMetaData(IUnknown* metaData) = 0;
    virtual void setDesignMatrix(IUnknown* matrix) = 0;
    virtual void parse(const QString& text) = 0;
    virtual void setCalcStage(int32_t stage) = 0;
    virtual void setExtendCell(IUnknown* cell) = 0;
    virtual void setDataStore(IUnknown* store) = 0;
    virtual void setDesignCell(IUnknown* cell) = 0;
    // Stores the text only; compile parses it.
    virtual void setText(const QString& text) = 0;
    virtual void setExtendMatrix(IUnknown* matrix) = 0;
    virtual void setParameters(IUnknown* parameters) = 0;
    virtual ILVTParserContext* parserContext() = 0;
    virtual void compile() = 0;
    // A non-empty text is parsed first (the stored text stays); the reader
    // with a reference, null on a failure that is not a report error.
    virtual ILVTDataReader2* evaluate(const QString& text) = 0;
    virtual ILVTDataReader2* calculate(bool recompile) = 0;
    virtual int32_t variableCount() = 0;
    virtual ILVTVar* variable(int32_t index) = 0;
protected:
    ~ILVTExprParser2() = default;
};

#endif
