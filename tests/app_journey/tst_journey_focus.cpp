// Where the keyboard is after a command: where its frame is.
#include "JourneyTest.h"

#include <QApplication>
#include <QTest>
#include <QTreeView>

#include "JourneyDriver.h"
#include "STKTCMainForm.h"
#include "TBLTableView.h"

using namespace journey;

namespace {

QString focusName()
{
    QWidget* w = QApplication::focusWidget();
    return w ? QString::fromLatin1(w->metaObject()->className()) + u' ' + w->objectName() : QStringLiteral("nothing");
}

bool inside(QWidget* widget, QWidget* area)
{
    return widget && (widget == area || area->isAncestorOf(widget));
}

}

class Focus : public JourneyTest
{
};

// After 新建 the keyboard is in the grid, on the new element's framed name cell;
// after Ctrl+Z and Ctrl+Y of it too, and the type tree stays on the shown type.
TEST_F(Focus, NewAndItsUndoAndRedoLeaveTheKeyboardInTheGrid)
{
    ASSERT_EQ(newProject().size(), 1);
    const QString type = typeNames().value(0);
    const QString name = newElement(QStringLiteral("第 1 层"), type);
    ASSERT_FALSE(name.isEmpty());
    EXPECT_TRUE(inside(QApplication::focusWidget(), grid())) << focusName().toStdString();
    EXPECT_EQ(grid()->currentIndex().row(), elementRow(name));

    for (const Qt::Key key : {Qt::Key_Z, Qt::Key_Y}) {
        SCOPED_TRACE(key == Qt::Key_Z ? "Ctrl+Z" : "Ctrl+Y");
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        pressKey(QApplication::focusWidget(), key, Qt::ControlModifier);
        settle();
        EXPECT_TRUE(inside(QApplication::focusWidget(), grid())) << focusName().toStdString();
        EXPECT_EQ(typeTree()->currentIndex().data().toString(), type);
    }
    EXPECT_EQ(elementNames(), QStringList{name});
    pressKey(QApplication::focusWidget(), Qt::Key_Down);
    settle();
    EXPECT_EQ(typeTree()->currentIndex().data().toString(), type) << "Down moves in the grid, not in the type tree";
}
