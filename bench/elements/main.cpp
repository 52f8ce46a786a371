// Creates, copies and deletes an element of 300 detail rows with cell colours in a
// project of 50,000 detail rows, and rebuilds the element tree of a floor of 2,000
// elements; beside each, the same appends, deletions and name reads done directly
// on the tables. Prints each time and the ratio (goal: within 3).
#include <QApplication>

#include <cstdio>

#include "BenchProject.h"
#include "ElementJson.h"
#include "STKTCCommandLog.h"
#include "STKTCElementDataHelper.h"
#include "STKTCElementListWidget.h"
#include "STKTCProject.h"
#include "STKTCPrompt.h"
#include "STKTCRecordingMainForm.h"
#include "TBLField.h"
#include "TBLRecord.h"
#include "TBLTable.h"
#include "TBLView.h"
#include "TestDetailGrid.h"
#include "win/WinVersion.h"

using namespace elementjson;

namespace {

constexpr int detailRows = 50000, elementRows = 300, floorElements = 2000;

QJsonArray detail(int id, int element, int pid, const QString& part)
{
    return QJsonArray{id, element, pid, part, part, part, "Q235B", 1000.0, 1, "", "", "", "", "", "", false, false, false};
}

// The 300-row element is id 10; element 11 .. 2010 make the large floor 2.
QJsonObject largeProject()
{
    QJsonObject model = elementProjectJson(win::programFileVersion());
    QJsonArray elements, details, colours;
    for (int e = 10; e < 11 + floorElements; ++e)
        elements.append(QJsonArray{e, e == 10 ? 1 : 2, 1, "钢柱", QStringLiteral("GZ-%1").arg(e), 1, 0.0, "B", "",
                                   "", "", "", "", "", "", false, false, false});
    int id = 100, colour = 100;
    for (int i = 0; i < elementRows; ++i, ++id) {
        details.append(detail(id, 10, 0, "板"));
        colours.append(QJsonArray{colour++, id, 0, 4, 255, 0, 0});
    }
    while (id < 100 + detailRows) {
        const int e = 11 + (id % floorElements);
        details.append(detail(id, e, 0, "板"));
        if (id % 10 == 0)
            colours.append(QJsonArray{colour++, id, 0, 5, 0, 255, 0});
        ++id;
    }
    appendRecords(model, "Element", elements);
    appendRecords(model, "Detail", details);
    appendRecords(model, "CellColor", colours);
    return model;
}

}

int main(int argc, char** argv)
{
    BenchProject::prepareEnvironment();
    QApplication app(argc, argv);
    BenchPrompt prompt("elements_bench");
    STKTCPrompt::setInstance(&prompt);
    BenchProject bench;
    if (!bench.buildTable(largeProject(), "ProjData.tbl") || !bench.buildTable(elementSysJson(), "SysInfo.tbl")
        || !bench.buildTable(db(0, QJsonArray{makeTable("UIState", {"UIStateID:key/int"}, QJsonArray{QJsonArray{1}})}),
                             "UserInfo.tbl")
        || !writeTestDetailGrid(bench.programFolder())) {
        std::fprintf(stderr, "tblbuild failed\n");
        return 1;
    }
    STKTCRecordingMainForm& form = bench.mainForm();
    STKTCProject& project = bench.project();
    project.newProj();
    const TBLModel model = project.getProjectModel();
    STKTCCommandLog* log = STKTCCommandLog::instance(model, true);
    log->startLog({});
    const TBLTable elements = model.findTable("Element", "DB");
    const TBLTable details = model.findTable("Detail", "DB");
    const TBLTable colours = model.findTable("CellColor", "DB");

    // The element commands: create, copy and delete, each one batch as the list runs them.
    STKTCElementDataHelper helper(&form);
    helper.setCurrentElement(GElementInfo{0, 1, -1, 1, true}, "钢柱");
    QStringList parts;
    for (int i = 0; i < elementRows; ++i)
        parts << "板";
    auto batch = [log](auto f) {
        log->beginBatch();
        f();
        log->endBatch();
        log->setBatchUndo(true);
    };
    const double helperTime = bestMs([&] {
        batch([&] { helper.createElement({{0, ""}}, {{0, parts}}, 1, 1); });
        const int created = helper.elementIdByName(helper.lastElementName(), 1);
        batch([&] { helper.copyElement(10, 1); });
        const int copy = helper.elementIdByName(helper.lastElementName(), 1);
        batch([&] { helper.deleteElement(copy); });
        batch([&] { helper.deleteElement(created); });
    }, 3);

    // The same appends, colour copies and deletions straight on the tables.
    const double directTime = bestMs([&] {
        const TBLRecord e = elements.newRecord();
        e.setAsInteger("FloorID", 1);
        e.setAsString("Name", "D-1");
        elements.append(e);
        for (int i = 0; i < elementRows; ++i) {
            const TBLRecord d = details.newRecord();
            d.setAsInteger("ElementID", e.id());
            d.setAsString("Part", "板");
            details.append(d);
        }
        const TBLRecord c = elements.newRecord();
        c.setAsInteger("FloorID", 1);
        c.setAsString("Name", elements.recordByID(10).asString("Name") + "c");
        elements.append(c);
        for (const TBLRecord& s : details.createView("ElementID == 10").records()) {
            const TBLRecord d = details.newRecord();
            for (int f = 2; f < s.fieldCount(); ++f)
                d.field(f).setAsVariant(s.field(f).asVariant());
            d.setAsInteger("ElementID", c.id());
            details.append(d);
            for (const TBLRecord& k : colours.createView(QStringLiteral("(RecordID = %1)and(RecordType = 0)").arg(s.id())).records()) {
                const TBLRecord n = colours.newRecord();
                n.setAsInteger("RecordID", d.id());
                for (int f = 2; f < k.fieldCount(); ++f)
                    n.field(f).setAsInteger(k.field(f).asInteger());
                colours.append(n);
            }
        }
        for (const TBLRecord& gone : {c, e}) {
            for (const TBLRecord& d : details.createView("ElementID == " + QString::number(gone.id())).records()) {
                for (const TBLRecord& k : colours.createView(QStringLiteral("(RecordID = %1)and(RecordType = 0)").arg(d.id())).records())
                    colours.deleteRecord(k);
                details.deleteRecord(d);
            }
            elements.deleteRecord(gone);
        }
        model.commandLog();
    }, 3);

    // The element tree of the 2,000-element floor against reading its names.
    STKTCElementListWidget list(&form);
    form.notifyStateListeners(0, QVariant(), 2);
    const double treeTime = bestMs([&] { list.updateTreeName(); }, 9);
    QStringList names;
    const double readTime = bestMs([&] {
        names.clear();
        const TBLView v = elements.createView("(ElementType = 1) and (FloorID = 2)");
        for (int i = 0; i < v.recordCount(); ++i)
            names << v.record(i).asString("Name");
    }, 9);

    std::printf("elements_bench: %d detail rows, element of %d rows, floor of %d elements\n", details.recordCount(),
                elementRows, int(names.size()));
    std::printf("create+copy+delete: helper %.1f ms, direct %.1f ms, ratio %.2f\n", helperTime, directTime,
                helperTime / directTime);
    std::printf("element tree: list %.1f ms, names read %.1f ms, ratio %.2f\n", treeTime, readTime, treeTime / readTime);
    std::printf("ratio element_create_copy_delete %.2f goal <= 3\n", helperTime / directTime);
    std::printf("ratio element_tree %.2f goal <= 3\n", treeTime / readTime);
    return 0;
}
