/*
 * Exercises design cells and the grid that holds them: saving and loading as XML, compiling
 * expressions, master links, merged areas, and inserting or deleting rows. A test builds a fresh
 * grid, changes it through cell and grid calls, then reads the result back through getters, the
 * saved XML or the message lvtMessageOf returns. A master is held twice, as a name and as a cell
 * pointer. Loading a template turns the names into pointers, while tests that build links by hand
 * set the name, the pointer or both, depending on what they check.
 */
#include <gtest/gtest.h>

#include "LVTCellEditStyleInfo.h"
#include "LVTDesignCell.h"
#include "LVTDesignMatrix.h"
#include "LVTDefinitionTestUtils.h"

namespace {

using Grid = Held<CLVTDesignMatrix>;

// Takes the column before the row, both counted from 0. Messages name the cell at (1, 1) A1 and
// the one at (2, 3) B3, so column 0 and row 0 lie outside the lettered cells.
CLVTDesignCell* at(const Grid& grid, int col, int row)
{
    return grid->designCell(col, row);
}

TEST(DesignCell, NewCellSavesItsDefaultsAndReadsDataTypeOnlyWhenPresent)
{
    Grid grid;
    QDomDocument doc;
    const QDomElement saved = savedElement(doc, at(grid, 1, 1), QStringLiteral("Cell"));
    EXPECT_EQ(saved.attribute(QStringLiteral("DataType")), QStringLiteral("1"));
    // These attributes are written even when empty, so presence and emptiness are checked apart:
    // attribute() alone would give an empty string for a missing one too.
    for (const char* name : {"Value", "DisplayValue", "LeftMaster", "TopMaster"}) {
        EXPECT_TRUE(saved.hasAttribute(QLatin1String(name))) << name;
        EXPECT_TRUE(saved.attribute(QLatin1String(name)).isEmpty()) << name;
    }
    // Left out while the cell holds its defaults, unlike the empty attributes above.
    for (const char* name : {"CellFormat", "ExtendType"})
        EXPECT_FALSE(saved.hasAttribute(QLatin1String(name))) << name;
    EXPECT_FALSE(saved.firstChildElement(QStringLiteral("ExtProps")).isNull());
    EXPECT_TRUE(saved.firstChildElement(QStringLiteral("CellImage")).isNull());
    EXPECT_TRUE(saved.firstChildElement(QStringLiteral("CellEditStyle")).isNull());

    CLVTDesignCell* cell = at(grid, 2, 2);
    // A value other than the default 1 is set first, so a load that fell back to the default would
    // show up below.
    cell->setDataType(3);
    QDomDocument in;
    // Without a DataType attribute the load leaves the type at 3; the next element carries one and
    // replaces it with 2.
    cell->loadFromXML(parsedElement(in, QStringLiteral("<Cell Value=\"1\"/>")));
    EXPECT_EQ(cell->getDataType(), 3);
    cell->loadFromXML(parsedElement(in, QStringLiteral("<Cell DataType=\"2\" ExtendType=\"2\" Value=\"x\"/>")));
    EXPECT_EQ(cell->getDataType(), 2);
    EXPECT_EQ(cell->getExtendType(), 2);
    EXPECT_EQ(cell->getValueExpr(), QStringLiteral("x"));
}

TEST(DesignCell, CompilesOnceBetweenResets)
{
    Grid grid;
    CLVTDesignCell* empty = at(grid, 1, 1);
    empty->compileExpression();
    EXPECT_EQ(empty->getResultDataType(), 115);
    // A second compile with no reset between raises the compile error, even though the first one
    // went through. The empty cell and the one holding 1+2 behave alike.
    EXPECT_EQ(lvtMessageOf([&] { empty->compileExpression(); }),
              QStringLiteral("Cell A1:表达式编译错误,可能表达式错误或者表达式循环引用,对于{-1}表达式请指定数据类型"));

    CLVTDesignCell* sum = at(grid, 2, 1);
    sum->setValueExpr(QStringLiteral("1+2"));
    sum->compileExpression();
    EXPECT_EQ(sum->getResultDataType(), 2);
    EXPECT_NE(lvtMessageOf([&] { sum->compileExpression(); }).indexOf(QStringLiteral("表达式1+2编译错误")), -1);

    // The reset makes both cells compilable again; without it the next two calls would raise the
    // message seen above.
    grid->resetForTranslation();
    empty->compileExpression();
    sum->compileExpression();
    EXPECT_EQ(sum->getResultDataType(), 2);
}

TEST(DesignCell, MasterNamesPicturesAndEditStyles)
{
    Grid grid;
    CLVTDesignCell* cell = at(grid, 2, 3);
    EXPECT_EQ(lvtMessageOf([&] { cell->setLeftMasterName(QStringLiteral("B3")); }),
              QStringLiteral("Cell B3:主格不能为单元格自身"));
    // The self check on names goes by the spelling given: B3 is refused for this cell, b3 is taken
    // and handed back unchanged.
    cell->setLeftMasterName(QStringLiteral("b3"));
    EXPECT_EQ(cell->getLeftMasterName(), QStringLiteral("b3"));
    // The pointer setters refuse the cell itself with their own messages, one for the left master
    // and one for the top.
    EXPECT_EQ(lvtMessageOf([&] { cell->setLeftMasterCell(cell); }), QStringLiteral("Cell B3:左主格循环引用"));
    EXPECT_EQ(lvtMessageOf([&] { cell->setTopMasterCell(cell); }), QStringLiteral("Cell B3:上主格循环引用"));

    // A one-pixel PNG in the picture text form: head, "=", Base64 data.
    const QString picture = QStringLiteral("png;/tmp/a.png=iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==");
    cell->setPictureText(picture);
    EXPECT_EQ(cell->getPictureText(), picture);
    cell->setPictureText(QString());
    EXPECT_TRUE(cell->getPictureText().isEmpty());

    // The edit-style face of a cell without a style answers the defaults and changes nothing.
    ILVTCellEditStyleInfo* face = nullptr;
    ASSERT_EQ(cell->QueryInterface(IID_ILVTCellEditStyleInfo, reinterpret_cast<void**>(&face)), S_OK);
    EXPECT_EQ(face->getEditStyle(), 1);
    // With no style object behind it, the face drops what is set: the edit style stays 1 and no
    // object comes into being.
    face->setEditStyle(3);
    face->setSavedTable(QStringLiteral("T"));
    EXPECT_EQ(cell->getEditStyle(), 1);
    EXPECT_EQ(cell->editStyleInfo(), nullptr);

    // Style 1 is the default and needs no style object; the first other value, 3, creates one.
    cell->setEditStyle(1);
    EXPECT_EQ(cell->editStyleInfo(), nullptr);
    cell->setEditStyle(3);
    CLVTCellEditStyleInfo* style = cell->editStyleInfo();
    // Setting the same style again must keep the object, or the settings already stored in it
    // would be lost.
    cell->setEditStyle(3);
    EXPECT_EQ(cell->editStyleInfo(), style);
    // The face obtained before the style existed now reaches it, so the table name set here
    // appears in the saved XML.
    face->setSavedTable(QStringLiteral("Orders"));
    cell->setListValueExpr(QStringLiteral("Id"));
    QDomDocument doc;
    const QDomElement saved = savedElement(doc, cell, QStringLiteral("Cell")).firstChildElement(QStringLiteral("CellEditStyle"));
    EXPECT_EQ(saved.attribute(QStringLiteral("CellEditStyle")), QStringLiteral("3"));
    EXPECT_EQ(saved.attribute(QStringLiteral("SavedTable")), QStringLiteral("Orders"));
    EXPECT_EQ(saved.attribute(QStringLiteral("ValueExpr")), QStringLiteral("Id"));
    for (const char* name : {"SavedField", "DisplayExpr"})
        EXPECT_TRUE(saved.hasAttribute(QLatin1String(name))) << name;

    CLVTDesignCell* copy = at(grid, 3, 3);
    // Loading the saved element into another cell has to create the style object there, since the
    // copy starts without one.
    copy->loadFromXML(savedElement(doc, cell, QStringLiteral("Cell")));
    EXPECT_EQ(copy->getEditStyle(), 3);
    EXPECT_EQ(copy->getListValueExpr(), QStringLiteral("Id"));
}

TEST(DesignCell, MacroAliasesAreSavedUnderTheirStoredNames)
{
    Grid grid;
    CLVTDesignCell* cell = at(grid, 1, 1);
    cell->setValueExpr(QStringLiteral("@行号+1"));
    // Aliases are replaced inside quoted text as well: '@页码' is saved as '@PageIndex'.
    cell->setDisplayExpr(QStringLiteral("'@页码' + @可见行号"));
    QDomDocument doc;
    const QDomElement saved = savedElement(doc, cell, QStringLiteral("Cell"));
    EXPECT_EQ(saved.attribute(QStringLiteral("Value")), QStringLiteral("@Row+1"));
    EXPECT_EQ(saved.attribute(QStringLiteral("DisplayValue")), QStringLiteral("'@PageIndex' + @VisibleRow"));
    // Only the saved text is translated; the cell keeps the alias as it was entered.
    EXPECT_EQ(cell->getValueExpr(), QStringLiteral("@行号+1"));
}

TEST(DesignCell, RecursiveDependentsVisitEachCellOnce)
{
    Grid grid;
    CLVTDesignCell* a = at(grid, 1, 1);
    CLVTDesignCell* b = at(grid, 2, 1);
    CLVTDesignCell* c = at(grid, 3, 1);
    // The links form loops: a to b, b to c and back to a, c back to b. A walk that did not
    // remember visited cells would not end.
    a->dependents() << b;
    b->dependents() << c << a;
    c->dependents() << b;
    QList<CLVTDesignCell*> found;
    a->collectDependents(found, true);
    // The starting cell appears in its own result because b leads back to it; c's link to b adds
    // nothing, as b is already listed.
    EXPECT_EQ(found, (QList<CLVTDesignCell*>{b, c, a}));
    found.clear();
    // Without recursion the result is just b's own list, in the order the links were added.
    b->collectDependents(found, false);
    EXPECT_EQ(found, (QList<CLVTDesignCell*>{c, a}));
}

TEST(DesignGrid, NewGridHoldsDesignCellsAndSavesEveryPlace)
{
    Grid grid;
    ASSERT_EQ(grid->getRowCount(), 5);
    ASSERT_EQ(grid->getColCount(), 5);
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 5; ++c) {
            CLVTDesignCell* cell = at(grid, c, r);
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell->getDataType(), 1);
            EXPECT_EQ(cell->leftMasterCell(), nullptr);
            EXPECT_EQ(cell->owner(), grid.get());
        }
    }
    QDomDocument doc;
    const QDomElement cells = savedElement(doc, grid.get()).firstChildElement(QStringLiteral("Cells"));
    // Five rows by five columns give 25 saved cells, untouched ones included.
    EXPECT_EQ(cells.elementsByTagName(QStringLiteral("Cell")).count(), 25);
    // The first cell saved is written without its position, so code that reads this XML cannot
    // count on Row and Col being there.
    EXPECT_FALSE(cells.firstChildElement().hasAttribute(QStringLiteral("Row")));
    EXPECT_FALSE(cells.firstChildElement().hasAttribute(QStringLiteral("Col")));
}

TEST(DesignGrid, InsertingInsideAMergedAreaGrowsIt)
{
    struct Case {
        int row;
        int span;
        // The merged area starts as rows 1 to 3, and two rows are inserted. At row 2 they fall
        // inside, so the span becomes 3 + 2 = 5. At row 1 the area moves down to row 3 with its
        // span unchanged. At row 4 they land just below it and nothing changes.
        int topRow;
    } cases[] = {{2, 5, 1}, {1, 3, 3}, {4, 3, 1}};
    for (const Case& k : cases) {
        Grid grid;
        grid->setRowCount(6);
        grid->mergeCells(1, 1, 3, 3);
        // Taken before the insertion and used after it: the cell object moves with its row, so the
        // pointer still names the top left cell of the area.
        CLVTDesignCell* area = at(grid, 1, 1);
        grid->insertRows(k.row, 2);
        EXPECT_EQ(area->getRow(), k.topRow) << k.row;
        EXPECT_EQ(area->getRowSpan(), k.span) << k.row;
        for (int r = area->getRow(); r < area->getRow() + area->getRowSpan(); ++r) {
            for (int c = 1; c <= 3; ++c) {
                CLVTDesignCell* place = at(grid, c, r);
                // Inserted rows inside the area must be covered and linked to its top left cell
                // just like the old ones; that cell itself is neither covered nor linked.
                EXPECT_EQ(place->isCovered(), place != area) << k.row << " " << r << " " << c;
                EXPECT_EQ(place->mergedCell(), place == area ? nullptr : area);
            }
        }
    }
}

TEST(DesignGrid, UnmergingUncoversAndClearsLinks)
{
    Grid grid;
    grid->mergeCells(1, 1, 2, 2);
    EXPECT_EQ(at(grid, 2, 2)->mergedCell(), at(grid, 1, 1));
    // Undoing the merge has to reset three things in the four places: the covered flag, the link
    // to the area's cell and the span.
    grid->unmergeCells(1, 1, 2, 2);
    for (int r = 1; r <= 2; ++r) {
        for (int c = 1; c <= 2; ++c) {
            EXPECT_FALSE(at(grid, c, r)->isCovered());
            EXPECT_EQ(at(grid, c, r)->mergedCell(), nullptr);
            EXPECT_EQ(at(grid, c, r)->getRowSpan(), 1);
        }
    }
}

TEST(DesignGrid, DeletingRowsCutsMasterLinksIntoThem)
{
    Grid grid;
    grid->setRowCount(8);
    CLVTDesignCell* intoDeleted = at(grid, 2, 5);
    CLVTDesignCell* pastDeleted = at(grid, 3, 5);
    CLVTDesignCell* master3 = at(grid, 1, 3);
    CLVTDesignCell* master6 = at(grid, 1, 6);
    // Name and pointer are set separately, because the delete has to clear both when the master
    // goes away.
    intoDeleted->setLeftMasterName(QStringLiteral("A3"));
    intoDeleted->setLeftMasterCell(master3);
    pastDeleted->setLeftMasterName(QStringLiteral("A6"));
    pastDeleted->setLeftMasterCell(master6);
    // Removes row 3 only. B5 loses its master A3, while C5 keeps its link to the cell that was A6
    // and now stands in row 5.
    grid->deleteRows(3, 1);
    EXPECT_TRUE(intoDeleted->getLeftMasterName().isEmpty());
    EXPECT_EQ(intoDeleted->leftMasterCell(), nullptr);
    // The delete leaves the name of a surviving master as it was, and the pointer still leads to
    // the moved cell.
    EXPECT_EQ(pastDeleted->getLeftMasterName(), QStringLiteral("A6"));
    EXPECT_EQ(pastDeleted->leftMasterCell(), master6);
    EXPECT_EQ(master6->getRow(), 5);
    // The link is kept in both directions, so the master's slave list must still hold the cell
    // after the rows shift.
    EXPECT_EQ(*master6->getLeftSlaves(), LVTDesignCellList{pastDeleted});
}

TEST(DesignGrid, InsertingARowRenamesMastersToWhereTheyMoved)
{
    Grid grid;
    CLVTDesignCell* slave = at(grid, 2, 3);
    slave->setLeftMasterName(QStringLiteral("A2"));
    slave->setLeftMasterCell(at(grid, 1, 2));
    // The new row pushes the master from A2 to A3, and the slave's stored name has to follow it.
    grid->insertRow(1);
    EXPECT_EQ(slave->getLeftMasterName(), QStringLiteral("A3"));
}

TEST(DesignGrid, MastersInForce)
{
    Grid grid;
    CLVTDesignCell* target = at(grid, 3, 2);
    // With no extending cell to the left, the search ends at the corner cell (0, 0) and not at
    // null.
    EXPECT_EQ(grid->actualLeftMaster(target), at(grid, 0, 0));
    at(grid, 1, 2)->setActualExtendType(2);
    // B2 is nearer to C2 but has type 1, which does not count, so the search passes it and finds
    // A2 with type 2.
    at(grid, 2, 2)->setActualExtendType(1);
    EXPECT_EQ(grid->actualLeftMaster(target), at(grid, 1, 2));
    EXPECT_EQ(grid->actualLeftMaster(at(grid, 0, 3)), at(grid, 0, 0));
    // Looking upwards, type 3 counts: B4 finds B1, while C4 has no such cell in its column and
    // gets the corner.
    at(grid, 2, 1)->setActualExtendType(3);
    EXPECT_EQ(grid->actualTopMaster(at(grid, 2, 4)), at(grid, 2, 1));
    EXPECT_EQ(grid->actualTopMaster(at(grid, 3, 4)), at(grid, 0, 0));
}

TEST(DesignGrid, TemplatesWithBadMastersAndSpans)
{
    QDomDocument doc;
    {
        Grid grid;
        // A cell naming itself as master stops the load with the same message the pointer setter
        // gives.
        EXPECT_EQ(lvtMessageOf([&] {
                      grid->loadFromXML(parsedElement(doc, QStringLiteral(
                          "<Grid RowCount=\"3\" ColCount=\"3\"><Cells><Cell Row=\"1\" Col=\"1\" LeftMaster=\"A1\"/></Cells></Grid>")));
                  }),
                  QStringLiteral("Cell A1:左主格循环引用"));
    }
    {
        // Masters in a circle load; the walks over them end.
        Grid grid;
        // A1 and B1 name each other as left and top master, and B2 hangs on A1. Unlike a self
        // link, this longer circle is accepted, so the walks below must stop by themselves.
        grid->loadFromXML(parsedElement(doc, QStringLiteral(
            "<Grid RowCount=\"3\" ColCount=\"3\"><Cells><Cell Row=\"1\" Col=\"1\" LeftMaster=\"B1\" TopMaster=\"B1\"/>"
            "<Cell Row=\"1\" Col=\"2\" LeftMaster=\"A1\" TopMaster=\"A1\"/>"
            "<Cell Row=\"2\" Col=\"2\" LeftMaster=\"A1\"/></Cells></Grid>")));
        CLVTDesignCell* a1 = at(grid, 1, 1);
        CLVTDesignCell* b1 = at(grid, 2, 1);
        EXPECT_EQ(a1->leftMasterCell(), b1);
        EXPECT_EQ(b1->leftMasterCell(), a1);
        EXPECT_EQ(at(grid, 2, 2)->commonLeftMaster(a1), a1);
        // A2 has no top master, so nothing is shared, and the walk from A1 has to give up after
        // going round the circle.
        EXPECT_EQ(a1->commonTopMaster(at(grid, 1, 2)), nullptr);
        // The linked master is used although no cell here was given an extending type.
        EXPECT_EQ(grid->actualLeftMaster(a1), b1);
        grid->resetForTranslation();
        // After the reset each slave is listed once, so links made by the load are not added a
        // second time.
        EXPECT_EQ(*a1->getLeftSlaves(), (LVTDesignCellList{b1, at(grid, 2, 2)}));
    }
    {
        // A span past the grid covers what exists.
        Grid grid;
        // The spans of 9 run past a 3 by 3 grid, so covering has to stop at its edges.
        grid->loadFromXML(parsedElement(doc, QStringLiteral(
            "<Grid RowCount=\"3\" ColCount=\"3\"><Cells><Cell Row=\"1\" Col=\"1\" RowSpan=\"9\" ColSpan=\"9\"/></Cells></Grid>")));
        EXPECT_TRUE(at(grid, 2, 2)->isCovered());
        EXPECT_EQ(at(grid, 2, 2)->mergedCell(), at(grid, 1, 1));
        EXPECT_FALSE(at(grid, 1, 1)->isCovered());
    }
}

TEST(DesignGrid, RoundTripKeepsRowsColumnsCellsAndMerges)
{
    Grid grid;
    grid->mergeCells(1, 1, 2, 2);
    grid->setRowLevel(2, QStringLiteral("1"));
    grid->setRowExpanded(3, QStringLiteral("False"));
    grid->setRowType(4, 2);
    grid->setColPageTotal(3, true);
    at(grid, 3, 3)->setValueExpr(QStringLiteral("'x'"));
    // Only the name is set here; the pointer checked further down comes from the load.
    at(grid, 3, 3)->setTopMasterName(QStringLiteral("C1"));
    at(grid, 3, 3)->setExtendType(3);
    const QString text = savedText(grid.get());
    Grid copy;
    QDomDocument doc;
    copy->loadFromXML(parsedElement(doc, text));
    // Comparing the whole saved text catches a lost setting even where no getter is checked below.
    EXPECT_EQ(savedText(copy.get()), text);
    EXPECT_EQ(copy->designCell(3, 3)->topMasterCell(), copy->designCell(3, 1));
    EXPECT_TRUE(copy->designCell(2, 2)->isCovered());
    EXPECT_EQ(copy->getRowExpanded(3), QStringLiteral("False"));
    // Row 2 was never given an expanded value, so this checks that the default survives beside the
    // False of row 3.
    EXPECT_EQ(copy->getRowExpanded(2), QStringLiteral("True"));
    EXPECT_TRUE(copy->getColPageTotal(3));
}

}
