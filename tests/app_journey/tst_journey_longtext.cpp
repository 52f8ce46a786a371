// A 零件名称 as long as the cell's editor takes pasted into the table, and a
// project whose 零件名称 holds a million characters opened: the grid shows a
// line of each and the window answers every click; the whole text stays in the
// project, in its saved file, after it is opened again and through its editor.
#include "JourneyTest.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QToolBar>
#include <QTreeView>

#include "JourneyDriver.h"
#include "LVTReportWidget.h"
#include "STKTCReportFrame.h"
#include "STKTCMainForm.h"
#include "STKTCProject.h"
#include "STKTInputColumns.h"
#include "TBLRecord.h"
#include "TBLRowNode.h"
#include "TBLTableView.h"
#include "TBXDefaultItemDelegate.h"
#include "TestWait.h"

#include <algorithm>

using namespace journey;
using namespace InputColumn;

namespace {

// The most characters of one cell's text the grid's delegate has laid out.
int longestLaidOutText(TBLTableView* grid)
{
    auto* delegate = qobject_cast<TabrixDefaultItemDelegate*>(grid->itemDelegate());
    return delegate ? delegate->longestLaidOutText() : -1;
}

QString partName(TBLTableView* grid, int row)
{
    const TBLCustomRowNode* node = grid->recordAt(row);
    return node && !node->record().isNull() ? node->record().asString("Name") : QString();
}

// A copy of the project beside the screenshots, for a walk in the real window.
void keepForTheWalk(const QString& file)
{
    const QString copy = QStringLiteral(STKT_BUILD_DIR "/screenshots/") + QFileInfo(file).fileName();
    QDir().mkpath(QFileInfo(copy).path());
    QFile::remove(copy);
    QFile::copy(file, copy);
}

} // namespace

TEST_F(JourneyTest, AMillionCharacterPartNameShowsALineAndTheWindowAnswers)
{
    ASSERT_EQ(newProject().size(), 1);
    const QString element = newElement(floorBox()->currentText(), typeNames().value(0));
    ASSERT_FALSE(element.isEmpty());
    const int row = elementRow(element) + 1;
    ASSERT_GT(row, 0);
    const QString unit = QString::fromUtf8("钢梁腹板加劲肋");
    QString name;
    name.reserve(1000000);
    while (name.size() < 1000000)
        name += unit;
    name.truncate(1000000);

    // Pasted into the cell's editor, as a user pastes a text copied elsewhere:
    // as much as the editor takes.
    const QModelIndex cell = grid()->model()->index(row, DetailName);
    ASSERT_TRUE(typeInCell(grid(), cell, QStringLiteral("x"), Qt::Key_unknown));
    QLineEdit* editor = gridEditor(grid());
    ASSERT_NE(editor, nullptr);
    const int editorTakes = editor->maxLength();
    QApplication::clipboard()->setText(name);
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Return);
    settle();
    EXPECT_EQ(partName(grid(), row), name.left(editorTakes));

    // Shown as a line and an ellipsis, a few thousand characters laid out.
    grid()->viewport()->grab();
    EXPECT_GT(longestLaidOutText(grid()), unit.size());
    EXPECT_LE(longestLaidOutText(grid()), 4096);
    screenshot("longtext_pasted");
    // The window answers: a click makes another cell current.
    const QModelIndex other = grid()->model()->index(row, Size);
    clickIndex(grid(), other);
    EXPECT_EQ(grid()->currentIndex(), other);

    // A million characters, as a project file written elsewhere holds them.
    TBLRecord detail = grid()->recordAt(row)->record();
    detail.setAsString("Name", name);
    // Saved and opened again: every character is kept.
    const QString file = documents(QStringLiteral("STKT/prj/longname.stkt"));
    ASSERT_NO_FATAL_FAILURE(saveAndReopen(file));
    ASSERT_TRUE(clickTreeText(typeTree(), typeNames().value(0)));
    const int reopened = elementRow(element) + 1;
    ASSERT_GT(reopened, 0);
    EXPECT_EQ(partName(grid(), reopened), name);
    grid()->viewport()->grab();
    EXPECT_LE(longestLaidOutText(grid()), 4096);
    clickIndex(grid(), grid()->model()->index(reopened, Size));
    EXPECT_EQ(grid()->currentIndex().row(), reopened);
    screenshot("longtext_reopened");
    // Its editor holds all of it: a character typed at the end is the only change.
    clickIndex(grid(), grid()->model()->index(reopened, DetailName));
    pressKey(grid(), Qt::Key_F2);
    settle();
    QLineEdit* reopenedEditor = gridEditor(grid());
    ASSERT_NE(reopenedEditor, nullptr);
    QTest::keyClick(reopenedEditor, Qt::Key_End);
    QTest::keyClick(reopenedEditor, Qt::Key_A);
    QTest::keyClick(reopenedEditor, Qt::Key_Return);
    settle();
    EXPECT_EQ(partName(grid(), reopened), name + QLatin1Char('a'));
    keepForTheWalk(file);
    EXPECT_EQ(unexpectedWindows->unexpected.size(), 0) << unexpectedWindows->unexpected.join(u'\n').toStdString();
}

// A report page whose cell holds a text of 8 Mi characters (a 材质 written
// elsewhere): 零件规格汇总表 shows a line of it, and the window answers.
TEST_F(JourneyTest, AReportPageOfAnEightMiTextShowsALine)
{
    ASSERT_EQ(newProject().size(), 1);
    const QString element = newElement(floorBox()->currentText(), typeNames().value(0));
    ASSERT_FALSE(element.isEmpty());
    ASSERT_TRUE(typeInCell(grid(), grid()->model()->index(elementRow(element), Count), QStringLiteral("1")));
    const int row = elementRow(element) + 1;
    ASSERT_TRUE(typeInCell(grid(), grid()->model()->index(row, Size), QStringLiteral("10*200")));
    ASSERT_TRUE(typeInCell(grid(), grid()->model()->index(row, Length), QStringLiteral("1000")));
    ASSERT_TRUE(typeInCell(grid(), grid()->model()->index(row, Count), QStringLiteral("2")));
    const QString unit = QString::fromUtf8("Q235B 镀锌 ");
    QString material;
    material.reserve(8 << 20);
    while (material.size() + unit.size() <= (8 << 20))
        material += unit;
    TBLRecord detail = grid()->recordAt(row)->record();
    detail.setAsString("Meterial", material);
    settle();

    ASSERT_EQ(calculateReports(), QStringLiteral("提示: 生成新报表成功!"));

    auto* pages = window().findChild<QToolBar*>(QStringLiteral("pageToolBar"));
    ASSERT_NE(pages, nullptr);
    ASSERT_TRUE(clickAction(pages, QStringLiteral("零件规格汇总表")));
    STKTCReportFrame* frame = nullptr;
    for (STKTCReportFrame* f : window().findChildren<STKTCReportFrame*>())
        if (f->reportWidget())
            frame = f;
    ASSERT_TRUE(frame);
    QPointer<STKTCReportWidget> report = frame->reportWidget();
    ASSERT_TRUE(testwait::waitFor("the page built", [&] { return report && !report->isBuilding(); }));
    window().grab();
    // A few thousand characters at most: what the page's widest cell can show.
    int longest = 0;
    for (QWidget* widget : QApplication::allWidgets())
        for (QObject* child : widget->children())
            if (child->inherits("TabrixDefaultItemDelegate"))
                longest = std::max(longest, child->property("longestLaidOutText").toInt());
    EXPECT_GT(longest, unit.size());
    EXPECT_LE(longest, 16384);
    screenshot("longtext_report");
    // The window answers: back to the table, the row's cell made current.
    ASSERT_TRUE(clickAction(pages, QStringLiteral("明细表")));
    ASSERT_TRUE(clickTreeText(typeTree(), typeNames().value(0)));
    const QModelIndex cell = grid()->model()->index(elementRow(element) + 1, Length);
    clickIndex(grid(), cell);
    EXPECT_EQ(grid()->currentIndex(), cell);
    EXPECT_EQ(grid()->recordAt(cell.row())->record().asString("Meterial"), material);
    // The project for a walk in the real window.
    const QString file = documents(QStringLiteral("STKT/prj/longreport.stkt"));
    DialogScript save;
    save.then(typeFileName(file));
    pressKey(grid(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(save.waitDone());
    keepForTheWalk(file);
    EXPECT_EQ(unexpectedWindows->unexpected.size(), 0) << unexpectedWindows->unexpected.join(u'\n').toStdString();
}
