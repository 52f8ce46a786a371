/*
 * Upgrades an older report element in place, version by version. Each upgrade function edits the
 * tree and returns the version it has reached, which selects the next one. The walk stops at the
 * engine's version or where no upgrade matches.
 */
#include "LVTDocumentUpgraders.h"

#include <QDomElement>
#include <climits>

#include "LVTXmlUtils.h"

namespace {

// Version 4.0.0 kept the outer rim as four line widths among the options.
QString upgradeRimSetting(QDomElement& report)
{
    // An existing RimSetting is kept as it is, so a second run adds no duplicate.
    if (findChildElement(report, QStringLiteral("RimSetting")).isNull()) {
        const QDomElement option = findChildElement(report, QStringLiteral("Option"));
        QDomElement rims = addChildElement(report, QStringLiteral("RimSetting"));
        QDomElement rim = addChildElement(rims, QStringLiteral("TLVTRimOption"));
        const struct {
            const char* from;
            const char* to;
        } widths[] = {{"BodyLeftLineWidth", "Left"}, {"BodyTopLineWidth", "Top"},
                      {"BodyRightLineWidth", "Right"}, {"BodyBottomLineWidth", "Bottom"}};
        // BodyLeftLineWidth="3" becomes Left="3". A missing width, or a missing Option element
        // altogether, gives 2.
        for (const auto& w : widths)
            rim.setAttribute(QLatin1String(w.to), readIntAttribute(option, QLatin1String(w.from), 2));
        rim.setAttribute(QStringLiteral("Enabled"), QStringLiteral("True"));
        rim.setAttribute(QStringLiteral("Caption"), QStringLiteral("OuterRim"));
        rim.setAttribute(QStringLiteral("RangeLeft"), 1);
        rim.setAttribute(QStringLiteral("RangeTop"), 1);
        rim.setAttribute(QStringLiteral("RangeRight"), INT_MAX);
        rim.setAttribute(QStringLiteral("RangeBottom"), INT_MAX);
    }
    return QStringLiteral("4.1.0");
}

}

bool runDocumentUpgraders(QDomElement& report, const QString& fileVersion, const QString& engineVersion)
{
    // Only this local copy advances; the new version is not written into the element here.
    QString version = fileVersion;
    // Each upgrade yields a newer version, so the walk ends.
    for (int step = 0; step < 8 && version != engineVersion; ++step) {
        if (version == QLatin1String("4.0.0"))
            version = upgradeRimSetting(report);
        else
            break;
    }
    return true;
}
