#ifndef LVT_LVTCELLFORMATDATA_H
#define LVT_LVTCELLFORMATDATA_H

#include <QString>
#include <cstdint>

struct ILVTCellFormat;
class CLVTCellFormat;
class CLVTPrevCellFormat;

// Every value of a cell format as plain data: the one record of the template's
// formats and the result pages' alike, so that result pages can keep and compare
// formats without the template. It owns its two texts and nothing else.
class CLVTCellFormatData
{
public:
    // The bits of fontStyles in memory; a result page's file numbers them otherwise.
    enum FontStyle : int32_t { StyleBold = 0x2, StyleItalic = 0x4, StyleUnderLine = 0x10, StyleStrikeOut = 0x100 };

    // The values of a new cell format.
    CLVTCellFormatData();

    // The 8-bit values come in widened; only their low byte counts.
    static uint8_t byteOf(int32_t value) { return uint8_t(uint32_t(value) & 0xFFu); }
    void setFontStyle(int32_t bit, bool on) { fontStyles = on ? (fontStyles | bit) : (fontStyles & ~bit); }

    bool allowRePrint = false;
    bool allowSplitValue = true;
    uint8_t antiDiagonalWidth = 0;
    int32_t backColor = int32_t(0xFFFFFFFFu);
    uint8_t bottomLineWidth = 1;
    int32_t cellStyle = 0;
    uint8_t diagonalWidth = 0;
    int32_t fontColor = int32_t(0xFF000000u);
    QString fontName;
    int32_t fontSize = 9;
    int32_t fontStyles = 0;
    QString formatString;
    bool handleSymbol = false;
    int32_t horzAlignment = 0;
    uint8_t leftMargin = 2;
    uint8_t topMargin = 2;
    uint8_t rightMargin = 2;
    uint8_t bottomMargin = 2;
    uint8_t leftLineWidth = 1;
    int32_t backImageStyle = 0;
    int32_t imageStyle = 0;
    uint8_t rightLineWidth = 1;
    uint8_t topLineWidth = 1;
    int32_t vertAlignment = 0;

    void assignFromObject(CLVTCellFormat* format);
    // Reads through the getters in the interface's order; a null format changes nothing.
    void assign(ILVTCellFormat* format);

    // The 24 stored values of a result format, from another one or from any cell
    // format (a template's too); defined beside the result formats.
    static void assignFromObject(CLVTPrevCellFormat* target, const CLVTPrevCellFormat* source);
    static void assign(CLVTPrevCellFormat* target, ILVTCellFormat* source);

    bool operator==(const CLVTCellFormatData& other) const;
    bool operator!=(const CLVTCellFormatData& other) const { return !(*this == other); }
};

#endif
