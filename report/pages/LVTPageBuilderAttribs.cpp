/*
 * Restores the two defaults; they are added in the order of the enum's indices.
 */
#include "LVTPageBuilderAttribs.h"

CLVTPageBuilderAttribs::CLVTPageBuilderAttribs()
{
    clear();
}

void CLVTPageBuilderAttribs::clear()
{
    CLVTAttribs::clear();
    addIntAttrib(QStringLiteral("DefEmptyRowHeight"), 18);
    addBoolAttrib(QStringLiteral("UseDefEmptyRowHeight"), true);
}
