/*
 * Fills the attribute lists of a page and of a page container with their fixed entries, in the
 * order that the index-based accessors rely on.
 */
#include "LVTPageAttribs.h"

CLVTPageAttribs::CLVTPageAttribs()
{
    clear();
}

void CLVTPageAttribs::clear()
{
    CLVTAttribs::clear();
    for (const char* name : {"OrderPageNum", "LargePageNum", "SmallPageNum", "StepPageNum"})
        addIntAttrib(QLatin1String(name), 0);
}

CLVTPageContainerAttribs::CLVTPageContainerAttribs()
{
    clear();
}

void CLVTPageContainerAttribs::clear()
{
    CLVTAttribs::clear();
    addStrAttrib(QStringLiteral("PrePageIndex"), QString());
    addStrAttrib(QStringLiteral("PrePageCount"), QString());
    addStrAttrib(QStringLiteral("AllowRePrint"), QString());
    // The indexes follow the order of the additions above.
    setIntValue(0, 0);
    setIntValue(1, 0);
    attrib(2)->setAsBoolean(false);
}
