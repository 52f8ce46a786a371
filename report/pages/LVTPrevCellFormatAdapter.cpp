#include "LVTPrevCellFormatAdapter.h"

#include <memory>

#include "LVTPrevCellFormat.h"
#include "LVTPrevCellFormats.h"
#include "LVTQueryFace.h"

CLVTPrevCellFormatAdapter::CLVTPrevCellFormatAdapter(CLVTPrevCellFormat* current)
    : m_current(current)
{
}

CLVTPrevCellFormatAdapter::~CLVTPrevCellFormatAdapter() = default;

HRESULT CLVTPrevCellFormatAdapter::queryInterface(REFIID iid, void** out)
{
    if (lvtQueryFace(iid, IID_ILVTCellFormat, static_cast<ILVTCellFormat*>(this), out)
        || lvtQueryFace(iid, IID_IXMLPersistent, static_cast<IXMLPersistent*>(this), out))
        return S_OK;
    return GNoRefInterfaceObject::queryInterface(iid, out);
}

// The current format is replaced only once the pool holds the result, so a
// failure on the way leaves the cell as it was.
template <class Change>
void CLVTPrevCellFormatAdapter::changeCopy(Change change)
{
    if (!m_current || !m_current->owner())
        return;
    CLVTPrevCellFormats* pool = m_current->owner();
    std::unique_ptr<CLVTPrevCellFormat> copy(new CLVTPrevCellFormat(pool));
    CLVTCellFormatData::assignFromObject(copy.get(), m_current);
    change(*copy);
    m_current = pool->findOrAdd(copy.get());
}

void CLVTPrevCellFormatAdapter::setProperty(int index, int value)
{
    changeCopy([index, value](CLVTPrevCellFormat& f) { f.applyProperty(index, value); });
}

void CLVTPrevCellFormatAdapter::setLineWidths(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    changeCopy([=](CLVTPrevCellFormat& f) {
        f.setLeftLineWidth(left);
        f.setTopLineWidth(top);
        f.setRightLineWidth(right);
        f.setBottomLineWidth(bottom);
    });
}

void CLVTPrevCellFormatAdapter::assignFrom(ILVTCellFormat* source)
{
    changeCopy([source](CLVTPrevCellFormat& f) {
        CLVTPrevCellFormat defaults(nullptr);
        f.assignFromObject(&defaults);
        if (source)
            CLVTCellFormatData::assign(&f, source);
    });
}

void CLVTPrevCellFormatAdapter::loadFromXML(const QDomElement& element)
{
    changeCopy([&element](CLVTPrevCellFormat& f) { f.readXml(element); });
}

void CLVTPrevCellFormatAdapter::saveToXML(QDomElement& element)
{
    m_current->writeXml(element);
}

bool CLVTPrevCellFormatAdapter::getAllowRePrint() { return m_current->getAllowRePrint(); }
bool CLVTPrevCellFormatAdapter::getAllowSplitValue() { return m_current->getAllowSplitValue(); }
int32_t CLVTPrevCellFormatAdapter::getAntiDiagonalWidth() { return m_current->getAntiDiagonalWidth(); }
uint32_t CLVTPrevCellFormatAdapter::getBackColor() { return m_current->getBackColor(); }
int32_t CLVTPrevCellFormatAdapter::getBackImageStyle() { return m_current->getBackImageStyle(); }
int32_t CLVTPrevCellFormatAdapter::getBottomLineWidth() { return m_current->getBottomLineWidth(); }
int32_t CLVTPrevCellFormatAdapter::getBottomMargin() { return m_current->getBottomMargin(); }
int32_t CLVTPrevCellFormatAdapter::getCellStyle() { return m_current->getCellStyle(); }
int32_t CLVTPrevCellFormatAdapter::getDiagonalWidth() { return m_current->getDiagonalWidth(); }
uint32_t CLVTPrevCellFormatAdapter::getFontColor() { return m_current->getFontColor(); }
bool CLVTPrevCellFormatAdapter::getFontIsBold() { return m_current->getFontIsBold(); }
bool CLVTPrevCellFormatAdapter::getFontIsItalic() { return m_current->getFontIsItalic(); }
bool CLVTPrevCellFormatAdapter::getFontIsStrikeOut() { return m_current->getFontIsStrikeOut(); }
bool CLVTPrevCellFormatAdapter::getFontIsUnderLine() { return m_current->getFontIsUnderLine(); }
QString CLVTPrevCellFormatAdapter::getFontName() { return m_current->getFontName(); }
int32_t CLVTPrevCellFormatAdapter::getFontSize() { return m_current->getFontSize(); }
uint32_t CLVTPrevCellFormatAdapter::getFontStyles() { return m_current->getFontStyles(); }
QString CLVTPrevCellFormatAdapter::getFormatString() { return m_current->getFormatString(); }
bool CLVTPrevCellFormatAdapter::getHandleSymbol() { return m_current->getHandleSymbol(); }
int32_t CLVTPrevCellFormatAdapter::getHorzAlignment() { return m_current->getHorzAlignment(); }
int32_t CLVTPrevCellFormatAdapter::getImageStyle() { return m_current->getImageStyle(); }
int32_t CLVTPrevCellFormatAdapter::getLeftLineWidth() { return m_current->getLeftLineWidth(); }
int32_t CLVTPrevCellFormatAdapter::getLeftMargin() { return m_current->getLeftMargin(); }
int32_t CLVTPrevCellFormatAdapter::getRightLineWidth() { return m_current->getRightLineWidth(); }
int32_t CLVTPrevCellFormatAdapter::getRightMargin() { return m_current->getRightMargin(); }
int32_t CLVTPrevCellFormatAdapter::getTopLineWidth() { return m_current->getTopLineWidth(); }
int32_t CLVTPrevCellFormatAdapter::getTopMargin() { return m_current->getTopMargin(); }
int32_t CLVTPrevCellFormatAdapter::getVertAlignment() { return m_current->getVertAlignment(); }

void CLVTPrevCellFormatAdapter::setAllowRePrint(bool value) { setProperty(0, value); }
void CLVTPrevCellFormatAdapter::setAllowSplitValue(bool value) { setProperty(1, value); }
void CLVTPrevCellFormatAdapter::setAntiDiagonalWidth(int32_t value) { setProperty(2, value); }
void CLVTPrevCellFormatAdapter::setBackColor(uint32_t value) { setProperty(3, int(value)); }
void CLVTPrevCellFormatAdapter::setBackImageStyle(int32_t value) { setProperty(5, value); }
void CLVTPrevCellFormatAdapter::setBottomLineWidth(int32_t value) { setProperty(6, value); }
void CLVTPrevCellFormatAdapter::setBottomMargin(int32_t value) { setProperty(7, value); }
void CLVTPrevCellFormatAdapter::setCellStyle(int32_t value) { setProperty(8, value); }
void CLVTPrevCellFormatAdapter::setDiagonalWidth(int32_t value) { setProperty(9, value); }
void CLVTPrevCellFormatAdapter::setFontColor(uint32_t value) { setProperty(10, int(value)); }
void CLVTPrevCellFormatAdapter::setFontIsBold(bool value) { setProperty(11, value); }
void CLVTPrevCellFormatAdapter::setFontIsItalic(bool value) { setProperty(12, value); }
void CLVTPrevCellFormatAdapter::setFontIsStrikeOut(bool value) { setProperty(13, value); }
void CLVTPrevCellFormatAdapter::setFontIsUnderLine(bool value) { setProperty(14, value); }
void CLVTPrevCellFormatAdapter::setFontSize(int32_t value) { setProperty(16, value); }
void CLVTPrevCellFormatAdapter::setHandleSymbol(bool value) { setProperty(18, value); }
void CLVTPrevCellFormatAdapter::setHorzAlignment(int32_t value) { setProperty(19, value); }
void CLVTPrevCellFormatAdapter::setImageStyle(int32_t value) { setProperty(20, value); }
void CLVTPrevCellFormatAdapter::setLeftLineWidth(int32_t value) { setProperty(21, value); }
void CLVTPrevCellFormatAdapter::setLeftMargin(int32_t value) { setProperty(22, value); }
void CLVTPrevCellFormatAdapter::setRightLineWidth(int32_t value) { setProperty(23, value); }
void CLVTPrevCellFormatAdapter::setRightMargin(int32_t value) { setProperty(24, value); }
void CLVTPrevCellFormatAdapter::setTopLineWidth(int32_t value) { setProperty(25, value); }
void CLVTPrevCellFormatAdapter::setTopMargin(int32_t value) { setProperty(26, value); }
void CLVTPrevCellFormatAdapter::setVertAlignment(int32_t value) { setProperty(27, value); }

// Passing the texts through the integer parser would refuse every real font name.
void CLVTPrevCellFormatAdapter::setFontName(const QString& value)
{
    changeCopy([&value](CLVTPrevCellFormat& f) { f.setFontName(value); });
}

void CLVTPrevCellFormatAdapter::setFormatString(const QString& value)
{
    changeCopy([&value](CLVTPrevCellFormat& f) { f.setFormatString(value); });
}
