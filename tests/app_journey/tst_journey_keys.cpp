// Keys typed where the user's hands left them: after the section library has
// closed on a section, and a cut row carried to an element of another floor.
// I20a is 27.929 kg/m and 0.742 m²/m in the shipped dictionary.
#include "JourneyTest.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <QTreeView>

#include "JourneyDriver.h"
#include "STKTCInputTableWidget.h"
#include "STKTCMainForm.h"
#include "STKTCProject.h"
#include "STKTCSectionPolyDlg.h"
#include "STKTInputColumns.h"
#include "TBLTableView.h"

using namespace journey;

namespace {

using namespace InputColumn;

// Types the text where the keyboard is, one key at a time, as hands do: each
// key goes to whatever has the focus when it is pressed.
void typeWhereTheKeyboardIs(const QString& text)
{
    for (const QChar c : text) {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr) << "no widget has the keyboard before " << QString(c).toStdString();
        QTest::keyClicks(target, QString(c));
    }
    settle();
}

void pressWhereTheKeyboardIs(Qt::Key key)
{
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr) << "no widget has the keyboard";
    QTest::keyClick(target, key);
    settle();
}

// The row of the table widget whose first column shows text, -1 if none.
int rowOf(const QTableWidget* table, const QString& text)
{
    for (int r = 0; table && r < table->rowCount(); ++r)
        if (table->item(r, 0) && table->item(r, 0)->text() == text)
            return r;
    return -1;
}

}

class Keys : public JourneyTest
{
protected:
    QModelIndex cell(int row, int column) { return grid()->model()->index(row, column); }
    QString shown(int row, int column) { return shownRows().value(row).value(column); }

    // The size cell's library button, answer worked in it; the window behind
    // it active again after, as a window manager makes it.
    void library(const QModelIndex& sizeCell, const DialogScript::Answer& answer)
    {
        openSectionLibrary(sizeCell, [&](QWidget* dialog) {
            answer(dialog);
            if (dialog->isVisible())
                QTest::keyClick(dialog, Qt::Key_Escape);
        });
        activate(&window());
    }

    // The hot-rolled kind, its norm row clicked (twice: a double-click, which
    // applies it) and, for a single click, 确定.
    static DialogScript::Answer rolled(const QString& kind, const QString& norm, bool doubleClick)
    {
        return [=](QWidget* dialog) {
            clickSectionType(dialog, kind);
            auto* dlg = qobject_cast<STKTCSectionPolyDlg*>(dialog);
            QTableWidget* table = dlg ? dlg->normTable() : nullptr;
            const int row = rowOf(table, norm);
            if (row < 0)
                return;
            clickIndex(table, table->model()->index(row, 0));
            if (doubleClick)
                clickIndex(table, table->model()->index(row, 0), true);
            if (!doubleClick)
                clickButton(dialog, QStringLiteral("确定"));
        };
    }

    // 自定义热轧: a new section named, weighed and saved, then 确定.
    static DialogScript::Answer defined(const QString& name, const QString& weight, const QString& area)
    {
        return [=](QWidget* dialog) {
            if (saveUserSection(dialog, name, weight, area))
                clickButton(dialog, QStringLiteral("确定"));
        };
    }

    // Tab, length, Tab, count, Return: the keys after a size typed in.
    void typeLengthAndCount(const QString& length, const QString& count)
    {
        ASSERT_NO_FATAL_FAILURE(pressWhereTheKeyboardIs(Qt::Key_Tab));
        ASSERT_NO_FATAL_FAILURE(typeWhereTheKeyboardIs(length));
        ASSERT_NO_FATAL_FAILURE(pressWhereTheKeyboardIs(Qt::Key_Tab));
        ASSERT_NO_FATAL_FAILURE(typeWhereTheKeyboardIs(count));
        ASSERT_NO_FATAL_FAILURE(pressWhereTheKeyboardIs(Qt::Key_Return));
    }
};

// Sections from the library, by 确定 and by a double-click on the row, on a row
// in the middle of an element and on its last row, then the keys that follow a
// typed size: Tab, the length, Tab, the count, Return.
TEST_F(Keys, SectionFromTheLibraryLeavesTheKeyboardOnItsSize)
{
    ASSERT_EQ(newProject({QStringLiteral("钢框架")}).size(), 1);
    const QString column = newElement(QStringLiteral("第 1 层"), QStringLiteral("钢柱"));
    ASSERT_FALSE(column.isEmpty());
    {
        // The typed path the library's must match: I20a typed into the last row, Tab.
        const int element = elementRow(column);
        int last = element;
        for (const QList<QStringList> shownNow = shownRows();
             last + 1 < shownNow.size() && shownNow.at(last + 1).value(1).isEmpty();)
            ++last;
        ASSERT_TRUE(typeInCell(grid(), cell(last, Size), QStringLiteral("I20a"), Qt::Key_unknown));
        ASSERT_NO_FATAL_FAILURE(typeLengthAndCount(QStringLiteral("2000"), QStringLiteral("1")));
        EXPECT_EQ(shown(last, Length), QStringLiteral("2000"));
        EXPECT_EQ(shown(last, Count), QStringLiteral("1"));
        EXPECT_EQ(shown(last, SumWeight), QStringLiteral("55.858"));
    }
    // 2 m of I20a weigh 2 × 27.929 = 55.858 kg, 1.484 m²; 1.5 m of the user's
    // ZDY100 at 10 kg/m and 0.4 m²/m weigh 15 kg, 0.6 m², two of them 30 kg.
    const struct {
        const char* how;
        bool last;
        DialogScript::Answer answer;
        const char* size;
        const char* length;
        const char* count;
        const char* unitWeight;
        const char* weight;
        const char* unitArea;
    } ways[] = {
        {"I20a, 确定, a middle row", false, rolled(QStringLiteral("热轧普通工字钢"), QStringLiteral("I20a"), false),
         "I20a", "2000", "1", "55.858", "55.858", "1.484"},
        {"I20a, 确定, the last row", true, rolled(QStringLiteral("热轧普通工字钢"), QStringLiteral("I20a"), false),
         "I20a", "2000", "1", "55.858", "55.858", "1.484"},
        {"I20a, double-click, the last row", true, rolled(QStringLiteral("热轧普通工字钢"), QStringLiteral("I20a"), true),
         "I20a", "2000", "1", "55.858", "55.858", "1.484"},
        {"user-defined, 确定, a middle row", false,
         defined(QStringLiteral("ZDY100"), QStringLiteral("10"), QStringLiteral("0.4")), "ZDY100", "1500", "2", "15",
         "30", "0.6"},
    };
    int middle = 0;
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        const int element = elementRow(column);
        int last = element;
        for (const QList<QStringList> shownNow = shownRows();
             last + 1 < shownNow.size() && shownNow.at(last + 1).value(1).isEmpty();)
            ++last;
        const int row = way.last ? last : element + 1 + middle++;
        ASSERT_LT(row, way.last ? last + 1 : last);
        const int rows = grid()->model()->rowCount();
        ASSERT_NO_FATAL_FAILURE(library(cell(row, Size), way.answer));
        EXPECT_EQ(shown(row, Size), QString::fromLatin1(way.size));
        EXPECT_EQ(grid()->model()->rowCount(), rows + (way.last ? 1 : 0)) << "a row is added below the last only";
        EXPECT_EQ(grid()->currentIndex().row(), row);
        EXPECT_EQ(grid()->currentIndex().column(), Size);
        EXPECT_EQ(gridEditor(grid()), nullptr) << "the size cell's editor is closed";
        ASSERT_NO_FATAL_FAILURE(typeLengthAndCount(QString::fromLatin1(way.length), QString::fromLatin1(way.count)));
        EXPECT_EQ(shown(row, Length), QString::fromLatin1(way.length));
        EXPECT_EQ(shown(row, Count), QString::fromLatin1(way.count));
        EXPECT_EQ(shown(row, Weight), QString::fromLatin1(way.unitWeight));
        EXPECT_EQ(shown(row, SumWeight), QString::fromLatin1(way.weight));
        EXPECT_EQ(shown(row, Area), QString::fromLatin1(way.unitArea));
    }
    screenshot("keys_after_the_section_library");
}

// A row moved to another floor: Ctrl+X on the first floor's column, another
// floor in the floor box, Ctrl+V on a row of that floor's column. The row keeps
// its figures there, through a save and a reopen: 2 m of I20a, 55.858 kg.
TEST_F(Keys, CutRowPastedOnAnotherFloor)
{
    ASSERT_EQ(newProject({QStringLiteral("钢框架")}).size(), 1);
    insertFloors(1);
    const QString first = QStringLiteral("第 1 层"), second = QStringLiteral("第 2 层");
    ASSERT_TRUE(floorNames().contains(second)) << floorNames().join(u' ').toStdString();
    const QString target = newElement(second, QStringLiteral("钢柱"));
    ASSERT_FALSE(target.isEmpty());
    ASSERT_TRUE(typeInCell(grid(), cell(elementRow(target), Count), QStringLiteral("1")));
    const QString source = newElement(first, QStringLiteral("钢柱"));
    ASSERT_FALSE(source.isEmpty());
    ASSERT_TRUE(typeInCell(grid(), cell(elementRow(source), Count), QStringLiteral("1")));
    const QString part = QStringLiteral("柱身");
    const auto typeRow = [&](const QString& element) {
        ASSERT_TRUE(typeInCell(grid(), cell(detailRow(element, part), Size), QStringLiteral("I20a")));
        ASSERT_TRUE(typeInCell(grid(), cell(detailRow(element, part), Length), QStringLiteral("2000")));
        ASSERT_TRUE(typeInCell(grid(), cell(detailRow(element, part), Count), QStringLiteral("1")));
    };
    ASSERT_NO_FATAL_FAILURE(typeRow(source));
    const QStringList figures = shownRows().value(detailRow(source, part)).mid(Size, Area - Size + 1);
    ASSERT_EQ(figures, (QStringList{"I20a", "2000", "1", "55.858", "55.858", "1.484"}));
    EXPECT_EQ(shown(elementRow(source), SumWeight), QStringLiteral("55.858"));

    // Rows copied stay behind on their floor, as before.
    clickIndex(grid(), cell(detailRow(source, part), Size));
    pressKey(grid(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(inputTable()->canPaste());
    ASSERT_TRUE(chooseInCombo(floorBox(), second));
    EXPECT_FALSE(inputTable()->canPaste()) << "copied rows are not offered on another floor";
    ASSERT_TRUE(chooseInCombo(floorBox(), first));

    // Ctrl+X takes the row out at once, and the element's weight with it.
    clickIndex(grid(), cell(detailRow(source, part), Size));
    pressKey(grid(), Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(detailRow(source, part), -1);
    EXPECT_EQ(shown(elementRow(source), SumWeight), QStringLiteral("0"));
    ASSERT_TRUE(chooseInCombo(floorBox(), second));
    ASSERT_GE(elementRow(target), 0);
    EXPECT_TRUE(inputTable()->canPaste()) << "the cut row is offered on another floor";

    // Ctrl+V below the first detail row of the second floor's column.
    const int below = elementRow(target) + 1;
    clickIndex(grid(), cell(below, Size));
    pressKey(grid(), Qt::Key_V, Qt::ControlModifier);
    const QStringList pasted = shownRows().value(below + 1);
    EXPECT_EQ(pasted.value(DetailType), part);
    EXPECT_EQ(pasted.mid(Size, Area - Size + 1), figures);
    EXPECT_EQ(shown(elementRow(target), SumWeight), QStringLiteral("55.858"));
    EXPECT_FALSE(inputTable()->canPaste()) << "a cut row is pasted once";
    screenshot("keys_cut_row_pasted_on_another_floor");

    ASSERT_NO_FATAL_FAILURE(saveAndReopen(documents(QStringLiteral("STKT/prj/moved.stkt"))));
    EXPECT_FALSE(inputTable()->canPaste());

    ASSERT_TRUE(chooseInCombo(floorBox(), second));
    ASSERT_TRUE(clickTreeText(typeTree(), QStringLiteral("钢柱")));
    ASSERT_GE(elementRow(target), 0);
    const QStringList reopened = shownRows().value(elementRow(target) + 2);
    EXPECT_EQ(reopened.value(DetailType), part);
    EXPECT_EQ(reopened.mid(Size, Area - Size + 1), figures);
    EXPECT_EQ(shown(elementRow(target), SumWeight), QStringLiteral("55.858"));
    ASSERT_TRUE(chooseInCombo(floorBox(), first));
    EXPECT_EQ(detailRow(source, part), -1);
    EXPECT_EQ(shown(elementRow(source), SumWeight), QStringLiteral("0"));
}
