/*
 * Checks the system macros: their order and lookup in the shared registry, their types, and the
 * expression text some of them build for a given cell. A macro learns its surroundings from a
 * parser context, which holds the matrix and the current cell, so a test fills the context,
 * attaches it and then asks for a type, value or text. Registry macros are shared between tests
 * while a context lives for one test, so the context has to be detached before it is destroyed.
 */
#include <gtest/gtest.h>

#include <memory>

#include "LVTDesignCell.h"
#include "LVTDesignMatrix.h"
#include "LVTDefinitionTestUtils.h"
#include "LVTParserContext.h"
#include "LVTSysMacro.h"
#include "LVTSysMacros.h"
#include "LVTSysVarMacros.h"
#include "LVTValueObject.h"

namespace {

// One registry serves the whole program, so values and contexts left on its macros carry over to
// later tests.
CLVTSysMacros* registry() { return CLVTSysMacros::instance(); }

TEST(SysMacros, RegistryOrderAndLookUps)
{
    ASSERT_EQ(registry()->count(), 17);
    // Order matters, since later tests address macros by position: 14 is TreeTotal, 15 and 16 are
    // the page macros. The second name is spelled as it is stored.
    const char* names[] = {"Value", "DispalyValue", "Row", "Col", "VisibleRow", "RowVisible", "ColVisible",
                           "DRow", "DCol", "AutoRowLevel", "MasterRowLevel", "Number", "TableNumber",
                           "IsLastCell", "TreeTotal", "PageCount", "PageIndex"};
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ(registry()->macroAt(i)->name(), QLatin1String(names[i]));
    EXPECT_THROW(registry()->macroAt(17), std::out_of_range);

    const struct {
        const char* text;
        int index;
    } lookUps[] = {{"row", 2}, {"行号", 2}, {"@Row", -1}, {"DisplayValue", -1}, {"DispalyValue", 1},
                   {"显示值", 1}, {"pageindex", 16}, {"树型汇总", 14}};
    for (const auto& k : lookUps)
        EXPECT_EQ(registry()->indexOf(QString::fromUtf8(k.text)), k.index) << k.text;
    // For an unknown name this lookup returns null, while macroByName raises a message.
    EXPECT_EQ(registry()->findMacroClass(QStringLiteral("nope")), nullptr);
    EXPECT_EQ(lvtMessageOf([] { registry()->macroByName(QStringLiteral("nope")); }),
              QStringLiteral("没有找到MacroVar:nope"));
}

TEST(SysMacros, KindsTypesAndSharing)
{
    EXPECT_EQ(registry()->macroByName(QStringLiteral("Row")), registry()->macroByName(QStringLiteral("行号")));
    // TreeTotal carries arguments of its own, so each request returns a new object that the caller
    // must delete. The other macros come from the registry and must not be deleted.
    std::unique_ptr<CLVTSysMacro> first(registry()->macroByName(QStringLiteral("TreeTotal")));
    std::unique_ptr<CLVTSysMacro> second(registry()->macroByName(QStringLiteral("TreeTotal")));
    EXPECT_NE(first.get(), second.get());
    EXPECT_NE(first.get(), registry()->macroAt(14));

    const int types[] = {1, 1, 2, 2, 2, 5, 5, 2, 2, 2, 2, 4, 2, 5, 3, 2, 2};
    for (int i = 0; i < 17; ++i) {
        CLVTSysMacro* macro = registry()->macroAt(i);
        EXPECT_EQ(macro->dataType(), types[i]) << i;
        // Kind 3 belongs to the last two entries, PageCount and PageIndex.
        EXPECT_EQ(macro->resultKind(), i >= 15 ? 3 : 2) << i;
        EXPECT_EQ(macro->isShared(), i != 14) << i;
    }
    EXPECT_EQ(registry()->macroAt(2)->displayName(), QStringLiteral("@行号"));
    first->setArguments(QStringLiteral("B2"));
    // Arguments follow the alias after an underscore.
    EXPECT_EQ(first->displayName(), QStringLiteral("@树型汇总_B2"));
    // The text is split at commas: B2,True,x makes three arguments, one more than allowed.
    EXPECT_EQ(lvtMessageOf([&] { first->setArguments(QStringLiteral("B2,True,x")); }),
              QStringLiteral("树形汇总最多有两个参数"));
}

TEST(SysMacros, PageMacrosKeepWhatThePageBuilderSet)
{
    CLVTSysMacro* index = registry()->macroByName(QStringLiteral("PageIndex"));
    index->setValue(7);
    // Calculating must leave the 7 alone, because a page macro's value is set from outside.
    index->calculate();
    EXPECT_EQ(index->value().toInt(), 7);
}

TEST(SysMacros, ValueTypeFollowsTheCurrentCellAndIsClearedBeforeEachRun)
{
    Held<CLVTDesignMatrix> grid;
    // Not counted: its owner deletes it.
    const std::unique_ptr<CLVTParserContext> context = std::make_unique<CLVTParserContext>();
    CLVTDesignCell* cell = grid->designCell(1, 1);
    cell->setValueExpr(QStringLiteral("'abc'"));
    // Compiled first so the cell has a result type; the macro then reports 4, the type of 'abc',
    // where it reports 1 without a context.
    cell->compileExpression();
    context->setDesignCell(cell);
    CLVTSysMacro* value = registry()->macroAt(0);
    value->setContext(context.get());
    EXPECT_EQ(value->dataType(), 4);
    value->calculate();
    EXPECT_EQ(value->dataType(), 4);
    // Typed now, so the next run starts from an empty value.
    value->valueObject()->setAsString(QStringLiteral("old"));
    value->calculate();
    // The old text is gone after the run, so a result cannot leak from one cell into the next.
    EXPECT_TRUE(value->value().toString().isEmpty());
    // The macro outlives this test's context, so a pointer left in it would dangle.
    value->setContext(nullptr);
}

// A small grid: B1 extends down and is A2's... left master chain A1 <- B1 <- C2.
class MacroTexts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        a1 = grid->designCell(1, 1);
        b1 = grid->designCell(2, 1);
        c2 = grid->designCell(3, 2);
        a2 = grid->designCell(1, 2);
        b1->setLeftMasterCell(a1);
        c2->setLeftMasterCell(b1);
        // A2 is the one cell linked through a top master, which gives the tests a case that runs
        // across columns.
        a2->setTopMasterCell(a1);
        context->setMatrix(grid.get());
    }

    QString textOf(CLVTSysMacro* macro, CLVTDesignCell* current)
    {
        // The cell is put in place before the text is built, because the text depends on it. The
        // context stays attached afterwards, and tests using registry macros detach it themselves.
        context->setDesignCell(current);
        macro->setContext(context.get());
        return macro->buildExpression();
    }

    Held<CLVTDesignMatrix> grid;
    // Not counted: its owner deletes it.
    const std::unique_ptr<CLVTParserContext> context = std::make_unique<CLVTParserContext>();
    // Borrowed from the grid, which frees the cells; not to be deleted here.
    CLVTDesignCell* a1 = nullptr;
    CLVTDesignCell* b1 = nullptr;
    CLVTDesignCell* c2 = nullptr;
    CLVTDesignCell* a2 = nullptr;
};

TEST_F(MacroTexts, NumberByLeftOrTopMaster)
{
    CLVTSysMacro* number = registry()->macroByName(QStringLiteral("Number"));
    // The braces hold the master's own master. C2 hangs on B1 and B1 on A1, giving B1{A1}; for B1
    // the master A1 has none, so 00 stands in.
    EXPECT_EQ(textOf(number, c2), QStringLiteral("&B1-Count(B1{A1}[(Not @行可见) And (@Row < ?@Row)])"));
    EXPECT_EQ(textOf(number, b1), QStringLiteral("&A1-Count(A1{00}[(Not @行可见) And (@Row < ?@Row)])"));
    // A2 has only a top master, so the place moves behind the semicolon and the condition compares
    // columns instead of rows.
    EXPECT_EQ(textOf(number, a2), QStringLiteral("&A1-Count(A1{;00}[(Not @列可见) And (@Col < ?@Col)])"));
    EXPECT_EQ(lvtMessageOf([&] { textOf(number, a1); }), QStringLiteral("序号单元格必须有主格"));
    // The corner cell (0, 0) counts as no master, so the same refusal follows.
    a1->setLeftMasterCell(grid->designCell(0, 0));
    EXPECT_EQ(lvtMessageOf([&] { textOf(number, a1); }), QStringLiteral("序号单元格必须有主格"));
    number->setContext(nullptr);
}

TEST_F(MacroTexts, IsLastCellNamesTheCellInBothPlaces)
{
    CLVTSysMacro* last = registry()->macroByName(QStringLiteral("IsLastCell"));
    // Left master before the semicolon, top master after it, with 00 for a missing one: C2 has
    // only B1 on the left, A2 only A1 above.
    EXPECT_EQ(textOf(last, c2), QStringLiteral("&C2=Count(C2{B1;00}[])"));
    EXPECT_EQ(textOf(last, a2), QStringLiteral("&A2=Count(A2{00;A1}[])"));
    last->setContext(nullptr);
}

TEST_F(MacroTexts, TreeTotalNamesItsCellAndTheCommonTopMaster)
{
    c2->setTopMasterCell(a2);
    // D3 gets the same top master as C2, so A2 is the one they share and appears after the
    // semicolon.
    grid->designCell(4, 3)->setTopMasterCell(a2);
    std::unique_ptr<CLVTSysMacro> total(registry()->macroByName(QStringLiteral("TreeTotal")));
    total->setContext(context.get());
    total->setArguments(QStringLiteral("C2"));
    EXPECT_EQ(total->argumentText(), QStringLiteral("C2"));
    EXPECT_EQ(textOf(total.get(), grid->designCell(4, 3)),
              QStringLiteral("Sum(C2{00;A2}[@Row In ChildRows(?@Row, True)])"));
    total->setArguments(QStringLiteral("C2,@Row>1"));
    EXPECT_EQ(total->argumentText(), QStringLiteral("C2,@Row>1"));
    // B1 has no top master to share with C2, so 00 is written.
    EXPECT_EQ(textOf(total.get(), b1), QStringLiteral("Sum(C2{00;00}[@Row In ChildRows(?@Row, @Row>1)])"));
    // Z9 lies outside the five by five grid. Setting it succeeds; the name is looked up, and
    // refused, only when the text is built.
    total->setArguments(QStringLiteral("Z9"));
    EXPECT_EQ(lvtMessageOf([&] { textOf(total.get(), b1); }), QStringLiteral("不能识别的单元格: Z9"));
}

}
