/*
 * Tests a dialog that chooses which parts of an element type are created, through the check states
 * of its grid and the CheckStatus values in DetailComponentDict. A grid row is one component:
 * column 0 is its head and the columns after it hold its parts. A test builds the dialog through
 * the fixture, changes check states and calls confirm(), which blocks in a modal loop, or returns
 * without showing anything when the element name is empty and the option is off. The outcome is
 * then read from the return value, the stored statuses, optionChecked() and collectChecked().
 */
#include "ElementFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "STKSelComponentFrm.h"
#include "STKTCProject.h"
#include "TBLRecord.h"
#include "TBLView.h"
#include "TestWait.h"

namespace {

class SelComponent : public ElementTest
{
protected:
    std::unique_ptr<STKSelComponentFrm> dialog(int typeId, bool option, const QString& name = QString())
    {
        // The dialog is given a pointer, so the value sits in a fixture member that outlives it. A
        // second call in the same test overwrites that member, and a pointer taken earlier then
        // leads to the new values.
        info = GElementInfo{0, typeId, -1, 1, option};
        return std::unique_ptr<STKSelComponentFrm>(new STKSelComponentFrm(mainForm.get(), &info, name));
    }
    static QTableWidget* grid(STKSelComponentFrm& f) { return f.findChild<QTableWidget*>(); }
    // The exact label text is the key, so a changed caption makes this return null.
    static QCheckBox* box(STKSelComponentFrm& f, const QString& text)
    {
        for (QCheckBox* b : f.findChildren<QCheckBox*>())
            if (b->text() == text)
                return b;
        return nullptr;
    }
    static QCheckBox* selectAll(STKSelComponentFrm& f) { return box(f, "选择全部零部件"); }
    static int state(QTableWidget* t, int r, int c) { return t->item(r, c)->checkState(); }
    // Lists the statuses in view order as Qt::CheckState numbers: 0 unchecked, 1 partly checked, 2
    // checked.
    QList<int> stored(int typeId)
    {
        QList<int> out;
        const TBLView v = table("DetailComponentDict").createView("ElementTypeID == " + QString::number(typeId));
        for (int i = 0; i < v.recordCount(); ++i)
            out << v.record(i).asInteger("CheckStatus");
        return out;
    }
    // Runs f while the dialog is modal.
    static void whileShown(std::function<void(QDialog*)> f)
    {
        // Call this before confirm(), which blocks: the zero timer waits in the event queue and
        // fires inside the modal loop. If no dialog is modal at that moment, f is not run.
        QTimer::singleShot(0, [f] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                f(d);
        });
    }
    GElementInfo info;
};

}

// Type 1 starts with the statuses 2, 2, 2, 0, 0, 0, two parts to a row. Row 0 is therefore full,
// row 1 half checked and row 2 empty, which gives the three head states expected here.
TEST_F(SelComponent, HeadAndSelectAllStatesFollowTheStoredParts)
{
    auto f = dialog(1, true);
    QTableWidget* t = grid(*f);
    ASSERT_EQ(t->rowCount(), 3);
    EXPECT_EQ(t->columnCount(), 3);
    EXPECT_EQ(state(t, 0, 0), Qt::Checked);
    EXPECT_EQ(state(t, 1, 0), Qt::PartiallyChecked);
    EXPECT_EQ(state(t, 2, 0), Qt::Unchecked);
    EXPECT_EQ(t->item(0, 0)->background().color(), QColor(226, 226, 226));
    // With two parts to a row, the second part of row 1 is the fourth part, which matches the 4
    // kept in its UserRole.
    EXPECT_EQ(t->item(1, 2)->data(Qt::UserRole).toInt(), 4);
    EXPECT_EQ(selectAll(*f)->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(f->windowTitle(), "新建钢柱并选择零部件");

    // Two partly checked rows and no full one: the box opens clear.
    table("DetailComponentDict").recordByID(2).setAsInteger("CheckStatus", 0);
    auto g = dialog(1, true);
    EXPECT_EQ(state(grid(*g), 0, 0), Qt::PartiallyChecked);
    EXPECT_EQ(selectAll(*g)->checkState(), Qt::Unchecked);
}

TEST_F(SelComponent, ChecksPropagate)
{
    auto f = dialog(1, true);
    QTableWidget* t = grid(*f);
    // A head carries its state to its parts and recomputes the select-all box.
    t->item(2, 0)->setCheckState(Qt::Checked);
    EXPECT_EQ(state(t, 2, 1), Qt::Checked);
    EXPECT_EQ(state(t, 2, 2), Qt::Checked);
    EXPECT_EQ(selectAll(*f)->checkState(), Qt::PartiallyChecked);  // row 1 is still partly checked
    // Row 0 opened full and row 2 was filled above, so this head is the last one needed for the
    // select-all box to become checked.
    t->item(1, 0)->setCheckState(Qt::Checked);
    EXPECT_EQ(selectAll(*f)->checkState(), Qt::Checked);
    // Unchecking the last checked part unchecks the head but leaves the box.
    t->item(2, 1)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(state(t, 2, 0), Qt::PartiallyChecked);
    t->item(2, 2)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(state(t, 2, 0), Qt::Unchecked);
    EXPECT_EQ(selectAll(*f)->checkState(), Qt::Checked);
    // The select-all box sets every head and part.
    selectAll(*f)->setCheckState(Qt::Unchecked);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (t->item(r, c))
                EXPECT_EQ(state(t, r, c), Qt::Unchecked) << r << c;
    selectAll(*f)->setCheckState(Qt::Checked);
    EXPECT_EQ(state(t, 1, 2), Qt::Checked);
    EXPECT_EQ(state(t, 2, 0), Qt::Checked);
}

// With no name and the option off, confirm() accepts without a window. Type 2 has no stored
// choice, so its first part is ticked and saved as 2, 0, 0.
TEST_F(SelComponent, SilentPathTicksTheFirstPart)
{
    auto f = dialog(2, false);
    EXPECT_EQ(f->confirm(), 1);
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(stored(2), QList<int>({2, 0, 0}));
    EXPECT_FALSE(f->optionChecked());
    QMap<int, QString> names;
    QMap<int, QStringList> parts;
    // Both maps are keyed by grid row. The head and its only checked part happen to have the same
    // name here.
    f->collectChecked(names, parts);
    EXPECT_EQ(names, (QMap<int, QString>{{0, "梁身"}}));
    EXPECT_EQ(parts, (QMap<int, QStringList>{{0, {"梁身"}}}));

    // With a stored choice the silent path keeps it.
    auto g = dialog(1, false);
    EXPECT_EQ(g->confirm(), 1);
    EXPECT_EQ(stored(1), QList<int>({2, 2, 2, 0, 0, 0}));
}

// The box has opposite meanings in the two modes. For an empty name it means "do not show again",
// so ticking it at OK turns the option off; for a named element it is the option itself. The
// fourth and fifth cases also show that a named element gets the window even when the option is
// off.
TEST_F(SelComponent, TheOptionInEachMode)
{
    const struct {
        QString name;
        bool option;
        bool boxAtOpen;
        bool boxAtOk;
        bool after;
    } cases[] = {
        {"", true, false, false, true},   {"", true, false, true, false},
        {"GZ-1", true, true, true, true}, {"GZ-1", false, false, false, false},
        {"GZ-1", false, false, true, true},
    };
    for (const auto& c : cases) {
        auto f = dialog(1, c.option, c.name);
        const QString text = c.name.isEmpty() ? "下次不再弹出，新建构件时创建已选中的零件。" : "在新建构件时弹出此窗口。";
        QCheckBox* option = box(*f, text);
        ASSERT_TRUE(option);
        EXPECT_EQ(option->isChecked(), c.boxAtOpen);
        whileShown([&](QDialog*) {
            option->setChecked(c.boxAtOk);
            f->accept();
        });
        EXPECT_EQ(f->confirm(), 1);
        EXPECT_EQ(f->optionChecked(), c.after) << c.name.toStdString() << c.option << c.boxAtOk;
    }
}

TEST_F(SelComponent, PartlyCheckedPartPassesButIsNotCollected)
{
    auto f = dialog(1, true);
    QTableWidget* t = grid(*f);
    selectAll(*f)->setCheckState(Qt::Unchecked);
    {
        // Blocking the table's signals keeps the dialog from reacting to these changes, so the
        // partial states stay exactly as set instead of spreading between head and parts. The
        // block ends with the scope, before the dialog is accepted.
        const QSignalBlocker quiet(t);
        t->item(2, 2)->setCheckState(Qt::PartiallyChecked);
        t->item(2, 0)->setCheckState(Qt::PartiallyChecked);
    }
    whileShown([&](QDialog*) { f->accept(); });
    EXPECT_EQ(f->confirm(), 1);
    EXPECT_TRUE(elementPrompt.infos.isEmpty());
    // The partial state is saved as 1, so it is not rounded to checked or unchecked.
    EXPECT_EQ(stored(1), QList<int>({0, 0, 0, 0, 0, 1}));
    QMap<int, QString> names;
    QMap<int, QStringList> parts;
    f->collectChecked(names, parts);
    // A head that is not unchecked is enough for its row to be listed, while its parts need the
    // full check. Row 2 is therefore reported with an empty part list.
    EXPECT_EQ(names, (QMap<int, QString>{{2, "连接"}}));
    EXPECT_EQ(parts, (QMap<int, QStringList>{{2, {}}}));
}

TEST_F(SelComponent, NothingCheckedAsksAndCancelStoresNothing)
{
    auto f = dialog(1, true);
    selectAll(*f)->setCheckState(Qt::Unchecked);
    whileShown([&](QDialog* d) {
        // With nothing checked, OK only shows the message and the dialog stays open, so reject()
        // is needed to end the modal loop.
        f->accept();
        EXPECT_TRUE(d->isVisible());
        d->reject();
    });
    EXPECT_EQ(f->confirm(), 0);
    EXPECT_EQ(elementPrompt.infos, QStringList({"请至少选择一种零件!"}));
    // The select-all box was cleared in the grid, yet the stored statuses are unchanged: grid
    // edits reach the table on OK, not while they are made.
    EXPECT_EQ(stored(1), QList<int>({2, 2, 2, 0, 0, 0}));

    auto g = dialog(1, true);
    grid(*g)->item(2, 0)->setCheckState(Qt::Checked);
    box(*g, "下次不再弹出，新建构件时创建已选中的零件。")->setChecked(true);
    whileShown([](QDialog* d) { d->reject(); });
    EXPECT_EQ(g->confirm(), 0);
    // The same tick followed by OK would turn the option off, as the second case of
    // TheOptionInEachMode shows. Cancel leaves it on.
    EXPECT_TRUE(g->optionChecked());
    EXPECT_EQ(stored(1), QList<int>({2, 2, 2, 0, 0, 0}));
}

TEST_F(SelComponent, SizeFromRowsAndColumns)
{
    auto f = dialog(1, true);
    QTableWidget* t = grid(*f);
    // QHeaderView raises a section to its minimum size, so without this the 20 pixel rows could
    // come out taller and change the expected height.
    t->verticalHeader()->setMinimumSectionSize(1);
    for (int r = 0; r < 3; ++r)
        t->setRowHeight(r, 20);
    t->setColumnWidth(0, 80);
    t->setColumnWidth(1, 60);
    t->setColumnWidth(2, 60);
    // The columns add up to 80 + 60 + 60 = 200, leaving 50 for the rest of the width. The rows add
    // up to 3 * 20 = 60, leaving 97 of the 157 for the rest of the height.
    EXPECT_EQ(f->tableWidth(), 250);
    EXPECT_EQ(f->tableHeight(), 157);
    auto empty = dialog(40, true);
    // Type 40 yields no rows, so only the fixed 97 remains. The silent path below still succeeds
    // with nothing to tick and collects nothing.
    EXPECT_EQ(empty->tableHeight(), 97);
    auto silent = dialog(40, false);
    EXPECT_EQ(silent->confirm(), 1);
    QMap<int, QString> names;
    QMap<int, QStringList> parts;
    silent->collectChecked(names, parts);
    EXPECT_TRUE(names.isEmpty());
}

// The last column stays clear of the vertical bar at the size the callers give
// the dialog and when it is made as short as it goes, also where the bar is
// wider than the room a fixed allowance leaves. Long part names make the
// columns, not the buttons below, set the dialog's width.
TEST_F(SelComponent, LastColumnClearsTheVerticalBar)
{
    // Sets the application style sheet for this test only. The member initialiser saves the old
    // sheet before the constructor body replaces it, and the destructor restores it even when an
    // ASSERT leaves the test early.
    struct Sheet {
        const QString old = qApp->styleSheet();
        Sheet() { qApp->setStyleSheet(QStringLiteral("QScrollBar:vertical { width: 40px; }")); }
        ~Sheet() { qApp->setStyleSheet(old); }
    } wideBars;
    const TBLTable types = table("ComponentTypeDict");
    for (int i = 0; i < 6; ++i) {
        const TBLRecord r = types.newRecord();
        r.setAsInteger("ElementTypeID", 1);
        r.setAsString("Description", QStringLiteral("组件%1").arg(i));
        types.append(r);
    }
    const TBLTable parts = table("DetailComponentDict");
    // The view also returns the components that were there before, which already have two parts.
    // Two more give them four, so with the head the grid has at least five columns, as the check
    // on last requires.
    for (const TBLRecord& component : types.createView("ElementTypeID == 1").records())
        for (int k = 0; k < 2; ++k) {
            const TBLRecord p = parts.newRecord();
            p.setAsInteger("ElementTypeID", 1);
            p.setAsInteger("ComponentTypeID", component.id());
            p.setAsString("Description", QStringLiteral("很长很长的零件名称%1").arg(k));
            parts.append(p);
        }
    const struct {
        const char* name;
        QString element;
        int extraHeight;
        bool shortened;
    } cases[] = {{"add", "GZ-1", 0, false}, {"new", "", 10, false}, {"add, too short", "GZ-1", 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto f = dialog(1, true, c.element);
        QTableWidget* t = grid(*f);
        f->resize(f->tableWidth(), c.shortened ? 60 : f->tableHeight() + c.extraHeight);
        f->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f.get(), testwait::deadlineMs()));
        // The scroll bar appears only once the layout has settled, so the geometry is not measured
        // before then.
        if (c.shortened)
            ASSERT_TRUE(testwait::waitFor("the list to scroll", [&] { return t->verticalScrollBar()->isVisible(); }));
        const int last = t->columnCount() - 1;
        ASSERT_GE(last, 4);
        for (bool bottom : {false, true}) {
            if (bottom)
                t->scrollToBottom();
            // Checked first because a sideways scroll would shift the column's viewport position
            // to the left and let the next check pass for a column that does not fit.
            EXPECT_FALSE(t->horizontalScrollBar()->isVisible());
            EXPECT_LE(t->columnViewportPosition(last) + t->columnWidth(last), t->viewport()->width())
                << "bar shown " << t->verticalScrollBar()->isVisible() << ", at the bottom " << bottom;
        }
    }
}

// Writes a picture of the dialog to the build folder for a person to look at; the test itself
// checks only that the file was saved.
TEST_F(SelComponent, RendersForReview)
{
    auto f = dialog(1, true);
    f->resize(f->tableWidth(), f->tableHeight() + 10);
    f->show();
    QApplication::processEvents();
    EXPECT_TRUE(f->grab().save(QStringLiteral(STKT_BUILD_DIR "/app_elements_selcomponent.png")));
}
