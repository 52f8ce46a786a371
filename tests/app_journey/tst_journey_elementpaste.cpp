// An element row copied and pasted onto another element row of the table: the
// element list makes the copy on the copied element's floor.
#include "JourneyTest.h"

#include <QComboBox>
#include <QTest>
#include <QTreeView>

#include "JourneyDriver.h"
#include "STKTCInputTableWidget.h"
#include "STKTCMainForm.h"
#include "STKTCProject.h"
#include "STKTInputColumns.h"
#include "TBLTableView.h"

using namespace journey;
using namespace InputColumn;

class ElementPaste : public JourneyTest
{
protected:
    QModelIndex cell(int row, int column) { return grid()->model()->index(row, column); }
    // The figures of the element's first detail row, as shown.
    QStringList figures(const QString& element)
    {
        const int row = elementRow(element);
        return row < 0 ? QStringList() : shownRows().value(row + 1).mid(Size, Area - Size + 1);
    }
    void showFloor(const QString& floor)
    {
        ASSERT_TRUE(chooseInCombo(floorBox(), floor));
        ASSERT_TRUE(clickTreeText(typeTree(), QStringLiteral("钢柱")));
    }
};

// Ctrl+C on GZ-2's element row, Ctrl+V on GZ-1's: a third column on the first
// floor with GZ-2's rows, the floor kept, the others untouched; Ctrl+Z takes
// the copy away, Ctrl+Y brings it back, and it is there after a reopen.
TEST_F(ElementPaste, ACopiedElementRowPastedOnAnElementRow)
{
    ASSERT_EQ(newProject({QStringLiteral("钢框架")}).size(), 1);
    insertFloors(1);
    const QString first = QStringLiteral("第 1 层"), second = QStringLiteral("第 2 层");
    // An element upstairs first, so the ids of the elements below and of their
    // floor differ.
    const QString upstairs = newElement(second, QStringLiteral("钢柱"));
    ASSERT_FALSE(upstairs.isEmpty());
    const QString target = newElement(first, QStringLiteral("钢柱"));
    const QString source = newElement(first, QStringLiteral("钢柱"));
    ASSERT_FALSE(target.isEmpty());
    ASSERT_FALSE(source.isEmpty());
    ASSERT_TRUE(typeInCell(grid(), cell(elementRow(source), Count), QStringLiteral("1")));
    const int part = elementRow(source) + 1;
    ASSERT_TRUE(typeInCell(grid(), cell(part, Size), QStringLiteral("10*200")));
    ASSERT_TRUE(typeInCell(grid(), cell(part, Length), QStringLiteral("1000")));
    ASSERT_TRUE(typeInCell(grid(), cell(part, Count), QStringLiteral("2")));
    const QStringList sourceFigures = figures(source);
    ASSERT_EQ(sourceFigures.value(0), QStringLiteral("10*200"));
    const QStringList before = elementNames();
    ASSERT_EQ(before.size(), 2);

    clickIndex(grid(), cell(elementRow(source), ElementName));
    pressKey(grid(), Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(inputTable()->canPaste());
    clickIndex(grid(), cell(elementRow(target), ElementName));
    pressKey(grid(), Qt::Key_V, Qt::ControlModifier);
    settle();

    EXPECT_EQ(floorBox()->currentText(), first);
    QStringList made = elementNames();
    for (const QString& name : before)
        EXPECT_TRUE(made.removeOne(name)) << name.toStdString() << " vanished";
    ASSERT_EQ(made.size(), 1) << elementNames().join(u' ').toStdString();
    const QString copy = made.first();
    EXPECT_EQ(figures(copy), sourceFigures);
    EXPECT_EQ(figures(source), sourceFigures);
    screenshot("elementpaste_pasted");
    ASSERT_NO_FATAL_FAILURE(showFloor(second));
    EXPECT_EQ(elementNames(), QStringList{upstairs});

    ASSERT_NO_FATAL_FAILURE(showFloor(first));
    pressKey(grid(), Qt::Key_Z, Qt::ControlModifier);
    settle();
    EXPECT_EQ(elementNames(), before);
    EXPECT_EQ(elementRow(copy), -1);
    EXPECT_EQ(figures(source), sourceFigures);
    pressKey(grid(), Qt::Key_Y, Qt::ControlModifier);
    settle();
    EXPECT_TRUE(elementNames().contains(copy)) << elementNames().join(u' ').toStdString();

    ASSERT_NO_FATAL_FAILURE(saveAndReopen(documents(QStringLiteral("STKT/prj/pasted.stkt"))));
    ASSERT_NO_FATAL_FAILURE(showFloor(first));
    EXPECT_EQ(elementNames().size(), 3) << elementNames().join(u' ').toStdString();
    EXPECT_TRUE(elementNames().contains(source));
    EXPECT_EQ(figures(copy), sourceFigures);
    ASSERT_NO_FATAL_FAILURE(showFloor(second));
    EXPECT_EQ(elementNames(), QStringList{upstairs});
}
