/*
 * Exercises grid totals, written as grid.function(field) in header and total cells. With one table
 * the text is rewritten into an engine aggregate limited to the rows of the view; otherwise it may
 * become a GridTotalExpr_ placeholder, which gets a type but is not computed by the engine. The
 * helper rewritten calls the rewriter directly, while totalOf takes the whole path from cell value
 * through leaving design state to the evaluated text.
 */
#include "EngineGridFixture.h"

#include "GridSettingBuilder.h"
#include "TBLGridTotalExpr.h"

namespace {

class GridTotalTest : public EngineGridTest
{
protected:
    QString rewritten(const char* text, const QString& filter, int totalStyle, const char* parentKey,
                      int tables = 1)
    {
        GridSettingPtr setting = newEngineSetting(3, tables);
        TBLTableSetting* table = tableOf(setting);
        table->setTotalStyle(totalStyle);
        table->setParentKeyFieldName(QString::fromLatin1(parentKey));
        // The view is passed straight to the rewriter, so the table setting stays unbound here and
        // supplies just the total style and the parent key.
        const QString result = rewriteGridTotals(detail.createView(filter), table, QString::fromLatin1(text));
        // Taken now because the setting is destroyed when this method returns.
        marked = table->usesGridTotal();
        return result;
    }

    // A total cell of column 1 prepared over a view with filter, evaluated for no row.
    QString totalOf(const char* value, const QString& filter, int totalStyle = 0)
    {
        GridSettingPtr setting = newEngineSetting();
        TBLTableSetting* table = tableOf(setting);
        table->setTotalStyle(totalStyle);
        table->setParentKeyFieldName(QStringLiteral("ParentID"));
        table->setView(detail.createView(filter));
        TBXExpandRowFieldSettings* row = table->insertTotalRow(-1);
        row->cell(1)->setValue(QString::fromLatin1(value));
        // The cell's parser is built at this step, so view, total style, parent key and cell value
        // must all be set before it.
        setting->setDesignState(false);
        auto* cell = dynamic_cast<TBLTotalRowFieldSetting*>(row->cell(1));
        if (!cell->parser())
            return QStringLiteral("(no parser)");
        cell->parser()->setValueCallback(&vars);
        // An evaluation error is returned as the result text, so that a failing comparison shows
        // its reason.
        if (!cell->parser()->parseWith(nullptr, 1))
            return cell->parser()->lastError();
        return cell->parser()->result().asString();
    }

    // Whether the latest call of rewritten() marked its table as using a grid total.
    bool marked = false;
};

}

TEST_F(GridTotalTest, OneTableRewritesIntoAnEngineAggregate)
{
    struct Case {
        const char* text;
        const char* filter;
        int totalStyle;
        const char* parentKey;
        const char* expected;
    };
    // Total style 0 with a parent key limits the total to top-level rows: the filter Kind = 2
    // becomes "(Kind = 2) and isNull(ParentID)". Style 1 leaves the parent test out and keeps the
    // filter alone, or empty brackets without one. An unqualified field gets the alias D, a
    // qualified one keeps its table name, the function keeps its spelling, and distinct gains a
    // second argument.
    const Case cases[] = {
        {"grid.sum(Weight)", "", 0, "ParentID", "sum(D.Weight[isNull(ParentID)])"},
        {"GRID.SUM(Weight)", "", 0, "ParentID", "SUM(D.Weight[isNull(ParentID)])"},
        {"grid.count(Qty)", "Kind = 2", 0, "ParentID", "count(D.Qty[(Kind = 2) and isNull(ParentID)])"},
        {"grid.sum(Weight)", "Kind = 2", 1, "ParentID", "sum(D.Weight[Kind = 2])"},
        {"grid.max(Weight)", "", 1, "", "max(D.Weight[])"},
        {"grid.sum(Detail.Weight)", "", 0, "ParentID", "sum(Detail.Weight[isNull(ParentID)])"},
        {"grid.distinct(Kind)", "", 1, "", "distinct(D.Kind[], False)"},
        // Placeholder characters in a filter stay as they are.
        {"grid.sum(Weight)", "Name = '%1%s'", 1, "", "sum(D.Weight[Name = '%1%s'])"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(rewritten(c.text, QString::fromLatin1(c.filter), c.totalStyle, c.parentKey),
                  QString::fromLatin1(c.expected));
        EXPECT_TRUE(marked);
    }
}

TEST_F(GridTotalTest, OtherwiseAPlaceholderOrNothing)
{
    // Two table settings rule out a single aggregate, so a placeholder keeps the field, its
    // qualifier if given, and the function as written.
    EXPECT_EQ(rewritten("grid.count(Qty)", QString(), 0, "ParentID", 2), QStringLiteral("GridTotalExpr_Qty_count"));
    EXPECT_EQ(rewritten("grid.SUM(D.Weight)", QString(), 1, "", 2), QStringLiteral("GridTotalExpr_D.Weight_SUM"));
    EXPECT_EQ(rewritten("grid.distinct(Kind)", QString(), 1, "", 2), QStringLiteral("GridTotalExpr_Kind_distinct"));
    // One table is not enough when the filter itself contains square brackets, the signs that
    // would enclose it in an aggregate; this too ends in a placeholder.
    EXPECT_EQ(rewritten("grid.sum(Weight)", QStringLiteral("Kind in [1, 2]"), 1, ""),
              QStringLiteral("GridTotalExpr_Weight_sum"));
    // Text that is not rewritten comes back unchanged and leaves the table unmarked.
    EXPECT_EQ(rewritten("grid.sum(A) + 1", QString(), 1, ""), QStringLiteral("grid.sum(A) + 1"));
    EXPECT_FALSE(marked);
    GridSettingPtr setting = newEngineSetting();
    // Without a view there is nothing to total over, so the text is returned as it came.
    EXPECT_EQ(rewriteGridTotals(TBLView(), tableOf(setting), QStringLiteral("grid.sum(Weight)")),
              QStringLiteral("grid.sum(Weight)"));
}

TEST_F(GridTotalTest, PlaceholdersSplitAtTheirOuterUnderscores)
{
    // The function is what follows the last underscore, and a dot separates table from field.
    // Inner underscores stay in the field, so Unit_Weight_max gives field Unit_Weight and function
    // max, with no table part.
    const TBLGridTotalParts detailParts = splitGridTotalExpr(QStringLiteral("GridTotalExpr_Detail.Weight_sum"));
    EXPECT_EQ(detailParts.tablePart, QStringLiteral("Detail"));
    EXPECT_EQ(detailParts.fieldPart, QStringLiteral("Weight"));
    EXPECT_EQ(detailParts.function, QStringLiteral("sum"));
    const TBLGridTotalParts unitParts = splitGridTotalExpr(QStringLiteral("GridTotalExpr_Unit_Weight_max"));
    EXPECT_TRUE(unitParts.tablePart.isEmpty());
    EXPECT_EQ(unitParts.fieldPart, QStringLiteral("Unit_Weight"));
    EXPECT_EQ(unitParts.function, QStringLiteral("max"));
    // Leading blanks and letter case are ignored, but the prefix has to open the text.
    EXPECT_TRUE(isGridTotalExpr(QStringLiteral("  gridtotalexpr_Qty_sum")));
    EXPECT_FALSE(isGridTotalExpr(QStringLiteral("x + GridTotalExpr_Qty_sum")));
}

TEST_F(GridTotalTest, TotalsCountOnlyTheRowsTheViewShows)
{
    // Top-level rows: A (1.5) and C (4.0); of them Kind = 2 only C.
    EXPECT_EQ(totalOf("=grid.sum(Weight)", QString()), QStringLiteral("5.5"));
    EXPECT_EQ(totalOf("=grid.sum(Weight)", QStringLiteral("Kind = 2")), QStringLiteral("4"));
    // Style 1 drops the parent test, so B, a child row with Kind = 2, is counted beside C.
    EXPECT_EQ(totalOf("=grid.count(Qty)", QStringLiteral("Kind = 2"), 1), QStringLiteral("2"));
}

TEST_F(GridTotalTest, HeaderAndTotalCells)
{
    GridSettingPtr setting = newEngineSetting();
    TBLTableSetting* table = tableOf(setting);
    table->setView(detail.createView(QString()));
    TBXExpandRowFieldSettings* header = table->insertHeaderRow(-1);
    TBXExpandRowFieldSettings* total = table->insertTotalRow(-1);
    header->cell(1)->setValue(QStringLiteral("Total"));
    total->cell(1)->setValue(QStringLiteral("=grid.sum(Weight)"));
    // A bad expression in a cell does not keep the setting in design state, as a bad caption or
    // save rule does; the cell records the reason itself.
    total->cell(2)->setValue(QStringLiteral("=Nope + 1"));
    EXPECT_NO_THROW(setting->setDesignState(false));

    auto* plain = dynamic_cast<TBLHeaderRowFieldSetting*>(header->cell(1));
    EXPECT_EQ(plain->parser(), nullptr);
    EXPECT_EQ(plain->valueDataType(), 12);
    EXPECT_TRUE(plain->isConstant());

    auto* sum = dynamic_cast<TBLTotalRowFieldSetting*>(total->cell(1));
    ASSERT_NE(sum->parser(), nullptr);
    // The view has no filter and the table setting no parent key, so the brackets stay empty.
    EXPECT_EQ(sum->parser()->expressionText(), QStringLiteral("sum(D.Weight[])"));
    EXPECT_EQ(sum->valueDataType(), 11);
    EXPECT_FALSE(sum->isConstant());
    EXPECT_FALSE(sum->isInvalid());
    EXPECT_EQ(sum->itemCount(), 1);
    EXPECT_TRUE(table->usesGridTotal());

    // A broken expression leaves no parser to evaluate: the cell is marked invalid.
    auto* broken = dynamic_cast<TBLTotalRowFieldSetting*>(total->cell(2));
    EXPECT_EQ(broken->parser(), nullptr);
    EXPECT_TRUE(broken->isInvalid());
    EXPECT_EQ(broken->invalidReason(), QStringLiteral("Invalid var code [Nope]."));

    setting->setDesignState(true);
    EXPECT_EQ(sum->parser(), nullptr);
    // Preparing again must clear the earlier failure: with a valid text the cell loses its invalid
    // mark and takes the integer type 10 from Qty + 1.
    total->cell(2)->setValue(QStringLiteral("=Qty + 1"));
    setting->setDesignState(false);
    EXPECT_FALSE(broken->isInvalid());
    EXPECT_EQ(broken->valueDataType(), 10);
}

TEST_F(GridTotalTest, PlaceholdersAreTypedFromTheNamedTableSetting)
{
    // The second table setting forces placeholders, whose types cannot come from an engine
    // aggregate.
    GridSettingPtr setting = newEngineSetting(3, 2);
    TBLTableSetting* table = tableOf(setting);
    table->setView(detail.createView(QString()));
    TBXExpandRowFieldSettings* total = table->insertTotalRow(-1);
    total->cell(1)->setValue(QStringLiteral("=grid.average(Detail.Qty)"));
    total->cell(2)->setValue(QStringLiteral("=grid.distinct(Name)"));
    setting->setDesignState(false);
    auto* average = dynamic_cast<TBLTotalRowFieldSetting*>(total->cell(1));
    auto* names = dynamic_cast<TBLTotalRowFieldSetting*>(total->cell(2));
    ASSERT_NE(average->parser(), nullptr);
    EXPECT_EQ(average->parser()->expressionText(), QStringLiteral("GridTotalExpr_Detail.Qty_average"));
    // An average is typed 11, as the sum of Weight is, even though Qty is an integer field.
    EXPECT_EQ(average->valueDataType(), 11);
    EXPECT_EQ(average->itemText(0), QStringLiteral("GridTotalExpr_Detail.Qty_average"));
    ASSERT_NE(names->parser(), nullptr);
    EXPECT_EQ(names->valueDataType(), 22);
    // The text of an item can be replaced after parsing; item 0 is the cell's placeholder.
    names->setItemText(0, QStringLiteral("renamed"));
    EXPECT_EQ(names->itemText(0), QStringLiteral("renamed"));
}

TEST_F(GridTotalTest, ExpandRowsOfAnUnboundFirstTableStayUnprepared)
{
    GridSettingPtr setting = newEngineSetting(3, 2);
    tableOf(setting, 1)->setView(detail.createView(QString()));
    TBXExpandRowFieldSettings* total = tableOf(setting, 0)->insertTotalRow(-1);
    total->cell(1)->setValue(QStringLiteral("=1 + 1"));
    // Called directly, without leaving design state. Although "=1 + 1" needs no field, the row of
    // table 0 gets no parser while that table is unbound, even with table 1 bound. Once it is
    // bound, a second call builds the parser.
    setting->prepareExpandRows();
    EXPECT_EQ(dynamic_cast<TBLTotalRowFieldSetting*>(total->cell(1))->parser(), nullptr);
    tableOf(setting, 0)->setView(detail.createView(QString()));
    setting->prepareExpandRows();
    EXPECT_NE(dynamic_cast<TBLTotalRowFieldSetting*>(total->cell(1))->parser(), nullptr);
}
