/*
 * Keeps the page settings of a report in a private object and moves them to and from XML
 * attributes. The getters and setters pass straight to its fields, while loading and saving walk
 * one table that pairs an attribute name with a member pointer, so both directions share names and
 * order. The one boolean is handled apart from that table.
 */
#include "LVTPageSetting.h"

#include "LVTXmlUtils.h"
#include "TBXUtils.h"

class CLVTPageSettingPrivate
{
public:
    int32_t bindLineSpace = 0;
    int32_t bindSide = 1;
    int32_t orientation = 0;
    int32_t marginLeft = 150;
    int32_t marginTop = 150;
    int32_t marginRight = 150;
    int32_t marginBottom = 150;
    // Paper sides are in tenths of a millimetre, so this is 296.8 mm.
    int32_t paperHeight = 2968;
    int32_t paperNum = 9;
    int32_t paperWidth = 2100;
    // No entry of fields can point here, as the table takes int32_t members only; loadFromXML and
    // saveToXML name it themselves.
    bool symMargins = false;

    // The integer attributes in the order they are written.
    struct Field {
        const char* name;
        // Names a member, not an object: d->*f.field applies it to the instance at hand.
        int32_t CLVTPageSettingPrivate::*field;
    };
    // The size is fixed while the loops visit every slot: a slot without an initialiser would hold
    // a null name and a null member pointer.
    static const Field fields[10];
};

const CLVTPageSettingPrivate::Field CLVTPageSettingPrivate::fields[10] = {
    {"Orientation", &CLVTPageSettingPrivate::orientation},
    {"PageMarginLeft", &CLVTPageSettingPrivate::marginLeft},
    {"PageMarginTop", &CLVTPageSettingPrivate::marginTop},
    {"PageMarginRight", &CLVTPageSettingPrivate::marginRight},
    {"PageMarginBottom", &CLVTPageSettingPrivate::marginBottom},
    {"PaperNum", &CLVTPageSettingPrivate::paperNum},
    {"PaperWidth", &CLVTPageSettingPrivate::paperWidth},
    {"PaperHeight", &CLVTPageSettingPrivate::paperHeight},
    {"BindLineSpace", &CLVTPageSettingPrivate::bindLineSpace},
    {"BindSide", &CLVTPageSettingPrivate::bindSide},
};

CLVTPageSetting::CLVTPageSetting()
    : d(new CLVTPageSettingPrivate)
{
}

CLVTPageSetting::~CLVTPageSetting()
{
    delete d;
}

int32_t CLVTPageSetting::getBindLineSpace() { return d->bindLineSpace; }
int32_t CLVTPageSetting::getBindSide() { return d->bindSide; }
int32_t CLVTPageSetting::getPageMarginBottom() { return d->marginBottom; }
int32_t CLVTPageSetting::getPageMarginLeft() { return d->marginLeft; }
int32_t CLVTPageSetting::getOrientation() { return d->orientation; }
int32_t CLVTPageSetting::getPaperHeight() { return d->paperHeight; }
int32_t CLVTPageSetting::getPaperNum() { return d->paperNum; }
int32_t CLVTPageSetting::getPaperWidth() { return d->paperWidth; }
int32_t CLVTPageSetting::getPageMarginRight() { return d->marginRight; }
bool CLVTPageSetting::getSymPageMargin() { return d->symMargins; }
int32_t CLVTPageSetting::getPageMarginTop() { return d->marginTop; }
void CLVTPageSetting::setBindLineSpace(int32_t value) { d->bindLineSpace = value; }
void CLVTPageSetting::setBindSide(int32_t value) { d->bindSide = value; }
void CLVTPageSetting::setPageMarginBottom(int32_t value) { d->marginBottom = value; }
void CLVTPageSetting::setPageMarginLeft(int32_t value) { d->marginLeft = value; }
// Stores the value alone: paperWidth and paperHeight are not swapped to match.
void CLVTPageSetting::setOrientation(int32_t value) { d->orientation = value; }
void CLVTPageSetting::setPaperHeight(int32_t value) { d->paperHeight = value; }
void CLVTPageSetting::setPaperNum(int32_t value) { d->paperNum = value; }
void CLVTPageSetting::setPaperWidth(int32_t value) { d->paperWidth = value; }
void CLVTPageSetting::setPageMarginRight(int32_t value) { d->marginRight = value; }
void CLVTPageSetting::setSymPageMargin(bool value) { d->symMargins = value; }
void CLVTPageSetting::setPageMarginTop(int32_t value) { d->marginTop = value; }

void CLVTPageSetting::loadFromXML(const QDomElement& element)
{
    // A missing or non-numeric attribute reads 0, not the default.
    for (const auto& f : CLVTPageSettingPrivate::fields)
        d->*f.field = strToIntDef(element.attribute(QLatin1String(f.name)), 0);
    d->symMargins = readBoolAttribute(element, QStringLiteral("SymPageMargin"), false);
}

void CLVTPageSetting::saveToXML(QDomElement& element)
{
    // Every field is written, zeros and defaults included, because loadFromXML takes a missing
    // attribute as 0: leaving out a default PaperWidth of 2100 would bring it back as 0.
    for (const auto& f : CLVTPageSettingPrivate::fields)
        element.setAttribute(QLatin1String(f.name), QString::number(d->*f.field));
    element.setAttribute(QStringLiteral("SymPageMargin"),
                         d->symMargins ? QStringLiteral("True") : QStringLiteral("False"));
}
