// A 零件名称 as long as the cell's editor takes pasted into the table, and a
// project whose 零件名称 holds a million characters opened: the grid shows a
// line of each and the window answers every click; the whole text stays in the
// project, in its saved file and after it is opened again.
#include "JourneyTest.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QTreeView>

#include "JourneyDriver.h"
#include "STKTCMainForm.h"
#include "STKTCProject.h"
#include "STKTInputColumns.h"
#include "TBLRecord.h"
#include "TBLRowNode.h"
#include "TBLTableView.h"
#include "TBXDefaultItemDelegate.h"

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
    // The project for a walk in the real window.
    QDir().mkpath(QStringLiteral(STKT_BUILD_DIR "/screenshots"));
    QFile::remove(QStringLiteral(STKT_BUILD_DIR "/screenshots/longname.stkt"));
    QFile::copy(file, QStringLiteral(STKT_BUILD_DIR "/screenshots/longname.stkt"));
    EXPECT_EQ(unexpectedWindows->unexpected.size(), 0) << unexpectedWindows->unexpected.join(u'\n').toStdString();
}
