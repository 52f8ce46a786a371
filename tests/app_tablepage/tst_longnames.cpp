/*
 * Opens the floor copy, floor choice and floor editor dialogs on a project whose floor and element
 * share one very long name. SetUp() stores that name before a dialog is built; expectOnScreen()
 * then shows the dialog and measures it, and the tool tips are checked for the uncut name.
 */
#include "TablePageFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QScreen>
#include <QStandardItemModel>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

#include "STKTCFloorDialog.h"
#include "STKTCFloorElementCopy.h"
#include "STKTCFloorSetting.h"

namespace {

// Every dialog that lists floors or elements stays on the screen with a name of
// 200 characters, and shows the name whole where it cuts it.
class LongNames : public TablePageTest
{
protected:
    void SetUp() override
    {
        TablePageTest::SetUp();
        setFloors({{"2", 2}, {longName, 1}, {"0", 0}});
        addElement(floorId(longName), longName);
    }
    // Events are processed first so that the layout has settled. The minimum size hint is checked
    // besides the frame, because a window may fit while its contents still ask for more width.
    void expectOnScreen(QDialog* dialog)
    {
        dialog->show();
        QApplication::processEvents();
        const int screen = dialog->screen()->availableGeometry().width();
        EXPECT_LE(dialog->frameGeometry().width(), screen) << dialog->windowTitle().toStdString();
        EXPECT_LE(dialog->minimumSizeHint().width(), screen) << dialog->windowTitle().toStdString();
    }
    // Walks the whole tree, nested items included, and skips items without a tip in the first
    // column.
    static QStringList tipsOf(QTreeWidget* tree)
    {
        QStringList tips;
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if (!(*it)->toolTip(0).isEmpty())
                tips << (*it)->toolTip(0);
        return tips;
    }

    const QString longName = QString(200, QChar(0x697c));
};

}

TEST_F(LongNames, TheFloorCopyStaysOnTheScreenAndReturnConfirms)
{
    STKTCFloorElementCopy dialog(longName, mainForm.get());
    expectOnScreen(&dialog);
    EXPECT_EQ(dialog.findChild<QComboBox*>()->toolTip(), longName);
    const auto trees = dialog.findChildren<QTreeWidget*>();
    ASSERT_EQ(trees.size(), 2);
    // The source side lists the one element of the long floor, so exactly one tip is expected.
    EXPECT_EQ(tipsOf(trees.at(0)), QStringList{longName});

    // From the other side the long floor is a target, named whole in its tool tip.
    dialog.findChild<QComboBox*>()->setCurrentText("2");
    EXPECT_TRUE(tipsOf(trees.at(1)).contains(longName));
    // Return is pressed inside the tree, not on a button, and must still confirm the dialog.
    trees.at(1)->setFocus();
    QTest::keyClick(trees.at(1), Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(prompt.informations, QStringList{"复制完成!"});
}

TEST_F(LongNames, TheFloorChoiceAndTheFloorListStayOnTheScreen)
{
    STKTCFloorDialog choice(mainForm.get(), nullptr);
    expectOnScreen(&choice);
    auto* model = qobject_cast<QStandardItemModel*>(choice.findChild<QTreeView*>()->model());
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->item(0)->child(0)->toolTip(), longName);

    STKTCFloorSetting setting(nullptr, mainForm.get());
    expectOnScreen(&setting);
}
