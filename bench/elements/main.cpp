// Creates, copies and deletes an element of 300 detail rows with cell colours in a
// project of 50,000 detail rows, and rebuilds the element tree of a floor of 2,000
// elements; beside each, the same records written and deleted directly on the
// tables with one undo step per command, and the same names read into a tree
// model. Prints each time and the ratio (goal: within 3).
#include <QApplication>
#include <QSet>
#include <QStandardItemModel>
#include <QTreeView>

#include <algorithm>
#include <cstdio>

#include "BenchProject.h"
#include "ElementJson.h"
#include "STKTCAppFolders.h"
#include "STKTCCommandLog.h"
#include "STKTCElementDataHelper.h"
#include "STKTCElementListWidget.h"
#include "STKTCProject.h"
#include "STKTCPrompt.h"
#include "STKTCRecordingMainForm.h"
#include "TBLField.h"
#include "TBLFieldSchema.h"
#include "TBLFileCommandLog.h"
#include "TBLRecord.h"
#include "TBLTable.h"
#include "TBLTableSchema.h"
#include "TBLView.h"
#include "TestDetailGrid.h"
#include "win/WinVersion.h"

using namespace elementjson;

namespace {

// Smaller under --smoke, the suite's run that only checks the figures are made.
int detailRows = 50000, elementRows = 300, floorElements = 2000;

// The values are positional, so their order has to match the Detail fields of the project: record
// id, ElementID, parent id, then the part text three times.
QJsonArray detail(int id, int element, int pid, const QString& part)
{
    return QJsonArray{id, element, pid, part, part, part, "Q235B", 1000.0, 1, "", "", "", "", "", "", false, false, false, 0.0};
}

// The 300-row element is id 10; element 11 .. 2010 make the large floor 2.
QJsonObject largeProject()
{
    QJsonObject model = elementProjectJson(win::programFileVersion());
    QJsonArray elements, details, colours;
    // With 2,000 floor elements this makes ids 10 to 2010, one more than the floor holds, because
    // element 10 stands alone on floor 1.
    for (int e = 10; e < 11 + floorElements; ++e)
        elements.append(QJsonArray{e, e == 10 ? 1 : 2, 1, "钢柱", QStringLiteral("GZ-%1").arg(e), 1, 0.0, "B", "",
                                   "", "", "", "", "", "", false, false, false});
    int id = 100, colour = 100;
    // Rows 100 to 399 belong to element 10, and each has a colour record, so copying or deleting
    // that element touches as many colours as rows.
    for (int i = 0; i < elementRows; ++i, ++id) {
        details.append(detail(id, 10, 0, "板"));
        colours.append(QJsonArray{colour++, id, 0, 4, 255, 0, 0});
    }
    // Tops the table up to detailRows in total, the rows of element 10 included. The remainder
    // spreads them over the large floor: row 400 goes to element 411, row 2000 to element 11. One
    // row in ten gets a colour.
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
    // The sizes have to change before largeProject reads them.
    if (app.arguments().contains(QStringLiteral("--smoke"))) {
        detailRows = 2000;
        elementRows = 30;
        floorElements = 100;
    }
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
    // The ids the bench looks up between them are not part of the commands.
    STKTCElementDataHelper helper(&form);
    helper.setCurrentElement(GElementInfo{0, 1, -1, 1, true}, "钢柱");
    QStringList parts;
    for (int i = 0; i < elementRows; ++i)
        parts << "板";
    // Opening and closing the batch and marking it for undo are timed along with the work, as
    // logStep is in the direct version, so both sides pay for their undo records.
    auto batch = [log](auto f) {
        return elapsedMs([&] {
            log->beginBatch();
            f();
            log->endBatch();
            log->setBatchUndo(true);
        });
    };
    // Larger than any real time, so the first run replaces it.
    double helperTime = 1e18;
    // A run sums four timings: create, copy, delete the copy, delete the created one. Removing
    // both new elements brings the project back to its starting size for the next run, and the
    // fastest of the three sums is kept.
    for (int run = 0; run < 3; ++run) {
        double t = batch([&] { helper.createElement({{0, ""}}, {{0, parts}}, 1, 1); });
        const int created = helper.elementIdByName(helper.lastElementName(), 1);
        t += batch([&] { helper.copyElement(10, 1); });
        const int copy = helper.elementIdByName(helper.lastElementName(), 1);
        t += batch([&] { helper.deleteElement(copy); });
        t += batch([&] { helper.deleteElement(created); });
        helperTime = std::min(helperTime, t);
    }

    // The same records written straight on the tables, with the project's defaults,
    // paint and fireproof choices and a name free on the floor, and each command
    // kept as one step of an undo log of its own.
    TBLFileCommandLog undo(STKTCAppFolders::documentsFolder() + "/direct.log", model);
    const TBLTable info = model.findTable("ProjectInfo", "DB");
    const TBLTable choices = model.findTable("ProInfoSel", "DB");
    // The last matching record wins; a name without a record gives an empty string.
    auto lastChoice = [&](const char* name) {
        const TBLView v = choices.createView(QStringLiteral("Name = '%1'").arg(name));
        return v.recordCount() > 0 ? v.record(v.recordCount() - 1).asString("Value") : QString();
    };
    // Reads the names anew on every call so that an element appended just before counts as taken.
    // If floor 1 holds just GZ-10, the first call gives GZ-1 and, once that is appended, the
    // second gives GZ-2.
    auto freeName = [&](const QString& base) {
        QSet<QString> taken;
        for (const TBLRecord& r : elements.createView("FloorID = 1").records())
            taken.insert(r.asString("Name"));
        int n = 1;
        while (taken.contains(base + QString::number(n)))
            ++n;
        return base + QString::number(n);
    };
    // Called at the end of the create, the copy and both deletions, so a direct run leaves four
    // steps in the undo log.
    auto logStep = [&] { undo.addCommand(model.takeCommand()); };
    // Works from the leaves up: the colours of a row, the row, the colours of the element, then
    // the element. Colours point to their owner by RecordID and RecordType, 0 for a detail row and
    // 1 for an element, so both must be in the filter.
    auto dropRows = [&](int elementId) {
        for (const TBLRecord& d : details.createView("ElementID == " + QString::number(elementId)).records()) {
            for (const TBLRecord& k : colours.createView(QStringLiteral("(RecordID = %1)and(RecordType = 0)").arg(d.id())).records())
                colours.deleteRecord(k);
            details.deleteRecord(d);
        }
        for (const TBLRecord& k : colours.createView(QStringLiteral("(RecordID = %1)and(RecordType = 1)").arg(elementId)).records())
            colours.deleteRecord(k);
        elements.deleteRecord(elements.recordByID(elementId));
        logStep();
    };
    auto copyColours = [&](int from, int to, int type) {
        for (const TBLRecord& k : colours.createView(QStringLiteral("(RecordID = %1)and(RecordType = %2)").arg(from).arg(type)).records()) {
            const TBLRecord n = colours.newRecord();
            n.setAsInteger("RecordID", to);
            // Field 0 is the colour's own id and field 1 the RecordID set above, so copying starts
            // at 2 and takes RecordType along with the colour values.
            for (int f = 2; f < k.fieldCount(); ++f)
                n.field(f).setAsInteger(k.field(f).asInteger());
            colours.append(n);
        }
    };
    // Like a helper run, this creates, copies and deletes both new elements, so repeated runs
    // start from the same records. Reading the defaults and choices is part of the timed work.
    const double directTime = bestMs([&] {
        QList<QPair<QString, QString>> defaults;
        for (const TBLRecord& r : info.createView("Own == '1'").records())
            if (details.tableSchema().fieldSchemas().indexOf(r.asString("Code")) >= 0)
                defaults.append({r.asString("Code"), r.asString("Value")});
        const QString mid = lastChoice("MidPaint"), fireproof = lastChoice("FireproofTime");
        // Serves the new element and its rows alike. The flags come last because they compare
        // paint fields that the defaults may just have filled: BTopPaint becomes true when
        // TopPaint differs from the last MidPaint choice, and false when they match.
        auto settle = [&](const TBLRecord& r) {
            for (const auto& d : defaults)
                r.setAsString(d.first, d.second);
            r.setAsString("FireproofPaint", fireproof);
            r.setAsString("FireproofTime", fireproof);
            for (const char* paint : {"BottomPaint", "MidPaint", "TopPaint"})
                r.setAsBoolean(QStringLiteral("B") + paint, r.asString(paint) != mid);
        };
        const TBLRecord e = elements.newRecord();
        e.setAsInteger("FloorID", 1);
        e.setAsInteger("ElementType", 1);
        e.setAsString("Name", freeName("GZ-"));
        e.setAsString("ElementTypeName", "钢柱");
        e.setAsString("Bill", "钢柱");
        settle(e);
        elements.append(e);
        for (int i = 0; i < elementRows; ++i) {
            const TBLRecord d = details.newRecord();
            d.setAsInteger("ElementID", e.id());
            for (const char* field : {"Part", "Name", "DetailTypeName"})
                d.setAsString(field, "板");
            settle(d);
            details.append(d);
        }
        logStep();

        const TBLRecord source = elements.recordByID(10);
        const TBLRecord c = elements.newRecord();
        c.setAsInteger("FloorID", 1);
        for (const char* field : {"ElementType", "Count", "ElementTypeName", "Bill"})
            c.setAsVariant(field, source.asVariant(field));
        // The copy needs a name of its own on the floor, so Name is missing from the list of
        // fields taken over.
        c.setAsString("Name", freeName("GZ-"));
        elements.append(c);
        copyColours(10, c.id(), 1);
        for (const TBLRecord& s : details.createView("ElementID == 10").records()) {
            const TBLRecord d = details.newRecord();
            // Fields 0 and 1 are the row's id and its ElementID. The first must stay the new
            // record's own and the second is set below. The parent id is copied unchanged, which
            // works because largeProject gives every row parent 0.
            for (int f = 2; f < s.fieldCount(); ++f)
                d.field(f).setAsVariant(s.field(f).asVariant());
            d.setAsInteger("ElementID", c.id());
            details.append(d);
            copyColours(s.id(), d.id(), 0);
        }
        logStep();
        dropRows(c.id());
        dropRows(e.id());
    }, 3);
    // The element tree of the 2,000-element floor against its names read into a
    // plain tree model under a tree view.
    STKTCElementListWidget list(&form);
    form.notifyStateListeners(0, QVariant(), 2);
    const double treeTime = bestMs([&] { list.updateTreeName(); }, 9);
    QStandardItemModel tree;
    QTreeView treeView;
    // The view is attached before the timing, so its reaction to the model's changes counts in the
    // read time.
    treeView.setModel(&tree);
    int names = 0;
    const double readTime = bestMs([&] {
        // The model owns its items, so clearing it also deletes those of the previous round.
        tree.clear();
        auto* root = new QStandardItem("钢柱");
        tree.appendRow(root);
        QList<QStandardItem*> items;
        const TBLView v = elements.createView("(ElementType = 1) and (FloorID = 2)");
        for (int i = 0; i < v.recordCount(); ++i)
            items << new QStandardItem(v.record(i).asString("Name"));
        names = items.size();
        // Added in one call, so the attached view hears of one insertion instead of one per name.
        root->appendRows(items);
    }, 9);

    // The row count is read after the deletions, so it shows the project's size without the
    // temporary elements.
    std::printf("elements_bench: %d detail rows, element of %d rows, floor of %d elements\n", details.recordCount(),
                elementRows, names);
    std::printf("create+copy+delete: helper %.1f ms, direct %.1f ms, ratio %.2f\n", helperTime, directTime,
                helperTime / directTime);
    std::printf("element tree: list %.1f ms, names into a tree model %.1f ms, ratio %.2f\n", treeTime, readTime,
                treeTime / readTime);
    std::printf("ratio element_create_copy_delete %.2f goal <= 3\n", helperTime / directTime);
    std::printf("ratio element_tree %.2f goal <= 3\n", treeTime / readTime);
    return 0;
}
