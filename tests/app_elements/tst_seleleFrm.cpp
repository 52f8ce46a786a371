/*
 * Tests a dialog that sets which element types are shown, with one grid of checkable names per tab
 * and a custom tab whose names can be added, renamed and deleted. The helpers drive the custom
 * grid in two steps: a dialog call opens an editor in a cell, then the typed text is committed by
 * emitting editingFinished. The tests read back the edited lists, the renames keyed by the name at
 * opening, the deletions, and whether OK went through. Prompts normally go to the fixture's
 * elementPrompt, which records them and supplies the answers.
 */
#include "ElementFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "STKLineEdit.h"
#include "STKTCSelEleFrm.h"

namespace {

class SelEleFrm : public ElementTest
{
protected:
    std::unique_ptr<STKTCSelEleFrm> make(const QStringList& custom, const QStringList& shownCustom = {})
    {
        // Tabs 2 and 3 have no entry, so the dialog also has to cope with missing keys. Only 钢梁 is
        // ticked among the built-in types.
        const QMap<int, QStringList> all{{0, {"钢柱", "钢梁", "刚架柱"}}, {1, {"檩条"}}, {4, custom}};
        const QMap<int, QStringList> shown{{0, {"钢梁"}}, {4, shownCustom}};
        return std::unique_ptr<STKTCSelEleFrm>(
            new STKTCSelEleFrm(mainForm.get(), all, shown, {"主要构件", "次要构件", "围护面板", "网架及其他", "自定义构件"}));
    }
    static QTableWidget* grid(STKTCSelEleFrm& f, int tab)
    {
        auto* tabs = f.findChild<QTabWidget*>("STKTCSelEleFrmEleTabWgt");
        return tabs->widget(tab)->findChild<QTableWidget*>();
    }
    static QLineEdit* editor(STKTCSelEleFrm& f, int r, int c)
    {
        // Null when the cell has no open editor, since cellWidget() then has nothing to return.
        return qobject_cast<QLineEdit*>(grid(f, 4)->cellWidget(r, c));
    }
    static void type(QLineEdit* e, const QString& text)
    {
        // A fatal assertion returns from this helper only: the test is marked as failed, but the
        // calling test goes on.
        ASSERT_TRUE(e);
        e->setText(text);
        // setText() does not emit this signal, so it is sent by hand in place of Return or a loss
        // of focus.
        emit e->editingFinished();
    }
    static void add(STKTCSelEleFrm& f, int r, int c, const QString& text)
    {
        f.addElement(r, c);
        type(editor(f, r, c), text);
    }
    static void rename(STKTCSelEleFrm& f, int r, int c, const QString& text)
    {
        f.reNameElement(r, c);
        type(editor(f, r, c), text);
    }
    static void remove(STKTCSelEleFrm& f, int r, int c)
    {
        // deleteElements() takes no position, so the cell to delete has to be made current first.
        grid(f, 4)->setCurrentCell(r, c);
        f.deleteElements();
    }
};

}

// The grids are four columns wide and filled row by row. With four custom names, D at index 3
// lands in row 0, column 3, and the add cell at index 4 wraps to row 1, column 0. Cells left over
// in a row have no flags, so they cannot be selected or edited.
TEST_F(SelEleFrm, GridsForNoneAndFourCustomNames)
{
    auto f = make({});
    QTableWidget* custom = grid(*f, 4);
    ASSERT_EQ(custom->rowCount(), 1);
    EXPECT_EQ(custom->item(0, 0)->text(), "添加新构件..");
    EXPECT_EQ(custom->item(0, 1)->flags(), Qt::NoItemFlags);
    EXPECT_EQ(custom->item(0, 3)->flags(), Qt::NoItemFlags);
    // A tab without names has no rows at all; the add cell belongs to the custom tab.
    EXPECT_EQ(grid(*f, 2)->rowCount(), 0);
    QTableWidget* main = grid(*f, 0);
    ASSERT_EQ(main->rowCount(), 1);
    EXPECT_EQ(main->item(0, 1)->checkState(), Qt::Checked);
    EXPECT_EQ(main->item(0, 0)->checkState(), Qt::Unchecked);
    EXPECT_FALSE(main->item(0, 0)->flags() & Qt::ItemIsEditable);
    EXPECT_EQ(main->item(0, 3)->flags(), Qt::NoItemFlags);
    EXPECT_EQ(f->windowTitle(), "构件类型设置");
    EXPECT_EQ(f->size(), QSize(593, 320));

    auto g = make({"A", "B", "C", "D"}, {"B"});
    custom = grid(*g, 4);
    ASSERT_EQ(custom->rowCount(), 2);
    EXPECT_EQ(custom->item(0, 3)->text(), "D");
    EXPECT_TRUE(custom->item(0, 3)->flags() & Qt::ItemIsEditable);
    EXPECT_EQ(custom->item(1, 0)->text(), "添加新构件..");
    EXPECT_EQ(g->getCheckedElements().value(4), QStringList({"B"}));
    // The result has a key for each of the five tabs, though the input named only some of them.
    EXPECT_EQ(g->getCheckedElements().keys(), QList<int>({0, 1, 2, 3, 4}));

    g->setCurrentTab(4);
    g->show();
    QApplication::processEvents();
    EXPECT_TRUE(g->grab().save(QStringLiteral(STKT_BUILD_DIR "/app_elements_seleleFrm.png")));
}

TEST_F(SelEleFrm, AddThenRenameRecordsNoRename)
{
    auto f = make({"A"});
    add(*f, 0, 1, " 新型 ");
    EXPECT_EQ(grid(*f, 4)->item(0, 2)->text(), "添加新构件..");
    // The type did not exist when the dialog opened, so giving it another name is still just an
    // addition. It keeps the tick it received when added, while A stays unticked.
    rename(*f, 0, 1, "新型2");
    EXPECT_EQ(f->getAllElements().value(4), QStringList({"A", "新型2"}));
    EXPECT_TRUE(f->getRenamedElements().isEmpty());
    EXPECT_EQ(f->getCheckedElements().value(4), QStringList({"新型2"}));
    EXPECT_EQ(usage(), QStringList({"TWNewComponentType 新型", "TWNewComponentType 新型2"}));
    // A blank-padded type of another tab is refused and the add cell comes back.
    add(*f, 0, 2, "  钢柱 ");
    EXPECT_EQ(elementPrompt.warnings, QStringList({"该构件已存在"}));
    EXPECT_EQ(grid(*f, 4)->item(0, 2)->text(), "添加新构件..");
    EXPECT_FALSE(grid(*f, 4)->cellWidget(0, 2));
    EXPECT_EQ(f->getAllElements().value(4).size(), 2);
}

TEST_F(SelEleFrm, RenamesAndDeletions)
{
    auto f = make({"A"});
    rename(*f, 0, 0, "B");
    rename(*f, 0, 0, "C");
    // Two renames in a row collapse into one entry from the name at opening to the latest name: A
    // to B to C is kept as A to C.
    EXPECT_EQ(f->getRenamedElements(), (QMap<QString, QString>{{"A", "C"}}));
    rename(*f, 0, 0, "C");  // unchanged: dropped
    // 钢梁 already exists on the first tab, so the cell and the recorded rename both stay as they
    // were.
    rename(*f, 0, 0, "钢梁");
    EXPECT_EQ(grid(*f, 4)->item(0, 0)->text(), "C");
    EXPECT_EQ(f->getRenamedElements(), (QMap<QString, QString>{{"A", "C"}}));

    auto g = make({"A", "B"});
    remove(*g, 0, 0);
    // Deleting A moves B into the first cell, so this renames B, and the add cell moves up to
    // column 1.
    rename(*g, 0, 0, "C");
    EXPECT_EQ(g->getDeletedElements(), QStringList({"A"}));
    EXPECT_EQ(g->getRenamedElements(), (QMap<QString, QString>{{"B", "C"}}));
    EXPECT_EQ(g->getAllElements().value(4), QStringList({"C"}));
    EXPECT_EQ(grid(*g, 4)->item(0, 1)->text(), "添加新构件..");

    // A type added in this run leaves no deletion; a renamed one is deleted by its first name.
    auto h = make({"A"});
    add(*h, 0, 1, "N");
    remove(*h, 0, 1);
    EXPECT_TRUE(h->getDeletedElements().isEmpty());
    rename(*h, 0, 0, "B");
    remove(*h, 0, 0);
    EXPECT_EQ(h->getDeletedElements(), QStringList({"A"}));
    EXPECT_TRUE(h->getRenamedElements().isEmpty());
    EXPECT_TRUE(h->getAllElements().value(4).isEmpty());
}

TEST_F(SelEleFrm, SearchOkAndSelectAll)
{
    auto f = make({"钢柱A"});
    auto* search = f->findChild<STKLineEdit*>();
    auto* tabs = f->findChild<QTabWidget*>("STKTCSelEleFrmEleTabWgt");
    search->setText("钢柱");
    emit search->returnPress();
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(grid(*f, 0)->currentColumn(), 0);
    // The search matches whole names: 柱 occurs inside several names and still finds nothing. The
    // text stays selected, so the next typing replaces it.
    search->setText("柱");
    emit search->returnPress();
    EXPECT_EQ(elementPrompt.warnings, QStringList({"没有该构件!"}));
    EXPECT_EQ(search->selectedText(), "柱");
    search->setText("钢柱A");
    emit search->returnPress();
    EXPECT_EQ(tabs->currentIndex(), 4);

    // "全选" twice ticks and clears the current tab only.
    f->setCurrentTab(0);
    auto* all = tabs->widget(0)->findChild<QCheckBox*>();
    all->click();
    EXPECT_EQ(f->getCheckedElements().value(0), QStringList({"钢柱", "钢梁", "刚架柱"}));
    all->click();
    EXPECT_TRUE(f->getCheckedElements().value(0).isEmpty());
    EXPECT_TRUE(f->getCheckedElements().value(4).isEmpty());

    // OK asks after a deletion; "取消" keeps the dialog open.
    remove(*f, 0, 0);
    // Answers the next question with choice 1, the cancel button. Later questions fall back to the
    // recorder's default, which lets OK go through.
    elementPrompt.choices = {1};
    f->onOk();
    EXPECT_FALSE(f->isOk());
    EXPECT_EQ(elementPrompt.choiceTexts.size(), 1);
    // In the real box, Escape answers 取消 as well.
    STKTCPrompt::setInstance(nullptr);
    // Queued before onOk(), because the real message box blocks in its own event loop. If Escape
    // does not close it, the last button is clicked so that the test fails instead of hanging.
    QTimer::singleShot(0, [] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_TRUE(qobject_cast<QMessageBox*>(box));
        QTest::keyClick(box, Qt::Key_Escape);
        if (box->isVisible()) {
            ADD_FAILURE() << "Escape left the box open";
            static_cast<QMessageBox*>(box)->buttons().last()->click();
        }
    });
    f->onOk();
    // The recorder has to be back before the next onOk(), which would otherwise open a real box
    // and wait for a user.
    STKTCPrompt::setInstance(&elementPrompt);
    EXPECT_FALSE(f->isOk());
    f->onOk();
    EXPECT_TRUE(f->isOk());
    // Two recorded questions are the cancelled one and the accepted one; the real box in between
    // bypassed the recorder. Without a deletion, OK asks nothing, so the count stays at 2 below.
    EXPECT_EQ(elementPrompt.choiceTexts.size(), 2);
    auto g = make({});
    g->onOk();
    EXPECT_TRUE(g->isOk());
    EXPECT_EQ(elementPrompt.choiceTexts.size(), 2);
}
