// A project of a user's size and shape in the real main window: every floor and
// every element type chosen in turn shows exactly the database's rows of that
// choice, with no message on the way.
#include "JourneyTest.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QTest>
#include <QToolBar>
#include <QTreeView>

#include <algorithm>
#include <cstdio>

#include "JourneyDriver.h"
#include "LVTReportWidget.h"
#include "ReportPace.h"
#include "STKTCMainForm.h"
#include "STKTCProject.h"
#include "STKTCReportFrame.h"
#include "STKTCReportPages.h"
#include "STKTCPrompt.h"
#include "STKTInputColumns.h"
#include "TBLModel.h"
#include "TBLRecord.h"
#include "TBLRowNode.h"
#include "TBLTable.h"
#include "TBLTableView.h"
#include "TestWait.h"
#include "lvtengine/LVTPageContainerIntf.h"

using namespace journey;

namespace {

// Answers the one save-as question of the generator.
class SavePrompt : public STKTCPrompt
{
public:
    explicit SavePrompt(const QString& path) : m_path(path) {}
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override { return m_path; }

private:
    QString m_path;
};

// The mix of an element's rows: rolled and welded sections (the welded ones
// with their split plates below them), plates, balls, bolts and studs.
struct RowKind
{
    const char* part;
    const char* size;
    int splitPlates;
};
const RowKind rowKinds[] = {
    {"H型钢", "HW250*250", 0}, {"焊接H型钢", "H400*200*8*12", 3}, {"钢板", "10*200", 0},
    {"螺栓球", "BS100", 0},    {"高强螺栓", "M20", 0},             {"栓钉", "Φ16*100", 0},
};

// A saved project of floors floors (the template's first floor and
// foundation, and more above) with elements of rowsPerElement rows, spread over
// the floors and the element types given, round robin, after crowded
// elements all on the first floor of the first type: rows in all.
void writeProject(const QString& path, int floors, const QList<QPair<int, QString>>& types, int rows,
                  int rowsPerElement, int crowded)
{
    SavePrompt save(path);
    STKTCPrompt* before = STKTCPrompt::instance();
    STKTCPrompt::setInstance(&save);
    {
        STKTCProject project(nullptr);
        project.newProj();
        const TBLModel model = project.getProjectModel();
        const TBLTable floorTable = model.findTable("Floor", "DB");
        for (int order = 2; floorTable.recordCount() < floors; ++order) {
            const TBLRecord floor = floorTable.newRecord();
            floor.setAsString("Name", QStringLiteral("第 %1 层").arg(order));
            floor.setAsInteger("Order", order);
            floorTable.append(floor);
        }
        QList<int> floorIds;
        for (int i = 0; i < floorTable.recordCount(); ++i)
            floorIds << floorTable.record(i).id();
        const TBLTable elements = model.findTable("Element", "DB");
        const TBLTable details = model.findTable("Detail", "DB");
        const int elementCount = rows / rowsPerElement;
        for (int e = 0; e < elementCount; ++e) {
            const TBLRecord element = elements.newRecord();
            const int spread = std::max(0, e - crowded);
            const auto& type = e < crowded ? types.first() : types.at((spread / floorIds.size()) % types.size());
            element.setAsInteger("FloorID", floorIds.at(e < crowded ? 0 : spread % floorIds.size()));
            element.setAsInteger("ElementType", type.first);
            element.setAsString("ElementTypeName", type.second);
            element.setAsString("Name", QStringLiteral("E-%1").arg(e + 1));
            element.setAsInteger("Count", 1);
            elements.append(element);
            int parent = 0;
            int left = 0;
            int next = 0;
            for (int r = 0; r < rowsPerElement; ++r) {
                const RowKind& kind = rowKinds[left > 0 ? 2 : next++ % int(std::size(rowKinds))];
                const TBLRecord row = details.newRecord();
                row.setAsInteger("ElementID", element.id());
                row.setAsInteger("pID", left > 0 ? parent : 0);
                row.setAsString("Name", QStringLiteral("P%1").arg(r + 1));
                row.setAsString("DetailTypeName", QString::fromUtf8(kind.part));
                row.setAsString("Meterial", QStringLiteral("Q235B"));
                row.setAsString("Size", QString::fromUtf8(kind.size));
                row.setAsFloat("Length", 1000 + r);
                row.setAsInteger("Count", 1 + r % 3);
                details.append(row);
                if (left > 0) {
                    --left;
                } else if (kind.splitPlates > 0) {
                    parent = row.id();
                    left = kind.splitPlates;
                }
            }
        }
        model.takeCommand();
        project.saveAs();
        project.close();
    }
    STKTCPrompt::setInstance(before);
}

// What the grid shows: the records of its rows, by table.
struct ShownRecords
{
    QSet<int> elements, details;
};

ShownRecords shownRecords(TBLTableView* grid)
{
    ShownRecords shown;
    const int n = grid->model()->rowCount();
    for (int r = 0; r < n; ++r) {
        const TBLCustomRowNode* node = grid->recordAt(r);
        const TBLRecord record = node ? node->record() : TBLRecord();
        if (record.isNull())
            continue;
        (record.table().name() == QLatin1String("Element") ? shown.elements : shown.details).insert(record.id());
    }
    return shown;
}

} // namespace

TEST_F(JourneyTest, EveryFloorAndTypeOfALargeProjectShowsItsRows)
{
    const QString file = documents(QStringLiteral("large.stkt"));
    const QList<QPair<int, QString>> types = {{1, "钢柱"},   {2, "钢梁"},   {3, "刚架柱"}, {4, "刚架梁"},
                                              {5, "抗风柱"}, {6, "吊车梁"}, {7, "钢管柱"}, {14, "次梁"}};
    // One choice of 12,000 rows, whose ids alone would make a filter too long to parse.
    writeProject(file, 4, types, 100000, 50, 240);

    window().openProjectFile(file);
    ASSERT_TRUE(project() && project()->isLoaded());
    settle();
    const TBLModel model = project()->getProjectModel();
    const TBLTable floorTable = model.findTable("Floor", "DB");
    const TBLTable elementTable = model.findTable("Element", "DB");
    const TBLTable detailTable = model.findTable("Detail", "DB");
    // The database's rows of each choice, worked out from the tables themselves.
    QHash<int, QList<int>> rowsOfElement;
    for (int i = 0; i < detailTable.recordCount(); ++i)
        rowsOfElement[detailTable.record(i).asInteger("ElementID")] << detailTable.record(i).id();
    const TBLTable typeTable = project()->getSysInfoModel().findTable("ElementTypeDict", "DB");
    QHash<QString, int> typeIds;
    for (int i = 0; i < typeTable.recordCount(); ++i)
        typeIds.insert(typeTable.record(i).asString("Description"), typeTable.record(i).asInteger("TypeID"));
    QHash<QString, int> floorIds;
    for (int i = 0; i < floorTable.recordCount(); ++i)
        floorIds.insert(floorTable.record(i).asString("Name"), floorTable.record(i).id());

    const QStringList floors = floorNames();
    ASSERT_EQ(floors.size(), 4);
    QStringList shownTypes = typeNames();
    for (const auto& type : types)
        ASSERT_TRUE(shownTypes.contains(type.second)) << type.second.toStdString();
    // Each choice rebuilds the grid's rows once (a close and an open: two
    // resets), however many broadcasts follow it.
    int resets = 0;
    QObject::connect(grid()->model(), &QAbstractItemModel::modelReset, [&] { ++resets; });
    int choicesWithRows = 0;
    for (const QString& floor : floors) {
        if (floorBox()->currentText() != floor) {
            resets = 0;
            ASSERT_TRUE(chooseInCombo(floorBox(), floor)) << floor.toStdString();
            EXPECT_LE(resets, 2) << floor.toStdString();
        }
        for (const QString& type : typeNames()) {
            QElapsedTimer clock;
            clock.start();
            resets = 0;
            ASSERT_TRUE(clickTreeText(typeTree(), type)) << type.toStdString();
            const double ms = clock.nsecsElapsed() / 1e6;
            EXPECT_LE(resets, 2) << (floor + u'/' + type).toStdString();
            ShownRecords want;
            for (int i = 0; i < elementTable.recordCount(); ++i) {
                const TBLRecord element = elementTable.record(i);
                if (element.asInteger("FloorID") != floorIds.value(floor)
                    || element.asInteger("ElementType") != typeIds.value(type, -1))
                    continue;
                want.elements.insert(element.id());
                for (int id : rowsOfElement.value(element.id()))
                    want.details.insert(id);
            }
            const std::string choice = (floor + u'/' + type).toStdString();
            // Shown at once; the wait only spares a busy machine a false alarm.
            EXPECT_TRUE(QTest::qWaitFor([&] {
                const ShownRecords shown = shownRecords(grid());
                return shown.elements == want.elements && shown.details == want.details;
            }, 30000)) << choice << ": " << shownRecords(grid()).details.size() << " rows shown of "
                       << want.details.size();
            if (!want.details.isEmpty()) {
                ++choicesWithRows;
                std::printf("%s: %d rows, %.0f ms\n", choice.c_str(), int(want.details.size()), ms);
                std::fflush(stdout);
            }
        }
    }
    EXPECT_EQ(choicesWithRows, 32);

    // A typed length undone and redone: the grid and the element tree stay as
    // they are, with the edited row current.
    ASSERT_TRUE(chooseInCombo(floorBox(), floors.at(1)));
    ASSERT_TRUE(clickTreeText(typeTree(), types.at(1).second));
    TBLRecord edited;
    for (int r = grid()->model()->rowCount() / 2; r < grid()->model()->rowCount() && edited.isNull(); ++r) {
        const TBLCustomRowNode* node = grid()->recordAt(r);
        const TBLRecord record = node ? node->record() : TBLRecord();
        if (!record.isNull() && record.table().name() == QLatin1String("Detail")
            && record.asString("DetailTypeName") == QStringLiteral("钢板") && record.asInteger("pID") == 0)
            edited = record;
    }
    ASSERT_FALSE(edited.isNull());
    const double length = edited.asFloat("Length");
    ASSERT_TRUE(typeInCell(grid(), grid()->indexOfRecord(edited, InputColumn::Length), QStringLiteral("2345")));
    ASSERT_EQ(edited.asFloat("Length"), 2345);
    int treeResets = 0;
    QObject::connect(elementTree()->model(), &QAbstractItemModel::modelReset, [&] { ++treeResets; });
    for (const auto& step : {qMakePair(Qt::Key_Z, length), qMakePair(Qt::Key_Y, 2345.0)}) {
        resets = treeResets = 0;
        QElapsedTimer clock;
        clock.start();
        pressKey(grid(), step.first, Qt::ControlModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return edited.asFloat("Length") == step.second; }, 30000));
        std::printf("%s: %.0f ms\n", step.first == Qt::Key_Z ? "undo" : "redo", clock.nsecsElapsed() / 1e6);
        std::fflush(stdout);
        EXPECT_EQ(resets, 0);
        EXPECT_EQ(treeResets, 0);
        EXPECT_EQ(grid()->currentIndex().row(), grid()->indexOfRecord(edited, InputColumn::Length).row());
    }
    EXPECT_EQ(unexpectedWindows->unexpected.size(), 0) << unexpectedWindows->unexpected.join(u'\n').toStdString();
}

// 汇总报表 over a large project, then the report pages clicked one after the
// other, twice round, each while the one before is still being built: the page
// left is finished under its progress box, whose events let its own step timer
// in. Every page then comes up whole, with no box but the calculation's.
TEST_F(JourneyTest, ReportPagesClickedWhileTheyBuildComeUpWhole)
{
    const QString file = documents(QStringLiteral("reports.stkt"));
    writeProject(file, 3, {{1, "钢柱"}, {2, "钢梁"}, {14, "次梁"}}, 20000, 4, 0);
    window().openProjectFile(file);
    ASSERT_TRUE(project() && project()->isLoaded());
    settle();
    const ShortestReportSteps pace;

    ASSERT_EQ(calculateReports(), QStringLiteral("提示: 生成新报表成功!"));

    auto* pages = window().findChild<QToolBar*>(QStringLiteral("pageToolBar"));
    ASSERT_NE(pages, nullptr);
    const auto frameOf = [this](const STKTCReportPage& page) -> STKTCReportFrame* {
        for (STKTCReportFrame* f : window().findChildren<STKTCReportFrame*>())
            if (f->getFrameName() == *page.frameName)
                return f;
        return nullptr;
    };
    int clickedWhileBuilding = 0;
    STKTCReportFrame* left = nullptr;
    for (int round = 0; round < 2; ++round) {
        for (const STKTCReportPage& page : stktcReportPages) {
            clickedWhileBuilding += left && left->reportWidget() && left->reportWidget()->isBuilding();
            ASSERT_TRUE(clickAction(pages, QString::fromUtf8(page.title))) << page.title;
            left = frameOf(page);
            QApplication::processEvents();
        }
    }
    EXPECT_GT(clickedWhileBuilding, 0);
    for (const STKTCReportPage& page : stktcReportPages) {
        SCOPED_TRACE(page.title);
        ASSERT_TRUE(clickAction(pages, QString::fromUtf8(page.title)));
        STKTCReportFrame* frame = frameOf(page);
        ASSERT_TRUE(frame && frame->reportWidget());
        QPointer<STKTCReportWidget> report = frame->reportWidget();
        ASSERT_TRUE(testwait::waitFor("the page built", [&] { return report && !report->isBuilding(); }));
        EXPECT_GT(report->pageContainer()->pageCount(), 0);
        EXPECT_EQ(report->shownPageCount(), int(report->pageContainer()->pageCount()));
    }
}
