#include <gtest/gtest.h>

#include "LVTDefinitionTestUtils.h"
#include "LVTDesignCell.h"
#include "LVTDesignMatrix.h"
#include "ListDesignFixture.h"
#include "LVTKeptTexts.h"
#include "LVTExtendCell.h"
#include "LVTExtendRunner.h"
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

// The translator alone, as the extension tool runs it, keeps its own texts: every cell
// keeps the 8 Mi characters it makes; sixteen fit, the seventeenth stops the run naming
// it once, and the next run keeps its own.
TEST(ExtendMemory, TextsKeptPastTheLimitStopTheRunNamingTheCell)
{
    ListDesignFixture f(tableOf(3).constData());
    Held<CLVTDesignMatrix> grid;
    grid->setColCount(8);
    grid->designCell(1, 1)->setValueExpr(QStringLiteral("T.ID[]"));
    for (int col = 2; col <= 7; ++col) {
        grid->designCell(col, 1)->setValueExpr(
            QStringLiteral("Replace('%1', 'a', '%2')").arg(QString(8192, 'a'), QString(1024, 'a')));
        grid->designCell(col, 1)->setLeftMaster(grid->designCell(1, 1));
    }
    EXPECT_EQ(lvtMessageOf([&] { translateGrid(grid.get(), f.store); }),
              QStringLiteral("Extend Cell F3, Design Cell F1:报表保存的算出文字超过 134217728 个字符的上限，报表已停止生成"));
    EXPECT_EQ(CLVTKeptTexts::Scope::installed(), nullptr);

    grid->designCell(7, 1)->setValueExpr(QStringLiteral("Len(F1)"));
    CLVTExtendMatrix* out = translateGrid(grid.get(), f.store);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->extendCell(6, 3)->displayText().size(), 8 << 20);
    EXPECT_EQ(out->extendCell(7, 3)->displayText(), QStringLiteral("8388608"));
    out->Release();
}

// The extension tool's run says the engine's message wherever memory runs out: before the
// expansion, in it, or in writing the dump of what it made. A run that gets past a failed
// allocation (a sort's buffer) gives its whole dump.
TEST(ExtendMemory, TheToolsRunOutOfMemorySaysTheEnginesMessage)
{
    const QString fixtures = QStringLiteral(STKT_EXTEND_FIXTURES "/grouplist");
    CLVTExtendRunner runner;
    QString error;
    ASSERT_TRUE(runner.load(fixtures + QStringLiteral(".lvt"), fixtures + QStringLiteral(".data.json"), &error))
        << error.toStdString();
    const QString whole = runner.dump();
    ASSERT_FALSE(whole.startsWith(QLatin1String("error: "))) << whole.toStdString();
    // A second run needs what every later one does.
    long long before = testheap::allocated.load();
    EXPECT_EQ(runner.dump(), whole);
    const long long needed = testheap::allocated.load() - before;

    const QString message = QStringLiteral("error: 内存不足，报表无法展开\n");
    for (const double part : {0.0, 0.1, 0.5, 0.9, 0.95, 0.99, 0.999}) {
        SCOPED_TRACE(part);
        testheap::failAt = testheap::allocated.load() + (long long)(part * double(needed));
        const QString text = runner.dump();
        testheap::failAt = -1;
        if (part == 0.0)
            EXPECT_EQ(text, message);
        else if (text != whole)
            EXPECT_EQ(text, message);
    }
    EXPECT_EQ(runner.dump(), whole);
}
