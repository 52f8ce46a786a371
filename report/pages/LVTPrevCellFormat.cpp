/*
 * Stores the values of one result format, compares them for pooling and converts them to and from
 * XML attributes. The pool relies on sameContent to decide whether a record already exists, so
 * comparison, writing and reading have to cover a new value together. The setters and
 * applyProperty change the record in place, which is right only for a copy that is not pooled yet;
 * the adapter makes such a copy, changes it and hands it to the pool. Font style bits and colours
 * have one form in memory and another in the file, and both directions convert them.
 */
#include "LVTPrevCellFormat.h"

#include <tuple>

#include "LVTQueryFace.h"
#include "LVTXmlUtils.h"
#include "TBXUtils.h"

namespace {

// In memory and in the file the style bits differ; the pairs map one to the other.
const struct {
    // The four file bits are fixed by the file format, so the memory constants can change without
    // touching saved pages as long as these pairs stay right.
    int32_t memory;
    int32_t file;
} styleBits[] = {{CLVTCellFormatData::StyleBold, 1}, {CLVTCellFormatData::StyleItalic, 2},
                 {CLVTCellFormatData::StyleUnderLine, 4}, {CLVTCellFormatData::StyleStrikeOut, 8}};

uint8_t byteOf(int32_t value)
{
    return CLVTCellFormatData::byteOf(value);
}

// Colours are written unsigned and can exceed the signed range: 4294967295 parses here but would
// overflow a signed 32-bit read. Text that does not parse, or a missing attribute, gives 0.
uint32_t readUIntAttribute(const QDomElement& element, const QString& name)
{
    bool ok = false;
    const uint32_t value = element.attribute(name).toUInt(&ok, 10);
    return ok ? value : 0;
}

// Builds a tuple of references into f for comparison, so the result must not outlive f. Two
// formats that differ just in formatString compare equal, and findOrAdd then returns the one
// already pooled. A value added to the record but not here would make the pool merge formats that
// differ in it.
auto contentOf(const CLVTCellFormatData& f)
{
    return std::tie(f.allowRePrint, f.allowSplitValue, f.antiDiagonalWidth, f.backColor, f.bottomLineWidth,
                    f.cellStyle, f.diagonalWidth, f.fontColor, f.fontName, f.fontSize, f.fontStyles,
                    f.handleSymbol, f.horzAlignment, f.leftMargin, f.topMargin, f.rightMargin, f.bottomMargin,
                    f.leftLineWidth, f.backImageStyle, f.imageStyle, f.rightLineWidth, f.topLineWidth,
                    f.vertAlignment);
}

}

// Copies the whole record, formatString included, and leaves the target's owner alone. No pool
// lookup happens here.
void CLVTCellFormatData::assignFromObject(CLVTPrevCellFormat* target, const CLVTPrevCellFormat* source)
{
    target->assignFromObject(source);
}

// Reads the source through its interface, so it also takes formats that are not CLVTPrevCellFormat
// objects. Callers check for null first, as assignFrom does.
void CLVTCellFormatData::assign(CLVTPrevCellFormat* target, ILVTCellFormat* source)
{
    target->assign(source);
}

// A null owner is accepted for a scratch record that just supplies default values. An adapter
// pointing at such a record ignores changes, because it has no pool to put the result in.
CLVTPrevCellFormat::CLVTPrevCellFormat(CLVTPrevCellFormats* owner)
    : m_owner(owner)
{
    // The template's record starts with split values allowed; a result format does not.
    m_values.allowSplitValue = false;
}

CLVTPrevCellFormat::~CLVTPrevCellFormat() = default;

HRESULT CLVTPrevCellFormat::queryInterface(REFIID iid, void** out)
{
    if (lvtQueryFace(iid, IID_ILVTCellFormat, static_cast<ILVTCellFormat*>(this), out))
        return S_OK;
    return GNoRefInterfaceObject::queryInterface(iid, out);
}

bool CLVTPrevCellFormat::sameContent(const CLVTPrevCellFormat& other) const
{
    return contentOf(m_values) == contentOf(other.m_values);
}

void CLVTPrevCellFormat::writeXml(QDomElement& e) const
{
    const CLVTCellFormatData& v = m_values;
    // The style bits are gathered one by one: bold with underline gives 1 + 4 = 5 in the file,
    // whatever the memory bits are.
    int32_t styles = 0;
    for (const auto& bit : styleBits) {
        if (v.fontStyles & bit.memory)
            styles |= bit.file;
    }
    writeBoolAttribute(e, QStringLiteral("AllowRePrint"), v.allowRePrint, false);
    writeBoolAttribute(e, QStringLiteral("AllowSplitValue"), v.allowSplitValue, false);
    writeIntAttribute(e, QStringLiteral("AntiDiagonalWidth"), v.antiDiagonalWidth, 0);
    // The colour passes through swapRedBlue here and again in readXml, so a round trip depends on
    // the two swaps cancelling out. The unsigned cast keeps a set top bit from turning into a
    // minus sign.
    writeUIntAttribute(e, QStringLiteral("BackColor"), swapRedBlue(uint32_t(v.backColor)), 0);
    writeIntAttribute(e, QStringLiteral("BackImageStyle"), v.backImageStyle, 0);
    writeIntAttribute(e, QStringLiteral("BottomLineWidth"), v.bottomLineWidth, 0);
    writeIntAttribute(e, QStringLiteral("BottomMargin"), v.bottomMargin, 0);
    writeIntAttribute(e, QStringLiteral("CellStyle"), v.cellStyle, 0);
    writeIntAttribute(e, QStringLiteral("DiagonalWidth"), v.diagonalWidth, 0);
    writeUIntAttribute(e, QStringLiteral("FontColor"), swapRedBlue(uint32_t(v.fontColor)), 0);
    writeStrAttribute(e, QStringLiteral("FontName"), v.fontName);
    writeIntAttribute(e, QStringLiteral("FontSize"), v.fontSize, 0);
    writeIntAttribute(e, QStringLiteral("FontStyles"), styles, 0);
    writeStrAttribute(e, QStringLiteral("FormatString"), v.formatString);
    writeBoolAttribute(e, QStringLiteral("HandleSymbol"), v.handleSymbol, false);
    writeIntAttribute(e, QStringLiteral("HorzAlignment"), v.horzAlignment, 0);
    writeIntAttribute(e, QStringLiteral("ImageStyle"), v.imageStyle, 0);
    writeIntAttribute(e, QStringLiteral("LeftLineWidth"), v.leftLineWidth, 0);
    writeIntAttribute(e, QStringLiteral("LeftMargin"), v.leftMargin, 0);
    writeIntAttribute(e, QStringLiteral("RightLineWidth"), v.rightLineWidth, 0);
    writeIntAttribute(e, QStringLiteral("RightMargin"), v.rightMargin, 0);
    writeIntAttribute(e, QStringLiteral("TopLineWidth"), v.topLineWidth, 0);
    writeIntAttribute(e, QStringLiteral("TopMargin"), v.topMargin, 0);
    writeIntAttribute(e, QStringLiteral("VertAlignment"), v.vertAlignment, 0);
}

// Assigns each value of the record, so nothing from before the call survives, even where the
// element lacks an attribute.
void CLVTPrevCellFormat::readXml(const QDomElement& e)
{
    CLVTCellFormatData& v = m_values;
    auto flag = [&e](const char* name) { return readBoolAttribute(e, QLatin1String(name), false); };
    auto number = [&e](const char* name) { return readIntAttribute(e, QLatin1String(name), 0); };
    v.allowRePrint = flag("AllowRePrint");
    v.allowSplitValue = flag("AllowSplitValue");
    // Attributes are read as 32-bit numbers while widths and margins are held as bytes, so each of
    // them goes through byteOf.
    v.antiDiagonalWidth = byteOf(number("AntiDiagonalWidth"));
    v.backColor = int32_t(swapRedBlue(readUIntAttribute(e, QStringLiteral("BackColor"))));
    v.backImageStyle = number("BackImageStyle");
    v.bottomLineWidth = byteOf(number("BottomLineWidth"));
    v.bottomMargin = byteOf(number("BottomMargin"));
    v.cellStyle = number("CellStyle");
    v.diagonalWidth = byteOf(number("DiagonalWidth"));
    v.fontColor = int32_t(swapRedBlue(readUIntAttribute(e, QStringLiteral("FontColor"))));
    v.fontName = readStrAttribute(e, QStringLiteral("FontName"));
    v.fontSize = number("FontSize");
    const int32_t styles = number("FontStyles");
    // Must be cleared first, as the loop only sets bits. A file value of 5 turns on bold and
    // underline; bits outside the four pairs are dropped.
    v.fontStyles = 0;
    for (const auto& bit : styleBits) {
        if (styles & bit.file)
            v.fontStyles |= bit.memory;
    }
    v.formatString = readStrAttribute(e, QStringLiteral("FormatString"));
    v.handleSymbol = flag("HandleSymbol");
    v.horzAlignment = number("HorzAlignment");
    v.imageStyle = number("ImageStyle");
    v.leftLineWidth = byteOf(number("LeftLineWidth"));
    v.leftMargin = byteOf(number("LeftMargin"));
    v.rightLineWidth = byteOf(number("RightLineWidth"));
    v.rightMargin = byteOf(number("RightMargin"));
    v.topLineWidth = byteOf(number("TopLineWidth"));
    v.topMargin = byteOf(number("TopMargin"));
    v.vertAlignment = number("VertAlignment");
}

// Edits this record in place, so it has to run on an unpooled copy, as the adapter's setProperty
// does. On a pooled record it would change each cell that shares it and could leave two equal
// entries.
void CLVTPrevCellFormat::applyProperty(int index, int value)
{
    // For the flag properties any nonzero value, a negative one too, counts as on.
    const bool on = value != 0;
    switch (index) {
    case 0: setAllowRePrint(on); break;
    case 1: setAllowSplitValue(on); break;
    case 2: setAntiDiagonalWidth(value); break;
    // The cast keeps the bit pattern, so a colour that arrives as -1 becomes 0xFFFFFFFF.
    case 3: setBackColor(uint32_t(value)); break;
    case 5: setBackImageStyle(value); break;
    case 6: setBottomLineWidth(value); break;
    case 7: setBottomMargin(value); break;
    case 8: setCellStyle(value); break;
    case 9: setDiagonalWidth(value); break;
    case 10: setFontColor(uint32_t(value)); break;
    case 11: setFontIsBold(on); break;
    case 12: setFontIsItalic(on); break;
    case 13: setFontIsStrikeOut(on); break;
    case 14: setFontIsUnderLine(on); break;
    case 15: setFontName(QString::number(value)); break;
    case 16: setFontSize(value); break;
    case 17: setFormatString(QString::number(value)); break;
    case 18: setHandleSymbol(on); break;
    case 19: setHorzAlignment(value); break;
    case 20: setImageStyle(value); break;
    case 21: setLeftLineWidth(value); break;
    case 22: setLeftMargin(value); break;
    case 23: setRightLineWidth(value); break;
    case 24: setRightMargin(value); break;
    case 25: setTopLineWidth(value); break;
    case 26: setTopMargin(value); break;
    case 27: setVertAlignment(value); break;
    default: break; // 4, the back picture's opacity, has no place in a result format
    }
}
