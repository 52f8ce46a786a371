/*
 * Holds the 28 cell format properties as expression texts and turns them into values on a real
 * cell format. Texts enter through setExpr, assign or loadFromXML and live with their parsers in
 * one LVTExprSet, numbered by property. prepare then lists the non-empty ones, and apply evaluates
 * those and passes each result to a setter picked from a table under the same number. The set, the
 * table and the XML attribute names share that numbering, so a property has to be added or moved
 * in all of them together.
 */
#include "LVTCellExprFormat.h"

#include "LVTConsts.h"
#include "LVTException.h"
#include "LVTExprParser.h"
#include "LVTExprSet.h"
#include "LVTQueryFace.h"

namespace {

// Selects how apply converts a result: asBoolean, asString or asInteger. None marks a property
// that is stored and saved but never evaluated.
enum class Kind { Boolean, Text, Integer, None };

// Each row fills only the setter that fits its kind; an Integer row fills either setInt or
// setColor. apply calls the pointer without a null check, so a row whose kind and setter disagree
// would crash there.
struct Property {
    Kind kind;
    void (ILVTCellFormat::*setBool)(bool);
    void (ILVTCellFormat::*setText)(const QString&);
    void (ILVTCellFormat::*setInt)(int32_t);
    // Colours need their own slot because their setters take an unsigned value, and a member
    // pointer must match the parameter type exactly.
    void (ILVTCellFormat::*setColor)(uint32_t);
};

// By property number; the names are the constant set's key array.
const Property properties[CLVTCellExprFormat::PropertyCount] = {
    {Kind::Boolean, &ILVTCellFormat::setAllowRePrint, nullptr, nullptr, nullptr}, // AllowRePrint
    {Kind::Boolean, &ILVTCellFormat::setAllowSplitValue, nullptr, nullptr, nullptr}, // AllowSplitValue
    {Kind::Integer, nullptr, nullptr, &ILVTCellFormat::setAntiDiagonalWidth, nullptr}, // AntiDiagonalWidth
    {Kind::Integer, nullptr, nullptr, nullptr, &ILVTCellFormat::setBackColor}, // BackColor
    // Stored, but no format property receives it.
    {Kind::None, nullptr, nullptr, nullptr, nullptr}, // BackImageOpacity
    {Kind::Integer, nullptr, nullptr, &ILVTCellFormat::setBackImageStyle, nullptr}, // BackImageStyle
    {Kind::Integer, nullptr, nullptr, &ILVTCellFormat::setBottomLineWidth, nullptr}, // BottomLineWidth
    {Kind::Integer, nullptr, nullptr, &ILVTCellFormat::setBottomMargin, nullptr}, // BottomMargin
    {Kind::Integer, nullptr, nullptr, &ILVTCellFormat::setCellStyle, nullptr}, // CellStyle
    {Kind::Integer, nullptr, nullptr, &ILVTCellFormat::setDiagonalWidth, nullptr}, // DiagonalWidth
    {Kind::Integer, nullptr, nullptr, nullptr, &ILVTCellFormat::setFontColor}, // FontColor
    {Kind::Boolean, &ILVTCellFormat::setFontIsBold, nullptr, nullptr, nullptr}, // FontIsBold
    {Kind::Boolean, &ILVTCellFormat::setFontIsItalic, nullptr, nullptr, nullptr}, // FontIsItalic
    {Kind::Boolean, &ILVTCellFormat::setFontIsStrikeOut, nullptr, nullptr, nullptr}, // FontIsStrikeOut
    {Kind::Boolean, &ILVTCellFormat::setFontIsUnderLine, nullptr, nullptr, nullptr}, // FontIsUnderLine
    {Kind::Text, nullptr, &ILVTCellFormat::setFontName, nullptr, nullptr}, // FontName
    {Kind::Integer, nullptr, nullptr, &ILVTCellFormat::setFontSize, nullptr}, // FontSize
    {Kind::Text, nullptr, &ILVTCellFormat::setFormatString, nullptr, nullptr}, // FormatString
    {Kind::Boolean, &ILVTCellFormat::setHandleSymbol, nullptr, nullptr, nullptr}, // HandleSymbol
    {Kind::Integer, nullptr, nullptr, &ILVTCellFormat::setHorzAlignment, nullptr}, // HorzAlignment
    {Kind::Integer, nullptr, nullptr, &ILVTCellFormat::setImageStyle, nullptr}, // ImageStyle
    {Kind::Integer, nullptr, nullptr, &ILVTCellFormat::setLeftLineWidth, nullptr}, // LeftLineWidth
    {Kind::Integer, nullptr, nullptr, &ILVTCellFormat::setLeftMargin, nullptr}, // LeftMargin
    {Kind::Integer, nullptr, nullptr, &ILVTCellFormat::setRightLineWidth, nullptr}, // RightLineWidth
    {Kind::Integer, nullptr, nullptr, &ILVTCellFormat::setRightMargin, nullptr}, // RightMargin
    {Kind::Integer, nullptr, nullptr, &ILVTCellFormat::setTopLineWidth, nullptr}, // TopLineWidth
    {Kind::Integer, nullptr, nullptr, &ILVTCellFormat::setTopMargin, nullptr}, // TopMargin
    {Kind::Integer, nullptr, nullptr, &ILVTCellFormat::setVertAlignment, nullptr}, // VertAlignment
};

}

class CLVTCellExprFormatPrivate
{
public:
    LVTExprSet exprs{CLVTCellExprFormat::PropertyCount};
};

CLVTCellExprFormat::CLVTCellExprFormat()
    : d(new CLVTCellExprFormatPrivate)
{
}

CLVTCellExprFormat::~CLVTCellExprFormat()
{
    delete d;
}

const QStringList& CLVTCellExprFormat::propertyNames()
{
    return lvt::cellFormatKeys();
}

HRESULT CLVTCellExprFormat::queryInterface(REFIID iid, void** out)
{
    if (lvtQueryFace(iid, IID_ILVTCellExprFormat, static_cast<ILVTCellExprFormat*>(this), out))
        return S_OK;
    if (lvtQueryFace(iid, IID_IXMLPersistent, static_cast<IXMLPersistent*>(this), out))
        return S_OK;
    return GNoRefInterfaceObject::queryInterface(iid, out);
}

ILVTExprParser2* CLVTCellExprFormat::getExprParser(int32_t index)
{
    return lvtShared<ILVTExprParser2>(d->exprs.parser(index));
}

QString CLVTCellExprFormat::getExpr(int32_t index)
{
    return d->exprs.text(index);
}

void CLVTCellExprFormat::setExpr(int32_t index, const QString& text)
{
    d->exprs.setText(index, text);
}

// Copies the texts only, empty ones included, so an expression that other lacks is cleared here
// too. The active list is not rebuilt; prepare has to run before the next apply.
void CLVTCellExprFormat::assign(ILVTCellExprFormat* other)
{
    if (!other || other == this)
        return;
    for (int i = 0; i < PropertyCount; ++i)
        setExpr(i, other->getExpr(i));
}

void CLVTCellExprFormat::prepare()
{
    d->exprs.prepare();
}

// Properties without an expression keep the value the target already has. With prepareFirst false
// the list from the last prepare is used, which saves work when one format is applied to many
// cells with unchanged texts.
void CLVTCellExprFormat::apply(IUnknown*, ILVTCellFormat* target, bool prepareFirst)
{
    if (prepareFirst)
        prepare();
    for (int index : d->exprs.active()) {
        const Property& p = properties[index];
        // Checked before evaluate, so an expression at index 4, BackImageOpacity, is not even run.
        if (p.kind == Kind::None)
            continue;
        CLVTExprResult* result = d->exprs.parser(index)->evaluate();
        switch (p.kind) {
        case Kind::Boolean:
            (target->*p.setBool)(result->asBoolean());
            break;
        case Kind::Text:
            (target->*p.setText)(result->asString());
            break;
        case Kind::Integer:
            // The cast keeps the bit pattern: a result of -1 reaches the setter as 0xFFFFFFFF.
            if (p.setColor)
                (target->*p.setColor)(uint32_t(result->asInteger()));
            else
                (target->*p.setInt)(result->asInteger());
            break;
        case Kind::None:
            break;
        }
    }
}

CLVTExprParser* CLVTCellExprFormat::exprParser(int32_t index) const
{
    return d->exprs.parser(index);
}

int CLVTCellExprFormat::count() const
{
    return d->exprs.active().size();
}

const QList<int>& CLVTCellExprFormat::active() const
{
    return d->exprs.active();
}

bool CLVTCellExprFormat::isEmpty() const
{
    return d->exprs.isEmpty();
}

// Compares expression sets, not evaluated results; null is equal to nothing. The pool relies on
// this to find duplicates.
bool CLVTCellExprFormat::equals(const CLVTCellExprFormat* other) const
{
    return other && d->exprs.equals(other->d->exprs);
}

// A missing attribute reads as an empty string, so loading also clears expressions the element
// does not mention.
void CLVTCellExprFormat::loadFromXML(const QDomElement& element)
{
    const QStringList& names = propertyNames();
    for (int i = 0; i < PropertyCount; ++i)
        setExpr(i, element.attribute(names.at(i)));
}

// Writes all 28 attributes, even the empty ones.
void CLVTCellExprFormat::saveToXML(QDomElement& element)
{
    const QStringList& names = propertyNames();
    for (int i = 0; i < PropertyCount; ++i)
        element.setAttribute(names.at(i), getExpr(i));
}
