/*
 * Small shared helpers of the page layout: rounded scaling, unit and colour conversion, alignment
 * codes and option lookup. Lengths in tenths of a millimetre pass through the dpi lookup into
 * lvtMulDiv, so a pinned dpi affects every conversion made after it. The pin is a single value
 * shared by all callers.
 */
#include "LVTPageLayout.h"

#include <QGuiApplication>
#include <QScreen>

#include "LVTDesignRow.h"
#include "LVTExtendMatrix.h"
#include "LVTExtendRow.h"
#include "LVTMetaData.h"
#include "LVTMetaDataOptions.h"
#include "TBXUtils.h"

namespace {

int pinnedDpi = 0;

// A key's position in optionNames() is also the option's index, so both must keep the same order.
// An unknown key, or a position past getOptionCount(), counts as absent.
CLVTOption* optionByKey(CLVTMetaData* metaData, const QString& key)
{
    if (!metaData)
        return nullptr;
    CLVTMetaDataOptions* options = metaData->options();
    const int index = CLVTMetaDataOptions::optionNames().indexOf(key);
    if (!options || index < 0 || index >= options->getOptionCount())
        return nullptr;
    return options->option(index);
}

}

int lvtMulDiv(int value, int numerator, int denominator)
{
    if (denominator == 0)
        return -1;
    // The sign is set aside and put back last: 5 × 1 ÷ 2 gives (5 + 1) / 2 = 3, and -5 gives -3.
    const bool negative = (qint64(value) * numerator < 0) != (denominator < 0);
    const qint64 p = qAbs(qint64(value) * numerator);
    const qint64 d = qAbs(qint64(denominator));
    // Adding half the divisor before truncating rounds halves away from zero.
    const qint64 q = (p + d / 2) / d;
    return int(negative ? -q : q);
}

int lvtLogicalDpiX()
{
    if (pinnedDpi > 0)
        return pinnedDpi;
    // The cast yields null for a console application or for none at all, so no screen is asked for
    // then.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            return qRound(screen->logicalDotsPerInchX());
    }
    return 96;
}

// Zero or a negative value releases the pin.
void lvtPinLogicalDpiX(int dpi)
{
    pinnedDpi = dpi;
}

int lvtTenthMmToPixels(int tenths)
{
    // An inch is 254 tenths of a millimetre: 2100 at 96 dpi is 201600 / 254, rounded to 794.
    return lvtMulDiv(tenths, lvtLogicalDpiX(), 254);
}

// Only the first two characters are looked at: "0", "0.5" and "abc" pass, "007" does not.
bool isPlainNumberText(const QString& text)
{
    if (text.isEmpty())
        return false;
    if (text.size() >= 2 && text.at(0) == QLatin1Char('0') && text.at(1) != QLatin1Char('.'))
        return false;
    return true;
}

int alignmentFlags(int horizontal, int vertical)
{
    int flags = 0;
    switch (vertical) {
    case 0: flags = 0x80; break;
    case 1: flags = 0x28; break;
    case 2: flags = 0x48; break;
    case 3: flags = 0x88; break;
    default: break;
    }
    switch (horizontal) {
    case 1: flags |= 0x09; break;
    case 2: flags |= 0x0A; break;
    case 3: flags |= 0x0C; break;
    default: break;
    }
    return flags;
}

quint32 TBXColorToRgb(quint32 colour)
{
    return swapRedBlue(colour);
}

bool lvtBoolOption(CLVTMetaData* metaData, const QString& key)
{
    CLVTOption* option = optionByKey(metaData, key);
    return option && option->asBoolean();
}

int lvtIntOption(CLVTMetaData* metaData, const QString& key)
{
    CLVTOption* option = optionByKey(metaData, key);
    return option ? option->asInteger() : 0;
}

int lvtDesignRowKind(CLVTExtendMatrix* grid, int row)
{
    auto* design = dynamic_cast<CLVTDesignRow*>(grid->extendRow(row)->designRow());
    return design ? design->rowType() : 0;
}
