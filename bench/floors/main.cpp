// Copies 200 elements of 20 detail rows each onto 5 floors, and deletes a floor
// that holds 1,000 elements, through the floor dialogs' code; beside each, the
// same appends and deletions done directly on the tables, each command kept as
// one undo step. Prints the medians of three runs and the ratio (goal: within 3).
#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QListWidget>
#include <QSet>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "BenchProject.h"
#include "STKTCAppFolders.h"
#include "STKTCCommandLog.h"
#include "STKTCFloorElementCopy.h"
#include "STKTCFloorSetting.h"
#include "STKTCProject.h"
#include "STKTCPrompt.h"
#include "STKTCRecordingMainForm.h"
#include "TBLField.h"
#include "TBLFileCommandLog.h"
#include "TestDetailGrid.h"
#include "TBLModel.h"
#include "TBLRecord.h"
#include "TBLTable.h"
#include "TBLView.h"
#include "win/WinVersion.h"

namespace {

// Smaller under --smoke, the suite's run that only checks the figures are made.
int copiedElements = 200, rowsPerElement = 20, targetFloors = 5, floorElements = 1000, rowsOnFloor = 5, runs = 3;

// Every field but the identifier that holds a value, as the copy takes them.
void copyFields(const TBLRecord& from, const TBLRecord& to)
{
    // Field 0 is the identifier in the tables of projectTemplate, and the new record must keep its
    // own.
    for (int f = 1; f < from.fieldCount(); ++f) {
        const TBLField field = from.field(f);
        // A null source field is skipped, so the target keeps whatever newRecord gave it.
        if (!field.isReadonly() && !field.dataIsNull())
            to.setAsVariant(field.fieldName(), field.asVariant());
    }
}

// Each entry of fields is a triple of name, field type and data type. The table comes out without
// records; a caller that wants some replaces the records entry afterwards.
QJsonObject table(const QString& name, const QJsonArray& fields)
{
    QJsonArray fs;
    for (const QJsonValue& f : fields) {
        const QJsonArray d = f.toArray();
        fs.append(QJsonObject{{"name", d.at(0)}, {"fieldType", d.at(1)}, {"dataType", d.at(2)}});
    }
    return QJsonObject{{"name", name}, {"kind", 0}, {"schema", QJsonObject{{"fields", fs}}}, {"records", QJsonArray()}};
}

// Puts all tables into one database named DB, the name main passes to findTable. An empty list
// gives the bare system and user files.
QJsonObject model(int kind, const QJsonArray& tables)
{
    return QJsonObject{{"modelKind", kind},
                       {"databases", QJsonArray{QJsonObject{{"name", "DB"}, {"caption", ""}, {"tables", tables}}}}};
}

QJsonObject projectTemplate()
{
    QJsonObject version = table("Version", QJsonArray{QJsonArray{"VersionID", 0, 2}, QJsonArray{"Version", 2, 0}});
    version["records"] = QJsonArray{QJsonArray{1, win::programFileVersion()}};
    QJsonObject floors = table("Floor", QJsonArray{QJsonArray{"FloorID", 0, 2}, QJsonArray{"Name", 2, 0},
                                                   QJsonArray{"Order", 2, 2}});
    // Floor 2 receives the source elements in main. Orders 0 and 1 are used up here, which is why
    // main counts on from 2.
    floors["records"] = QJsonArray{QJsonArray{1, "基础层", 0}, QJsonArray{2, "1层", 1}};
    return model(1, QJsonArray{
        version, floors,
        table("Element", QJsonArray{QJsonArray{"ElementID", 0, 2}, QJsonArray{"FloorID", 2, 2},
                                    QJsonArray{"ElementType", 2, 2}, QJsonArray{"ElementTypeName", 2, 0},
                                    QJsonArray{"Name", 2, 0}, QJsonArray{"Count", 2, 2},
                                    QJsonArray{"SumWeight", 2, 7}}),
        table("Detail", QJsonArray{QJsonArray{"DetailID", 0, 2}, QJsonArray{"ElementID", 2, 2},
                                   QJsonArray{"pID", 2, 2}, QJsonArray{"Name", 2, 0}, QJsonArray{"Size", 2, 0},
                                   QJsonArray{"Length", 2, 7}, QJsonArray{"Count", 2, 2},
                                   QJsonArray{"Weight", 2, 7}})});
}

// Answers in place of a dialog, so the timed commands never wait for a user: questions get Yes,
// choices the first entry, and warnings go to stderr.
class AlwaysYes : public STKTCPrompt
{
public:
    Answer question(QWidget*, const QString&, const QString&, const QStringList&) override { return Yes; }
    int choice(QWidget*, const QString&, const QString&, const QStringList&, int) override { return 0; }
    void warning(QWidget*, const QString&, const QString& text) override
    {
        std::fprintf(stderr, "floors_bench: %s\n", qPrintable(text));
    }
};

// The methods are const although they append records: the table handles stay as they are while the
// tables behind them change.
struct Tables {
    TBLTable floors, elements, details;

    int addFloor(const QString& name, int order) const
    {
        const TBLRecord f = floors.newRecord();
        f.setAsString("Name", name);
        f.setAsInteger("Order", order);
        floors.append(f);
        return f.id();
    }
    // Elements of rows detail rows each: top-level rows, every second one with a sub-row.
    QList<int> fill(int floor, int count, int rows, const QString& prefix) const
    {
        // Ids are collected in creation order; main uses the list for floor 2 as the source of
        // both copies.
        QList<int> ids;
        for (int e = 0; e < count; ++e) {
            const TBLRecord r = elements.newRecord();
            r.setAsInteger("FloorID", floor);
            r.setAsInteger("ElementType", 1 + e % 3);
            r.setAsString("ElementTypeName", "钢柱");
            r.setAsString("Name", prefix + QString::number(e));
            r.setAsInteger("Count", 1);
            elements.append(r);
            ids << r.id();
            int top = 0;
            for (int d = 0; d < rows; ++d) {
                const TBLRecord row = details.newRecord();
                row.setAsInteger("ElementID", r.id());
                // Even rows are top-level with parent 0, and odd ones hang under the row just
                // before. So 20 rows make 10 pairs, while 5 rows make 3 top-level rows and 2
                // sub-rows.
                row.setAsInteger("pID", d % 2 ? top : 0);
                row.setAsString("Name", "板");
                row.setAsString("Size", "10*200");
                row.setAsFloat("Length", 1000);
                details.append(row);
                if (d % 2 == 0)
                    top = row.id();
            }
        }
        return ids;
    }
};

}

int main(int argc, char** argv)
{
    BenchProject::prepareEnvironment();
    QApplication app(argc, argv);
    // Rows per element stay as they are; just the numbers of elements, floors and runs shrink.
    if (app.arguments().contains(QStringLiteral("--smoke"))) {
        copiedElements = 10;
        targetFloors = 2;
        floorElements = 50;
        runs = 1;
    }
    AlwaysYes yes;
    STKTCPrompt::setInstance(&yes);
    BenchProject bench;
    if (!bench.buildTable(projectTemplate(), "ProjData.tbl") || !bench.buildTable(model(0, {}), "SysInfo.tbl")
        || !bench.buildTable(model(0, {}), "UserInfo.tbl") || !writeTestDetailGrid(bench.programFolder())) {
        std::fprintf(stderr, "tblbuild failed\n");
        return 1;
    }
    STKTCRecordingMainForm& form = bench.mainForm();
    STKTCProject& project = bench.project();
    project.newProj();
    const TBLModel m = project.getProjectModel();
    STKTCCommandLog::instance(m, true)->startLog({});
    const Tables t{m.findTable("Floor", "DB"), m.findTable("Element", "DB"), m.findTable("Detail", "DB")};
    const QList<int> source = t.fill(2, copiedElements, rowsPerElement, "E");
    m.commandLog();

    // The direct work keeps each command as one step of an undo log of its own.
    TBLFileCommandLog undo(STKTCAppFolders::documentsFolder() + "/direct.log", m);
    // Shared by the copy targets and the floors to be deleted, so no two floors get the same
    // Order.
    int order = 2;
    // Every run copies onto new, empty floors, so names from an earlier run cannot clash with the
    // copies. The run number in the prefix keeps the floor names apart, as in copy 0-3.
    auto freshFloors = [&](const QString& prefix) {
        QList<int> ids;
        for (int i = 0; i < targetFloors; ++i)
            ids << t.addFloor(prefix + QString::number(i), order++);
        m.commandLog();
        return ids;
    };
    auto median = [](std::vector<double> times) {
        std::sort(times.begin(), times.end());
        // Three runs give index 1, the middle one; the single run under --smoke gives index 0.
        return times.at(times.size() / 2);
    };
    std::vector<double> copyTimes, directCopyTimes, deleteTimes, directDeleteTimes;
    for (int run = 0; run < runs; ++run) {
        // Copy: 200 elements onto 5 fresh floors, one batch with each change recorded.
        const QList<int> targets = freshFloors(QStringLiteral("copy %1-").arg(run));
        copyTimes.push_back(elapsedMs([&] { copyElementsToFloors(&project, source, targets, PolicyNewName, {}); }));

        const QList<int> direct = freshFloors(QStringLiteral("direct %1-").arg(run));
        directCopyTimes.push_back(elapsedMs([&] {
            for (int floor : direct) {
                QSet<QString> names;
                for (const TBLRecord& r : t.elements.createView(QStringLiteral("FloorID = %1").arg(floor)).records())
                    names.insert(r.asString("Name"));
                for (int id : source) {
                    const TBLRecord s = t.elements.recordByID(id);
                    const TBLRecord e = t.elements.newRecord();
                    copyFields(s, e);
                    // copyFields has just brought over the source's FloorID, so this must come
                    // after it or the copy would land on floor 2.
                    e.setAsInteger("FloorID", floor);
                    t.elements.append(e);
                    int top = 0;
                    for (const TBLRecord& row : t.details.createView(QStringLiteral("ElementID = %1").arg(id)).records()) {
                        const TBLRecord d = t.details.newRecord();
                        copyFields(row, d);
                        d.setAsInteger("ElementID", e.id());
                        // The copied pID still names a row of the source element and has to point
                        // to the copied parent instead. If source rows 1 and 2, with 2 under 1,
                        // become 101 and 102, row 102 gets pID 101. This relies on a parent coming
                        // right before its sub-rows and on a single level of nesting, as fill lays
                        // them out.
                        if (row.asInteger("pID") != 0)
                            d.setAsInteger("pID", top);
                        t.details.append(d);
                        if (row.asInteger("pID") == 0)
                            top = d.id();
                    }
                }
            }
            // Within the timed part but after the loop over the floors, so the whole copy forms
            // one undo step.
            undo.addCommand(m.takeCommand());
        }));

        // Delete: a floor of 1,000 elements through the floor editor, then the same
        // deletions straight on the tables.
        const int doomed = t.addFloor(QStringLiteral("doomed %1").arg(run), order++);
        // By default 1,000 elements with 5 rows each, so 5,000 detail rows go with the floor. The
        // plain floor below is filled with the same numbers to keep the two deletions comparable.
        t.fill(doomed, floorElements, rowsOnFloor, "D");
        m.commandLog();
        {
            // Built after the floor was added, so that its list can show it, and outside the
            // timing. The block ends the editor's life before the direct deletion starts.
            STKTCFloorSetting editor(nullptr, &form);
            auto* list = editor.findChild<QListWidget*>();
            // deleteFloor takes no argument, so the floor has to be made current first. The exact
            // match keeps doomed 1 from also finding a name that merely contains it.
            list->setCurrentItem(list->findItems(QStringLiteral("doomed %1").arg(run), Qt::MatchExactly).first());
            deleteTimes.push_back(elapsedMs([&] { editor.deleteFloor(); }));
        }

        const int plain = t.addFloor(QStringLiteral("plain %1").arg(run), order++);
        t.fill(plain, floorElements, rowsOnFloor, "P");
        m.commandLog();
        directDeleteTimes.push_back(elapsedMs([&] {
            // Rows go first, then their element, and the floor last, since the rows are found
            // through the element's id and the elements through the floor's.
            for (const TBLRecord& e : t.elements.createView(QStringLiteral("FloorID == %1").arg(plain)).records()) {
                for (const TBLRecord& d : t.details.createView(QStringLiteral("ElementID == %1").arg(e.id())).records())
                    t.details.deleteRecord(d);
                t.elements.deleteRecord(e);
            }
            t.floors.deleteRecord(t.floors.recordByID(plain));
            undo.addCommand(m.takeCommand());
        }));
    }
    const double copyTime = median(copyTimes), directCopyTime = median(directCopyTimes);
    const double deleteTime = median(deleteTimes), directDeleteTime = median(directDeleteTimes);

    std::printf("floors_bench: copy %d elements x %d rows onto %d floors: %.1f ms, direct %.1f ms, ratio %.2f\n",
                copiedElements, rowsPerElement, targetFloors, copyTime, directCopyTime, copyTime / directCopyTime);
    std::printf("floors_bench: delete a floor of %d elements x %d rows: %.1f ms, direct %.1f ms, ratio %.2f\n",
                floorElements, rowsOnFloor, deleteTime, directDeleteTime, deleteTime / directDeleteTime);
    // Times are divided, so smaller is better: 30 ms against 10 ms direct gives 3.00, which just
    // meets the goal.
    std::printf("ratio floor_copy %.2f goal <= 3\n", copyTime / directCopyTime);
    std::printf("ratio floor_delete %.2f goal <= 3\n", deleteTime / directDeleteTime);
    // The prompt is a local of main, so the shared pointer is cleared before the object goes away.
    STKTCPrompt::setInstance(nullptr);
    return 0;
}
