/*
 * Brings the DOM tree of an older report document up to date, one version step at a time. The
 * version text becomes a number, every registered factory makes a step, and a step that applies
 * edits the tree and names the version to visit next. The walk ends when the queue is empty, which
 * happens once no step applies to the versions in it. Steps are made afresh for each version
 * visited, while their factories stay in one registry.
 */
#include "LVTDocumentUpgraders.h"

#include <climits>
#include <memory>

#include "TBXException.h"
#include "LVTXmlUtils.h"

namespace {

[[noreturn]] void raiseBadVersion(const QString& text)
{
    throw TBXException(QStringLiteral("不合法的版本号: %1").arg(text), -1);
}

// Deleted at exit with the list.
struct UpgraderRegistry {
    UpgraderRegistry() { classes.append(new CLVTUpdateRimSettingClass); }
    ~UpgraderRegistry() { qDeleteAll(classes); }
    QList<CLVTUpdateCauseClass*> classes;
};

}

QList<CLVTUpdateCauseClass*> documentUpgraderClasses()
{
    // The copied list still points at the registry's own factories, so callers must not delete
    // them.
    static UpgraderRegistry registry;
    return registry.classes;
}

int versionTextToNumber(const QString& text)
{
    QString rest = text;
    int result = 0;
    // Parts are taken from the right, the lowest byte first: "4.1.0" adds 0, then 1 << 8 = 256,
    // then 4 << 16 = 262144, which makes 262400.
    for (int i = 0;; ++i) {
        const int dot = rest.lastIndexOf(QLatin1Char('.'));
        const QString part = (dot < 0 ? rest : rest.mid(dot + 1)).trimmed();
        rest = dot < 0 ? QString() : rest.left(dot).trimmed();
        // Fewer than three parts also end here: "4.1" runs out on the third pass and gives 0,
        // whatever was summed so far.
        if (part.isEmpty())
            return 0;
        bool ok = false;
        const int value = part.toInt(&ok, 10);
        if (!ok || value < 0 || value > 255)
            raiseBadVersion(text);
        result += value << (8 * i);
        if (i == 2) {
            if (!rest.isEmpty())
                raiseBadVersion(text);
            return result;
        }
    }
}

// Walks without recursion: a template's nesting depth is the file's to choose.
QDomElement findElementByTag(const QDomElement& start, const QString& tag)
{
    QDomElement node = start;
    while (!node.isNull()) {
        if (node.tagName().compare(tag, Qt::CaseInsensitive) == 0)
            return node;
        QDomElement next = node.firstChildElement();
        // Climbs until an ancestor has a next sibling. Stopping at the start keeps the search
        // inside its subtree.
        while (next.isNull() && node != start) {
            next = node.nextSiblingElement();
            if (next.isNull()) {
                node = node.parentNode().toElement();
                if (node.isNull())
                    return QDomElement();
            }
        }
        if (next.isNull())
            return QDomElement();
        node = next;
    }
    return QDomElement();
}

bool runDocumentUpgraders(QDomElement& root, const QString& documentVersion, const QString&)
{
    // A queue of versions still to visit; one already waiting is not added twice.
    QList<int> work{versionTextToNumber(documentVersion)};
    const QList<CLVTUpdateCauseClass*> classes = documentUpgraderClasses();
    while (!work.isEmpty()) {
        const int version = work.takeLast();
        for (CLVTUpdateCauseClass* cls : classes) {
            std::unique_ptr<CLVTUpdateCause> step(cls->create());
            if (!step->appliesTo(version))
                continue;
            // A step has to name a version it does not apply to itself, or the queue would never
            // run empty.
            int next = version;
            step->upgrade(root, next);
            if (!work.contains(next))
                work.prepend(next);
        }
    }
    return true;
}

bool CLVTUpdateRimSetting::appliesTo(int version)
{
    return version == versionTextToNumber(QStringLiteral("4.0.0"));
}

bool CLVTUpdateRimSetting::upgrade(QDomElement root, int& newVersion)
{
    // The element is passed by value but shares its node with the caller's, so these edits reach
    // the caller's tree.
    const QDomElement option = findElementByTag(root, QStringLiteral("Option"));
    if (!option.isNull()) {
        QDomElement rims = addChildElement(root, QStringLiteral("RimSetting"));
        QDomElement rim = addChildElement(rims, QStringLiteral("TLVTRimOption"));
        const struct {
            const char* from;
            const char* to;
        } widths[] = {{"BodyLeftLineWidth", "Left"}, {"BodyTopLineWidth", "Top"},
                      {"BodyRightLineWidth", "Right"}, {"BodyBottomLineWidth", "Bottom"}};
        for (const auto& w : widths)
            writeIntAttribute(rim, QLatin1String(w.to), readIntAttribute(option, QLatin1String(w.from), 0), 0);
        rim.setAttribute(QStringLiteral("Enabled"), QStringLiteral("True"));
        rim.setAttribute(QStringLiteral("Caption"), QStringLiteral("OuterRim"));
        rim.setAttribute(QStringLiteral("RangeLeft"), -1);
        rim.setAttribute(QStringLiteral("RangeRight"), INT_MAX);
        rim.setAttribute(QStringLiteral("RangeTop"), -1);
        rim.setAttribute(QStringLiteral("RangeBottom"), INT_MAX);
    }
    // The version moves on even when no Option element was found and no rim was added.
    newVersion = versionTextToNumber(QStringLiteral("4.1.0"));
    return true;
}
