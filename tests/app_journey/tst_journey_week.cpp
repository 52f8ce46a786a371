// A first week in the window: the paths a new user finds off the day's road.
#include "JourneyTest.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QSet>
#include <QLineEdit>
#include <QTest>
#include <QToolBar>
#include <QTreeView>

#include <functional>

#include "JourneyDriver.h"
#include "LVTReportWidget.h"
#include "STKTCInputTableWidget.h"
#include "STKTCMainForm.h"
#include "STKTCProject.h"
#include "STKTCReportFrame.h"
#include "STKTCStateListener.h"
#include "STKTInputColumns.h"
#include "TBLRecord.h"
#include "TBLTable.h"
#include "TBLTableView.h"

using namespace journey;

namespace {

using namespace InputColumn;

}

// The fixture adds nothing to JourneyTest and only gives the suite its name. GoogleTest builds a
// new fixture object for each test, so each one makes its own project. Throughout, a DialogScript
// gets its answers before the key or click that opens the dialog, and waitDone() is asked after
// it.
class Week : public JourneyTest
{
};

// The size help closed by each of its ways, then Esc on the refused editor:
// the mouse reaches the grid again and the next typing goes where it clicked.
TEST_F(Week, SizeHelpClosedAnyWayLeavesTheMouseWorking)
{
    // Each entry pairs a label for the failure trace with the answer given to the help dialog.
    // pressButton() already returns such an answer, so it is called here and needs no lambda
    // around it.
    const struct {
        const char* how;
        DialogScript::Answer close;
    } ways[] = {
        {"Return", [](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Return); }},
        {"Esc", [](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); }},
        {"确定", pressButton(QStringLiteral("确定"))},
    };
    ASSERT_EQ(newProject().size(), 1);
    const QString name = newElement(QStringLiteral("第 1 层"), typeNames().value(0));
    ASSERT_FALSE(name.isEmpty());
    // All ways run on the same row of one project, so each pass has to end with Size empty and no
    // editor open, or the next pass would start from a different state.
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        // The element's own row carries its name and its parts follow below it, so + 1 is its
        // first part row. It is looked up again in each pass.
        const int row = elementRow(name) + 1;
        const QModelIndex size = grid()->model()->index(row, Size);
        // The script has to be ready before the typing: 6000 alone is refused as a size, and the
        // help opens from that edit.
        DialogScript help;
        help.then(way.close);
        ASSERT_TRUE(typeInCell(grid(), size, QStringLiteral("6000")));
        ASSERT_TRUE(help.waitDone());
        // Exactly one dialog: the key that closes the help must not also reach the editor behind
        // it, commit the refused text again and open the help a second time.
        ASSERT_EQ(help.seen.size(), 1);
        QLineEdit* editor = gridEditor(grid());
        ASSERT_NE(editor, nullptr) << "the refused text stays in its editor";
        // Esc goes to the editor and not to the grid. It drops the refused text, which is why the
        // cell reads empty afterwards.
        QTest::keyClick(editor, Qt::Key_Escape);
        settle();
        EXPECT_EQ(size.data().toString(), QString());

        // A click elsewhere moves there; a double-click there edits it.
        const QModelIndex count = grid()->model()->index(row, Count);
        clickIndex(grid(), count);
        EXPECT_EQ(grid()->currentIndex().row(), row);
        EXPECT_EQ(grid()->currentIndex().column(), Count);
        ASSERT_TRUE(typeInCell(grid(), count, QStringLiteral("3")));
        EXPECT_EQ(grid()->model()->index(row, Count).data().toString(), QStringLiteral("3"));
        // Size still empty shows that the 3 went into the clicked cell and not into the one whose
        // text was refused.
        EXPECT_EQ(grid()->model()->index(row, Size).data().toString(), QString());
        const QModelIndex part = grid()->model()->index(row, DetailType);
        // The single click makes the cell current first; the second call, with true, is the
        // double-click that opens its list.
        clickIndex(grid(), part);
        clickIndex(grid(), part, true);
        QComboBox* list = nullptr;
        // The viewport may hold combo boxes that are not on screen, so only a visible one counts
        // as the opened list.
        for (QComboBox* box : grid()->viewport()->findChildren<QComboBox*>())
            if (box->isVisible())
                list = box;
        // EXPECT and not ASSERT, so that a missing list is reported and the remaining ways are
        // still tried. The null check below is needed for that reason.
        EXPECT_NE(list, nullptr) << "a double-click opens the cell's list";
        if (list)
            QTest::keyClick(list, Qt::Key_Escape);
        settle();
    }
}

// 新建 of a second element of a type selects it and shows its rows first; the
// element list's heading follows the type chosen.
TEST_F(Week, NewElementIsTheOneShown)
{
    // Two structure types, so that the type tree has another one to turn to for the heading check
    // at the end.
    ASSERT_EQ(newProject({QStringLiteral("钢框架"), QStringLiteral("网架")}).size(), 2);
    const QString first = newElement(QStringLiteral("第 1 层"), QStringLiteral("钢柱"));
    ASSERT_FALSE(first.isEmpty());
    const QString second = newElement(QStringLiteral("第 1 层"), QStringLiteral("钢柱"));
    ASSERT_FALSE(second.isEmpty());
    // Rows are found by element name; with two equal names elementRow(second) could give the first
    // element's row and the checks below would prove nothing.
    ASSERT_NE(first, second);
    const int row = elementRow(second);
    ASSERT_GE(row, 0);
    EXPECT_EQ(grid()->currentIndex().row(), row) << "the grid's current row is the new element's";
    EXPECT_TRUE(grid()->viewport()->rect().intersects(grid()->visualRect(grid()->model()->index(row, ElementName))))
        << "the new element's row is on screen";
    EXPECT_EQ(elementTree()->currentIndex().data().toString(), second);
    // The next count typed goes into the new element.
    ASSERT_TRUE(typeInCell(grid(), grid()->model()->index(row + 1, Count), QStringLiteral("4")));
    // The row is asked for again by name instead of reusing the old number, so the check follows
    // the element even if the edit moved it.
    EXPECT_EQ(grid()->model()->index(elementRow(second) + 1, Count).data().toString(), QStringLiteral("4"));

    ASSERT_TRUE(clickTreeText(typeTree(), QStringLiteral("网架")));
    const QString ball = newElement(QStringLiteral("第 1 层"), QStringLiteral("网架"));
    ASSERT_FALSE(ball.isEmpty());
    QStringList headings;
    // rowCount() without a parent counts the top level only, which is where the headings are.
    // Comparing the whole list also fails if the heading of the former type stays beside the new
    // one.
    const QAbstractItemModel* m = elementTree()->model();
    for (int r = 0; r < m->rowCount(); ++r)
        headings << m->index(r, 0).data().toString();
    EXPECT_EQ(headings, QStringList{QStringLiteral("网架")});
}

// At 1024 px the grid shows only its first columns: every keyboard move brings
// the current cell into view, and a refused edit leaves the current cell where
// it was.
TEST_F(Week, KeyboardViewFollowsTheCurrentCell)
{
    window().resize(1024, 768);
    settle();
    ASSERT_EQ(newProject().size(), 1);
    const QString name = newElement(QStringLiteral("第 1 层"), typeNames().value(0));
    ASSERT_FALSE(name.isEmpty());
    const int row = elementRow(name) + 1;
    // A cell counts as in view when its centre is inside the viewport, so one cut at the edge can
    // pass. With a viewport 900 wide, a cell from 850 to 929 has its centre at 889 and passes; one
    // from 880 to 939 has it at 909 and fails.
    const auto inView = [&] {
        const QRect cell = grid()->visualRect(grid()->currentIndex());
        return grid()->viewport()->rect().contains(cell.center());
    };
    // The moves run in this order, each from where the last one ended. From column 0 after Home,
    // 14 to the right, 12 back and 14 again would reach columns 14, 2 and 16, if no hidden column
    // or table edge comes between.
    const struct {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int times;
    } moves[] = {
        {"End", Qt::Key_End, Qt::NoModifier, 1},
        {"Home", Qt::Key_Home, Qt::NoModifier, 1},
        {"Right past the last column shown", Qt::Key_Right, Qt::NoModifier, 14},
        {"Shift+Left back", Qt::Key_Left, Qt::ShiftModifier, 12},
        {"Shift+Right again", Qt::Key_Right, Qt::ShiftModifier, 14},
    };
    clickIndex(grid(), grid()->model()->index(row, DetailType));
    for (const auto& move : moves) {
        SCOPED_TRACE(move.what);
        const QModelIndex before = grid()->currentIndex();
        for (int i = 0; i < move.times; ++i)
            QTest::keyClick(grid(), move.key, move.modifiers);
        settle();
        // A key that did nothing would leave a visible cell visible and pass the next check, so
        // the current cell must have moved first.
        EXPECT_NE(grid()->currentIndex(), before);
        EXPECT_TRUE(inView()) << "current column " << grid()->currentIndex().column();
    }

    // An element name emptied is refused, whichever way the edit is left; the
    // current cell stays on the name.
    const QModelIndex nameCell = grid()->model()->index(elementRow(name), ElementName);
    // std::function is needed because the last entry captures the grid's row by reference. That
    // entry ignores the editor: the click lands on the viewport, and the edit ends because the
    // user went elsewhere.
    const struct {
        const char* how;
        std::function<void(QLineEdit*)> leave;
    } leaves[] = {
        {"Return", [](QLineEdit* e) { QTest::keyClick(e, Qt::Key_Return); }},
        {"Tab", [](QLineEdit* e) { QTest::keyClick(e, Qt::Key_Tab); }},
        {"a click on another row", [&](QLineEdit*) {
             QTest::mouseClick(grid()->viewport(), Qt::LeftButton, Qt::NoModifier,
                               grid()->visualRect(grid()->model()->index(row + 1, Count)).center());
         }},
    };
    for (const auto& leave : leaves) {
        SCOPED_TRACE(leave.how);
        DialogScript refusal;
        refusal.then([](QWidget* box) { QTest::keyClick(box, Qt::Key_Return); });
        clickIndex(grid(), nameCell);
        QTest::keyClick(grid(), Qt::Key_F2);
        QLineEdit* editor = gridEditor(grid());
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Delete);
        leave.leave(editor);
        // EXPECT lets the loop go on to close the editor below. If no box came, seen.value(0) is
        // an empty string and the text check fails without reading past the list.
        EXPECT_TRUE(refusal.waitDone());
        EXPECT_TRUE(refusal.seen.value(0).endsWith(QStringLiteral("此处不可为空，请重新输入")))
            << refusal.seen.join(u'\n').toStdString();
        EXPECT_EQ(grid()->currentIndex().row(), nameCell.row());
        EXPECT_EQ(grid()->currentIndex().column(), ElementName);
        // The editor may still be open after the refusal. The current cell is checked both before
        // and after it is closed, since closing an editor could move it too.
        if (QLineEdit* open = gridEditor(grid()))
            QTest::keyClick(open, Qt::Key_Escape);
        settle();
        EXPECT_EQ(grid()->currentIndex().row(), nameCell.row());
        EXPECT_EQ(grid()->currentIndex().column(), ElementName);
    }
    EXPECT_EQ(shownRows().value(elementRow(name)).value(ElementName), name);
}

// A run killed after its automatic save: the next start offers that save, and
// opening it brings back, into the project, the floor the killed run never saved.
TEST_F(Week, StartAfterACrashOffersTheAutomaticSave)
{
    ASSERT_EQ(newProject().size(), 1);
    const QString file = documents(QStringLiteral("STKT/prj/week.stkt"));
    DialogScript save;
    save.then(typeFileName(file));
    pressKey(grid(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(save.waitDone());
    ASSERT_TRUE(QFileInfo::exists(file));
    // The window goes before the child process starts, so the project file is not open in two
    // places at once.
    closeWindow();

    QProcess child;
    // The child is given this test's own Documents folder, so its automatic save lands where
    // documents() looks for it below.
    child.start(QStringLiteral(AUTOSAVER_PROGRAM),
                {QStringLiteral(STKT_BUILD_DIR "/bin/"), home.path() + QStringLiteral("/Documents"), file,
                 QStringLiteral("autosave")});
    ASSERT_TRUE(child.waitForStarted(60000));
    QElapsedTimer clock;
    clock.start();
    // The wait ends when the child prints "saved", when it exits, or after 120 seconds. Each read
    // waits 500 ms at most, so a silent child cannot keep the other two conditions from being
    // looked at. The loop itself judges nothing; the count of files after it does.
    while (!child.readAllStandardOutput().contains("saved") && child.state() == QProcess::Running
           && clock.elapsed() < 120000)
        child.waitForReadyRead(500);
    const QStringList saves = QDir(documents(QStringLiteral("STKT/prj"))).entryList({QStringLiteral("killed-*.stkt")});
    // Exactly one save, so that saves.first() is certainly the file the next start has to offer.
    ASSERT_EQ(saves.size(), 1) << child.readAllStandardError().toStdString();
    // kill() gives the child no chance to tidy up as a normal exit would, which leaves the state
    // of a crash.
    child.kill();
    ASSERT_TRUE(child.waitForFinished(60000));
    const QString autoSave = documents(QStringLiteral("STKT/prj/")) + saves.first();

    DialogScript offer;
    QString offered;
    offer.then([&](QWidget* box) {
        offered = describe(box);
        // QPixmap::save() does not create folders, so the screenshot folder has to exist first.
        QDir().mkpath(QStringLiteral(STKT_BUILD_DIR "/screenshots"));
        window().grab().save(QStringLiteral(STKT_BUILD_DIR "/screenshots/week_start_after_a_crash.png"));
        box->grab().save(QStringLiteral(STKT_BUILD_DIR "/screenshots/week_start_after_a_crash_offer.png"));
        pressButton(QStringLiteral("打开"))(box);
    });
    // Called for its effect: after closeWindow() this starts a new window, and the offer appears
    // during that start. The script above must therefore already be waiting.
    window();
    ASSERT_TRUE(offer.waitDone(60000));
    EXPECT_TRUE(offered.contains(autoSave)) << offered.toStdString();
    EXPECT_TRUE(offer.unexpected.isEmpty()) << offer.unexpected.join(u'\n').toStdString();
    ASSERT_TRUE(project()->isLoaded());
    // The project it came from, with work to save.
    EXPECT_EQ(project()->filePath(), file);
    EXPECT_TRUE(project()->isModified());
    EXPECT_TRUE(floorNames().contains(QStringLiteral("第 9 层"))) << floorNames().join(u' ').toStdString();

    // Offered once: a normal exit and start again ask nothing.
    closeWindow();
    window();
    // Time for a late offer to appear before the check. No project loaded means that nothing was
    // opened by itself either.
    settle(200);
    EXPECT_FALSE(project()->isLoaded());
}

// A floor named with 200 characters at 1024x768: the floor box stays narrow and
// every tool of the table page stays on the window.
TEST_F(Week, ALongFloorNameLeavesEveryToolOnTheWindow)
{
    window().resize(1024, 768);
    settle();
    ASSERT_EQ(newProject().size(), 1);
    const QString name = QString(200, QChar(u'层'));
    const TBLTable floors = project()->getProjectModel().findTable(QStringLiteral("Floor"), QStringLiteral("DB"));
    // The floor is found by its FloorID and not by its position. The name is written straight into
    // the project's table, past any dialog, so the window's listeners are notified by hand
    // afterwards for the floor box to take it up.
    for (int i = 0; i < floors.recordCount(); ++i)
        if (floors.record(i).asInteger(QStringLiteral("FloorID")) == 1)
            floors.record(i).setAsString(QStringLiteral("Name"), name);
    window().notifyStateListeners(StateFloorListChanged, true, name);
    settle();
    // The box must still hold all 200 characters: staying narrow may not shorten the name itself.
    ASSERT_EQ(floorBox()->currentText(), name);
    EXPECT_TRUE(screenshot("week_long_floor_name_1024x768"));
    for (const char* tool : {"汇总报表", "层间复制", "导出主表到Excel", "设置列", "上移", "下移"}) {
        QAbstractButton* button = findButton(&window(), QString::fromUtf8(tool));
        ASSERT_NE(button, nullptr) << tool;
        // The button's rectangle in window coordinates must lie inside the window as a whole. At
        // 1024 wide, a button 80 wide placed at x = 950 would end at 1029 and fail.
        const QRect on(button->mapTo(&window(), QPoint()), button->size());
        EXPECT_TRUE(window().rect().contains(on)) << tool;
    }
}

// A report page calculated before the last edit says so above the report, and
// its print asks first; 取消 prints nothing. A new 汇总报表 brings it up to date.
TEST_F(Week, AReportPageCalculatedBeforeTheLastEditSaysSo)
{
    ASSERT_EQ(newProject().size(), 1);
    const QString name = newElement(QStringLiteral("第 1 层"), typeNames().value(0));
    ASSERT_FALSE(name.isEmpty());
    const int row = elementRow(name) + 1;
    ASSERT_TRUE(typeInCell(grid(), grid()->model()->index(row, Size), QStringLiteral("10*200")));
    ASSERT_TRUE(typeInCell(grid(), grid()->model()->index(row, Length), QStringLiteral("1000")));
    ASSERT_TRUE(typeInCell(grid(), grid()->model()->index(row, Count), QStringLiteral("2")));
    ASSERT_TRUE(typeInCell(grid(), grid()->model()->index(elementRow(name), Count), QStringLiteral("1")));
    auto* pages = window().findChild<QToolBar*>(QStringLiteral("pageToolBar"));
    ASSERT_NE(pages, nullptr);
    const QString title = QStringLiteral("楼层构件汇总表");
    const auto calculate = [&] { EXPECT_EQ(calculateReports(), QStringLiteral("提示: 生成新报表成功!")); };
    // The window may hold several report frames, so the visible one with a report in it is taken.
    // It is asked for again after each change of page. The return type is written out because a
    // lambda cannot deduce one from both a pointer and nullptr.
    const auto shownPage = [&]() -> STKTCReportFrame* {
        for (STKTCReportFrame* f : window().findChildren<STKTCReportFrame*>())
            if (f->isVisible() && f->reportWidget())
                return f;
        return nullptr;
    };
    const auto behindNote = [&]() -> QLabel* {
        for (QLabel* label : window().findChildren<QLabel*>(QStringLiteral("reportBehindProject")))
            if (label->isVisible())
                return label;
        return nullptr;
    };

    calculate();
    ASSERT_TRUE(clickAction(pages, title));
    ASSERT_NE(shownPage(), nullptr);
    EXPECT_EQ(behindNote(), nullptr) << "calculated after the last edit";

    // The grid is on the 明细表 page, so the edit needs that page in front. Changing the count from 2
    // to 3 is what puts the calculated report behind the project.
    ASSERT_TRUE(clickAction(pages, QStringLiteral("明细表")));
    ASSERT_TRUE(typeInCell(grid(), grid()->model()->index(row, Count), QStringLiteral("3")));
    ASSERT_TRUE(clickAction(pages, title));
    STKTCReportFrame* page = shownPage();
    ASSERT_NE(page, nullptr);
    QLabel* note = behindNote();
    ASSERT_NE(note, nullptr) << "the page says that the project changed after its calculation";
    EXPECT_EQ(note->text(), STKTCReportFrame::behindProjectText());
    // Both positions are mapped to the window, since y values relative to different parents could
    // not be compared.
    EXPECT_LT(note->mapTo(&window(), QPoint()).y(), page->reportWidget()->mapTo(&window(), QPoint()).y());
    EXPECT_TRUE(screenshot("week2b_report_page_behind_the_project"));
    {
        const QString pdf = home.path() + QStringLiteral("/behind.pdf");
        DialogScript print;
        // The script has one answer only, for the question. A print dialog opening after 取消 would
        // find none left and be listed in unexpected.
        print.then(pressButton(QStringLiteral("取消")));
        ASSERT_TRUE(clickButton(&window(), QStringLiteral("打印")));
        ASSERT_TRUE(print.waitDone());
        EXPECT_TRUE(print.seen.value(0).contains(STKTCReportFrame::behindProjectText())) << print.seen.join(u'\n').toStdString();
        EXPECT_TRUE(print.seen.value(0).endsWith(QStringLiteral("是否仍然打印？")));
        EXPECT_TRUE(print.unexpected.isEmpty()) << "取消 opens no print dialog: " << print.unexpected.join(u'\n').toStdString();
        EXPECT_FALSE(QFileInfo::exists(pdf));
    }

    ASSERT_TRUE(clickAction(pages, QStringLiteral("明细表")));
    calculate();
    ASSERT_TRUE(clickAction(pages, title));
    ASSERT_NE(shownPage(), nullptr);
    EXPECT_EQ(behindNote(), nullptr) << "up to date again";
}

// 添加行 (Ctrl+R) pressed again and again adds a row each time: the new row is
// the one selected, so no press is refused for a selection of two rows.
TEST_F(Week, AddRowPressedAgainAddsAnotherRow)
{
    ASSERT_EQ(newProject().size(), 1);
    const QString name = newElement(QStringLiteral("第 1 层"), typeNames().value(0));
    ASSERT_FALSE(name.isEmpty());
    const int rows = grid()->model()->rowCount();
    // The only click of the test: from the second press on, the command works with the selection
    // the press before left behind.
    clickIndex(grid(), grid()->model()->index(elementRow(name) + 3, DetailType));
    for (int press = 1; press <= 3; ++press) {
        SCOPED_TRACE(press);
        pressKey(grid(), Qt::Key_R, Qt::ControlModifier);
        ASSERT_TRUE(waitFor(QStringLiteral("the grid to show the added row"),
                            [&] { return grid()->model()->rowCount() == rows + press; }));
        // Selected cells are reduced to their rows, so a row selected across many columns counts
        // once. If the former row 5 stayed selected beside a new row 6, the set would be {5, 6}
        // and differ from the current row alone.
        QSet<int> selected;
        for (const QModelIndex& index : grid()->selectionModel()->selectedIndexes())
            selected << index.row();
        EXPECT_EQ(selected, QSet<int>{grid()->currentIndex().row()});
    }
    EXPECT_TRUE(unexpectedWindows->unexpected.isEmpty()) << unexpectedWindows->unexpected.join(u'\n').toStdString();
}
