// lvt_export_bench [ROWS]: a bill of 10,000 rows on pages of 50, exported from
// its page container with "type=new;option=general", against libxlsxwriter
// writing the same cells (values, distinct formats, merges, column widths and
// row heights) to one .xlsx worksheet. Median of 5 runs each, side by side.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>
#include <xlsxwriter.h>

#include "LVTCellFormat.h"
#include "LVTComPtr.h"
#include "LVTPageContainer.h"
#include "LVTPageExporter.h"
#include "LVTPrevCellFormatAdapter.h"
#include "lvtengine/LVTFormatIntf.h"
#include "lvtengine/LVTPageContainerIntf.h"
#include "lvtengine/LVTPrevIntf.h"

namespace {

constexpr int Cols = 8;
constexpr int PageRows = 50;
constexpr int Runs = 5;
constexpr int Formats = 6;
const int widths[Cols] = {60, 160, 90, 70, 70, 80, 90, 100};

struct Style {
    const char* font;
    int size;
    bool bold;
    uint32_t back; // red in the lowest byte
    int align;
};
const Style styles[Formats] = {{"宋体", 9, false, 0xFFFFFF, 1}, {"宋体", 9, false, 0xFFFFFF, 2},
                               {"宋体", 10, true, 0xCCEEFF, 3}, {"黑体", 9, false, 0xFFFFFF, 2},
                               {"宋体", 9, true, 0xDDFFDD, 2},  {"Arial", 9, false, 0xF0F0F0, 1}};

// Column c's text and kind in bill row r: 1 text, 2 integer, 3 floating.
int kindOf(int c)
{
    return c < 2 ? 1 : c < 4 ? 2 : 3;
}
QString valueOf(int r, int c)
{
    switch (c) {
    case 0: return QString::number(r + 1);
    case 1: return (r % 3 ? QStringLiteral("H型钢 H%1x200") : QStringLiteral("Plate PL-%1")).arg(300 + r % 50);
    case 2: return QString::number(1 + r % 40);
    case 3: return QStringLiteral("1,%1").arg(100 + r % 900);
    default: return QString::number((r % 997) * 0.37 + c, 'f', 2);
    }
}
int styleOf(int r, int c)
{
    return r % 10 == 0 ? 2 : c < 2 ? (c == 0 ? 1 : 0) : c == 5 ? 4 : c == 7 ? 5 : 3;
}
bool mergedAt(int r)
{
    return r % 10 == 0;
}

LVTComPtr<CLVTPageContainer> bill(int rows)
{
    LVTComPtr<CLVTPageContainer> c(new CLVTPageContainer);
    c->setName(QStringLiteral("清单"));
    CLVTCellFormat templates[Formats];
    for (int i = 0; i < Formats; ++i) {
        templates[i].setFontName(QString::fromUtf8(styles[i].font));
        templates[i].setFontSize(styles[i].size);
        templates[i].setFontIsBold(styles[i].bold);
        templates[i].setBackColor(styles[i].back);
        templates[i].setHorzAlignment(styles[i].align);
    }
    for (int first = 0; first < rows; first += PageRows) {
        ILVTPage* page = c->addPage();
        page->addMatrix();
        page->addMatrix();
        ILVTPrevMatrix2* body = page->addMatrix();
        const int n = std::min(PageRows, rows - first);
        body->setColCount(Cols);
        body->setRowCount(n);
        for (int col = 0; col < Cols; ++col)
            body->setColWidth(col, widths[col]);
        for (int r = 0; r < n; ++r) {
            body->setRowHeight(r, mergedAt(first + r) ? 24 : 18);
            for (int col = 0; col < Cols; ++col) {
                ILVTPrevCell2* cell = body->cell(col, r);
                cell->setValue(valueOf(first + r, col));
                cell->setDataType(kindOf(col));
                dynamic_cast<CLVTPrevCellFormatAdapter*>(cell->cellFormat())
                    ->assignFrom(&templates[styleOf(first + r, col)]);
                if (mergedAt(first + r) && col < 2)
                    cell->setMergeId(1 + (first + r) / 10);
            }
        }
    }
    return c;
}

bool writeOurs(CLVTPageContainer* pages, const QString& path)
{
    LVTComPtr<CLVTPageExporter> exporter(new CLVTPageExporter);
    exporter->setPageContainer(pages);
    return exporter->exportPages(QStringLiteral("provider=excelwriter;path=%1;type=new;option=general").arg(path));
}

bool writeXlsx(int rows, const std::string& path)
{
    lxw_workbook* book = workbook_new(path.c_str());
    lxw_worksheet* sheet = workbook_add_worksheet(book, "清单");
    lxw_format* formats[Formats];
    for (int i = 0; i < Formats; ++i) {
        lxw_format* f = workbook_add_format(book);
        format_set_font_name(f, styles[i].font);
        format_set_font_size(f, styles[i].size);
        if (styles[i].bold)
            format_set_bold(f);
        const uint32_t b = styles[i].back;
        if (b != 0xFFFFFF) {
            format_set_pattern(f, LXW_PATTERN_SOLID);
            format_set_bg_color(f, lxw_color_t((b & 0xFF) << 16 | (b & 0xFF00) | (b >> 16)));
        }
        format_set_border(f, LXW_BORDER_THIN);
        format_set_text_wrap(f);
        format_set_align(f, uint8_t(styles[i].align));
        formats[i] = f;
    }
    for (int c = 0; c < Cols; ++c)
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), ((widths[c] + 1) - 5) / 7.0, nullptr);
    std::vector<std::string> texts(Cols);
    for (int r = 0; r < rows; ++r) {
        worksheet_set_row(sheet, lxw_row_t(r), ((mergedAt(r) ? 24 : 18) + 1) * 0.75, nullptr);
        for (int c = 0; c < Cols; ++c) {
            lxw_format* f = formats[styleOf(r, c)];
            QString v = valueOf(r, c);
            if (kindOf(c) == 1) {
                if (mergedAt(r) && c == 1)
                    continue;
                texts[c] = v.toStdString();
                if (mergedAt(r) && c == 0)
                    worksheet_merge_range(sheet, lxw_row_t(r), 0, lxw_row_t(r), 1, texts[c].c_str(), f);
                else
                    worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), texts[c].c_str(), f);
            } else {
                worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(c), v.remove(',').toDouble(), f);
            }
        }
    }
    return workbook_close(book) == LXW_NO_ERROR;
}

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
    const int rows = argc > 1 ? std::max(PageRows, std::atoi(argv[1])) : 10000;
    QTemporaryDir dir;
    const LVTComPtr<CLVTPageContainer> pages = bill(rows);
    const QString xls = dir.filePath(QStringLiteral("bench.xls"));
    const std::string xlsx = dir.filePath(QStringLiteral("bench.xlsx")).toStdString();
    std::vector<double> ours, theirs;
    for (int i = 0; i < Runs; ++i) {
        ours.push_back(seconds([&] { return writeOurs(pages.get(), xls); }));
        theirs.push_back(seconds([&] { return writeXlsx(rows, xlsx); }));
    }
    const double oursTime = median(ours), theirsTime = median(theirs);
    const long cells = long(rows) * Cols;
    std::printf("cells %ld on %d pages\n", cells, pages->pageCount());
    std::printf("page exporter (.xls)  %8.1f ms  %10.0f cells/s\n", oursTime * 1000, cells / oursTime);
    std::printf("libxlsxwriter (.xlsx) %8.1f ms  %10.0f cells/s\n", theirsTime * 1000, cells / theirsTime);
    std::printf("ratio xls_vs_xlsxwriter %.2f goal >= 0.5\n", theirsTime / oursTime);
    return 0;
}
