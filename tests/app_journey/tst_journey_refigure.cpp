// Figures that follow the edits taking a value out or changing what rows were
// computed from: a cleared length and size, a user-defined section changed and
// deleted while two rows use it, a density changed and changed back. Every
// figure is worked out by hand (7850 kg/m³: 7.85 kg per m² and mm of plate).
#include "JourneyTest.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMenu>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "JourneyDriver.h"
#include "STKTCMainForm.h"
#include "STKTCProject.h"
#include "STKTCSectionPolyDlg.h"
#include "STKTInputColumns.h"
#include "TBLModel.h"
#include "TBLRecord.h"
#include "TBLTable.h"
#include "TBLTableView.h"

using namespace journey;

namespace {

using namespace InputColumn;

const QString custom = QStringLiteral("自定义热轧");

}

class Refigure : public JourneyTest
{
protected:
    QModelIndex cell(int row, int column) { return grid()->model()->index(row, column); }
    QString shown(int row, int column) { return shownRows().value(row).value(column); }
    // Size, unit weight, weight, unit area of the row as shown.
    QStringList figures(int row)
    {
        return {shown(row, Size), shown(row, Weight), shown(row, SumWeight), shown(row, Area)};
    }
    QAbstractButton* undoButton() { return findButton(&window(), QStringLiteral("撤销")); }
    void undo()
    {
        ASSERT_NE(undoButton(), nullptr);
        ASSERT_TRUE(undoButton()->isEnabled());
        click(undoButton());
        settle();
    }
    void redo()
    {
        QAbstractButton* button = findButton(&window(), QStringLiteral("恢复"));
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled());
        click(button);
        settle();
    }
    // A new project of 钢框架 with one column of one piece; its name.
    QString oneColumn()
    {
        EXPECT_EQ(newProject({QStringLiteral("钢框架")}).size(), 1);
        const QString column = newElement(QStringLiteral("第 1 层"), QStringLiteral("钢柱"));
        EXPECT_FALSE(column.isEmpty());
        EXPECT_TRUE(typeInCell(grid(), cell(elementRow(column), Count), QStringLiteral("1")));
        return column;
    }
    void typeRow(int row, const QString& size, const QString& length, const QString& count)
    {
        ASSERT_TRUE(typeInCell(grid(), cell(row, Size), size));
        ASSERT_TRUE(typeInCell(grid(), cell(row, Length), length));
        ASSERT_TRUE(typeInCell(grid(), cell(row, Count), count));
    }
    TBLTable table(const char* name)
    {
        return project()->getProjectModel().findTable(QString::fromLatin1(name), QStringLiteral("DB"));
    }

    // The custom page's cells: a norm typed into its item's editor, the spin
    // boxes' values typed over, 保存 clicked; the box that follows answered.
    static void typeSection(QTableWidget* t, int row, const QString& norm, const QString& weight, const QString& area)
    {
        if (!norm.isNull()) {
            clickIndex(t, t->model()->index(row, 0));
            QTest::keyClick(t, Qt::Key_F2);
            auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            ASSERT_NE(editor, nullptr);
            QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(editor, norm);
            QTest::keyClick(editor, Qt::Key_Return);
            settle();
        }
        const QPair<int, QString> values[] = {{1, weight}, {2, area}};
        for (const auto& [column, value] : values) {
            auto* box = qobject_cast<QDoubleSpinBox*>(t->cellWidget(row, column));
            ASSERT_NE(box, nullptr);
            click(box);
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(box, value);
        }
        auto* save = qobject_cast<QAbstractButton*>(t->cellWidget(row, 3));
        ASSERT_NE(save, nullptr);
        click(save);
        settle();
    }
    // A right click on the row and the menu's 删除自定义截面.
    static void deleteSection(QTableWidget* t, int row)
    {
        const QPoint at = t->visualRect(t->model()->index(row, 0)).center();
        QTest::mouseClick(t->viewport(), Qt::RightButton, Qt::NoModifier, at);
        // The menu runs its own loop: it is answered from inside it.
        bool chosen = false;
        QTimer pick;
        QObject::connect(&pick, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            pick.stop();
            for (QAction* action : menu->actions())
                if (action->text() == QStringLiteral("删除自定义截面")) {
                    chosen = true;
                    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
                }
        });
        pick.start(20);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, t->viewport()->mapToGlobal(at));
        QApplication::sendEvent(t->viewport(), &event);
        settle();
        EXPECT_TRUE(chosen);
    }
    // The library opened on the size cell at its custom page; work done on it,
    // then Esc (nothing applied to the row) and the cell's editor closed.
    void onCustomPage(int row, const std::function<void(QTableWidget*)>& work)
    {
        ASSERT_NO_FATAL_FAILURE(openSectionLibrary(cell(row, Size), [&](QWidget* dialog) {
            clickSectionType(dialog, custom);
            if (auto* dlg = qobject_cast<STKTCSectionPolyDlg*>(dialog))
                work(dlg->customTable());
            if (dialog->isVisible())
                QTest::keyClick(dialog, Qt::Key_Escape);
        }));
        if (QLineEdit* open = gridEditor(grid()))
            QTest::keyClick(open, Qt::Key_Escape);
        settle();
    }
};

// HW200*200 (HW200*200*8*12, 49.9 kg/m, 1.16 m²/m) over 6 m, one piece: 299.4 kg,
// 6.96 m². Delete on its 长度, and F2, select all, Backspace, Return on its 规格:
// each leaves the row and the column weighing nothing, and one 撤销 each brings
// every figure back.
TEST_F(Refigure, AClearedLengthOrSizeWeighsNothingAndIsOneUndoStep)
{
    const QString column = oneColumn();
    const int body = detailRow(column, QStringLiteral("柱身"));
    ASSERT_GT(body, 0);
    ASSERT_NO_FATAL_FAILURE(typeRow(body, QStringLiteral("HW200*200"), QStringLiteral("6000"), QStringLiteral("1")));
    const QStringList typed{"HW200*200*8*12", "299.4", "299.4", "6.96"};
    ASSERT_EQ(figures(body), typed);
    ASSERT_EQ(shown(elementRow(column), SumWeight), QStringLiteral("299.4"));
    const auto record = [&] {
        const TBLTable details = table("Detail");
        for (int i = 0; i < details.recordCount(); ++i)
            if (details.record(i).asString("Size") == QStringLiteral("HW200*200*8*12"))
                return details.record(i);
        return TBLRecord();
    };
    const TBLRecord rec = record();
    ASSERT_FALSE(rec.isNull());

    clickIndex(grid(), cell(body, Length));
    QTest::keyClick(grid(), Qt::Key_Delete);
    settle();
    EXPECT_EQ(shown(body, Length), QString());
    EXPECT_EQ(figures(body), (QStringList{"HW200*200*8*12", "", "", ""}));
    EXPECT_EQ(rec.asFloat("SumWeight"), 0);
    EXPECT_EQ(table("Element").recordByID(rec.asInteger("ElementID")).asFloat("SumWeight"), 0);
    EXPECT_TRUE(screenshot("refigureClearedLength"));
    undo();
    EXPECT_EQ(shown(body, Length), QStringLiteral("6000"));
    EXPECT_EQ(figures(body), typed);
    EXPECT_EQ(shown(elementRow(column), SumWeight), QStringLiteral("299.4"));

    clickIndex(grid(), cell(body, Size));
    QTest::keyClick(grid(), Qt::Key_F2);
    QLineEdit* editor = gridEditor(grid());
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClick(editor, Qt::Key_Return);
    settle();
    EXPECT_EQ(figures(body), (QStringList{"", "", "", ""}));
    EXPECT_EQ(shown(body, Length), QStringLiteral("6000"));
    EXPECT_EQ(rec.asFloat("SumWeight"), 0);
    EXPECT_EQ(table("Element").recordByID(rec.asInteger("ElementID")).asFloat("SumWeight"), 0);
    EXPECT_TRUE(screenshot("refigureClearedSize"));
    undo();
    EXPECT_EQ(figures(body), typed);
    EXPECT_EQ(shown(elementRow(column), SumWeight), QStringLiteral("299.4"));
    redo();
    EXPECT_EQ(figures(body), (QStringList{"", "", "", ""}));
}

// ZDY100 made in the library at 10 kg/m and 0.4 m²/m, on 柱身 (1.5 m, one piece:
// 15 kg, 0.6 m²) and typed on 底板 (1.5 m, two: 30 kg, 1.2 m²), 45 kg in all.
// Saved at 20 kg/m: the box says 2 rows, 30 and 60 kg, 90 kg; one 撤销 takes
// the section and both rows back. Deleted: asked first, the rows keep their
// figures, and the name can be saved again.
TEST_F(Refigure, AUserSectionChangedAndDeletedWhileTwoRowsUseIt)
{
    const QString column = oneColumn();
    const int body = detailRow(column, QStringLiteral("柱身"));
    const int plate = detailRow(column, QStringLiteral("底板"));
    ASSERT_GT(body, 0);
    ASSERT_GT(plate, 0);
    ASSERT_NO_FATAL_FAILURE(openSectionLibrary(cell(body, Size), [&](QWidget* dialog) {
        EXPECT_TRUE(saveUserSection(dialog, QStringLiteral("ZDY100"), QStringLiteral("10"), QStringLiteral("0.4")));
        clickButton(dialog, QStringLiteral("确定"));
        if (dialog->isVisible())
            QTest::keyClick(dialog, Qt::Key_Escape);
    }));
    EXPECT_EQ(shown(body, Size), QStringLiteral("ZDY100"));
    ASSERT_TRUE(typeInCell(grid(), cell(body, Length), QStringLiteral("1500")));
    ASSERT_TRUE(typeInCell(grid(), cell(body, Count), QStringLiteral("1")));
    ASSERT_NO_FATAL_FAILURE(typeRow(plate, QStringLiteral("ZDY100"), QStringLiteral("1500"), QStringLiteral("2")));
    const QStringList bodyAt10{"ZDY100", "15", "15", "0.6"};
    const QStringList plateAt10{"ZDY100", "15", "30", "0.6"};
    ASSERT_EQ(figures(body), bodyAt10);
    ASSERT_EQ(figures(plate), plateAt10);
    ASSERT_EQ(shown(elementRow(column), SumWeight), QStringLiteral("45"));
    const TBLTable sections = table("CustomHotRolledSection");
    ASSERT_EQ(sections.recordCount(), 1);

    QString told;
    ASSERT_NO_FATAL_FAILURE(onCustomPage(body, [&](QTableWidget* t) {
        DialogScript box;
        box.then(pressButton(QStringLiteral("确定")));
        EXPECT_NO_FATAL_FAILURE(typeSection(t, 0, QString(), QStringLiteral("20"), QStringLiteral("0.4")));
        EXPECT_TRUE(box.waitDone());
        told = box.seen.join(u'\n');
    }));
    EXPECT_TRUE(told.contains(QStringLiteral("2 行零件"))) << told.toStdString();
    const QStringList bodyAt20{"ZDY100", "30", "30", "0.6"};
    const QStringList plateAt20{"ZDY100", "30", "60", "0.6"};
    EXPECT_EQ(figures(body), bodyAt20);
    EXPECT_EQ(figures(plate), plateAt20);
    EXPECT_EQ(shown(elementRow(column), SumWeight), QStringLiteral("90"));
    EXPECT_TRUE(screenshot("refigureUserSectionChanged"));
    // A length typed again stays with the section's value: 2 m × 20 kg/m.
    ASSERT_TRUE(typeInCell(grid(), cell(body, Length), QStringLiteral("2000")));
    EXPECT_EQ(shown(body, SumWeight), QStringLiteral("40"));
    undo();
    EXPECT_EQ(figures(body), bodyAt20);

    undo();
    EXPECT_EQ(figures(body), bodyAt10);
    EXPECT_EQ(figures(plate), plateAt10);
    EXPECT_EQ(shown(elementRow(column), SumWeight), QStringLiteral("45"));
    EXPECT_EQ(sections.record(0).asFloat("WeightPerM"), 10);
    redo();
    EXPECT_EQ(figures(body), bodyAt20);
    EXPECT_EQ(figures(plate), plateAt20);
    EXPECT_EQ(sections.record(0).asFloat("WeightPerM"), 20);

    // 删除自定义截面: asked, 取消 keeps it; asked again, 删除 takes it.
    QStringList asked;
    ASSERT_NO_FATAL_FAILURE(onCustomPage(body, [&](QTableWidget* t) {
        for (const char* answer : {"取消", "删除"}) {
            DialogScript box;
            box.then(pressButton(QString::fromUtf8(answer)));
            EXPECT_NO_FATAL_FAILURE(deleteSection(t, 0));
            EXPECT_TRUE(box.waitDone());
            asked << box.seen;
        }
        EXPECT_EQ(t->rowCount(), 1);
        // The name is free again: saved without a refusal.
        EXPECT_NO_FATAL_FAILURE(typeSection(t, 0, QStringLiteral("ZDY100"), QStringLiteral("20"), QStringLiteral("0.4")));
    }));
    ASSERT_EQ(asked.size(), 2);
    for (const QString& text : asked)
        EXPECT_TRUE(text.contains(QStringLiteral("2 行零件"))) << text.toStdString();
    EXPECT_EQ(sections.recordCount(), 1);
    EXPECT_EQ(figures(body), bodyAt20);
    EXPECT_EQ(figures(plate), plateAt20);
    EXPECT_EQ(shown(elementRow(column), SumWeight), QStringLiteral("90"));
    // Typed on a row again, the name finds the section saved anew: 1 m, 20 kg.
    const int link = detailRow(column, QStringLiteral("连接板"));
    ASSERT_GT(link, 0);
    ASSERT_NO_FATAL_FAILURE(typeRow(link, QStringLiteral("ZDY100"), QStringLiteral("1000"), QStringLiteral("1")));
    EXPECT_EQ(figures(link), (QStringList{"ZDY100", "20", "20", "0.4"}));
    EXPECT_EQ(shown(elementRow(column), SumWeight), QStringLiteral("110"));
}

// A welded H300*150*6*8*10 typed size first, then 3 m: flanges 8*150 9.42 and
// 10*150 11.775 kg/m, web 6*282 13.2822 kept as 13.282: 28.26, 35.325 and
// 39.846 kg. A welded H600*200*8*12 chosen after its 8 m: flanges 12*200 18.84
// kg/m, 150.72 kg each, web 8*576 36.1728 kept as 36.173, 289.384 kg. 7850 →
// 7000 weighs the six plates again (8.4, 10.5, 11.844, 16.8, 32.256 kg/m);
// back to 7850 every figure is what it was.
TEST_F(Refigure, ADensityChangedAndChangedBackLeavesTheSplitPlates)
{
    const QString column = oneColumn();
    const int body = detailRow(column, QStringLiteral("柱身"));
    ASSERT_GT(body, 0);
    ASSERT_NO_FATAL_FAILURE(
        typeRow(body, QStringLiteral("H300*150*6*8*10"), QStringLiteral("2000"), QStringLiteral("1")));
    ASSERT_TRUE(typeInCell(grid(), cell(body, Length), QStringLiteral("3000")));
    const int plate = detailRow(column, QStringLiteral("底板"));
    ASSERT_GT(plate, 0);
    ASSERT_TRUE(typeInCell(grid(), cell(plate, Length), QStringLiteral("8000")));
    ASSERT_TRUE(typeInCell(grid(), cell(plate, Count), QStringLiteral("1")));
    ASSERT_TRUE(typeInCell(grid(), cell(plate, Size), QStringLiteral("H600*200*8*12")));
    const int welded = detailRow(column, QStringLiteral("底板"));
    // Size, unit weight and weight of the six plates under the two sections.
    const auto plates = [&] {
        QStringList out;
        for (int parent : {body, welded})
            for (int r = parent + 1; r < parent + 4; ++r)
                out << QStringList{shown(r, Size), shown(r, Weight), shown(r, SumWeight)}.join(u' ');
        return out;
    };
    EXPECT_EQ(plates(), (QStringList{"8*150 28.26 28.26", "10*150 35.325 35.325", "6*282 39.846 39.846",
                                     "12*200 150.72 150.72", "12*200 150.72 150.72", "8*576 289.384 289.384"}));
    // 103.431 + 590.824.
    EXPECT_EQ(shown(elementRow(column), SumWeight), QStringLiteral("694.255"));
    const QList<QStringList> before = shownRows();

    QString told = setDensity(QStringLiteral("7000"));
    EXPECT_TRUE(told.contains(QStringLiteral("6 行"))) << told.toStdString();
    EXPECT_EQ(plates(), (QStringList{"8*150 25.2 25.2", "10*150 31.5 31.5", "6*282 35.532 35.532",
                                     "12*200 134.4 134.4", "12*200 134.4 134.4", "8*576 258.048 258.048"}));
    // 92.232 + 526.848.
    EXPECT_EQ(shown(elementRow(column), SumWeight), QStringLiteral("619.08"));

    told = setDensity(QStringLiteral("7850"));
    EXPECT_TRUE(told.contains(QStringLiteral("6 行"))) << told.toStdString();
    EXPECT_EQ(shownRows(), before);
    EXPECT_EQ(shown(elementRow(column), SumWeight), QStringLiteral("694.255"));
    EXPECT_TRUE(screenshot("refigureDensityRoundTrip"));
}
