#include "LVTCellFormat.h"

#include "LVTConsts.h"
#include "LVTQueryFace.h"

class CLVTCellFormatPrivate
{
public:
    bool allowRePrint = false;
    bool allowSplitValue = true;
    uint8_t antiDiagonalWidth = uint8_t(0);
    uint32_t backColor = 0xFFFFFFFFu;
    int32_t backImageStyle = 0;
    uint8_t bottomLineWidth = uint8_t(1);
    uint8_t bottomMargin = uint8_t(2);
    int32_t cellStyle = 0;
    uint8_t diagonalWidth = uint8_t(0);
    uint32_t fontColor = 0xFF000000u;
    QString fontName = lvt::txtDefaultFontName();
    uint8_t fontSize = uint8_t(9);
    uint32_t fontStyles = 0;
    QString formatString = QString();
    bool handleSymbol = false;
    int32_t horzAlignment = 0;
    int32_t imageStyle = 0;
    uint8_t leftLineWidth = uint8_t(1);
    uint8_t leftMargin = uint8_t(2);
    uint8_t rightLineWidth = uint8_t(1);
    uint8_t rightMargin = uint8_t(2);
    uint8_t topLineWidth = uint8_t(1);
    uint8_t topMargin = uint8_t(2);
    int32_t vertAlignment = 0;

    void setStyle(uint32_t bit, bool on) { fontStyles = on ? (fontStyles | bit) : (fontStyles & ~bit); }
    bool operator==(const CLVTCellFormatPrivate& o) const
    {
        return allowRePrint == o.allowRePrint &&
           allowSplitValue == o.allowSplitValue &&
           antiDiagonalWidth == o.antiDiagonalWidth &&
           backColor == o.backColor &&
           backImageStyle == o.backImageStyle &&
           bottomLineWidth == o.bottomLineWidth &&
           bottomMargin == o.bottomMargin &&
           cellStyle == o.cellStyle &&
           diagonalWidth == o.diagonalWidth &&
           fontColor == o.fontColor &&
           fontName == o.fontName &&
           fontSize == o.fontSize &&
           fontStyles == o.fontStyles &&
           formatString == o.formatString &&
           handleSymbol == o.handleSymbol &&
           horzAlignment == o.horzAlignment &&
           imageStyle == o.imageStyle &&
           leftLineWidth == o.leftLineWidth &&
           leftMargin == o.leftMargin &&
           rightLineWidth == o.rightLineWidth &&
           rightMargin == o.rightMargin &&
           topLineWidth == o.topLineWidth &&
           topMargin == o.topMargin &&
           vertAlignment == o.vertAlignment;
    }
};

CLVTCellFormat::CLVTCellFormat()
    : d(new CLVTCellFormatPrivate)
{
}

CLVTCellFormat::~CLVTCellFormat()
{
    delete d;
}

HRESULT CLVTCellFormat::queryInterface(REFIID iid, void** out)
{
    if (lvtQueryFace(iid, IID_ILVTCellFormat, static_cast<ILVTCellFormat*>(this), out))
        return S_OK;
    return GNoRefInterfaceObject::queryInterface(iid, out);
}

bool CLVTCellFormat::getAllowRePrint() { return d->allowRePrint; }
void CLVTCellFormat::setAllowRePrint(bool value) { d->allowRePrint = value; }
bool CLVTCellFormat::getAllowSplitValue() { return d->allowSplitValue; }
void CLVTCellFormat::setAllowSplitValue(bool value) { d->allowSplitValue = value; }
int32_t CLVTCellFormat::getAntiDiagonalWidth() { return d->antiDiagonalWidth; }
void CLVTCellFormat::setAntiDiagonalWidth(int32_t value) { d->antiDiagonalWidth = uint8_t(value & 0xFF); }
uint32_t CLVTCellFormat::getBackColor() { return d->backColor; }
void CLVTCellFormat::setBackColor(uint32_t value) { d->backColor = value; }
int32_t CLVTCellFormat::getBackImageStyle() { return d->backImageStyle; }
void CLVTCellFormat::setBackImageStyle(int32_t value) { d->backImageStyle = value; }
int32_t CLVTCellFormat::getBottomLineWidth() { return d->bottomLineWidth; }
void CLVTCellFormat::setBottomLineWidth(int32_t value) { d->bottomLineWidth = uint8_t(value & 0xFF); }
int32_t CLVTCellFormat::getBottomMargin() { return d->bottomMargin; }
void CLVTCellFormat::setBottomMargin(int32_t value) { d->bottomMargin = uint8_t(value & 0xFF); }
int32_t CLVTCellFormat::getCellStyle() { return d->cellStyle; }
void CLVTCellFormat::setCellStyle(int32_t value) { d->cellStyle = value; }
int32_t CLVTCellFormat::getDiagonalWidth() { return d->diagonalWidth; }
void CLVTCellFormat::setDiagonalWidth(int32_t value) { d->diagonalWidth = uint8_t(value & 0xFF); }
uint32_t CLVTCellFormat::getFontColor() { return d->fontColor; }
void CLVTCellFormat::setFontColor(uint32_t value) { d->fontColor = value; }
bool CLVTCellFormat::getFontIsBold() { return (d->fontStyles & 0x2) != 0; }
void CLVTCellFormat::setFontIsBold(bool value) { d->setStyle(0x2, value); }
bool CLVTCellFormat::getFontIsItalic() { return (d->fontStyles & 0x4) != 0; }
void CLVTCellFormat::setFontIsItalic(bool value) { d->setStyle(0x4, value); }
bool CLVTCellFormat::getFontIsStrikeOut() { return (d->fontStyles & 0x100) != 0; }
void CLVTCellFormat::setFontIsStrikeOut(bool value) { d->setStyle(0x100, value); }
bool CLVTCellFormat::getFontIsUnderLine() { return (d->fontStyles & 0x10) != 0; }
void CLVTCellFormat::setFontIsUnderLine(bool value) { d->setStyle(0x10, value); }
QString CLVTCellFormat::getFontName() { return d->fontName; }
void CLVTCellFormat::setFontName(const QString& value) { d->fontName = value; }
int32_t CLVTCellFormat::getFontSize() { return d->fontSize; }
void CLVTCellFormat::setFontSize(int32_t value) { d->fontSize = uint8_t(value & 0xFF); }
uint32_t CLVTCellFormat::getFontStyles() { return d->fontStyles; }
QString CLVTCellFormat::getFormatString() { return d->formatString; }
void CLVTCellFormat::setFormatString(const QString& value) { d->formatString = value; }
bool CLVTCellFormat::getHandleSymbol() { return d->handleSymbol; }
void CLVTCellFormat::setHandleSymbol(bool value) { d->handleSymbol = value; }
int32_t CLVTCellFormat::getHorzAlignment() { return d->horzAlignment; }
void CLVTCellFormat::setHorzAlignment(int32_t value) { d->horzAlignment = value; }
int32_t CLVTCellFormat::getImageStyle() { return d->imageStyle; }
void CLVTCellFormat::setImageStyle(int32_t value) { d->imageStyle = value; }
int32_t CLVTCellFormat::getLeftLineWidth() { return d->leftLineWidth; }
void CLVTCellFormat::setLeftLineWidth(int32_t value) { d->leftLineWidth = uint8_t(value & 0xFF); }
int32_t CLVTCellFormat::getLeftMargin() { return d->leftMargin; }
void CLVTCellFormat::setLeftMargin(int32_t value) { d->leftMargin = uint8_t(value & 0xFF); }
int32_t CLVTCellFormat::getRightLineWidth() { return d->rightLineWidth; }
void CLVTCellFormat::setRightLineWidth(int32_t value) { d->rightLineWidth = uint8_t(value & 0xFF); }
int32_t CLVTCellFormat::getRightMargin() { return d->rightMargin; }
void CLVTCellFormat::setRightMargin(int32_t value) { d->rightMargin = uint8_t(value & 0xFF); }
int32_t CLVTCellFormat::getTopLineWidth() { return d->topLineWidth; }
void CLVTCellFormat::setTopLineWidth(int32_t value) { d->topLineWidth = uint8_t(value & 0xFF); }
int32_t CLVTCellFormat::getTopMargin() { return d->topMargin; }
void CLVTCellFormat::setTopMargin(int32_t value) { d->topMargin = uint8_t(value & 0xFF); }
int32_t CLVTCellFormat::getVertAlignment() { return d->vertAlignment; }
void CLVTCellFormat::setVertAlignment(int32_t value) { d->vertAlignment = value; }

void CLVTCellFormat::reset()
{
    *d = CLVTCellFormatPrivate();
}

void CLVTCellFormat::assign(const CLVTCellFormat* other)
{
    if (other && other != this)
        *d = *other->d;
}

bool CLVTCellFormat::equals(const CLVTCellFormat* other) const
{
    return other && *d == *other->d;
}
