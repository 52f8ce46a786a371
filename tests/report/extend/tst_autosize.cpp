/*
 * Checks how rows and columns of an expanded grid are fitted to their text. Each test places
 * cells, builds the line cell lists, and only then fits a row or column and reads the size back.
 * Expected sizes are mostly worked out from the measured text or the template height instead of
 * being written as pixel counts, so they hold for the font in use.
 */
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>
#include <memory>

#include "ExtendTestGrid.h"
#include "LVTAutoSizer.h"
#include "LVTExtendRow.h"
#include "LVTRow.h"
#include "LVTTextMeasure.h"

namespace {

// Long enough to wrap several times at width 60 and to need more than 300 on a single line; the
// tests rely on both.
const QString longText = QStringLiteral("钢结构工程量清单 steel take-off of the second floor beams and columns");

// A grid whose rows come from template rows 30 high, with one cell at (1, 1).
struct SizingGrid : ExtendTestGrid {
    SizingGrid(int32_t rows = 4) : ExtendTestGrid(4, rows)
    {
        for (int32_t r = 0; r < rows; ++r) {
            designRows.emplace_back(new CLVTRow);
            designRows.back()->setHeight(30);
            grid->extendRow(r)->setDesignRow(designRows.back().get());
        }
    }

    // In these tests fit mode 0 leaves sizes alone, 1 lets the text set the row height and 2 lets
    // it set the column width. Each cell gets a format of its own, so changing its font does not
    // touch other cells.
    CLVTExtendCell* fitting(int32_t col, int32_t row, int fitMode, const QString& text, int32_t rowSpan = 1,
                            int32_t colSpan = 1)
    {
        CLVTExtendCell* cell = put(col, row, rowSpan, colSpan);
        auto* format = new CLVTCellFormat;
        format->setCellStyle(fitMode);
        cell->setCellFormat(format);
        cell->setText(text);
        return cell;
    }

    std::vector<std::unique_ptr<CLVTRow>> designRows;
};

}

TEST(AutoSize, EveryTemplateFontIsThePinnedOne)
{
    // Both families resolve to one installed font, so measured widths do not depend on which name
    // a template uses.
    for (const QString& family : {QStringLiteral("宋体"), QStringLiteral("Arial")})
        EXPECT_EQ(QFontInfo(QFont(family, 9)).family(), QStringLiteral("WenQuanYi Zen Hei")) << family.toStdString();
}

TEST(AutoSize, RowsWithoutFittingCellsTakeTheirTemplateHeight)
{
    // Starting below and above 30 shows that the template height is restored in both directions,
    // not just used as a minimum.
    for (int32_t current : {10, 50}) {
        SizingGrid t;
        t.fitting(1, 1, 0, longText);
        t.fitting(2, 1, 2, longText);
        t.grid->setRowHeight(1, current);
        t.grid->buildLineCellLists();
        t.grid->autoFitRowHeight(1);
        EXPECT_EQ(t.grid->getRowHeight(1), 30) << current;
    }
}

TEST(AutoSize, WrappedTextGrowsTheRowAndEmptyTextCountsAsOneLine)
{
    SizingGrid t;
    CLVTExtendCell* cell = t.fitting(1, 1, 1, longText);
    t.grid->setColWidth(1, 60);
    t.grid->buildLineCellLists();
    t.grid->autoFitRowHeight(1);
    const int32_t narrow = t.grid->getRowHeight(1);
    const QFont font = CLVTAutoSizer::cellFont(cell);
    // More than two lines high, so the text really did wrap.
    EXPECT_GT(narrow, 2 * QFontMetrics(font).height());

    t.grid->setColWidth(1, 2000);
    t.grid->autoFitRowHeight(1);
    // At width 2000 the text no longer needs more than the template's 30, so the row shrinks back.
    EXPECT_EQ(t.grid->getRowHeight(1), 30);

    cell->setText(QString());
    cell->cellFormat()->setFontSize(40);
    t.grid->autoFitRowHeight(1);
    // An empty cell counts as one line of the font size plus 2 above and 2 below: 40 + 2 + 2 = 44,
    // which is more than the template's 30.
    EXPECT_EQ(t.grid->getRowHeight(1), 40 + 2 + 2);

    // A hidden column takes no part.
    cell->setText(longText);
    t.grid->setColWidth(1, 60);
    t.grid->setColVisible(1, false);
    t.grid->autoFitRowHeight(1);
    EXPECT_EQ(t.grid->getRowHeight(1), 30);
}

TEST(AutoSize, ATwoRowCellIsMeasuredWhereItEnds)
{
    SizingGrid single;
    single.fitting(1, 1, 1, longText);
    single.grid->setColWidth(1, 60);
    single.grid->buildLineCellLists();
    single.grid->autoFitRowHeight(1);
    const int32_t needed = single.grid->getRowHeight(1);
    // Two template rows give 60, so a larger need forces the second row to grow in the next part.
    ASSERT_GT(needed, 60);

    SizingGrid t(5);
    t.fitting(1, 1, 1, longText, 2);
    t.grid->setColWidth(1, 60);
    t.grid->buildLineCellLists();
    t.grid->setRowVisible(2, false);
    t.grid->autoFitRowHeight(1);
    // With row 2 hidden the cell ends in row 1, which then has to hold the whole text.
    EXPECT_EQ(t.grid->getRowHeight(1), needed);

    t.grid->setRowHeight(1, 18);
    t.grid->setRowVisible(2, true);
    // Row 1 goes first because row 2 gets what row 1 leaves. The cell does not end in row 1, so
    // that row returns from 18 to 30; a need of 90 would then give row 2 a height of 60.
    t.grid->autoFitRowHeight(1);
    t.grid->autoFitRowHeight(2);
    EXPECT_EQ(t.grid->getRowHeight(1), 30);
    EXPECT_EQ(t.grid->getRowHeight(2), needed - 30);
}

TEST(AutoSize, ColumnsGrowToTheirWidestTextAndNeverShrink)
{
    SizingGrid t;
    CLVTExtendCell* cell = t.fitting(1, 1, 2, QStringLiteral("a"));
    t.grid->buildLineCellLists();
    t.grid->autoFitColWidth(1);
    // The single letter needs less than the starting width of 100, so the column keeps it.
    EXPECT_EQ(t.grid->getColWidth(1), 100);

    cell->setText(longText);
    t.grid->autoFitColWidth(1);
    const int32_t width = t.grid->getColWidth(1);
    // The text width plus 2 on each side.
    EXPECT_EQ(width, calcTextWidth(longText, CLVTAutoSizer::cellFont(cell)) + 2 + 2);
    EXPECT_GT(width, 300);

    // Across two columns the right edge gets what the first does not give.
    SizingGrid merged;
    merged.fitting(1, 1, 2, longText, 1, 2);
    merged.grid->buildLineCellLists();
    merged.grid->autoFitColWidth(2);
    // Width is over 300, so the rest after the first column's 100 is over 200 and column 2 has to
    // grow.
    EXPECT_EQ(merged.grid->getColWidth(2), width - 100);
    EXPECT_EQ(merged.grid->getColWidth(1), 100);
}
