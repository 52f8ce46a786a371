/*
 * Runs whole translations with a recording progress sink and checks which step texts arrive, how
 * often and with which number. tableOf writes one JSON table, which each test wraps in the outer
 * list of tables before a ListDesignFixture loads it. The second test also steers the run from the
 * sink: it raises the translator's static abort flag in a callback, then checks what the stopped
 * run leaves behind and that the same design translates again.
 */
#include <gtest/gtest.h>

#include "LVTDefinitionTestUtils.h"
#include "LVTDesignCell.h"
#include "LVTDesignMatrix.h"
#include "ListDesignFixture.h"
#include "TranslateTestSupport.h"

namespace {

// perParent puts that many successive rows under one parent ID: with 2, rows 0 and 1 get 1, rows 2
// and 3 get 2, and 120 rows end at 60. With 0 the extra column holds 0 and nothing is divided.
QByteArray tableOf(const char* name, int rows, const char* extraColumn = nullptr, int perParent = 0)
{
    QByteArray json = "{\"name\": \"" + QByteArray(name) + "\", \"columns\": [{\"name\": \"ID\", \"type\": 2, \"kind\": 0}, "
                      "{\"name\": \"Name\"}";
    if (extraColumn)
        json += ", {\"name\": \"" + QByteArray(extraColumn) + "\", \"type\": 2}";
    json += "], \"rows\": [";
    for (int i = 0; i < rows; ++i) {
        json += (i ? ", [" : "[") + QByteArray::number(i + 1) + ", \"n" + QByteArray::number(i + 1) + "\"";
        if (extraColumn)
            json += ", " + QByteArray::number(perParent ? i / perParent + 1 : 0);
        json += "]";
    }
    return json + "]}";
}

TEST(TranslateProgress, ReportsEachStepAtItsCadence)
{
    const QByteArray json = "{\"tables\": [" + tableOf("T", 250) + "]}";
    ListDesignFixture f(json.constData());
    Held<CLVTDesignMatrix> grid;
    grid->designCell(1, 1)->setValueExpr(QStringLiteral("T.ID[]"));
    grid->designCell(2, 1)->setValueExpr(QStringLiteral("T.Name"));
    RecordingProgress sink;
    CLVTExtendMatrix* out = translateGrid(grid.get(), f.store, &sink);
    ASSERT_TRUE(out);
    const int32_t rows = out->getRowCount();
    const int32_t cols = out->getColCount();
    // Only the two counts are needed from here on, so the grid is released before the next
    // assertion can leave the test.
    out->Release();
    ASSERT_EQ(rows, 254);

    EXPECT_EQ(sink.countStartingWith(QStringLiteral("编译报表...")), 1);
    EXPECT_EQ(sink.countStartingWith(QStringLiteral("生成编译计划...")), 1);
    EXPECT_EQ(sink.countStartingWith(QStringLiteral("扩展单元格[A1]...")), 1);
    // Row 0 is not counted: with 254 rows, 253 / 100 stands for rows 100 and 200, and two texts
    // for each make 4.
    EXPECT_EQ(sink.countStartingWith(QStringLiteral("计算行[")), 2 * ((rows - 1) / 100));
    // Two cadences share this prefix, one text per hundred rows and one per ten: 2 + 25 = 27.
    EXPECT_EQ(sink.countStartingWith(QStringLiteral("计算报表行[")), (rows - 1) / 100 + (rows - 1) / 10);
    EXPECT_EQ(sink.countStartingWith(QStringLiteral("计算报表列[")), cols - 1);
    EXPECT_EQ(sink.countStartingWith(QStringLiteral("处理最后计算的单元格信息...")), 0);
    // A text with a number carries it also as the second value; others carry 0.
    for (int i = 0; i < sink.texts.count(); ++i) {
        const QString& text = sink.texts.at(i);
        if (text.startsWith(QStringLiteral("计算行[200]单元格格值...")) || text == QStringLiteral("计算报表行[200]信息..."))
            EXPECT_EQ(sink.numbers.at(i), 200);
        if (text.startsWith(QStringLiteral("编译报表")) || text.startsWith(QStringLiteral("扩展单元格")))
            EXPECT_EQ(sink.numbers.at(i), 0);
    }
    EXPECT_TRUE(sink.texts.contains(QStringLiteral("计算报表行[250]单元格选项...")));
    EXPECT_TRUE(sink.texts.contains(QStringLiteral("计算报表列[%1]信息...").arg(cols - 1)));
}

TEST(TranslateProgress, AbortFromTheSinkGivesNoGridAndACleanDriverColumn)
{
    const QByteArray json =
        "{\"tables\": [" + tableOf("Master", 60) + ", " + tableOf("Detail", 120, "MasterID", 2) + "]}";
    ListDesignFixture f(json.constData());
    f.relate("Master", "Detail", "ID", "MasterID");
    CLVTTableRegion* master = f.addRegion(QStringLiteral("Master"));
    CLVTTableRegion* detail = f.addRegion(QStringLiteral("Detail"), master);
    f.layout();
    f.grid->designCell(2, master->startRow())->setValueExpr(QStringLiteral("Master.Name"));
    f.grid->designCell(2, detail->startRow())->setValueExpr(QStringLiteral("Detail.Name"));

    RecordingProgress sink;
    int expanded = 0;
    sink.onText = [&](const QString& text) {
        // The && keeps other texts from moving the count, and the == raises the flag once only, at
        // the fifth cell.
        if (text.startsWith(QStringLiteral("扩展单元格")) && ++expanded == 5)
            CLVTTranslator::aborted = true;
    };
    EXPECT_EQ(translateGrid(f.grid, f.store, &sink), nullptr);
    // The loop stops before the next cell, so no later step reports.
    EXPECT_EQ(expanded, 5);
    EXPECT_EQ(sink.countStartingWith(QStringLiteral("计算")), 0);
    for (int32_t row = 0; row < f.grid->getRowCount(); ++row) {
        EXPECT_EQ(f.value(row), QString());
        EXPECT_EQ(f.driver(row)->getLeftMasterName(), QString());
    }

    // The next run starts with the flag cleared.
    sink.onText = nullptr;
    CLVTExtendMatrix* out = translateGrid(f.grid, f.store, &sink);
    ASSERT_TRUE(out);
    // Row 0, then 60 masters with one row of their own and two detail rows each, then the closing
    // row: 182.
    EXPECT_EQ(out->getRowCount(), 1 + 60 * 3 + 1);
    out->Release();
}

} // namespace
