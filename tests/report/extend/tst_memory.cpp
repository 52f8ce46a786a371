#include <gtest/gtest.h>

#include "LVTDefinitionTestUtils.h"
#include "LVTDesignCell.h"
#include "LVTDesignMatrix.h"
#include "ListDesignFixture.h"
#include "LVTExpressionEngine.h"
#include "LVTExtendCell.h"
#include "TextDoubling.h"
#include "TranslateTestSupport.h"

#include "LVTTestHeap.h"

// Running out of memory in the middle of an expansion, through the test heap's bound.

namespace {

QByteArray tableOf(int rows)
{
    QByteArray json = "{\"tables\": [{\"name\": \"T\", \"columns\": [{\"name\": \"ID\", \"type\": 2, \"kind\": 0}, "
                      "{\"name\": \"Name\"}], \"rows\": [";
    for (int i = 0; i < rows; ++i)
        json += (i ? ", [" : "[") + QByteArray::number(i + 1) + ", \"name " + QByteArray::number(i + 1) + "\"]";
    return json + "]}]}";
}

}

TEST(ExtendMemory, RunningOutOfMemoryAnywhereInAnExpansionIsTheEnginesErrorAndTheNextRunWorks)
{
    ListDesignFixture f(tableOf(2000).constData());
    Held<CLVTDesignMatrix> grid;
    grid->designCell(1, 1)->setValueExpr(QStringLiteral("T.ID[]"));
    grid->designCell(2, 1)->setValueExpr(QStringLiteral("T.Name"));
    grid->designCell(3, 1)->setValueExpr(QStringLiteral("A1 + 0.5"));
    grid->designCell(3, 2)->setValueExpr(QStringLiteral("Sum(C1[])"));
    long long needed = 0;
    // A run of its own translator; memory runs out past the part of what a run needs.
    const auto rowsOfARun = [&](double part) {
        CLVTTranslator translator(f.store, nullptr, nullptr);
        CLVTExtendMatrix* out = nullptr;
        const long long before = testheap::allocated.load();
        if (part >= 0)
            testheap::failAt = before + (long long)(part * double(needed));
        translator.translate(grid.get(), &out);
        testheap::failAt = -1;
        if (needed == 0)
            needed = testheap::allocated.load() - before;
        const int rows = out ? out->getRowCount() : -1;
        if (out)
            out->Release();
        return rows;
    };
    const int rows = rowsOfARun(-1);
    ASSERT_GT(rows, 2000);
    ASSERT_GT(needed, 1 << 20);

    // From the first allocation to near the last one: compiling, expanding the cells,
    // evaluating them, their options and formats.
    for (const double part : {0.0, 0.001, 0.01, 0.05, 0.1, 0.25, 0.5, 0.75, 0.9, 0.99}) {
        SCOPED_TRACE(part);
        EXPECT_EQ(lvtMessageOf([&] { rowsOfARun(part); }), QStringLiteral("内存不足，报表无法展开"));
        testheap::failAt = -1;
        EXPECT_EQ(rowsOfARun(-1), rows);
    }
}

// Each cell makes about 16.7 million characters on its way to 8.4 million; four fit the
// run's budget, the fifth stops the run with its name, and the next run has a budget of its own.
TEST(ExtendMemory, TextPastTheRunsBudgetStopsTheRunNamingTheCell)
{
    ListDesignFixture f(tableOf(3).constData());
    Held<CLVTDesignMatrix> grid;
    grid->setColCount(8);
    for (int col = 1; col <= 6; ++col)
        grid->designCell(col, 1)->setValueExpr(QStringLiteral("Len(%1)").arg(doubledText(23)));
    const XPREngine engine = getExpressionEngine();
    XPRTextBudget* const before = engine.exchangeTextBudget(nullptr);
    EXPECT_EQ(lvtMessageOf([&] { translateGrid(grid.get(), f.store); }),
              QStringLiteral("Extend Cell E1, Design Cell E1:报表算出的文字超过 67108864 个字符的上限，报表已停止生成"));
    // The run's budget went with it.
    EXPECT_EQ(engine.exchangeTextBudget(nullptr), nullptr);

    grid->designCell(5, 1)->setValueExpr(QStringLiteral("Len('a' + T.Name)"));
    grid->designCell(6, 1)->setValueExpr(QString());
    CLVTExtendMatrix* out = translateGrid(grid.get(), f.store);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->extendCell(4, 1)->displayText(), QStringLiteral("8388608"));
    EXPECT_EQ(out->extendCell(5, 1)->displayText(), QStringLiteral("7"));
    out->Release();
    engine.exchangeTextBudget(before);
}
