/*
 * Keeps the four border widths, the caption, the enabled flag and the cell range of one rim in a
 * private data object, and reads and writes them as XML attributes. The rim setting asks
 * contains() for each cell and then takes the widths. New, set and loaded options follow different
 * rules for the range, so a change to one path has to be weighed against the others.
 */
#include "LVTRimOption.h"

#include <limits>

#include "LVTXmlUtils.h"
#include "LVTQueryFace.h"

// A new option is enabled, 2 wide on each side, and its range runs from column 1 and row 1 without
// a practical end.
class CLVTRimOptionPrivate
{
public:
    int32_t rangeLeft = 1;
    int32_t rangeTop = 1;
    int32_t rangeRight = std::numeric_limits<int32_t>::max();
    int32_t rangeBottom = std::numeric_limits<int32_t>::max();
    uint8_t left = 2;
    uint8_t top = 2;
    uint8_t bottom = 2;
    uint8_t right = 2;
    bool enabled = true;
    QString caption;
};

CLVTRimOption::CLVTRimOption()
    : d(new CLVTRimOptionPrivate)
{
}

CLVTRimOption::~CLVTRimOption()
{
    delete d;
}

HRESULT CLVTRimOption::queryInterface(REFIID iid, void** out)
{
    // The cast picks the base whose pointer is handed out; with several bases their addresses
    // inside the object can differ.
    if (lvtQueryFace(iid, IID_ILVTRimOption, static_cast<ILVTRimOption*>(this), out))
        return S_OK;
    if (lvtQueryFace(iid, IID_IXMLPersistent, static_cast<IXMLPersistent*>(this), out))
        return S_OK;
    return GInterfaceObject::queryInterface(iid, out);
}

ILVTRimOption* CLVTRimOption::clone()
{
    // The smart pointer holds the new option while the data is copied; take() then passes that
    // reference to the caller. The copied data includes the range but not the reference count.
    LVTComPtr<CLVTRimOption> copy(new CLVTRimOption);
    *copy->d = *d;
    return copy.take();
}

int32_t CLVTRimOption::getBottom() { return d->bottom; }
int32_t CLVTRimOption::getLeft() { return d->left; }
int32_t CLVTRimOption::getRight() { return d->right; }
int32_t CLVTRimOption::getTop() { return d->top; }
QString CLVTRimOption::getCaption() { return d->caption; }
bool CLVTRimOption::getEnabled() { return d->enabled; }
// Only the low byte is kept, here and in the other three width setters: 258 is stored as 2. Widths
// from 0 to 254 pass unchanged and stay distinct from 255, which CLVTRimSetting uses for no rim.
void CLVTRimOption::setBottom(int32_t value) { d->bottom = uint8_t(value & 0xFF); }
void CLVTRimOption::setLeft(int32_t value) { d->left = uint8_t(value & 0xFF); }
void CLVTRimOption::setRight(int32_t value) { d->right = uint8_t(value & 0xFF); }
void CLVTRimOption::setTop(int32_t value) { d->top = uint8_t(value & 0xFF); }
void CLVTRimOption::setCaption(const QString& value) { d->caption = value; }
void CLVTRimOption::setEnabled(bool value) { d->enabled = value; }

void CLVTRimOption::getRange(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom)
{
    left = d->rangeLeft;
    top = d->rangeTop;
    right = d->rangeRight;
    bottom = d->rangeBottom;
}

void CLVTRimOption::setRange(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    // Columns and rows count from 1, so only the lower bounds are raised: (0, -3, 4, 2) becomes
    // columns 1 to 4 and rows 1 to 2. A right bound below the left one is stored as given, and
    // contains() then matches no cell.
    d->rangeLeft = qMax(left, 1);
    d->rangeTop = qMax(top, 1);
    d->rangeRight = right;
    d->rangeBottom = bottom;
}

bool CLVTRimOption::contains(int32_t col, int32_t row) const
{
    return col >= d->rangeLeft && col <= d->rangeRight && row >= d->rangeTop && row <= d->rangeBottom;
}

void CLVTRimOption::loadFromXML(const QDomElement& element)
{
    // The fallbacks are false and 0, not a new option's values, so an element without attributes
    // gives a disabled rim with zero widths.
    setEnabled(readBoolAttribute(element, QStringLiteral("Enabled"), false));
    setLeft(readIntAttribute(element, QStringLiteral("Left"), 0));
    setRight(readIntAttribute(element, QStringLiteral("Right"), 0));
    setTop(readIntAttribute(element, QStringLiteral("Top"), 0));
    setBottom(readIntAttribute(element, QStringLiteral("Bottom"), 0));
    setCaption(readStrAttribute(element, QStringLiteral("Caption")));
    // Stored as read, without the raise to 1 of setRange.
    d->rangeLeft = readIntAttribute(element, QStringLiteral("RangeLeft"), 0);
    d->rangeRight = readIntAttribute(element, QStringLiteral("RangeRight"), 0);
    d->rangeTop = readIntAttribute(element, QStringLiteral("RangeTop"), 0);
    d->rangeBottom = readIntAttribute(element, QStringLiteral("RangeBottom"), 0);
}

void CLVTRimOption::saveToXML(QDomElement& element)
{
    writeBoolAttribute(element, QStringLiteral("Enabled"), d->enabled, false);
    writeIntAttribute(element, QStringLiteral("Left"), d->left, 0);
    writeIntAttribute(element, QStringLiteral("Right"), d->right, 0);
    writeIntAttribute(element, QStringLiteral("Top"), d->top, 0);
    writeIntAttribute(element, QStringLiteral("Bottom"), d->bottom, 0);
    writeStrAttribute(element, QStringLiteral("Caption"), QStringLiteral("OuterRim"));
    writeIntAttribute(element, QStringLiteral("RangeLeft"), d->rangeLeft, 0);
    writeIntAttribute(element, QStringLiteral("RangeRight"), d->rangeRight, 0);
    writeIntAttribute(element, QStringLiteral("RangeTop"), d->rangeTop, 0);
    writeIntAttribute(element, QStringLiteral("RangeBottom"), d->rangeBottom, 0);
}
