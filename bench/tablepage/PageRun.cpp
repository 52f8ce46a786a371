/*
 * Drives the child run: opens the project once, works through the requested figures in order and
 * reports everything as text lines for the parent to read. A figure's name picks the method that
 * measures it and is also kept in current, so that the start and value lines carry it. The helpers
 * between pick the element and row that an edit goes to and check the weight that comes of it. The
 * process ends inside runPage, which never returns to its caller.
 */
#include "PageRun.h"

#include <QComboBox>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "PageFigures.h"
#include "TBLField.h"

namespace pagerun {

// The kind of record is told by the name of its first field. The count is tested first, so a
// record without fields gives false instead of reaching field(0).
bool isDetail(const TBLRecord& r)
{
    return r.fieldCount() > 0 && r.field(0).fieldName() == QLatin1String("DetailID");
}

Run::Run(const QString& file, int rounds, const QString& homeRoot)
    : file(file), rounds(rounds), page(file, homeRoot)
{
}

// A Failure ends only this figure, with a fail line in place of its end line, and the next one
// still runs; other exceptions pass through. Messages are cleared first because several figures
// fail on any message they find, and one left by earlier work would be blamed on them.
void Run::figure(const QString& name)
{
    line(QStringLiteral("begin ") + name);
    current = name;
    try {
        page.prompt.messages.clear();
        if (name == QLatin1String("firstedit"))
            firstEdit();
        else if (name == QLatin1String("switch"))
            switchTables();
        else if (name == QLatin1String("edit"))
            edits();
        else if (name == QLatin1String("paste1k"))
            paste(TakeoffProject::largeChoice(), 1000, false);
        else if (name == QLatin1String("delete1k"))
            deleteRows(1000);
        else if (name == QLatin1String("paste10k"))
            paste(TakeoffProject::wideChoice(), 10000, true);
        else if (name == QLatin1String("paste1kshown"))
            paste(TakeoffProject::oneTableChoice(), 1000, false);
        else if (name == QLatin1String("element10k"))
            bigElement();
        else if (name == QLatin1String("open"))
            openRounds();
        else if (name == QLatin1String("memory"))
            memory();
        else if (name == QLatin1String("save"))
            saves();
        else
            throw Failure{QStringLiteral("no such figure")};
        line(QStringLiteral("end ") + name);
    } catch (const Failure& f) {
        line(QStringLiteral("fail %1 %2").arg(name, f.text));
    }
}

void Run::openFirst()
{
    page.open();
    if (!page.project()->isLoaded())
        line(QStringLiteral("fail open the project did not open: ") + page.prompt.messages.join(" / "));
    const GElementInfo info = page.list()->elementInfo();
    const int floor = page.floorBox()->currentData().toInt();
    const int stored = page.databaseRows({floor, info.typeId, 0}), shown = page.grid()->model()->rowCount();
    if (info.floorId != page.floorId(floor) || shown != stored)
        line(QStringLiteral("info note: after the open the element list is on floor %1 type %2, the floor box on "
                            "%3 (floor %4): the table shows %5 rows, that floor and type hold %6")
                 .arg(info.floorId).arg(info.typeId).arg(page.floorBox()->currentText()).arg(page.floorId(floor))
                 .arg(shown).arg(stored));
    page.prompt.messages.clear();
}

void Run::value(const char* key, double v)
{
    // With current at paste1k, the key page and 12.5 this prints "value paste1k page 12.5000"; the
    // f format keeps large numbers out of exponent form.
    line(QStringLiteral("value %1 %2 %3").arg(current, QLatin1String(key)).arg(v, 0, 'f', 4));
}

void Run::note(const QString& text)
{
    if (notes.contains(text))
        return;
    notes << text;
    line(QStringLiteral("info note: ") + text);
}

TBLRecord Run::middleElement(const TakeoffChoice& c) const
{
    const QList<TBLRecord> elements = page.elementsOf(c);
    require(!elements.isEmpty(), QStringLiteral("the choice holds no element"));
    return elements.at(elements.size() / 2);
}

TBLRecord Run::rolledRow(const TBLRecord& element) const
{
    // The first match in row order wins, and pID 0 leaves out split plates. Finding none throws,
    // so callers get a real row or no return at all.
    for (const TBLRecord& r : page.rowsOf(element.id()))
        if (r.asString("Size").startsWith(QLatin1String("HW")) && r.asInteger("pID") == 0)
            return r;
    throw Failure{QStringLiteral("the element has no rolled section row")};
}

void Run::checkRolled(const TBLRecord& row, double length, const QString& when) const
{
    // The division turns millimetres into metres: 100 per metre at 4000 gives 400, which may be
    // off by 0.401. The fixed 1e-3 leaves some slack when the weight is near zero, while the
    // length must match exactly.
    const double want = row.asFloat("WeightPerM") * length / 1000;
    require(row.asFloat("Length") == length && std::abs(row.asFloat("Weight") - want) <= 1e-3 * want + 1e-3,
            QStringLiteral("%1: row holds length %2 weight %3, wanted %4 and %5")
                .arg(when).arg(row.asFloat("Length")).arg(row.asFloat("Weight")).arg(length).arg(want));
}

TBLRecord Run::editedRow(TBLRecord& element)
{
    const TakeoffChoice c = TakeoffProject::largeChoice();
    page.choose(c);
    page.checkShown(c, QStringLiteral("the large table"));
    element = middleElement(c);
    page.clickElement(element.asString("Name"));
    return rolledRow(element);
}

}

using pagerun::Run;

int runPage(const QString& file, const QStringList& figures, int rounds, const QString& homeRoot)
{
    Run run(file, rounds, homeRoot);
    run.openFirst();
    for (const QString& f : figures)
        run.figure(f);
    // _Exit neither flushes stdio buffers nor runs destructors, so the lines are pushed out and
    // the home is removed by hand first.
    std::fflush(stdout);
    run.removeHome();
    // The project's pages and engine objects need not unwind: the parent reads the lines.
    std::_Exit(0);
}
