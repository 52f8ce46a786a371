/*
 * Checks the texts that expressions are turned into: references that move with inserted rows,
 * names and rows collected from a parse, conditions put on cell lists, and expressions built by
 * system macros. Most tests compare exact strings, so spacing and brackets count. The grid tests
 * compile through a design cell's own parser, while the others take a free parser from the fixture
 * and release it themselves.
 */
#include <gtest/gtest.h>

#include "ExprFixture.h"
#include "LVTCellReferences.h"
#include "LVTCellVars.h"
#include "LVTDesignCell.h"
#include "LVTDesignMatrix.h"
#include "LVTParserContext.h"
#include "LVTSysParamVar.h"
#include "LVTSysVarMacros.h"

namespace {

// Keeps one reference to the grid for the length of a test; cells are reached by address and
// belong to that grid.
struct DesignGrid {
    DesignGrid() { grid->AddRef(); }
    ~DesignGrid() { grid->Release(); }
    CLVTDesignCell* at(const char* name) const { return grid->designCellByAddress(QString::fromUtf8(name)); }
    // Compiles the cell's value text the way a report compiles it: in its grid.
    void setValue(const char* name, const char* text) const
    {
        // The context gets its matrix and cell before compile, so that addresses in the text are
        // resolved in this grid and from this cell.
        CLVTExprParser* parser = at(name)->valueExprParser();
        parser->context()->setMatrix(grid);
        parser->context()->setDesignCell(at(name));
        at(name)->setValueExpr(QString::fromUtf8(text));
        parser->compile();
    }
    CLVTDesignMatrix* grid = new CLVTDesignMatrix;
};

// Finds the index-th cell list among the parser's variables, counted from 0 and passing over
// variables of other kinds; null when there are fewer. The pointer belongs to the parser and is
// good only until it compiles again or is released.
CLVTCellListVar* cellList(CLVTExprParser* parser, int index)
{
    int seen = 0;
    for (int i = 0; i < parser->variableCount(); ++i) {
        if (auto* list = dynamic_cast<CLVTCellListVar*>(parser->variableAt(i))) {
            if (seen++ == index)
                return list;
        }
    }
    return nullptr;
}

}

TEST(LVTExprTexts, NamesFollowTheirCellsWhenRowsAreInserted)
{
    DesignGrid g;
    g.setValue("C1", "A2*2");
    g.setValue("D1", "Sum(A2:B3) + C1");
    CLVTDesignCell* slave = g.at("C3");
    slave->setLeftMasterName(QStringLiteral("A3"));
    slave->setLeftMasterCell(g.at("A3"));
    // Its master is gone: the name stays until the next refresh.
    CLVTDesignCell* orphan = g.at("D4");
    orphan->setLeftMasterName(QStringLiteral("B4"));
    orphan->setLeftMasterCell(nullptr);

    // The new row takes index 2, so old rows 2 and up move down by one: A2 becomes A3 and the
    // range A2:B3 becomes A3:B4. C1 and D1 lie above it and keep their addresses, as does the C1
    // named inside D1.
    g.grid->insertRow(2);

    EXPECT_EQ(g.at("C1")->getValueExpr(), QStringLiteral("A3*2"));
    EXPECT_EQ(g.at("D1")->getValueExpr(), QStringLiteral("Sum(A3:B4) + C1"));
    EXPECT_EQ(slave->getLeftMasterName(), QStringLiteral("A4"));
    // The refresh takes the name from the master pointer, which is null here, so the old B4 is
    // cleared.
    EXPECT_TRUE(orphan->getLeftMasterName().isEmpty());
    EXPECT_EQ(g.at("D5"), orphan);
}

TEST(LVTExprTexts, ReferencesAndRows)
{
    ExprFixture f;
    CLVTExprParser* parser = f.newParser(QStringLiteral("A1 + A1 * B3 + Sum(C2:C4) + Count(B3[@Col > 1])"));
    QStringList names;
    collectCellReferences(parser, names);
    ASSERT_TRUE(parser->hasTree());
    // The repeated plain A1 is listed once and a range gives both its ends. B3 comes twice, as a
    // plain cell and again as a cell list.
    EXPECT_EQ(names.join(QLatin1Char(' ')), QStringLiteral("A1 B3 C2 C4 B3"));
    // Only the rows of the plain references A1 and B3 are here; rows 2 and 4 of the range are not.
    EXPECT_EQ(parser->referencedRows(), (QList<int32_t>{1, 3}));
    parser->Release();
    EXPECT_EQ(rowFunctionNames().size(), 11);
    EXPECT_EQ(rowFunctionNames().first(), QStringLiteral("ChildRows"));
    EXPECT_EQ(rowFunctionNames().last(), QStringLiteral("@可见行号"));
}

TEST(LVTExprTexts, CellListFiltersStartFromTheListsOwnCondition)
{
    ExprFixture f;
    CLVTExprParser* parser = f.newParser(QStringLiteral("Count(B1[@Row>0]) + Count(B2[])"));
    parser->compile();
    // Rows 1 to 2 and columns 0 to 4 come from the last four arguments, and the listed rows 3 and
    // 5 follow a fixed -1. The 7 does not show in the text.
    const QString filter = QStringLiteral(
        "((@Row >= 1) and (@Row <= 2) and (@Col >= 0) and (@Col <= 4))  or (@Row in [-1,3,5]) ");
    // The page builder calls it once per page: the second call must not wrap the first.
    for (int call = 0; call < 2; ++call) {
        parser->addCellListFilters({3, 5}, 7, 1, 2, 0, 4);
        EXPECT_EQ(cellList(parser, 0)->condition(), QStringLiteral("(@Row>0) and(") + filter + QLatin1Char(')'));
        EXPECT_EQ(cellList(parser, 1)->condition(), filter);
    }
    // With zero bounds each list goes back to its own condition, even though rows 3 and 5 are
    // still passed.
    parser->addCellListFilters({3, 5}, 0, 0, 0, 0, 0);
    EXPECT_EQ(cellList(parser, 0)->condition(), QStringLiteral("@Row>0"));
    EXPECT_EQ(cellList(parser, 1)->condition(), QString());
    parser->Release();
}

TEST(LVTExprTexts, ExpressionMacrosBuildTheirTextsAndTakeTheVariablesParser)
{
    DesignGrid g;
    CLVTDesignCell* cell = g.at("C3");
    cell->setLeftMasterCell(g.at("B3"));
    CLVTExprParser* parser = cell->valueExprParser();
    parser->context()->setMatrix(g.grid);
    parser->context()->setDesignCell(cell);

    CLVTSysVarMacroSN number;
    number.setContext(parser->context());
    // The text is built around the left master, so B3 appears here because it was set as the
    // master of C3.
    EXPECT_EQ(number.buildExpression(), QStringLiteral("&B3-Count(B3{00}[(Not @行可见) And (@Row < ?@Row)])"));
    CLVTSysVarMacroIsLastCell last;
    last.setContext(parser->context());
    const QString text = last.buildExpression();
    // The cell itself is C3 and its left master B3 goes inside the braces.
    EXPECT_EQ(text, QStringLiteral("&C3=Count(C3{B3;00}[])"));
    cell->setValueExpr(text);
    EXPECT_NO_THROW(parser->compile());

    // The variable hands its own parser to the shared macro before it calculates.
    cell->setValueExpr(QStringLiteral("@IsLastCell"));
    parser->compile();
    EXPECT_NO_THROW(parser->evaluateReader());
    auto* var = dynamic_cast<CLVTSysParamVar*>(parser->variableAt(0));
    ASSERT_TRUE(var);
    auto* macro = dynamic_cast<CLVTSysExprMacro*>(var->macro());
    ASSERT_TRUE(macro && macro->parser());
    EXPECT_EQ(macro->parser()->text(), text);
    // Compiling a new text drops the old variables, so var must not be used from here on. The
    // macro is shared and outlives them, which is why it can still be asked for its parser.
    cell->setValueExpr(QStringLiteral("1"));
    parser->compile();
    EXPECT_EQ(macro->parser(), nullptr) << "a gone variable's parser stays with no shared macro";
}
