/*
 * Holds the content of one result-grid cell, draws its back picture and moves the cell to and from
 * XML. Reads and writes of the format go through m_format, an adapter that points at a record of
 * the grid's pool, so the XML carries a position in that pool and not the format itself. That
 * makes order matter: the pool has to be loaded before the cells, and its entries must keep their
 * positions between saving and loading.
 */
#include "LVTPrevCell.h"

#include <QPainter>
#include <cmath>

#include "LVTImage.h"
#include "LVTPageImageXml.h"
#include "LVTPrevCellFormat.h"
#include "LVTPrevCellFormats.h"
#include "LVTPrevMatrix.h"
#include "LVTXmlUtils.h"

CLVTPrevCell::CLVTPrevCell(CLVTPrevMatrix* grid, CLVTPrevCellFormat* format)
    : m_grid(grid)
    , m_format(format)
{
}

CLVTPrevCell::~CLVTPrevCell() = default;

HRESULT CLVTPrevCell::queryInterface(REFIID iid, void** out)
{
    // Both ids get the same ILVTPrevCell2 pointer, and no reference is counted here: the grid owns
    // its cells through unique_ptr, so the pointer is good only as long as the cell stays in the
    // grid.
    if (out && (iid == IID_ILVTPrevCell || iid == IID_ILVTPrevCell2)) {
        *out = static_cast<ILVTPrevCell2*>(this);
        return S_OK;
    }
    return GNoRefInterfaceObject::queryInterface(iid, out);
}

QString CLVTPrevCell::backImageText() { return m_backImage ? m_backImage->toString() : QString(); }
// Hands out the adapter, not the pooled record, so a change made through this interface affects
// this cell alone.
ILVTCellFormat* CLVTPrevCell::cellFormat() { return &m_format; }
QString CLVTPrevCell::imageText() { return m_image ? m_image->toString() : QString(); }
int32_t CLVTPrevCell::dataType() { return m_dataType; }
bool CLVTPrevCell::includePageMacro() { return m_includePageMacro; }
int32_t CLVTPrevCell::mergeId() { return m_mergeId; }
bool CLVTPrevCell::numAutoWrap() { return m_numAutoWrap; }
QString CLVTPrevCell::value() { return m_value; }
void CLVTPrevCell::setBackImage(const QString& text) { setImageText(m_backImage, text); }
void CLVTPrevCell::setImage(const QString& text) { setImageText(m_image, text); }
void CLVTPrevCell::setDataType(int32_t type) { m_dataType = type; }
void CLVTPrevCell::setMergeId(int32_t id) { m_mergeId = id; }
void CLVTPrevCell::setNumAutoWrap(bool wrap) { m_numAutoWrap = wrap; }
void CLVTPrevCell::setValue(const QString& value) { m_value = value; }

// The result tells whether the cell has a usable back picture, not whether something was drawn: an
// empty rectangle or a null painter still gives true.
bool CLVTPrevCell::paintBackImage(QPainter* painter, int32_t left, int32_t top, int32_t right, int32_t bottom,
                                  double scale)
{
    if (!m_backImage)
        return false;
    const QImage picture = m_backImage->image();
    if (picture.isNull())
        return false;
    const int w = right - left;
    const int h = bottom - top;
    if (w <= 0 || h <= 0 || !painter)
        return true;
    // Style 1 stretches the picture over the whole rectangle without keeping its proportions;
    // other styles draw a part of it unscaled.
    if (m_format.getBackImageStyle() == 1) {
        painter->drawImage(QPoint(left, top), picture.scaled(w, h, Qt::IgnoreAspectRatio, Qt::FastTransformation));
        return true;
    }
    const int sw = int(std::trunc(w * scale));
    const int sh = int(std::trunc(h * scale));
    // Alignment 2 takes the far end, 3 the middle and other values the start. With a size of 100
    // and a scale of 0.5 the part is 50, so the offsets are 50, 25 and 0.
    auto offset = [](int alignment, int size, int part) {
        return alignment == 2 ? size - part : alignment == 3 ? (size - part) / 2 : 0;
    };
    const QRect source(offset(m_format.getHorzAlignment(), w, sw), offset(m_format.getVertAlignment(), h, sh), sw,
                       sh);
    painter->drawImage(QPoint(left, top), picture, source);
    return true;
}

bool CLVTPrevCell::paintContent(QPainter*, int32_t, int32_t, int32_t, int32_t, double)
{
    return false;
}

void CLVTPrevCell::saveToXML(QDomElement& e)
{
    writeStrAttribute(e, QStringLiteral("Value"), m_value);
    writeIntAttribute(e, QStringLiteral("MergeID"), m_mergeId, 0);
    // The blank format is not in the pool, so a cell that still uses it is written with index -1.
    writeIntAttribute(e, QStringLiteral("CellFormatIdx"), m_grid->formats()->indexOf(m_format.current()), 0);
    if (m_backImage)
        writeImageElement(m_backImage.get(), addChildElement(e, QStringLiteral("BackImage")));
    writeBoolAttribute(e, QStringLiteral("IncludePageMacro"), m_includePageMacro, false);
    writeIntAttribute(e, QStringLiteral("DataType"), m_dataType, 0);
    writeBoolAttribute(e, QStringLiteral("NumAutoWrap"), m_numAutoWrap, false);
}

void CLVTPrevCell::loadFromXML(const QDomElement& e)
{
    const int index = readIntAttribute(e, QStringLiteral("CellFormatIdx"), 0);
    // A negative index falls back to entry 0; one past the end of the pool raises the range error
    // from formatAt.
    m_format.setCurrent(m_grid->formats()->formatAt(index < 0 ? 0 : index));
    m_mergeId = readIntAttribute(e, QStringLiteral("MergeID"), 0);
    m_value = readStrAttribute(e, QStringLiteral("Value"));
    // The fallbacks from here on match the defaults passed in saveToXML, not the initial member
    // values, which are 1 for the data type and true for the wrap flag.
    m_dataType = readIntAttribute(e, QStringLiteral("DataType"), 0);
    m_includePageMacro = readBoolAttribute(e, QStringLiteral("IncludePageMacro"), false);
    m_numAutoWrap = readBoolAttribute(e, QStringLiteral("NumAutoWrap"), false);
    const QDomElement picture = findChildElement(e, QStringLiteral("BackImage"));
    if (picture.isNull()) {
        // The cell may be loaded over earlier content, so a missing element has to drop the old
        // picture.
        m_backImage.reset();
        return;
    }
    if (!m_backImage)
        m_backImage.reset(new CLVTImage);
    readImageElement(m_backImage.get(), picture);
}
