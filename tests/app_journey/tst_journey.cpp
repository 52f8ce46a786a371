// An estimator's day through the real main window, stage by stage: what the
// window shows at each step is compared with figures worked out by hand from the
// shipped dictionaries, and the program is still running after each.
#include "JourneyTest.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolBar>
#include <QTreeView>

#include "JourneyDriver.h"
#include "LVTReportWidget.h"
#include "ReportFiles.h"
#include "STKTCMainForm.h"
#include "STKTCProject.h"
#include "STKTCReportExport.h"
#include "STKTCReportFrame.h"
#include "STKTCReportPages.h"
#include "STKTInputColumns.h"
#include "TBLTableView.h"
#include "TBXAbstractButtonEdit.h"

using namespace journey;

namespace {

const QStringList threeFloors = {"第 3 层", "第 2 层", "第 1 层", "基础层"};

// What the walk over every floor and type should see: no element but those named.
QMap<QString, QStringList> expectedWalk(const QMap<QString, QStringList>& walked,
                                        const QMap<QString, QStringList>& elements)
{
    QMap<QString, QStringList> expected;
    for (auto it = walked.cbegin(); it != walked.cend(); ++it)
        expected.insert(it.key(), elements.value(it.key()));
    return expected;
}

using namespace InputColumn;

// One detail row typed cell by cell, and what the row shows afterwards. The
// weights are the dictionary's kg/m times the length (plates: 7.85 kg per
// m² and mm of thickness; balls: 7850 kg/m³ times the shell's volume), times the
// count for the total.
struct TypedRow {
    const char* part;    // the row's part type, as the new element's rows name it
    const char* choose;  // a part type chosen for the row first, or null
    const char* size;    // typed; or, with a user-defined section, its name
    const char* length;  // null: not typed
    const char* count;
    const char* shown[5];  // size, unit weight, total weight, unit area, total area
    const char* defined[2] = {nullptr, nullptr};  // a section defined in the section library: kg/m, m²/m
};

struct TypedElement {
    const char* floor;
    const char* type;
    const char* count;
    QList<TypedRow> rows;
    const char* weight;  // the element row's 总重: its count times the rows' totals
};

const TypedElement dayElements[] = {
    {"第 1 层", "钢柱", "2",
     {// HW200×200: 49.9 kg/m and 1.16 m²/m; × 6 m = 299.4 kg, 6.96 m²; × 2.
      {"柱身", nullptr, "hw200*200", "6000", "2", {"HW200*200*8*12", "299.4", "598.8", "6.96", "13.92"}},
      // 10 mm × 200 mm × 1 m × 7.85 = 15.7 kg; 2 × 0.2 m × 1 m = 0.4 m²; × 2.
      {"底板", nullptr, "10*200", "1000", "2", {"10*200", "15.7", "31.4", "0.4", "0.8"}},
      // [20a: 22.637 kg/m, 0.654 m²/m; × 3 m = 67.911 kg, 1.962 m²; × 4.
      {"牛腿", nullptr, "[20a", "3000", "4", {"[20a", "67.911", "271.644", "1.962", "7.848"}},
      // L100×10: 15.12 kg/m, 0.392 m²/m; × 2 m = 30.24 kg, 0.784 m²; × 3.
      {"连接板", nullptr, "L100*10", "2000", "3", {"L100*10", "30.24", "90.72", "0.784", "2.352"}},
      // A stud is counted, not weighed: the diameter gets its sign.
      {"", "栓钉", "19", "100", "40", {"Ф19", "0", "0", "0", "0"}}},
     // 2 × (598.8 + 31.4 + 271.644 + 90.72)
     "1985.128"},
    {"第 1 层", "钢梁", "1",
     {// Welded H400×200×8×12, 6 m, 2 pieces, split into its plates: flanges
      // 12×200 (18.84 kg/m, 0.4 m²/m), web 8×376 (23.6128 kg/m, kept as 23.613;
      // 0.752 m²/m). The parent row carries no weight of its own.
      {"梁身", nullptr, "H400*200*8*12", "6000", "2", {"H400*200*8*12*12", "", "", "", ""}},
      {"上翼缘", nullptr, nullptr, nullptr, nullptr, {"12*200", "113.04", "226.08", "2.4", "4.8"}},
      {"下翼缘", nullptr, nullptr, nullptr, nullptr, {"12*200", "113.04", "226.08", "2.4", "4.8"}},
      {"腹板", nullptr, nullptr, nullptr, nullptr, {"8*376", "141.678", "283.356", "4.512", "9.024"}},
      // Bolts are counted too.
      {"", "螺栓", "20", "60", "8", {"M20", "0", "0", "0", "0"}}},
     // 226.08 + 226.08 + 283.356
     "735.516"},
    {"第 2 层", "钢柱", "3",
     {// I20a: 27.929 kg/m, 0.742 m²/m; × 5 m = 139.645 kg, 3.71 m²; × 1.
      {"柱身", nullptr, "I20a", "5000", "1", {"I20a", "139.645", "139.645", "3.71", "3.71"}},
      // A section of the user's, 12.5 kg/m and 0.5 m²/m; × 4 m = 50 kg, 2 m².
      {"牛腿", nullptr, "ZDY1", "4000", "1", {"ZDY1", "50", "50", "2", "2"}, {"12.5", "0.5"}}},
     // 3 × (139.645 + 50)
     "568.935"},
    {"第 2 层", "网架", "1",
     {// A solid bolt ball of 100 mm: 7850 × 4/3·π·0.05³ = 4.11025 kg, 4π·0.05² =
      // 0.0314 m²; × 10 = 41.1025 kg, rounded half up.
      {"螺栓球", nullptr, "BS100", nullptr, "10", {"BS100", "4.11", "41.103", "0.031", "0.314"}},
      // A welded ball of 200 mm, 10 mm wall: 7850 × 4/3·π·(0.1³ − 0.09³) =
      // 8.911 kg, 4π·0.1² = 0.126 m²; × 5.
      {"", nullptr, "WS200*10", nullptr, "5", {"WS200*10", "8.911", "44.555", "0.126", "0.628"}}},
     // 41.103 + 44.555
     "85.658"},
};

}

class Day : public JourneyTest
{
protected:
    // The day's project: two structure types, a second floor, the elements of
    // dayElements typed cell by cell and checked row by row.
    void typeTheDay();
    // What the grid shows (element and detail rows, name to areas) for each
    // floor and type that holds elements, switched to through the window.
    QMap<QString, QList<QStringList>> shownElements(const QStringList& floorTypes);

    struct SheetRow {
        const char* file;
        const char* sheet;  // empty: the first
        const char* label;  // the row's first text
        QList<double> numbers;  // its numbers, to half the last decimal shown
    };
    // The size cell's library button, the user-defined page (自定义热轧), a new
    // section named, weighed and saved there, and 确定.
    void defineSection(const QModelIndex& sizeCell, const QString& name, const QString& weight, const QString& area);
    // Each row of the files in folder holds the numbers given.
    void expectRows(const QString& folder, const QList<SheetRow>& rows);
};

void Day::typeTheDay()
{
    ASSERT_EQ(newProject({QStringLiteral("钢框架"), QStringLiteral("网架")}).size(), 2);
    insertFloors(1);
    for (const TypedElement& e : dayElements) {
        SCOPED_TRACE(e.type);
        const QString name = newElement(QString::fromUtf8(e.floor), QString::fromUtf8(e.type));
        ASSERT_FALSE(name.isEmpty());
        ASSERT_GE(elementRow(name), 0);
        ASSERT_TRUE(typeInCell(grid(), grid()->model()->index(elementRow(name), Count), QString::fromLatin1(e.count)));
        for (const TypedRow& r : e.rows) {
            SCOPED_TRACE(r.part);
            const QString part = QString::fromUtf8(r.part);
            if (r.choose) {
                ASSERT_TRUE(chooseInCell(grid(), grid()->model()->index(detailRow(name, part), DetailType),
                                         QString::fromUtf8(r.choose)));
            }
            const QString now = QString::fromUtf8(r.choose ? r.choose : r.part);
            const auto cell = [&](int column) { return grid()->model()->index(detailRow(name, now), column); };
            if (r.defined[0]) {
                ASSERT_NO_FATAL_FAILURE(defineSection(cell(Size), QString::fromLatin1(r.size),
                                                      QString::fromLatin1(r.defined[0]), QString::fromLatin1(r.defined[1])));
            } else if (r.size) {
                ASSERT_TRUE(typeInCell(grid(), cell(Size), QString::fromUtf8(r.size)));
                EXPECT_TRUE(grid()->hasFocus()) << "Enter after a size leaves the keyboard in the grid";
            }
            if (r.length) {
                ASSERT_TRUE(typeInCell(grid(), cell(Length), QString::fromLatin1(r.length)));
            }
            if (r.count) {
                ASSERT_TRUE(typeInCell(grid(), cell(Count), QString::fromLatin1(r.count)));
            }
            const QStringList row = shownRows().value(detailRow(name, now));
            EXPECT_EQ(QStringList({row.value(Size), row.value(Weight), row.value(SumWeight), row.value(Area),
                                   row.value(SumArea)}),
                      QStringList({r.shown[0], r.shown[1], r.shown[2], r.shown[3], r.shown[4]}));
        }
        EXPECT_EQ(shownRows().value(elementRow(name)).value(SumWeight), QString::fromLatin1(e.weight));
    }
}

void Day::defineSection(const QModelIndex& sizeCell, const QString& name, const QString& weight, const QString& area)
{
    openSectionLibrary(sizeCell, [&](QWidget* dialog) {
        if (saveUserSection(dialog, name, weight, area))
            clickButton(dialog, QStringLiteral("确定"));
        // A dialog that refused its 确定 would hold the day up.
        if (dialog->isVisible())
            QTest::keyClick(dialog, Qt::Key_Escape);
    });
}

void Day::expectRows(const QString& folder, const QList<SheetRow>& rows)
{
    for (const SheetRow& row : rows) {
        SCOPED_TRACE(std::string(row.file) + ' ' + row.sheet + ' ' + row.label);
        const QList<QStringList> cells = xlsRows(folder + QString::fromUtf8(row.file), QString::fromUtf8(row.sheet));
        ASSERT_FALSE(cells.value(0).value(0).startsWith(QStringLiteral("error:"))) << cells.value(0).value(0).toStdString();
        const QList<double> found = numbersOfRow(cells, QString::fromUtf8(row.label));
        ASSERT_EQ(found.size(), row.numbers.size());
        for (int i = 0; i < found.size(); ++i)
            EXPECT_NEAR(found.at(i), row.numbers.at(i), 0.0051) << i;
    }
}

QMap<QString, QList<QStringList>> Day::shownElements(const QStringList& floorTypes)
{
    QMap<QString, QList<QStringList>> shown;
    for (const QString& key : floorTypes) {
        const QString floor = key.section(u'/', 0, 0), type = key.section(u'/', 1);
        EXPECT_TRUE(chooseInCombo(floorBox(), floor)) << floor.toStdString();
        EXPECT_TRUE(clickTreeText(typeTree(), type)) << type.toStdString();
        QList<QStringList> rows;
        for (const QStringList& r : shownRows())
            rows << r.mid(1, SumArea);
        shown.insert(key, rows);
    }
    return shown;
}

// A new project, three floors, every element type clicked on every floor and the
// floor box switched to every floor, before and after elements exist.
TEST_F(Day, FloorsAndEveryElementTypeBeforeAndAfterElementsExist)
{
    EXPECT_EQ(newProject().size(), 1);
    ASSERT_TRUE(project()->isLoaded());
    EXPECT_EQ(floorNames(), QStringList({"第 1 层", "基础层"}));
    insertFloors(2);
    ASSERT_EQ(floorNames(), threeFloors);
    const QStringList types = typeNames();
    ASSERT_GE(types.size(), 2);

    QMap<QString, QStringList> walked = walkFloorsAndTypes();
    EXPECT_EQ(walked.size(), threeFloors.size() * types.size());
    EXPECT_EQ(walked, expectedWalk(walked, {}));

    // One element: every other type and floor is reached from it.
    const QString column = newElement(QStringLiteral("第 1 层"), types.at(0));
    ASSERT_FALSE(column.isEmpty());
    ASSERT_TRUE(clickTreeText(typeTree(), types.at(1)));
    EXPECT_TRUE(elementNames().isEmpty());
    EXPECT_EQ(elementRow(column), -1);
    EXPECT_TRUE(screenshot("journey_empty_type_beside_an_element"));
    ASSERT_TRUE(chooseInCombo(floorBox(), QStringLiteral("第 2 层")));
    EXPECT_TRUE(elementNames().isEmpty());
    walked = walkFloorsAndTypes();
    EXPECT_EQ(walked, expectedWalk(walked, {{"第 1 层/" + types.at(0), {column}}}));

    // A second element on another floor, of the second type.
    const QString beam = newElement(QStringLiteral("第 2 层"), types.at(1));
    ASSERT_FALSE(beam.isEmpty());
    walked = walkFloorsAndTypes();
    EXPECT_EQ(walked, expectedWalk(walked, {{"第 1 层/" + types.at(0), {column}}, {"第 2 层/" + types.at(1), {beam}}}));

    // The floor box alone, on a type with elements and on one without.
    for (const QString& type : {types.at(0), types.at(2)}) {
        ASSERT_TRUE(clickTreeText(typeTree(), type));
        for (const QString& floor : threeFloors) {
            SCOPED_TRACE((floor + u'/' + type).toStdString());
            ASSERT_TRUE(chooseInCombo(floorBox(), floor));
            const bool holds = floor == QStringLiteral("第 1 层") && type == types.at(0);
            EXPECT_EQ(elementNames(), holds ? QStringList{column} : QStringList());
            EXPECT_EQ(elementRow(column) >= 0, holds);
        }
    }
    EXPECT_TRUE(window().isVisible());
}

// Four elements on two floors, their rows typed cell by cell: every family of
// part, Enter after each size, Esc in the middle of an edit, undo and redo.
TEST_F(Day, DetailRowsOfEveryFamilyTypedCellByCell)
{
    ASSERT_NO_FATAL_FAILURE(typeTheDay());

    // Esc in the middle of an edit keeps the row; undo and redo step the last edit.
    ASSERT_TRUE(chooseInCombo(floorBox(), QStringLiteral("第 1 层")));
    ASSERT_TRUE(clickTreeText(typeTree(), QStringLiteral("钢柱")));
    const auto plate = [&](int column) {
        return grid()->model()->index(detailRow(QStringLiteral("GZ-1"), QStringLiteral("底板")), column);
    };
    const auto column = [&](int c) { return shownRows().value(elementRow(QStringLiteral("GZ-1"))).value(c); };
    ASSERT_TRUE(typeInCell(grid(), plate(Length), QStringLiteral("9999"), Qt::Key_Escape));
    EXPECT_EQ(plate(Length).data().toString(), QStringLiteral("1000"));
    EXPECT_EQ(column(SumWeight), QStringLiteral("1985.128"));
    // The plate 1.5 m long, Tab to its count, 3 typed there without a click:
    // 10 × 200 × 1.5 × 7.85 = 23.55 kg, × 2 = 47.1, then × 3 = 70.65; the other
    // rows hold 992.564 − 31.4 = 961.164 kg, so the element (× 2) weighs
    // 2016.528 kg, then 2063.628 kg.
    ASSERT_TRUE(typeInCell(grid(), plate(Length), QStringLiteral("1500"), Qt::Key_Tab));
    EXPECT_EQ(plate(SumWeight).data().toString(), QStringLiteral("47.1"));
    EXPECT_EQ(column(SumWeight), QStringLiteral("2016.528"));
    EXPECT_EQ(grid()->currentIndex(), plate(Count));
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_3);
    ASSERT_NE(gridEditor(grid()), nullptr) << "the key after Tab opens the next cell";
    QTest::keyClick(gridEditor(grid()), Qt::Key_Return);
    settle();
    EXPECT_EQ(plate(SumWeight).data().toString(), QStringLiteral("70.65"));
    EXPECT_EQ(column(SumWeight), QStringLiteral("2063.628"));
    pressKey(grid(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(plate(Count).data().toString(), QStringLiteral("2"));
    EXPECT_EQ(column(SumWeight), QStringLiteral("2016.528"));
    pressKey(grid(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(plate(Count).data().toString(), QStringLiteral("3"));
    EXPECT_EQ(column(SumWeight), QStringLiteral("2063.628"));
    EXPECT_TRUE(window().isVisible());
}

// 层间复制 of one element to the other floor; saved, closed and opened again:
// every floor, element and row is back as it was shown.
TEST_F(Day, CopiedToAFloorSavedClosedAndReopened)
{
    ASSERT_NO_FATAL_FAILURE(typeTheDay());
    ASSERT_TRUE(chooseInCombo(floorBox(), QStringLiteral("第 1 层")));
    ASSERT_TRUE(clickTreeText(typeTree(), QStringLiteral("钢梁")));
    const QList<QStringList> beam = shownRows();

    // The beam alone, to the second floor alone.
    DialogScript copy;
    copy.then([](QWidget* dialog) {
        const QList<QTreeView*> trees = dialog->findChildren<QTreeView*>();
        for (QTreeView* tree : trees) {
            if (findText(tree->model(), QStringLiteral("全部")).isValid()) {
                clickCheckBox(tree, QStringLiteral("全部"));
                clickCheckBox(tree, QStringLiteral("GL-1"));
            } else {
                clickCheckBox(tree, QStringLiteral("所有楼层"));
                clickCheckBox(tree, QStringLiteral("第 2 层"));
            }
        }
        clickButton(dialog, QStringLiteral("确定"));
    });
    copy.then([](QWidget* box) { QTest::keyClick(box, Qt::Key_Return); });
    ASSERT_TRUE(clickButton(&window(), QStringLiteral("层间复制")));
    EXPECT_TRUE(copy.waitDone());
    EXPECT_EQ(copy.seen.value(1), QStringLiteral("提示: 复制完成!"));
    EXPECT_TRUE(copy.unexpected.isEmpty()) << copy.unexpected.join(u'\n').toStdString();
    const QStringList held = {"第 1 层/钢柱", "第 1 层/钢梁", "第 2 层/钢柱", "第 2 层/钢梁", "第 2 层/网架"};
    const QMap<QString, QList<QStringList>> before = shownElements(held);
    // The copy shows the beam's rows as on the first floor, 735.516 kg.
    EXPECT_EQ(before.value("第 2 层/钢梁"), before.value("第 1 层/钢梁"));
    EXPECT_EQ(before.value("第 2 层/钢梁").value(0).value(SumWeight - 1), QStringLiteral("735.516"));
    ASSERT_EQ(beam.size(), before.value("第 1 层/钢梁").size());

    const QString file = documents(QStringLiteral("STKT/prj/day.stkt"));
    DialogScript save;
    save.then(typeFileName(file));
    pressKey(grid(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(save.waitDone());
    EXPECT_TRUE(save.unexpected.isEmpty()) << save.unexpected.join(u'\n').toStdString();
    ASSERT_TRUE(QFileInfo::exists(file)) << save.seen.join(u' ').toStdString() << QDir(documents("STKT/prj")).entryList().join(u' ').toStdString();
    EXPECT_FALSE(project()->isModified());

    DialogScript closing;
    ASSERT_TRUE(clickButton(&window(), QStringLiteral("关闭工程")));
    EXPECT_FALSE(project()->isLoaded());
    EXPECT_TRUE(closing.unexpected.isEmpty()) << closing.unexpected.join(u'\n').toStdString();

    DialogScript open;
    open.then(typeFileName(file));
    ASSERT_TRUE(clickButton(&window(), QStringLiteral("打开")));
    EXPECT_TRUE(open.waitDone());
    ASSERT_TRUE(project()->isLoaded());
    EXPECT_EQ(floorNames(), QStringList({"第 2 层", "第 1 层", "基础层"}));
    EXPECT_EQ(shownElements(held), before);
    EXPECT_TRUE(window().isVisible());
}

// 汇总报表 for all floors and for one; each of the ten report pages opened, paged
// and zoomed; printed to a PDF file; the batch export into a folder and the bill
// export read back. The report totals are the elements' weights above:
// 1985.128 + 735.516 (第 1 层) + 568.935 + 85.658 (第 2 层) = 3375.237 kg of
// 2 + 1 + 3 + 1 = 7 elements.
TEST_F(Day, ReportsOfAllFloorsAndOfOne)
{
    ASSERT_NO_FATAL_FAILURE(typeTheDay());
    auto* pages = window().findChild<QToolBar*>(QStringLiteral("pageToolBar"));
    ASSERT_NE(pages, nullptr);
    QStringList titles;
    for (const STKTCReportPage& page : stktcReportPages)
        titles << QString::fromUtf8(page.title);
    {
        // Before the calculation the page says so, and its print button answers.
        ASSERT_TRUE(clickAction(pages, titles.at(0)));
        EXPECT_TRUE(screenshot("journey_report_page_before_calculation"));
        auto* notice = window().findChild<QLabel*>(QStringLiteral("reportNotCalculated"));
        ASSERT_NE(notice, nullptr);
        EXPECT_TRUE(notice->isVisible());
        EXPECT_EQ(notice->text(), STKTCReportFrame::notCalculatedText());
        DialogScript print;
        print.then([](QWidget* box) { QTest::keyClick(box, Qt::Key_Return); });
        ASSERT_TRUE(clickButton(&window(), QStringLiteral("打印")));
        EXPECT_TRUE(print.waitDone());
        EXPECT_EQ(print.seen.value(0), titles.at(0) + QStringLiteral(": ") + STKTCReportFrame::notCalculatedText());
        ASSERT_TRUE(clickAction(pages, QStringLiteral("明细表")));
    }

    const auto calculate = [&](const QString& onlyFloor) {
        DialogScript script;
        script.then([onlyFloor](QWidget* dialog) {
            if (!onlyFloor.isEmpty()) {
                auto* tree = dialog->findChild<QTreeView*>();
                clickCheckBox(tree, QStringLiteral("所有楼层"));
                clickCheckBox(tree, onlyFloor);
            }
            clickButton(dialog, QStringLiteral("汇总生成报表"));
        });
        script.then([](QWidget* box) { QTest::keyClick(box, Qt::Key_Return); });
        EXPECT_TRUE(clickButton(&window(), QStringLiteral("汇总报表")));
        EXPECT_TRUE(script.waitDone());
        EXPECT_EQ(script.seen.value(1), QStringLiteral("提示: 生成新报表成功!"));
        EXPECT_TRUE(script.unexpected.isEmpty()) << script.unexpected.join(u'\n').toStdString();
    };
    // The batch export of every page into a folder of its own; the folder it wrote.
    const auto exportAll = [&](const QString& name) {
        const QString chosen = home.path() + u'/' + name;
        QDir().mkpath(chosen);
        DialogScript script;
        script.then(pressButton(QStringLiteral("导出")));
        script.then(typeFileName(chosen));
        script.then(pressEscape());
        EXPECT_TRUE(clickButton(&window(), QStringLiteral("导出到Excel")));
        EXPECT_TRUE(script.waitDone(60000));
        EXPECT_EQ(script.seen.value(2), QStringLiteral("导出报表: 导出成功！"));
        EXPECT_TRUE(script.unexpected.isEmpty()) << script.unexpected.join(u'\n').toStdString();
        return chosen + u'/' + STKTCReportExport::targetFolderName(window().getLoginName()) + u'/';
    };

    calculate(QString());
    for (const QString& title : titles) {
        SCOPED_TRACE(title.toStdString());
        ASSERT_TRUE(clickAction(pages, title));
        STKTCReportFrame* page = nullptr;
        for (STKTCReportFrame* f : window().findChildren<STKTCReportFrame*>())
            if (f->isVisible() && f->reportWidget())
                page = f;
        ASSERT_NE(page, nullptr);
        QToolBar* bar = page->reportToolBar();
        auto* pageEdit = bar->findChild<QLineEdit*>(QStringLiteral("reportPageEdit"));
        auto* zoomEdit = bar->findChild<QLineEdit*>(QStringLiteral("reportZoomEdit"));
        const auto press = [bar](const char* name) {
            QAction* a = bar->findChild<QAction*>(QLatin1String(name));
            QWidget* button = a ? bar->widgetForAction(a) : nullptr;
            if (!button || !button->isEnabled())
                return false;
            click(button);
            return true;
        };
        EXPECT_EQ(pageEdit->text(), QStringLiteral("1"));
        if (press("Next")) {
            EXPECT_EQ(pageEdit->text(), QStringLiteral("2"));
            EXPECT_TRUE(press("Previous"));
            EXPECT_EQ(pageEdit->text(), QStringLiteral("1"));
        }
        EXPECT_TRUE(press("ZoomIn"));
        EXPECT_EQ(zoomEdit->text(), QStringLiteral("125"));
        EXPECT_TRUE(press("ZoomOut"));
        EXPECT_TRUE(press("ZoomOut"));
        EXPECT_EQ(zoomEdit->text(), QStringLiteral("75"));
        EXPECT_TRUE(press("Zoom"));
        EXPECT_EQ(zoomEdit->text(), QStringLiteral("100"));
    }

    // The first page printed to a PDF file, page for page.
    ASSERT_TRUE(clickAction(pages, titles.at(0)));
    const QString pdf = home.path() + QStringLiteral("/elements.pdf");
    {
        DialogScript print;
        print.then(printToFile(pdf));
        ASSERT_TRUE(clickButton(&window(), QStringLiteral("打印")));
        EXPECT_TRUE(print.waitDone());
    }
    EXPECT_EQ(pdfPageCount(pdf), 1);
    // Printed as text, so the page's figures read back.
    const QString printed = pdfText(pdf);
    for (const char* figure : {"1985.13", "735.52", "2720.64", "3375.24"})
        EXPECT_TRUE(printed.contains(QLatin1String(figure))) << figure << "\n" << printed.toStdString();

    const QString all = exportAll(QStringLiteral("all"));
    EXPECT_EQ(QDir(all).entryList({"*.xls"}).size(), titles.size()) << all.toStdString();
    EXPECT_TRUE(openedUrls.isEmpty()) << "Esc on the success box opens no folder";
    // The reports show two decimals of kilograms and square metres.
    expectRows(all, {
        {"楼层构件汇总表.xls", "", "小计", {3, 2720.64, 68.46}},  // 1985.128 + 735.516; 49.84 + 18.624
        {"楼层构件汇总表.xls", "", "合计", {7, 3375.24, 86.54}},  // areas: 49.84 + 18.624 + 17.13 + 0.942
        {"构件汇总表.xls", "", "钢柱", {5, 2554.06, 2.554, 66.97, 66.97, 66.97, 66.97}},  // 1985.128 + 568.935
        {"构件汇总表.xls", "", "网架", {1, 85.66, 0.086, 0.94, 0.94, 0.94, 0.94}},
        {"构件汇总表.xls", "", "合计", {7, 3375.24, 3.375, 86.54, 86.54, 86.54, 86.54}},
        {"零件规格汇总表.xls", "", "HW200*200*8*12", {4, 1197.6}},  // 2 × 2 columns × 299.4
        {"零件规格汇总表.xls", "", "[20a", {8, 543.29}},            // 4 × 2 × 67.911
        {"零件规格汇总表.xls", "", "12", {4, 452.16}},              // the beam's four flanges, 113.04 each
        {"零件规格汇总表.xls", "", "ZDY1", {3, 150}},               // 3 columns × 50
        {"零件规格汇总表.xls", "", "合计", {49, 3375.24}},
        {"螺栓汇总表.xls", "", "合计", {8}},   // 8 bolts on one beam
        {"栓钉汇总表.xls", "", "合计", {80}},  // 40 studs on each of 2 columns
    });

    // One floor: the second.
    ASSERT_TRUE(clickAction(pages, QStringLiteral("明细表")));
    calculate(QStringLiteral("第 2 层"));
    ASSERT_TRUE(clickAction(pages, titles.at(0)));
    const QString one = exportAll(QStringLiteral("one"));
    expectRows(one, {
        {"楼层构件汇总表.xls", "", "合计", {4, 654.59, 18.07}},  // 568.935 + 85.658; 17.13 + 0.942
        {"螺栓汇总表.xls", "", "合计", {0}},  // the bolts are on the first floor
    });

    // The bill of the whole project, from the table page: a sheet per floor, the
    // element rows at full precision.
    ASSERT_TRUE(clickAction(pages, QStringLiteral("明细表")));
    const QString bill = home.path() + QStringLiteral("/bill.xls");
    {
        DialogScript script;
        script.then(typeFileName(bill));
        script.then([](QWidget* box) { QTest::keyClick(box, Qt::Key_Return); });
        ASSERT_TRUE(clickButton(&window(), QStringLiteral("导出主表到Excel")));
        EXPECT_TRUE(script.waitDone());
        EXPECT_EQ(script.seen.value(1), QStringLiteral("导出Excel成功: 导出表到:") + bill);
    }
    expectRows(home.path() + u'/', {
        {"bill.xls", "第 1 层", "钢柱", {2, 1985.128, 49.84}},
        {"bill.xls", "第 1 层", "钢梁", {1, 735.516, 18.624}},
        {"bill.xls", "第 2 层", "钢柱", {3, 568.935, 17.13}},
        {"bill.xls", "第 2 层", "网架", {1, 85.658, 0.942}},
    });
    EXPECT_TRUE(window().isVisible());
}
