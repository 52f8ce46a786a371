// lvt_export_bench [ROWS [KEEP.xls]]: a bill of 10,000 data rows of 12 columns (texts,
// integers and floating numbers) with a title row and a page-total row,
// paginated by the page builder and exported from its finished page
// container with "type=new;option=general"; against libxlsxwriter writing the
// same cells (values, distinct formats, column widths and row heights) to one
// .xlsx worksheet. The baseline's cells are read from the container before
// timing. Median of 5 runs each, side by side.

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>
#include <xlsxwriter.h>

#include "CLVTDataStore.h"
#include "LVTDesignCell.h"
#include "LVTDesignMatrix.h"
#include "LVTExtendMatrix.h"
#include "LVTMetaData.h"
#include "LVTPageBuilder.h"
#include "LVTPageContainer.h"
#include "LVTPageExporter.h"
#include "LVTParameters.h"
#include "LVTSyntheticGrid.h"
#include "LVTXLSFormatCache.h"
#include "LVTXLSGrid.h"
#include "lvtengine/LVTComPtr.h"
#include "lvtengine/LVTFormatIntf.h"
#include "lvtengine/LVTPageContainerIntf.h"
#include "lvtengine/LVTPrevIntf.h"

namespace {

// A synthetic bill is paginated once and its finished pages are flattened into Cells, all before
// any clock starts. Then each run times the page exporter on the page container, followed by
// writeXlsx on the flattened cells. Both rates divide the same cell count by a median time. The
// final ratio is baseline time over exporter time, so here a larger number is better for the
// exporter.
constexpr int Columns = 12;
constexpr int Runs = 5;

// A bill of steel members: a title row, then numbered rows of a member's mark,
// section, count (integer), unit weight and total weight (floating), and a
// page-total row, from one data design row.
struct Bill {
    // The first argument of addRow picks the design row: 0 for the title, 1 for data, 2 for the
    // page total. Rows must be added in that order, as they are listed.
    explicit Bill(int rows)
        : grid(QVector<int>{50, 90, 140, 60, 80, 90, 80, 80, 70, 70, 90, 100}, 3)
    {
        grid.setFixedCounts(1, 1);
        grid.setDesignRowKind(2, 1);
        // Column 4 gets type 2 and columns 5 to 7 type 3, the two codes readCells accepts as
        // numbers. Column 1 keeps type 1 although its texts are digits.
        for (int c = 1; c <= Columns; ++c)
            grid.design()->designCell(c, 1)->setResultDataType(c == 4 ? 2 : c >= 5 && c <= 7 ? 3 : 1);
        QStringList titles;
        for (int c = 1; c <= Columns; ++c)
            titles << QStringLiteral("栏目 %1").arg(c);
        grid.addRow(0, 24, titles);
        for (int r = 1; r <= rows; ++r) {
            // For r = 7 this gives 7, GL-7, H207x200x8x12, 8, 47.25, 1,107.5 and 0.875. The
            // thousands comma is part of the text, and readCells has to remove it before
            // converting.
            QStringList texts{QString::number(r), QStringLiteral("GL-%1").arg(r % 400), QStringLiteral("H%1x200x8x12").arg(200 + r % 300),
                              QString::number(1 + r % 12), QStringLiteral("%1.25").arg(40 + r % 60),
                              QStringLiteral("1,%1.5").arg(100 + r % 800), QString::number(r % 997 * 0.125, 'f', 3)};
            // The seven texts above fill columns 1 to 7, so the filler starts at column 8.
            for (int c = texts.size() + 1; c <= Columns; ++c)
                texts << QStringLiteral("备注 %1-%2").arg(r % 50).arg(c);
            grid.addRow(1, 18, texts);
        }
        grid.addRow(2, 18, {QStringLiteral("本页合计")});
    }
    LVTSyntheticGrid grid;
};

// What the baseline writes: the cells of every body grid, one below the other.
struct Cells {
    struct Cell {
        // Row and column count from zero on the one output sheet, across all pages.
        int row, col;
        std::string text;
        bool number;
        double value;
        // Index into formats, which writeXlsx turns into its own list of workbook formats in the
        // same order.
        int format;
    };
    std::vector<Cell> cells;
    std::vector<LVTXLSFormatKey> formats;
    std::vector<double> widths;
    std::vector<double> heights;
};

// Flattens all pages into one sheet and keeps each distinct format once, so the baseline creates
// as few formats as the cells need.
Cells readCells(ILVTPageContainer* pages)
{
    Cells out;
    QHash<LVTXLSFormatKey, int> formats;
    for (int p = 0; p < pages->pageCount(); ++p) {
        ILVTPage* page = pages->page(p);
        // The first two matrices of a page are skipped; the body grids start at index 2.
        for (int g = 2; g < page->matrixCount(); ++g) {
            ILVTPrevMatrix2* body = page->matrix(g);
            // Must be read before this body's heights are appended. If earlier bodies gave 40
            // rows, this one starts at sheet row 40.
            const int offset = int(out.heights.size());
            // Only the first body sets the widths, since a sheet has one width per column.
            if (out.widths.empty())
                for (int c = 0; c < body->colCount(); ++c)
                    out.widths.push_back(CLVTXLSGrid::columnWidth(body->colWidth(c)));
            for (int r = 0; r < body->rowCount(); ++r)
                out.heights.push_back(CLVTXLSGrid::rowHeight(body->rowHeight(r)));
            for (int c = 0; c < body->colCount(); ++c) {
                for (int r = 0; r < body->rowCount(); ++r) {
                    ILVTPrevCell2* cell = body->cell(c, r);
                    const LVTXLSFormatKey key = LVTXLSFormatKey::of(cell->cellFormat());
                    auto it = formats.find(key);
                    if (it == formats.end()) {
                        // The size is taken before the push, so the stored index is where the key
                        // lands.
                        it = formats.insert(key, int(out.formats.size()));
                        out.formats.push_back(key);
                    }
                    bool number = false;
                    // The conversion uses the C locale and rejects group separators, so 1,107.5 is
                    // read as 1107.5 only after the comma is gone.
                    const double value = QString(cell->value()).remove(',').toDouble(&number);
                    // A number needs both a numeric type and a text that converts. A heading in a
                    // numeric column fails the conversion and is written as a string.
                    out.cells.push_back({offset + r, c, cell->value().toStdString(),
                                         number && (cell->dataType() == 2 || cell->dataType() == 3), value, it.value()});
                }
            }
        }
    }
    return out;
}

// The library collects the cells in memory and writes the file in workbook_close, so the close
// belongs to the timed work and its result decides success.
bool writeXlsx(const Cells& w, const std::string& path)
{
    lxw_workbook* book = workbook_new(path.c_str());
    lxw_worksheet* sheet = workbook_add_worksheet(book, "清单");
    std::vector<lxw_format*> formats;
    std::vector<std::string> names;
    for (const LVTXLSFormatKey& k : w.formats)
        names.push_back(k.fontName.toStdString());
    for (size_t i = 0; i < w.formats.size(); ++i) {
        const LVTXLSFormatKey& k = w.formats[i];
        lxw_format* f = workbook_add_format(book);
        if (!names[i].empty())
            format_set_font_name(f, names[i].c_str());
        format_set_font_size(f, k.fontSize);
        // Swaps the outer bytes, since the key has red in the low byte and the library wants it in
        // the high one: 0x0000FF becomes 0xFF0000.
        format_set_font_color(f, lxw_color_t((k.fontColor & 0xFF) << 16 | (k.fontColor & 0xFF00) | ((k.fontColor >> 16) & 0xFF)));
        // White means no fill; the mask ignores the top byte.
        if ((k.backColor & 0xFFFFFF) != 0xFFFFFF) {
            format_set_pattern(f, LXW_PATTERN_SOLID);
            format_set_bg_color(f, lxw_color_t((k.backColor & 0xFF) << 16 | (k.backColor & 0xFF00) | ((k.backColor >> 16) & 0xFF)));
        }
        format_set_border(f, LXW_BORDER_THIN);
        format_set_text_wrap(f);
        formats.push_back(f);
    }
    for (size_t c = 0; c < w.widths.size(); ++c)
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), w.widths[c], nullptr);
    for (size_t r = 0; r < w.heights.size(); ++r)
        worksheet_set_row(sheet, lxw_row_t(r), w.heights[r], nullptr);
    // Cells arrive column by column within a body. That works because the workbook is opened in
    // the default mode, not the constant-memory mode that needs rows in order.
    for (const Cells::Cell& c : w.cells) {
        if (c.number)
            worksheet_write_number(sheet, lxw_row_t(c.row), lxw_col_t(c.col), c.value, formats[size_t(c.format)]);
        else
            worksheet_write_string(sheet, lxw_row_t(c.row), lxw_col_t(c.col), c.text.c_str(), formats[size_t(c.format)]);
    }
    return workbook_close(book) == LXW_NO_ERROR;
}

// A failed run ends the program with exit code 1, so no failed time reaches a median.
template <class F>
double seconds(F run)
{
    QElapsedTimer t;
    t.start();
    if (!run()) {
        std::fprintf(stderr, "lvt_export_bench: a run failed\n");
        std::exit(1);
    }
    return t.nsecsElapsed() / 1e9;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Text that is not a number converts to 0 and is raised to 50 like any smaller count.
    const int rows = argc > 1 ? std::max(50, std::atoi(argv[1])) : 10000;

    Bill bill(rows);
    LVTComPtr<CLVTPageContainer> pages(new CLVTPageContainer);
    LVTComPtr<CLVTDataStore> store(new CLVTDataStore);
    // Declared outside the block because the builder only gets its address.
    CLVTParameters parameters;
    {
        LVTComPtr<CLVTPageBuilder> builder(new CLVTPageBuilder);
        builder->setMetaData(bill.grid.metaData());
        builder->setDataStore(store.get());
        builder->setParameters(&parameters);
        builder->setPageContainer(pages.get());
        if (!builder->buildPages(bill.grid.grid())) {
            std::fprintf(stderr, "lvt_export_bench: pagination failed\n");
            return 1;
        }
    }
    const Cells cells = readCells(pages.get());

    QTemporaryDir dir;
    const QString xls = dir.filePath(QStringLiteral("bench.xls"));
    const std::string xlsx = dir.filePath(QStringLiteral("bench.xlsx")).toStdString();
    const QString provider = QStringLiteral("provider=excelwriter;path=%1;type=new;option=general").arg(xls);
    std::vector<double> ours, theirs;
    for (int i = 0; i < Runs; ++i) {
        // The exporter is created inside the clock, as writeXlsx creates its workbook there. Each
        // run writes to the same path.
        ours.push_back(seconds([&] {
            LVTComPtr<CLVTPageExporter> exporter(new CLVTPageExporter);
            exporter->setPageContainer(pages.get());
            return exporter->exportPages(provider);
        }));
        theirs.push_back(seconds([&] { return writeXlsx(cells, xlsx); }));
    }
    const double oursTime = median(ours), theirsTime = median(theirs);
    const double n = double(cells.cells.size());
    std::printf("cells %.0f on %d pages, %zu formats\n", n, pages->pageCount(), cells.formats.size());
    std::printf("page exporter (.xls)  %8.1f ms  %10.0f cells/s\n", oursTime * 1000, n / oursTime);
    std::printf("libxlsxwriter (.xlsx) %8.1f ms  %10.0f cells/s\n", theirsTime * 1000, n / theirsTime);
    // A second argument keeps the written book there, for a reader to check.
    if (argc > 2)
        QFile::copy(xls, QString::fromLocal8Bit(argv[2]));
    // An exporter taking 600 ms against 300 ms gives 0.50, which just meets the goal.
    std::printf("ratio xls_vs_xlsxwriter %.2f goal >= 0.5\n", theirsTime / oursTime);
    return 0;
}
