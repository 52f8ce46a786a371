// Figures the dialogs of the real input table leave on its rows: the section
// dialog's welded sections, opened from the Size cell's ellipsis button.
#include "WidgetFixture.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QTableWidget>

#include <cmath>
#include <cstring>
#include <functional>

#include "STKTCPropertyListDlg.h"
#include "STKTCSectionPolyDlg.h"
#include "STKTCWeldSectionEditor.h"
#include "STKTInputColumns.h"
#include "TBXAbstractButtonEdit.h"

using namespace InputColumn;

namespace {

QPushButton* buttonNamed(QWidget* root, const QString& text)
{
    for (QPushButton* b : root->findChildren<QPushButton*>())
        if (b->text() == text)
            return b;
    return nullptr;
}

class DialogFigures : public WidgetTest
{
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        ASSERT_TRUE(QFile::link(QStringLiteral(STKT_CONTENT_DIR "/images"), program.path() + "/images"));
    }

    // The Size cell's ellipsis button pressed on rec; the dialog answered by
    // the welded type clicked, its arguments typed and 确定.
    bool chooseWelded(const TBLRecord& rec, int type, const QList<QPair<QString, QString>>& args)
    {
        bool applied = false;
        prompt.answer = [&](QDialog* dialog) {
            auto* dlg = qobject_cast<STKTCSectionPolyDlg*>(dialog);
            if (!dlg)
                return int(QDialog::Rejected);
            QTableWidget* icons = dlg->groupTable(2);
            for (int r = 0; r < icons->rowCount() && dlg->currentSectionType() != type; ++r)
                for (int c = 0; c < icons->columnCount() && dlg->currentSectionType() != type; ++c)
                    if (QTableWidgetItem* item = icons->item(r, c)) {
                        icons->setCurrentCell(r, c);
                        dlg->clickSectionType(item);
                    }
            if (dlg->currentSectionType() != type)
                return int(QDialog::Rejected);
            for (const auto& a : args)
                if (QLineEdit* e = dlg->weldEditor()->editorOf(a.first))
                    e->setText(a.second);
            if (QPushButton* ok = buttonNamed(dlg, QStringLiteral("确定")))
                ok->click();
            applied = dlg->isApplied();
            return dlg->result();
        };
        QLineEdit* line = openGridEditor(grid(), rec, Size);
        auto* edit = line ? qobject_cast<TBXAbstractButtonEdit*>(line->parentWidget()) : nullptr;
        QPushButton* ellipsis = nullptr;
        if (edit)
            for (QPushButton* b : edit->findChildren<QPushButton*>())
                ellipsis = b;
        if (ellipsis)
            ellipsis->click();
        QApplication::processEvents();
        prompt.answer = nullptr;
        return applied;
    }

    QList<TBLRecord> platesOf(const TBLRecord& parent) const
    {
        QList<TBLRecord> out;
        const TBLView plates = table("Detail").createView(QStringLiteral("pID = %1").arg(parent.id()));
        for (int i = 0; i < plates.recordCount(); ++i)
            out << plates.record(i);
        return out;
    }
};

}

// Every welded kind the dialog offers gets all its plates, whichever row the
// refilter after each plate leaves selected. Weights by hand: t × w × 7.85e-3
// kg/m per plate kept to three decimals, times the length and the pieces.
TEST_F(DialogFigures, EveryWeldedKindFromTheDialogGetsAllItsPlates)
{
    struct Case {
        int type;
        QList<QPair<QString, QString>> args;
        int plates;
        double weight;  // of all plates; < 0: not computed here
        double length;  // the section's length afterwards
    };
    const QList<Case> cases = {
        // 8*150 9.42 + 10*150 11.775 + 6*282 13.2822 (13.282) = 34.477 kg/m, 2 m
        {12, {{"H", "300"}, {"B", "150"}, {"tw", "6"}, {"t1", "8"}, {"t2", "10"}}, 3, 68.954, 2000},
        // 12*200 18.84 + 14*250 27.475 + 8*374 23.4872 (23.487) = 69.802 kg/m
        {13, {{"H", "400"}, {"B1", "200"}, {"B2", "250"}, {"tw", "8"}, {"t1", "12"}, {"t2", "14"}}, 3, 139.604,
         2000},
        // 2 × 16*300 37.68 + 2 × 12*368 34.6656 (34.666) = 144.692 kg/m
        {14, {{"H", "400"}, {"B", "300"}, {"tw", "12"}, {"tf", "16"}}, 2, 289.384, 2000},
        {15, {{"D", "219"}, {"t", "8"}}, 1, -1, 2000},
        // 4 × 12*200 75.36 + 8*376 23.6128 (23.613) + 2 × 8*184 11.5552 (11.555) = 122.083 kg/m
        {16,
         {{"H", "400"}, {"B", "200"}, {"tw", "8"}, {"t1", "12"}, {"t2", "12"}, {"Hc", "400"}, {"Bc", "200"},
          {"twc", "8"}, {"t3", "12"}, {"t4", "12"}},
         6, 244.166, 2000},
        // 12*200 18.84 + 8*288 18.0864 (18.086) = 36.926 kg/m
        {17, {{"H", "300"}, {"B", "200"}, {"tw", "8"}, {"tf", "12"}}, 2, 73.852, 2000},
        // 12*300 28.26 + 2 × 8*376 23.613 + 12*200 18.84 = 94.326 kg/m
        {18, {{"H", "400"}, {"B1", "300"}, {"B", "200"}, {"tw", "8"}, {"t1", "12"}, {"t2", "12"}}, 3, 188.652,
         2000},
        // Sloped flange 18.84 kg/m over 8002 mm (√(8000² + 200²)) 150.75768, the
        // other flange over 8000 mm 150.72, web 8*476 29.8928 (29.893) kg/m over 8 m 239.144.
        {19,
         {{"h1", "600"}, {"h2", "400"}, {"B", "200"}, {"tw", "8"}, {"t1", "12"}, {"t2", "12"}, {"L", "8000"}}, 3,
         540.62168, 8000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const TBLRecord rec = lastDetail();
        rec.setAsFloat("Length", 2000);
        rec.setAsInteger("Count", 1);
        mainForm->notifyStateListeners(5, 1, 1);
        ASSERT_TRUE(chooseWelded(rec, c.type, c.args));
        const QList<TBLRecord> plates = platesOf(rec);
        EXPECT_EQ(plates.size(), c.plates);
        double weight = 0;
        for (const TBLRecord& p : plates)
            weight += p.asFloat("SumWeight");
        if (c.weight >= 0)
            EXPECT_NEAR(weight, c.weight, 1e-6);
        EXPECT_EQ(rec.asFloat("Length"), c.length);
        // The section's own row holds no weight: its plates do.
        EXPECT_TRUE(rec.isNull("SumWeight") || rec.asFloat("SumWeight") == 0);
        // The row added after the last detail stands below the plates, empty.
        EXPECT_NE(lastDetail().id(), rec.id());
        EXPECT_EQ(lastDetail().asString("pID").toInt(), 0);
    }
    EXPECT_TRUE(prompt.messages.isEmpty()) << prompt.messages.join('\n').toStdString();
}

namespace {

// The dialog's icon at (row, column) of the group's table clicked.
bool clickIcon(STKTCSectionPolyDlg* dlg, int group, int row, int column)
{
    QTableWidget* icons = dlg->groupTable(group);
    QTableWidgetItem* item = icons ? icons->item(row, column) : nullptr;
    if (!item)
        return false;
    icons->setCurrentCell(row, column);
    dlg->clickSectionType(item);
    return true;
}

void typeWeldArgs(STKTCSectionPolyDlg* dlg, const QList<QPair<QString, QString>>& args)
{
    for (const auto& a : args)
        if (QLineEdit* e = dlg->weldEditor()->editorOf(a.first))
            e->setText(a.second);
}

}

// After the section dialog the keyboard is where a typed size leaves it, for
// every kind of section the dialog gives: the row's size cell current, its
// editor closed, the grid holding the keys, so Tab goes on to the length and
// the digits typed land there. A cancelled dialog gives the keys back to the
// editor it was opened from; a bolt's row opens none and keeps its editor.
TEST_F(DialogFigures, KeysAfterTheDialogGoOnFromTheSizeCell)
{
    addCustomSection("ZDY100", 10, 0.4);
    using Answer = std::function<void(STKTCSectionPolyDlg*)>;
    const struct {
        const char* kind;
        const char* part;
        Answer answer;  // null: the dialog cancelled
        const char* size;
        double weight;  // over 2 m; 0 not checked here, -1 the row has no length
    } cases[] = {
        {"rolled", "柱身",
         [](STKTCSectionPolyDlg* dlg) {
             clickIcon(dlg, 1, 0, 0);
             for (int r = 0; r < dlg->normTable()->rowCount(); ++r)
                 if (dlg->normTable()->item(r, 0)->text() == "I20a")
                     dlg->normTable()->setCurrentCell(r, 0);
         },
         "I20a", 55.858},
        {"plate", "柱身",
         [](STKTCSectionPolyDlg* dlg) {
             clickIcon(dlg, 0, 0, 0);
             dlg->sizeEdit()->setText("10*200");
         },
         "10*200", 31.4},
        {"welded", "柱身",
         [](STKTCSectionPolyDlg* dlg) {
             clickIcon(dlg, 2, 0, 0);
             typeWeldArgs(dlg, {{"H", "300"}, {"B", "150"}, {"tw", "6"}, {"t1", "8"}, {"t2", "10"}});
         },
         "H300*150*6*8*10", 0},
        {"ball", "柱身",
         [](STKTCSectionPolyDlg* dlg) {
             clickIcon(dlg, 0, 0, 3);
             typeWeldArgs(dlg, {{"d", "200"}, {"t", "10"}});
         },
         "WS200*10", -1},  // a ball's length cell takes no typing
        {"user-defined", "柱身",
         [](STKTCSectionPolyDlg* dlg) {
             clickIcon(dlg, 1, 1, 5);
             dlg->customTable()->setCurrentCell(0, 0);
         },
         "ZDY100", 20},
        {"cancelled", "柱身", nullptr, "", -1},
        {"bolt", "螺栓", nullptr, "", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const TBLRecord rec = addDetail(QString::fromUtf8(c.part));
        mainForm->notifyStateListeners(5, 1, 1);
        bool opened = false;
        prompt.answer = [&](QDialog* dialog) {
            opened = true;
            auto* dlg = qobject_cast<STKTCSectionPolyDlg*>(dialog);
            if (!dlg || !c.answer)
                return int(QDialog::Rejected);
            c.answer(dlg);
            if (QPushButton* ok = buttonNamed(dlg, QStringLiteral("确定")))
                ok->click();
            return dlg->result();
        };
        QLineEdit* line = openGridEditor(grid(), rec, Size);
        auto* edit = line ? qobject_cast<TBXAbstractButtonEdit*>(line->parentWidget()) : nullptr;
        ASSERT_NE(edit, nullptr);
        QPushButton* ellipsis = nullptr;
        for (QPushButton* b : edit->findChildren<QPushButton*>())
            ellipsis = b;
        ASSERT_NE(ellipsis, nullptr);
        QTest::mouseClick(ellipsis, Qt::LeftButton);
        QApplication::processEvents();
        prompt.answer = nullptr;
        EXPECT_EQ(opened, QString::fromUtf8(c.part) != "螺栓");
        EXPECT_EQ(rec.asString("Size"), QString::fromLatin1(c.size));
        QWidget* focus = QApplication::focusWidget();
        if (!c.answer) {
            EXPECT_TRUE(focus == line || (focus && edit->isAncestorOf(focus))) << "the editor keeps the keys";
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QApplication::processEvents();
            continue;
        }
        EXPECT_EQ(focus, grid());
        EXPECT_EQ(grid()->currentIndex(), grid()->indexOfRecord(rec, Size));
        EXPECT_FALSE(edit->isVisible()) << "the size cell's editor is closed";
        ASSERT_TRUE(focus);
        QTest::keyClick(focus, Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_EQ(grid()->currentIndex(), grid()->indexOfRecord(rec, Length));
        for (const char* key : {"2", "0", "0", "0"})
            QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(key));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QApplication::processEvents();
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(rec.asFloat("Length"), c.weight < 0 ? 0 : 2000);
        EXPECT_EQ(rec.asInteger("Count"), 1);
        if (c.weight > 0)
            EXPECT_NEAR(rec.asFloat("SumWeight"), c.weight, 1e-3);
    }
    EXPECT_TRUE(prompt.messages.isEmpty()) << prompt.messages.join('\n').toStdString();
}

namespace {

QComboBox* choiceOf(STKTCPropertyListDlg* dlg, const QString& field)
{
    QTableWidget* t = dlg->table();
    for (int r = 0; r < t->rowCount(); ++r)
        if (t->item(r, 1) && t->item(r, 1)->data(Qt::UserRole).toString() == field)
            return qobject_cast<QComboBox*>(t->cellWidget(r, 1));
    return nullptr;
}

class PropertyFigures : public DialogFigures
{
protected:
    // 属性列表 from the grid's menu on the selected rows, the choices made, 确定.
    bool propertyList(const QList<QPair<QString, QString>>& choices)
    {
        bool answered = false;
        prompt.answer = [&](QDialog* dialog) {
            auto* dlg = qobject_cast<STKTCPropertyListDlg*>(dialog);
            if (!dlg)
                return int(QDialog::Rejected);
            for (const auto& c : choices)
                if (QComboBox* box = choiceOf(dlg, c.first))
                    box->setCurrentText(c.second);
            if (QPushButton* ok = buttonNamed(dlg, QStringLiteral("确定")))
                ok->click();
            answered = true;
            return dlg->result();
        };
        for (QAction* a : widget->findChildren<QAction*>())
            if (a->text() == QStringLiteral("属性列表"))
                a->trigger();
        QApplication::processEvents();
        prompt.answer = nullptr;
        return answered;
    }
};

}

// 确定 with nothing changed leaves every figure, whatever size operation came
// last (a bolt typed into the next row leaves its kind behind).
TEST_F(PropertyFigures, OkWithNothingChangedKeepsEveryFigure)
{
    ASSERT_TRUE(typeInGrid(first, Size, "10*200"));
    ASSERT_TRUE(typeInGrid(first, Length, "1000"));
    ASSERT_TRUE(typeInGrid(first, Count, "1"));
    const TBLRecord bolt = addDetail(QStringLiteral("螺栓"));
    mainForm->notifyStateListeners(5, 1, 1);
    ASSERT_TRUE(typeInGrid(bolt, Size, "20"));
    ASSERT_TRUE(typeInGrid(bolt, Length, "60"));
    ASSERT_TRUE(typeInGrid(bolt, Count, "12"));
    // A welded section from the dialog leaves its own kind behind too.
    const TBLRecord welded = lastDetail();
    welded.setAsFloat("Length", 2000);
    welded.setAsInteger("Count", 1);
    mainForm->notifyStateListeners(5, 1, 1);
    ASSERT_TRUE(chooseWelded(welded, 12, {{"H", "300"}, {"B", "150"}, {"tw", "6"}, {"t1", "8"}, {"t2", "10"}}));
    const TBLRecord plate = platesOf(welded).value(0);
    ASSERT_FALSE(plate.isNull());
    // 10 × 200 × 1000 mm × 7850 kg/m³ = 15.7 kg; area 2 × 0.2 m × 1 m = 0.4 m²;
    // the split flange 8*150 over 2 m: 18.84 kg, 0.6 m².
    for (const TBLRecord& rec : {first, plate}) {
        const double weight = rec.id() == first.id() ? 15.7 : 18.84;
        const double area = rec.id() == first.id() ? 0.4 : 0.6;
        selectRows({rec});
        ASSERT_TRUE(propertyList({}));
        EXPECT_NEAR(rec.asFloat("Weight"), weight, 1e-4);
        EXPECT_NEAR(rec.asFloat("SumWeight"), weight, 1e-4);
        EXPECT_NEAR(rec.asFloat("Area"), area, 1e-4);
    }
    EXPECT_NEAR(element.asFloat("SumWeight"), 15.7 + 68.9544, 1e-3);
}

// A changed per-metre value of a section reaches its weight and area.
TEST_F(PropertyFigures, AChangedPerMetreValueReachesTheSectionsWeight)
{
    ASSERT_TRUE(typeInGrid(first, Size, "[20a"));
    ASSERT_TRUE(typeInGrid(first, Length, "2000"));
    ASSERT_TRUE(typeInGrid(first, Count, "3"));
    ASSERT_NEAR(first.asFloat("SumWeight"), 3 * 2 * 22.637, 1e-3);
    bool answered = false;
    prompt.answer = [&](QDialog* dialog) {
        auto* dlg = qobject_cast<STKTCPropertyListDlg*>(dialog);
        QTableWidget* t = dlg->table();
        for (int r = 0; r < t->rowCount(); ++r)
            if (t->item(r, 1)->data(Qt::UserRole).toString() == "WeightPerM")
                t->item(r, 1)->setText("25");
        buttonNamed(dlg, QStringLiteral("确定"))->click();
        answered = true;
        return dlg->result();
    };
    selectRows({first});
    for (QAction* a : widget->findChildren<QAction*>())
        if (a->text() == QStringLiteral("属性列表"))
            a->trigger();
    prompt.answer = nullptr;
    ASSERT_TRUE(answered);
    // 25 kg/m × 2 m = 50 kg a piece, 150 kg for three; the area stays 0.654 × 2.
    EXPECT_NEAR(first.asFloat("Weight"), 50, 1e-4);
    EXPECT_NEAR(first.asFloat("SumWeight"), 150, 1e-4);
    EXPECT_NEAR(first.asFloat("Area"), 1.308, 1e-4);
}

// Over several selected rows the choices reach every one, in one undo step,
// and only what was changed: each row keeps its other treatments.
TEST_F(PropertyFigures, SeveralSelectedRowsAllTakeTheChangeInOneUndoStep)
{
    const QList<TBLRecord> plates = plateRows(4);
    for (const TBLRecord& rec : plates) {
        rec.setAsString("CleanRustLevel", "Sa2.5");
        rec.setAsString("FireproofTime", "不做");
        rec.setAsString("FireproofPaint", "不做");
        for (const char* paint : {"BottomPaint", "MidPaint", "TopPaint"}) {
            rec.setAsString(paint, "做");
            rec.setAsBoolean(QStringLiteral("B") + paint, true);
        }
        rec.setAsFloat("Weight", 15.7);
    }
    plates.at(3).setAsString("TopPaint", "不做");
    plates.at(3).setAsBoolean("BTopPaint", false);
    mainForm->notifyStateListeners(5, 1, 1);
    selectRows(plates);
    ASSERT_TRUE(propertyList({{"CleanRustLevel", "St2"}, {"FireproofTime", "1.5h"}, {"FireproofPaint", "薄型"}}));
    for (const TBLRecord& rec : plates) {
        SCOPED_TRACE(rec.id());
        EXPECT_EQ(rec.asString("CleanRustLevel"), "St2");
        EXPECT_EQ(rec.asString("FireproofTime"), "1.5h");
        EXPECT_EQ(rec.asString("FireproofPaint"), "薄型");
        EXPECT_NEAR(rec.asFloat("Weight"), 15.7, 1e-4);
    }
    EXPECT_FALSE(plates.at(3).asBoolean("BTopPaint"));
    EXPECT_EQ(plates.at(3).asString("TopPaint"), "不做");
    EXPECT_TRUE(plates.at(2).asBoolean("BTopPaint"));
    project->undo();
    for (const TBLRecord& rec : plates) {
        SCOPED_TRACE(rec.id());
        EXPECT_EQ(rec.asString("CleanRustLevel"), "Sa2.5");
        EXPECT_EQ(rec.asString("FireproofPaint"), "不做");
    }
    project->redo();
    for (const TBLRecord& rec : plates)
        EXPECT_EQ(rec.asString("FireproofTime"), "1.5h");
}

// A unit weight typed for a connector stays through its length typed again,
// a new length and a new count, until its size changes; the same for every
// connector kind. 0.338 kg × 12 = 4.056 kg.
TEST_F(DialogFigures, ATypedConnectorWeightStaysUntilItsSizeChanges)
{
    for (const char* kind : {"栓钉", "螺栓", "钢筋连接器", "花篮螺栓", "顶丝", "椎头", "销钉"}) {
        SCOPED_TRACE(kind);
        const TBLRecord rec = addDetail(QString::fromUtf8(kind));
        mainForm->notifyStateListeners(5, 1, 1);
        ASSERT_TRUE(typeInGrid(rec, Size, "20"));
        ASSERT_TRUE(typeInGrid(rec, Length, "60"));
        ASSERT_TRUE(typeInGrid(rec, Count, "12"));
        ASSERT_TRUE(typeInGrid(rec, Weight, "0.338"));
        ASSERT_NEAR(rec.asFloat("SumWeight"), 4.056, 1e-6);
        ASSERT_TRUE(typeInGrid(rec, Length, "60"));
        EXPECT_NEAR(rec.asFloat("Weight"), 0.338, 1e-6);
        EXPECT_NEAR(rec.asFloat("SumWeight"), 4.056, 1e-6);
        ASSERT_TRUE(typeInGrid(rec, Length, "80"));
        EXPECT_NEAR(rec.asFloat("SumWeight"), 4.056, 1e-6);
        ASSERT_TRUE(typeInGrid(rec, Length, "80"));
        EXPECT_NEAR(rec.asFloat("SumWeight"), 4.056, 1e-6);
        ASSERT_TRUE(typeInGrid(rec, Count, "10"));
        EXPECT_NEAR(rec.asFloat("SumWeight"), 3.38, 1e-6);
        ASSERT_TRUE(typeInGrid(rec, Size, "24"));
        EXPECT_NEAR(rec.asFloat("SumWeight"), 0, 1e-9);
    }
    // A section's typed weight gives way to a new length: its per-metre value
    // holds. [20a: 22.637 kg/m × 3 m = 67.911 kg.
    ASSERT_TRUE(typeInGrid(first, Size, "[20a"));
    ASSERT_TRUE(typeInGrid(first, Length, "2000"));
    ASSERT_TRUE(typeInGrid(first, Count, "1"));
    ASSERT_TRUE(typeInGrid(first, Weight, "40"));
    ASSERT_TRUE(typeInGrid(first, Length, "3000"));
    EXPECT_NEAR(first.asFloat("Weight"), 67.911, 1e-3);
}

// A new density weighs again every row whose weight comes from it, with the
// element's sums; sections from the dictionary and typed weights stay.
TEST_F(InputTest, ANewDensityWeighsPlatesSplitPlatesAndBallsAgain)
{
    const auto typedRow = [&](const char* size, const char* length, const char* count) {
        const TBLRecord rec = addDetail();
        type(rec, Size, size);
        if (length)
            type(rec, Length, length);
        type(rec, Count, count);
        return rec;
    };
    const TBLRecord plate = typedRow("10*200", "1000", "2");
    const TBLRecord welded = typedRow("H300*150*6*8*10", "2000", "1");
    const TBLRecord ball = typedRow("WS200*10", nullptr, "1");
    const TBLRecord section = typedRow("[20a", "2000", "1");
    const TBLRecord typed = typedRow("10*100", "1000", "1");
    select(typed);
    rows->setCurrentColumn(Weight);
    ASSERT_TRUE(rows->commitDetailCell(typed, Weight, "9"));
    rows->closeDetailCell(typed, Weight, "9");
    ASSERT_NEAR(typed.asFloat("SumWeight"), 9, 1e-9);
    ASSERT_NEAR(ball.asFloat("Weight"), 8.91102269, 1e-6);

    table("ProjectInfo").recordByID(13).setAsString("Value", "7000");
    EXPECT_EQ(rows->recalcDensityRows(), 5);
    // 0.01 × 0.2 × 1 m × 7000 = 14 kg a piece.
    EXPECT_NEAR(plate.asFloat("Weight"), 14, 1e-4);
    EXPECT_NEAR(plate.asFloat("SumWeight"), 28, 1e-4);
    EXPECT_NEAR(plate.asFloat("Area"), 0.4, 1e-4);
    // 8*150 8.4 + 10*150 10.5 + 6*282 11.844 kg/m over 2 m = 61.488 kg.
    double split = 0;
    const TBLView plates = table("Detail").createView(QStringLiteral("pID = %1").arg(welded.id()));
    ASSERT_EQ(plates.recordCount(), 3);
    for (int i = 0; i < plates.recordCount(); ++i)
        split += plates.record(i).asFloat("SumWeight");
    EXPECT_NEAR(split, 61.488, 1e-3);
    // 4/3 π (0.1³ − 0.09³) m³ × 7000.
    EXPECT_NEAR(ball.asFloat("Weight"), 4.0 / 3 * 3.1415926 * (0.001 - 0.000729) * 7000, 1e-6);
    EXPECT_NEAR(section.asFloat("Weight"), 2 * 22.637, 1e-3);
    EXPECT_NEAR(typed.asFloat("SumWeight"), 9, 1e-9);
    EXPECT_NEAR(element.asFloat("SumWeight"),
                28 + 61.488 + 4.0 / 3 * 3.1415926 * 0.000271 * 7000 + 2 * 22.637 + 9, 1e-3);
    // The same density again changes nothing.
    EXPECT_EQ(rows->recalcDensityRows(), 0);
}

// 7850 → 7000 → 7850 leaves every figure of every family of row where it was,
// whichever cell was typed last: a plate, welded sections typed size first or
// length last (split plates 13.282 and 29.893 kg/m kept to three decimals), a
// ball, a rolled and a user-defined section, a bolt's typed weight.
TEST_F(InputTest, ADensityChangedAndChangedBackLeavesEveryFigure)
{
    addCustomSection("ZDY100", 10, 0.4);
    const auto typedRow = [&](const QString& part, const QList<QPair<int, const char*>>& cells) {
        const TBLRecord rec = addDetail(part);
        for (const auto& cell : cells)
            type(rec, cell.first, cell.second);
        return rec;
    };
    typedRow("底板", {{Size, "10*200"}, {Length, "1000"}, {Count, "2"}});
    const TBLRecord sizeFirst = typedRow("柱身", {{Size, "H300*150*6*8*10"}, {Length, "2000"}, {Count, "1"}});
    const TBLRecord lengthLast = typedRow("柱身", {{Size, "H600*200*8*12"}, {Count, "3"}, {Length, "8000"}});
    typedRow("柱身", {{Size, "WS200*10"}, {Count, "1"}});
    typedRow("柱身", {{Size, "[20a"}, {Length, "2000"}, {Count, "1"}});
    typedRow("柱身", {{Size, "ZDY100"}, {Length, "1500"}, {Count, "2"}});
    const TBLRecord bolt = typedRow("螺栓", {{Size, "20"}, {Length, "60"}, {Count, "12"}});
    select(bolt);
    rows->setCurrentColumn(Weight);
    ASSERT_TRUE(rows->commitDetailCell(bolt, Weight, "0.338"));
    rows->closeDetailCell(bolt, Weight, "0.338");
    ASSERT_TRUE(prompt.messages.isEmpty()) << prompt.messages.join('\n').toStdString();

    const auto figures = [&](bool defaults) {
        QStringList out;
        const TBLTable details = table("Detail");
        for (int i = 0; i < details.recordCount(); ++i) {
            const TBLRecord r = details.record(i);
            QStringList fields;
            for (const char* f : {"Size", "Length", "Count", "Weight", "SumWeight", "Area", "SumArea", "KmPerM",
                                  "M2PerM", "DefaultValue"})
                if (defaults || strcmp(f, "DefaultValue") != 0)
                    fields << r.asString(f);
            out << fields.join(u' ');
        }
        out << element.asString("SumWeight") + u' ' + element.asString("SumArea");
        return out;
    };
    // The web of H600*200*8*12: 8 × 576 × 7.85e-3 = 36.1728, kept as 36.173 kg/m;
    // 8 m and 3 pieces: 289.384 kg a piece, 868.152 kg.
    TBLRecord web;
    const TBLView plates = table("Detail").createView(QStringLiteral("pID = %1").arg(lengthLast.id()));
    for (int i = 0; i < plates.recordCount(); ++i)
        if (plates.record(i).asString("Size") == "8*576")
            web = plates.record(i);
    ASSERT_FALSE(web.isNull());
    EXPECT_NEAR(web.asFloat("Weight"), 289.384, 1e-9);
    EXPECT_NEAR(web.asFloat("SumWeight"), 868.152, 1e-9);
    const QStringList before = figures(true);

    table("ProjectInfo").recordByID(13).setAsString("Value", "7000");
    // The plate, 3 + 3 split plates and the ball.
    EXPECT_EQ(rows->recalcDensityRows(), 8);
    // 8 × 576 × 7e-3 = 32.256 kg/m: 258.048 kg a piece, 774.144 kg.
    EXPECT_NEAR(web.asFloat("Weight"), 258.048, 1e-9);
    EXPECT_NEAR(web.asFloat("SumWeight"), 774.144, 1e-9);
    table("ProjectInfo").recordByID(13).setAsString("Value", "7850");
    EXPECT_EQ(rows->recalcDensityRows(), 8);
    EXPECT_EQ(figures(true), before);
    // Each row weighs what typing its length again gives.
    const QStringList weighed = figures(false);
    select(sizeFirst);
    type(sizeFirst, Length, "2000");
    select(lengthLast);
    type(lengthLast, Length, "8000");
    EXPECT_EQ(figures(false), weighed);
}

