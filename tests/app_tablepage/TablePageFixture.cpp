/*
 * Writes the three template files the tests run on, opens a new project over them, and offers
 * short ways to edit and look up its tables. SetUp builds the templates first, because the project
 * opened after them is the one the tests see. The lookups go through filtered views, while the
 * edits end in settle() so that a test's next command starts without them. TearDown restores the
 * page registry, which outlives a single test.
 */
#include "TablePageFixture.h"

#include <QApplication>
#include <QTimer>

#include "STKTCCommandLog.h"
#include "STKTCPageFactoryRegistry.h"
#include "STKTCPageRegistrar.h"
#include "STKTCProject.h"
#include "TBLExpressions.h"
#include "TBLModel.h"
#include "TBLView.h"
#include "TablePageElements.h"

// Call this before opening the dialog: exec() blocks the caller, and the timer then fires from the
// dialog's own event loop. It looks every 5 ms and keeps looking until some modal window is
// active, so an answer that finds no window in this test stays armed for a later one.
void answerModal(std::function<void(QWidget*)> answer)
{
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            // Stopped before answering, since the answer may run an event loop in which the timer
            // would fire again. The timer is still emitting its signal here, so it can't be
            // deleted at once.
            timer->stop();
            timer->deleteLater();
            answer(w);
        }
    });
    timer->start();
}

namespace {

// key and data fill the second place of a column's description, the other four the third. Values
// repeat between the two groups (key and text are both 0, data and integer both 2), so the
// compiler won't notice a swap.
constexpr int key = 0, data = 2, text = 0, integer = 2, real = 7, boolean = 1;

// Matches by name and keeps the position of the table it replaces. A name not found is appended,
// so the array gains no second table of that name.
void replaceTable(QJsonArray& tables, const QJsonObject& table)
{
    for (int i = 0; i < tables.size(); ++i)
        if (tables.at(i).toObject().value("name") == table.value("name")) {
            tables[i] = table;
            return;
        }
    tables.append(table);
}

QJsonArray projectInfo()
{
    // Each row reads Own, Type, Code, Name, Value, Remark. The loop below puts them in the column
    // order of ProjectInfo and numbers them from 1, so the Density row becomes {6, "钢材密度(kg/m3)",
    // "7850", "密度", "2", "1", "Density"}.
    const char* const rows[][6] = {
        {"0", "4", "ProjectName", "工程名称", "", ""},
        {"0", "4", "Builder", "建设单位", "", ""},
        {"0", "1", "StructType", "结构类型", "门式刚架", ""},
        {"0", "3", "BuildingArea", "建筑面积(m2)", "0", ""},
        {"0", "3", "EaveHeight", "檐口高度(m)", "0", ""},
        {"1", "2", "Density", "钢材密度(kg/m3)", "7850", "密度"},
        {"1", "1", "Meterial", "工程主要材料", "Q355B", "材质"},
        {"1", "1", "CleanRustLevel", "除锈等级", "Sa2.5", ""},
        {"1", "1", "BottomPaint", "底漆", "做", "不做时同为不做"},
        {"1", "1", "MidPaint", "中间漆", "做", ""},
        {"1", "1", "TopPaint", "面漆", "做", ""},
    };
    QJsonArray records;
    int id = 1;
    for (const auto& r : rows)
        records.append(QJsonArray{id++, r[3], r[4], r[5], r[1], r[0], r[2]});
    return records;
}

QJsonArray proInfoSel()
{
    QJsonArray records;
    int id = 1;
    // The numbers are the ids projectInfo() gives its rows: 7 is Meterial, 8 CleanRustLevel and 9
    // to 11 the three paints. A row inserted before those shifts the ids, and these must shift
    // with them. "Sa2.5" becomes {4, "8", "", "Sa2.5"}.
    const QList<QPair<int, QStringList>> lists = {
        {7, {"Q235B", "Q355B"}}, {8, {"Sa3", "Sa2.5", "不做"}}, {9, {"做", "不做"}}, {10, {"做", "不做"}},
        {11, {"做", "不做"}}};
    for (const auto& l : lists)
        for (const QString& v : l.second)
            records.append(QJsonArray{id++, QString::number(l.first), "", v});
    return records;
}

}

void TablePageTest::SetUp()
{
    ProjectTest::SetUp();
    QJsonArray tables = projectTables(programVersion());
    // FloorID and Order differ: id 1 has Order 3 and id 5 has Order 0. Only floor "2" has the same
    // number for both.
    replaceTable(tables, tableJson("Floor", {{"FloorID", key, integer}, {"Name", data, text}, {"Order", data, integer}},
                                   QJsonArray{QJsonArray{1, "3", 3}, QJsonArray{2, "2", 2}, QJsonArray{3, "1", 1},
                                              QJsonArray{4, "-1", -1}, QJsonArray{5, "0", 0}}));
    replaceTable(tables, tableJson("Element", {{"ElementID", key, integer}, {"FloorID", data, integer},
                                               {"ElementType", data, integer}, {"ElementTypeName", data, text},
                                               {"Name", data, text}, {"Count", data, integer},
                                               {"SumWeight", data, real}, {"SumArea", data, real}},
                                   QJsonArray()));
    // The rows' sums, which the element sums read after every command.
    replaceTable(tables, tableJson("Detail", {{"DetailID", key, integer}, {"ElementID", data, integer},
                                              {"pID", data, integer}, {"Name", data, text},
                                              {"DetailTypeName", data, text}, {"Length", data, real},
                                              {"Weight", data, real}, {"Area", data, real}, {"KmPerM", data, real},
                                              {"M2PerM", data, real}, {"SumWeight", data, real},
                                              {"SumArea", data, real}},
                                   QJsonArray()));
    replaceTable(tables, tableJson("ProjectInfo", {{"ProjectInfoID", key, integer}, {"Name", data, text},
                                                   {"Value", data, text}, {"Remark", data, text},
                                                   {"Type", data, text}, {"Own", data, text}, {"Code", data, text}},
                                   projectInfo()));
    replaceTable(tables, tableJson("ProInfoSel", {{"ProInfoSelID", key, integer}, {"Parent", data, text},
                                                  {"Name", data, text}, {"Value", data, text}},
                                   proInfoSel()));
    buildTbl(modelJson(1, {{QStringLiteral("DB"), tables}}), programFile("ProjData.tbl"));
    buildTbl(modelJson(0, {{QStringLiteral("DB"),
                            QJsonArray{tableJson("StructType", {{"StructTypeID", key, integer},
                                                                {"Description", data, text}, {"Code", data, text}},
                                                 QJsonArray{QJsonArray{1, "门式刚架", "A"}, QJsonArray{2, "钢框架", "B"},
                                                            QJsonArray{3, "钢桁架", "C"}, QJsonArray{4, "网架", "D"}})}}}),
             programFile("SysInfo.tbl"));
    QJsonObject user = userJson();
    // toArray() returns a copy, so the changes below reach the file through userTables and leave
    // user as it was.
    QJsonArray userTables = user["databases"].toArray()[0].toObject()["tables"].toArray();
    replaceTable(userTables, tableJson("UIState", {{"UIStateID", key, integer}, {"ToolBarState", data, 12},
                                                   {"TableFrameState", data, 12}, {"ElementListState", data, 12},
                                                   {"InputTableState", data, 12}},
                                       QJsonArray{QJsonArray{1, QJsonValue(), QJsonValue(), QJsonValue(), QJsonValue()}}));
    userTables.append(tableJson("hideHeader", {{"hideHeaderID", key, integer}, {"isHide", data, boolean},
                                               {"header", data, text}},
                                QJsonArray()));
    buildTbl(modelJson(0, {{QStringLiteral("DB"), userTables}}), programFile("UserInfo.tbl"));
    // The dialogs are tried over the project alone; TearDown puts the pages back.
    if (!withPages())
        STKTCPageFactoryRegistry::instance().clear();
    // The registry has to be cleared by now, as opening the project is what would bring up the
    // pages.
    project().newProj();
    ASSERT_TRUE(project().isLoaded());
    // Kept aside before the list is cleared below, so that a test finds in mainForm->notices just
    // what its own actions broadcast.
    loadNotices = mainForm->notices;
    if (!withPages())  // the log the input table would start
        STKTCCommandLog::instance(project().getProjectModel(), true)->startLog({});
    mainForm->notices.clear();
}

void TablePageTest::TearDown()
{
    ProjectTest::TearDown();
    if (withPages())
        return;
    // The program's pages again for the cases that follow, from a registrar that
    // stays until the next such case (its destructor clears the registry).
    static STKTCPageRegistrar* again = nullptr;
    // Deleted before the new one is made: in the other order the old destructor would wipe the new
    // registrations. The first time round the pointer is null and the delete does nothing.
    delete again;
    again = new STKTCPageRegistrar;
}

TBLTable TablePageTest::table(const char* name)
{
    return project().getProjectModel().findTable(QString::fromLatin1(name), QStringLiteral("DB"));
}

TBLTable TablePageTest::userTable(const char* name)
{
    return project().getUserInfoModel().findTable(QString::fromLatin1(name), QStringLiteral("DB"));
}

// The new floors are new records, so ids read before this call no longer serve; ask floorId()
// again.
void TablePageTest::setFloors(const QList<QPair<QString, int>>& floors)
{
    const TBLTable t = table("Floor");
    t.clear();
    for (const auto& f : floors) {
        const TBLRecord r = t.newRecord();
        r.setAsString("Name", f.first);
        r.setAsInteger("Order", f.second);
        t.append(r);
    }
    settle();
}

// Gives -1 when no floor has the name, and the first match when several do.
int TablePageTest::floorId(const QString& name)
{
    const QList<TBLRecord> r = all("Floor", QStringLiteral("Name == %1").arg(tblQuotedText(name)));
    return r.isEmpty() ? -1 : r.first().id();
}

// Anything but exactly one match gives a text such as "<0 floors>" or "<2 floors>", which shows
// the count in a failed comparison.
QString TablePageTest::floorName(int order)
{
    const QList<TBLRecord> r = all("Floor", QStringLiteral("Order == %1").arg(order));
    return r.size() == 1 ? r.first().asString("Name") : QStringLiteral("<%1 floors>").arg(r.size());
}

int TablePageTest::addElement(int floor, const QString& name, const QList<int>& rows, int type, const QString& typeName)
{
    // The :: is needed, because the member hides the free function of the same name.
    const int id = ::addElement(project(), floor, name, rows, type, typeName);
    settle();
    return id;
}

void TablePageTest::settle()
{
    // The call is made for its effect on the pending edits; its result is dropped.
    project().getProjectModel().commandLog();
}

// The list is filled at the time of the call, so rows appended later are not in it.
QList<TBLRecord> TablePageTest::all(const char* name, const QString& filter)
{
    const TBLView view = table(name).createView(filter);
    QList<TBLRecord> list;
    for (int i = 0; i < view.recordCount(); ++i)
        list << view.record(i);
    return list;
}

QList<TBLRecord> TablePageTest::elementsOn(int floor, const QString& name)
{
    QString filter = QStringLiteral("FloorID == %1").arg(floor);
    // Only a null name means any name; an empty one that isn't null still filters. Both arguments
    // go into one arg() call, so a "%1" inside the name isn't taken for a placeholder.
    if (!name.isNull())
        filter = QStringLiteral("(%1)and(Name == %2)").arg(filter, tblQuotedText(name));
    return all("Element", filter);
}

// Finds top rows and sub-rows alike, since both carry the ElementID.
QList<TBLRecord> TablePageTest::detailsOf(int elementId)
{
    return all("Detail", QStringLiteral("ElementID == %1").arg(elementId));
}
