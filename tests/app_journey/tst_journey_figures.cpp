// The figures of a week's paths through the real window: welded sections from
// the section library, the property list on one row and on several, a typed
// bolt weight, a new density, a copied element, a floor deleted and brought back,
// a type hidden while it holds elements. Every figure is worked out by hand
// from 7850 kg/m³ (7.85 kg per m² and mm of plate thickness).
#include "JourneyTest.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>
#include <QTreeView>

#include "JourneyDriver.h"
#include "STKTCElementListWidget.h"
#include "STKTCMainForm.h"
#include "STKTCProject.h"
#include "STKTCSectionPolyDlg.h"
#include "STKTCWeldSectionEditor.h"
#include "STKTInputColumns.h"
#include "TBLModel.h"
#include "TBLRecord.h"
#include "TBLTable.h"
#include "TBLTableView.h"
#include "TBLView.h"

using namespace journey;

namespace {

using namespace InputColumn;

using Dimensions = QList<QPair<QString, QString>>;

}

class Figures : public JourneyTest
{
protected:
    QModelIndex cell(int row, int column) { return grid()->model()->index(row, column); }
    QString shown(int row, int column) { return shownRows().value(row).value(column); }
    QModelIndex detailCell(const QString& element, const QString& part, int column)
    {
        return cell(detailRow(element, part), column);
    }

    // The Size cell's library button; the welded kind's icon, its dimensions
    // typed into the drawing's fields, 确定.
    void chooseWelded(const QModelIndex& sizeCell, const QString& kind, const Dimensions& dimensions)
    {
        openSectionLibrary(sizeCell, [&](QWidget* dialog) {
            clickSectionType(dialog, kind);
            auto* dlg = qobject_cast<STKTCSectionPolyDlg*>(dialog);
            for (const auto& [name, value] : dimensions) {
                QLineEdit* field = dlg ? dlg->weldEditor()->editorOf(name) : nullptr;
                if (!field)
                    continue;
                click(field);
                QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(field, value);
            }
            clickButton(dialog, QStringLiteral("确定"));
            if (dialog->isVisible())
                QTest::keyClick(dialog, Qt::Key_Escape);
        });
    }

    // A right click on the cell and the menu's entry clicked.
    bool chooseFromMenu(const QModelIndex& at, const QString& text)
    {
        const QPoint p = grid()->visualRect(at).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, p, grid()->viewport()->mapToGlobal(p));
        QApplication::sendEvent(grid()->viewport(), &event);
        settle();
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return false;
        for (QAction* action : menu->actions())
            if (action->text() == text && action->isEnabled()) {
                QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
                settle();
                return true;
            }
        menu->close();
        return false;
    }

    // 属性列表 on the selection, the choices picked from the lists, 确定.
    void propertyList(const QModelIndex& at, const Dimensions& choices)
    {
        DialogScript list;
        list.then([&](QWidget* dialog) {
            auto* table = dialog->findChild<QTableWidget*>();
            for (const auto& [field, value] : choices)
                for (int r = 0; table && r < table->rowCount(); ++r)
                    if (table->item(r, 1)->data(Qt::UserRole).toString() == field)
                        if (auto* box = qobject_cast<QComboBox*>(table->cellWidget(r, 1)))
                            chooseInCombo(box, value);
            clickButton(dialog, QStringLiteral("确定"));
        });
        ASSERT_TRUE(chooseFromMenu(at, QStringLiteral("属性列表")));
        EXPECT_TRUE(list.waitDone());
        EXPECT_TRUE(list.unexpected.isEmpty()) << list.unexpected.join(u'\n').toStdString();
    }

    TBLTable table(const char* name)
    {
        return project()->getProjectModel().findTable(QString::fromLatin1(name), QStringLiteral("DB"));
    }
    // The element's top-level rows as the file holds them, in table order.
    QList<TBLRecord> topRows(const QString& element)
    {
        const TBLView e = table("Element").createView(QStringLiteral("Name = '%1'").arg(element));
        QList<TBLRecord> rows;
        if (e.recordCount() == 0)
            return rows;
        const TBLView d = table("Detail").createView(QStringLiteral("ElementID = %1").arg(e.record(0).id()));
        for (int i = 0; i < d.recordCount(); ++i)
            if (d.record(i).asString("pID").toInt() == 0)
                rows << d.record(i);
        return rows;
    }
    // The texts of three rows from row on: size, unit weight and weight.
    QList<QStringList> plates(int row)
    {
        QList<QStringList> out;
        for (int r = row; r < row + 3; ++r)
            out << QStringList{shown(r, Size), shown(r, Weight), shown(r, SumWeight)};
        return out;
    }
    void undo()
    {
        activate(grid());
        QTest::keyClick(grid(), Qt::Key_Z, Qt::ControlModifier);
        settle();
    }
    void redo()
    {
        activate(grid());
        QTest::keyClick(grid(), Qt::Key_Y, Qt::ControlModifier);
        settle();
    }
};

// Welded sections from the library, the property list, a typed bolt weight and
// a new density, on one column of the first floor.
TEST_F(Figures, SectionsPropertiesBoltsAndDensity)
{
    ASSERT_EQ(newProject({QStringLiteral("钢框架")}).size(), 1);
    const QString column = newElement(QStringLiteral("第 1 层"), QStringLiteral("钢柱"));
    ASSERT_FALSE(column.isEmpty());
    ASSERT_TRUE(typeInCell(grid(), cell(elementRow(column), Count), QStringLiteral("1")));
    const auto total = [&] { return shown(elementRow(column), SumWeight); };

    // Welded H300×150×6×8×10 over 2 m from the library: flanges 8×150 9.42 kg/m
    // and 10×150 11.775 kg/m, web 6×282 13.2822 kg/m (kept as 13.282): 18.84,
    // 23.55 and 26.564 kg, 68.954 kg in all.
    ASSERT_TRUE(typeInCell(grid(), detailCell(column, QStringLiteral("柱身"), Length), QStringLiteral("2000")));
    ASSERT_TRUE(typeInCell(grid(), detailCell(column, QStringLiteral("柱身"), Count), QStringLiteral("1")));
    ASSERT_NO_FATAL_FAILURE(chooseWelded(detailCell(column, QStringLiteral("柱身"), Size), QStringLiteral("焊接H型钢"),
                                         {{"H", "300"}, {"B", "150"}, {"tw", "6"}, {"t1", "8"}, {"t2", "10"}}));
    const int body = detailRow(column, QStringLiteral("柱身"));
    EXPECT_EQ(shown(body, Size), QStringLiteral("H300*150*6*8*10"));
    EXPECT_EQ(plates(body + 1), (QList<QStringList>{{"8*150", "18.84", "18.84"},
                                                    {"10*150", "23.55", "23.55"},
                                                    {"6*282", "26.564", "26.564"}}));
    EXPECT_EQ(total(), QStringLiteral("68.954"));

    // A plate, 10 × 200 × 1 m × 7.85 = 15.7 kg, and a bolt further down whose unit
    // weight is typed: 12 × 0.338 = 4.056 kg. 68.954 + 15.7 + 4.056 = 88.71.
    const QString plate = QStringLiteral("底板");
    ASSERT_TRUE(typeInCell(grid(), detailCell(column, plate, Size), QStringLiteral("10*200")));
    ASSERT_TRUE(typeInCell(grid(), detailCell(column, plate, Length), QStringLiteral("1000")));
    ASSERT_TRUE(typeInCell(grid(), detailCell(column, plate, Count), QStringLiteral("1")));
    // The column's connector is a stud; its weight is typed as a bolt's is.
    ASSERT_TRUE(chooseInCell(grid(), detailCell(column, QString(), DetailType), QStringLiteral("栓钉")));
    const QString bolt = QStringLiteral("栓钉");
    ASSERT_TRUE(typeInCell(grid(), detailCell(column, bolt, Size), QStringLiteral("19")));
    ASSERT_TRUE(typeInCell(grid(), detailCell(column, bolt, Length), QStringLiteral("60")));
    ASSERT_TRUE(typeInCell(grid(), detailCell(column, bolt, Count), QStringLiteral("12")));
    ASSERT_TRUE(typeInCell(grid(), detailCell(column, bolt, Weight), QStringLiteral("0.338")));
    EXPECT_EQ(shown(detailRow(column, bolt), SumWeight), QStringLiteral("4.056"));
    EXPECT_EQ(total(), QStringLiteral("88.71"));

    // 属性列表 on the plate, 确定 with nothing changed: nothing moves.
    clickIndex(grid(), detailCell(column, plate, Size));
    ASSERT_NO_FATAL_FAILURE(propertyList(detailCell(column, plate, Size), {}));
    EXPECT_EQ(shown(detailRow(column, plate), SumWeight), QStringLiteral("15.7"));
    EXPECT_EQ(total(), QStringLiteral("88.71"));

    // The bolt's length typed again keeps its typed weight.
    ASSERT_TRUE(typeInCell(grid(), detailCell(column, bolt, Length), QStringLiteral("60")));
    EXPECT_EQ(shown(detailRow(column, bolt), Weight), QStringLiteral("0.338"));
    EXPECT_EQ(shown(detailRow(column, bolt), SumWeight), QStringLiteral("4.056"));

    // Four rows from the plate down, one choice of treatments for all, one undo
    // step; no figure moves.
    const int first = detailRow(column, plate);
    clickIndex(grid(), cell(first, Size));
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                      grid()->visualRect(cell(first + 3, Size)).center());
    settle();
    ASSERT_NO_FATAL_FAILURE(propertyList(cell(first + 3, Size), {{"CleanRustLevel", "St2"},
                                                                  {"FireproofTime", "1.5h"},
                                                                  {"FireproofPaint", "薄型"}}));
    const auto treated = [&] {
        QStringList out;
        for (const TBLRecord& r : topRows(column))
            out << r.asString("CleanRustLevel") + u'/' + r.asString("FireproofTime") + u'/'
                       + r.asString("FireproofPaint");
        return out;
    };
    const QStringList after = treated();
    ASSERT_GE(after.size(), 5);
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(after.at(i), QStringLiteral("St2/1.5h/薄型")) << i;
    EXPECT_NE(after.at(0), QStringLiteral("St2/1.5h/薄型"));
    EXPECT_EQ(total(), QStringLiteral("88.71"));
    undo();
    const QStringList undone = treated();
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(undone.at(i), undone.at(0)) << i;
    redo();
    EXPECT_EQ(treated(), after);

    // A tapered H from the library on the next row: h1 600, h2 400, B 200,
    // tw 8, t1 t2 12, L 8000. The sloped flange runs √(8000² + 200²) = 8002 mm:
    // 18.84 kg/m × 8.002 = 150.758; the other 18.84 × 8 = 150.72; the web
    // 8 × ((600 + 400)/2 − 24) = 8×476, 29.8928 kg/m kept to three decimals,
    // 29.893 × 8 = 239.144. 88.71 + 540.62168 = 629.33168.
    const QString next = QStringLiteral("连接板");
    ASSERT_TRUE(typeInCell(grid(), detailCell(column, next, Count), QStringLiteral("1")));
    ASSERT_NO_FATAL_FAILURE(chooseWelded(detailCell(column, next, Size), QStringLiteral("楔形变截面H型钢"),
                                         {{"h1", "600"}, {"h2", "400"}, {"B", "200"}, {"tw", "8"}, {"t1", "12"},
                                          {"t2", "12"}, {"L", "8000"}}));
    const int tapered = detailRow(column, next);
    EXPECT_EQ(shown(tapered, Length), QStringLiteral("8000"));
    EXPECT_EQ(plates(tapered + 1), (QList<QStringList>{{"12*200", "150.758", "150.758"},
                                                       {"12*200", "150.72", "150.72"},
                                                       {"8*476", "239.144", "239.144"}}));
    EXPECT_EQ(total(), QStringLiteral("629.332"));

    // 钢材密度 7850 → 7000 in 工程信息: the plates and split plates are weighed
    // again (7 rows), the bolt keeps its typed weight. Flanges 8.4 and 10.5
    // kg/m, web 11.844: 16.8 + 21 + 23.688 = 61.488; the plate 14; the tapered
    // H 16.8 × 8.002 = 134.434, 134.4, 26.656 × 8 = 213.248 (482.0816);
    // 61.488 + 14 + 4.056 + 482.0816 = 561.6256.
    const QString told = setDensity(QStringLiteral("7000"));
    EXPECT_TRUE(told.contains(QStringLiteral("7 行"))) << told.toStdString();
    EXPECT_EQ(plates(body + 1), (QList<QStringList>{{"8*150", "16.8", "16.8"},
                                                    {"10*150", "21", "21"},
                                                    {"6*282", "23.688", "23.688"}}));
    EXPECT_EQ(shown(detailRow(column, plate), SumWeight), QStringLiteral("14"));
    EXPECT_EQ(shown(detailRow(column, bolt), SumWeight), QStringLiteral("4.056"));
    EXPECT_EQ(plates(tapered + 1), (QList<QStringList>{{"12*200", "134.434", "134.434"},
                                                       {"12*200", "134.4", "134.4"},
                                                       {"8*476", "213.248", "213.248"}}));
    EXPECT_EQ(total(), QStringLiteral("561.626"));
    // One undo takes the density and every weight back.
    undo();
    EXPECT_EQ(total(), QStringLiteral("629.332"));
    EXPECT_EQ(shown(detailRow(column, plate), SumWeight), QStringLiteral("15.7"));
    EXPECT_TRUE(screenshot("journeyFigures"));
    EXPECT_TRUE(window().isVisible());
}

// 复制 of an element, a floor deleted with its element and brought back with
// Ctrl+Z, taken again with Ctrl+Y, and a type hidden while it holds elements.
TEST_F(Figures, CopiesFloorsAndHiddenTypes)
{
    ASSERT_EQ(newProject({QStringLiteral("钢框架")}).size(), 1);
    insertFloors(1);
    ASSERT_EQ(floorNames(), QStringList({"第 2 层", "第 1 层", "基础层"}));
    const QString column = newElement(QStringLiteral("第 1 层"), QStringLiteral("钢柱"));
    ASSERT_FALSE(column.isEmpty());
    ASSERT_TRUE(typeInCell(grid(), detailCell(column, QStringLiteral("底板"), Size), QStringLiteral("10*200")));
    ASSERT_TRUE(typeInCell(grid(), detailCell(column, QStringLiteral("底板"), Length), QStringLiteral("1000")));
    ASSERT_TRUE(typeInCell(grid(), detailCell(column, QStringLiteral("底板"), Count), QStringLiteral("2")));

    // The copy shows every cell of its source's element row but the name, and
    // holds its material.
    ASSERT_TRUE(clickTreeText(elementTree(), column));
    const QStringList before = elementNames();
    ASSERT_TRUE(clickAction(elementList()->findChild<QToolBar*>(QStringLiteral("ElementToolBar")),
                            QStringLiteral("复制")));
    settle();
    QStringList made = elementNames();
    for (const QString& name : before)
        made.removeOne(name);
    ASSERT_EQ(made.size(), 1);
    const QString copy = made.first();
    QStringList source = shownRows().value(elementRow(column));
    QStringList copied = shownRows().value(elementRow(copy));
    ASSERT_FALSE(copied.isEmpty());
    // The row's number and its name differ.
    source = source.mid(2);
    copied = copied.mid(2);
    EXPECT_EQ(copied, source);
    const auto material = [&](const QString& name) {
        const TBLView v = table("Element").createView(QStringLiteral("Name = '%1'").arg(name));
        return v.recordCount() ? v.record(0).asString("Meterial") : QStringLiteral("?");
    };
    EXPECT_FALSE(material(column).isEmpty());
    EXPECT_EQ(material(copy), material(column));

    // An element on the second floor; the floor deleted in the floor editor.
    const QString upstairs = newElement(QStringLiteral("第 2 层"), QStringLiteral("钢柱"));
    ASSERT_FALSE(upstairs.isEmpty());
    ASSERT_TRUE(chooseInCombo(floorBox(), QStringLiteral("添加楼层")) || floorSetting());
    QDialog* setting = floorSetting();
    ASSERT_NE(setting, nullptr);
    auto* floors = setting->findChild<QListWidget*>();
    ASSERT_NE(floors, nullptr);
    const QModelIndex second = findText(floors->model(), QStringLiteral("第 2 层"));
    ASSERT_TRUE(second.isValid());
    clickIndex(floors, second);
    DialogScript ask;
    ask.then(pressButton(QStringLiteral("确定")));
    ASSERT_TRUE(clickButton(setting, QStringLiteral("删除选中楼层")));
    EXPECT_TRUE(ask.waitDone());
    ASSERT_TRUE(clickButton(setting, QStringLiteral("关闭")));
    settle();
    ASSERT_EQ(floorNames(), QStringList({"第 1 层", "基础层"}));

    // Ctrl+Z: the floor is back where the user looks for it, with its element.
    undo();
    EXPECT_EQ(floorNames(), QStringList({"第 2 层", "第 1 层", "基础层"}));
    ASSERT_TRUE(chooseInCombo(floorBox(), QStringLiteral("第 2 层")));
    ASSERT_TRUE(clickTreeText(typeTree(), QStringLiteral("钢柱")));
    EXPECT_EQ(elementNames(), QStringList{upstairs});
    // The floor editor lists it again too.
    ASSERT_TRUE(chooseInCombo(floorBox(), QStringLiteral("添加楼层")) || floorSetting());
    setting = floorSetting();
    ASSERT_NE(setting, nullptr);
    EXPECT_TRUE(findText(setting->findChild<QListWidget*>()->model(), QStringLiteral("第 2 层")).isValid());
    ASSERT_TRUE(clickButton(setting, QStringLiteral("关闭")));
    settle();
    // Ctrl+Y takes it again; the box stands on a floor that is there.
    redo();
    EXPECT_EQ(floorNames(), QStringList({"第 1 层", "基础层"}));
    EXPECT_TRUE(floorNames().contains(floorBox()->currentText())) << floorBox()->currentText().toStdString();

    // 钢柱 hidden in 构件类型设置 while two columns stand on the first floor:
    // the user is told they stay in the reports.
    DialogScript types;
    types.then([](QWidget* dialog) {
        auto* tabs = dialog->findChild<QTabWidget*>();
        for (int t = 0; tabs && t < tabs->count(); ++t) {
            QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, Qt::NoModifier, tabs->tabBar()->tabRect(t).center());
            for (QTableWidget* grid : tabs->widget(t)->findChildren<QTableWidget*>())
                for (int r = 0; r < grid->rowCount(); ++r)
                    for (int c = 0; c < grid->columnCount(); ++c)
                        if (QTableWidgetItem* item = grid->item(r, c);
                            item && item->text() == QStringLiteral("钢柱") && item->checkState() == Qt::Checked) {
                            // Its check box, at the cell's left.
                            const QRect cell = grid->visualRect(grid->model()->index(r, c));
                            QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                                              QPoint(cell.left() + 10, cell.center().y()));
                        }
        }
        clickButton(dialog, QStringLiteral("确定"));
    });
    types.then([](QWidget* box) { QTest::keyClick(box, Qt::Key_Return); });
    ASSERT_TRUE(clickAction(elementList()->findChild<QToolBar*>(QStringLiteral("groupToolBar")),
                            QStringLiteral("添加构件类型")));
    EXPECT_TRUE(types.waitDone());
    EXPECT_TRUE(types.unexpected.isEmpty()) << types.unexpected.join(u'\n').toStdString();
    EXPECT_TRUE(types.seen.value(1).contains(QStringLiteral("“钢柱”2 个"))) << types.seen.join(u'\n').toStdString();
    EXPECT_TRUE(types.seen.value(1).contains(QStringLiteral("仍计入所有报表")));
    EXPECT_FALSE(typeNames().contains(QStringLiteral("钢柱")));
    EXPECT_EQ(table("Element").createView(QStringLiteral("ElementTypeName = '钢柱'")).recordCount(), 2);
    EXPECT_TRUE(window().isVisible());
}
