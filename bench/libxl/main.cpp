// libxl_bench [ROWS]: 10,000 rows x 21 columns of texts (a third Chinese) and
// numbers in 30 formats, a merge every 20 rows, column widths and row heights,
// written and saved as .xls, against libxlsxwriter doing the same as .xlsx.
// Median of 5 runs each, side by side.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>
#include <xlsxwriter.h>

#include "com/Utf8.h"
#include "libxl.h"

namespace {

constexpr int Cols = 21;
constexpr int Formats = 30;
constexpr int Runs = 5;

// Both writers read the same prebuilt content: the wide texts go to libxl and their UTF-8 twins to
// libxlsxwriter, so no conversion falls inside a timed run.
struct Workload {
    int rows;
    std::vector<std::wstring> wide;   // texts by row * Cols + col; numbers elsewhere
    std::vector<std::string> utf8;
    std::vector<double> numbers;

    static bool isText(int col) { return col % 2 == 0; }
    static bool merged(int row) { return row % 20 == 0; }
};

// All three vectors get a slot for every cell, so one index, row * Cols + col, serves them all;
// slots of the other kind stay empty or 0.
Workload prepare(int rows)
{
    Workload w{rows, {}, {}, {}};
    w.wide.resize(size_t(rows) * Cols);
    w.utf8.resize(w.wide.size());
    w.numbers.resize(w.wide.size());
    int text = 0;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < Cols; ++c) {
            const size_t i = size_t(r) * Cols + c;
            if (Workload::isText(c)) {
                // The text counter runs on across rows. With 11 text columns a row, row 0 has its
                // Chinese texts in columns 0, 6, 12 and 18, row 1 in 2, 8, 14 and 20. The row and
                // column suffix makes every text distinct.
                w.wide[i] = (text++ % 3 == 0 ? L"钢梁构件" : L"Beam part ") + std::to_wstring(r) + L"-" + std::to_wstring(c);
                w.utf8[i] = utf8::fromWide(w.wide[i].c_str());
            } else {
                w.numbers[i] = r * 1.25 + c;
            }
        }
    }
    return w;
}

// Keeps each colour part within a byte for i from 0 to 29: red 40 to 243, green 250 down to 105,
// blue 100 to 187. From i = 31 red would pass 255 and spill out of the packed colour in writeXlsx.
void fontAndFill(int i, int& red, int& green, int& blue, double& size, bool& bold)
{
    red = 40 + i * 7;
    green = 250 - i * 5;
    blue = 100 + i * 3;
    size = 9 + i % 4;
    bold = i % 2 == 0;
}

bool writeLibxl(const Workload& w, const std::string& path)
{
    libxl::Book* book = xlCreateBookW();
    libxl::Sheet* sheet = book->addSheet(L"清单");
    std::vector<libxl::Format*> formats;
    for (int i = 0; i < Formats; ++i) {
        int red, green, blue;
        double size;
        bool bold;
        fontAndFill(i, red, green, blue, size, bold);
        libxl::Font* font = book->addFont();
        font->setSize(int(size));
        font->setBold(bold);
        libxl::Format* f = book->addFormat();
        f->setFont(font);
        f->setFillPattern(libxl::FillSolid);
        f->setPatternForegroundColor(book->colorPack(red, green, blue));
        f->setBorder(libxl::BorderThin);
        // Gives 1, 2 or 3, which both libraries number as left, centre and right.
        f->setAlignH(i % 3 + 1);
        formats.push_back(f);
    }
    for (int c = 0; c < Cols; ++c)
        sheet->setCol(c, c, 10 + c % 5);
    for (int r = 0; r < w.rows; ++r) {
        sheet->setRow(r, 15);
        for (int c = 0; c < Cols; ++c) {
            // The merge covers columns 0 to 2, and only column 0 carries its content.
            if (Workload::merged(r) && c > 0 && c < 3)
                continue;
            const size_t i = size_t(r) * Cols + c;
            // Neighbouring cells differ in format: row 20, column 15 takes 35 % 30 = 5.
            libxl::Format* f = formats[(r + c) % Formats];
            if (Workload::isText(c))
                sheet->writeStr(r, c, w.wide[i].c_str(), f);
            else
                sheet->writeNum(r, c, w.numbers[i], f);
        }
        if (Workload::merged(r))
            sheet->setMerge(r, r, 0, 2);
    }
    // Widening char by char holds only while the path is ASCII, as the folder template and file
    // names are.
    std::wstring wpath(path.begin(), path.end());
    // The result is kept before release(), which destroys the book along with its sheet, fonts and
    // formats.
    const bool ok = book->save(wpath.c_str());
    book->release();
    return ok;
}

bool writeXlsx(const Workload& w, const std::string& path)
{
    lxw_workbook* book = workbook_new(path.c_str());
    lxw_worksheet* sheet = workbook_add_worksheet(book, "清单");
    std::vector<lxw_format*> formats;
    for (int i = 0; i < Formats; ++i) {
        int red, green, blue;
        double size;
        bool bold;
        fontAndFill(i, red, green, blue, size, bold);
        lxw_format* f = workbook_add_format(book);
        format_set_font_size(f, size);
        if (bold)
            format_set_bold(f);
        format_set_pattern(f, LXW_PATTERN_SOLID);
        // Packed as 0xRRGGBB: format 0 gives 0x28FA64.
        format_set_bg_color(f, lxw_color_t(red << 16 | green << 8 | blue));
        format_set_border(f, LXW_BORDER_THIN);
        format_set_align(f, uint8_t(i % 3 + 1));
        formats.push_back(f);
    }
    for (int c = 0; c < Cols; ++c)
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), 10 + c % 5, nullptr);
    for (int r = 0; r < w.rows; ++r) {
        worksheet_set_row(sheet, lxw_row_t(r), 15, nullptr);
        for (int c = 0; c < Cols; ++c) {
            if (Workload::merged(r) && c > 0 && c < 3)
                continue;
            const size_t i = size_t(r) * Cols + c;
            lxw_format* f = formats[(r + c) % Formats];
            if (Workload::isText(c))
                worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), w.utf8[i].c_str(), f);
            else
                worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(c), w.numbers[i], f);
        }
        // This call writes the merged text itself, so it must repeat the text and format column 0
        // got in the loop: (r + 0) % Formats.
        if (Workload::merged(r))
            worksheet_merge_range(sheet, lxw_row_t(r), 0, lxw_row_t(r), 2, w.utf8[size_t(r) * Cols].c_str(),
                                  formats[r % Formats]);
    }
    // Closing assembles and writes the file and frees the workbook, so it belongs in the timed
    // run.
    return workbook_close(book) == LXW_NO_ERROR;
}

template <class F>
double seconds(F run)
{
    const auto start = std::chrono::steady_clock::now();
    if (!run()) {
        std::fprintf(stderr, "libxl_bench: a run failed\n");
        std::exit(1);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Sorts its own copy; v must not be empty. Five samples give index 2, the third smallest.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    // At least 20 rows; text that is no number reads as 0 and also becomes 20.
    const int rows = argc > 1 ? std::max(20, std::atoi(argv[1])) : 10000;
    // A writable array, since mkdtemp replaces the X's in place.
    char folder[] = "/tmp/libxl_bench.XXXXXX";
    if (!mkdtemp(folder))
        return 1;
    const Workload w = prepare(rows);
    const std::string xls = std::string(folder) + "/bench.xls", xlsx = std::string(folder) + "/bench.xlsx";
    // Side by side: the runs alternate.
    std::vector<double> ours, theirs;
    for (int i = 0; i < Runs; ++i) {
        ours.push_back(seconds([&] { return writeLibxl(w, xls); }));
        theirs.push_back(seconds([&] { return writeXlsx(w, xlsx); }));
    }
    const double libxlTime = median(ours), xlsxTime = median(theirs);
    long cells = 0;
    // Merged rows count 19 cells, matching the two skipped: 10,000 rows make 210,000 - 1,000 =
    // 209,000.
    for (int r = 0; r < rows; ++r)
        cells += Workload::merged(r) ? Cols - 2 : Cols;
    std::printf("cells %ld\n", cells);
    std::printf("libxl (.xls)          %8.1f ms  %10.0f cells/s\n", libxlTime * 1000, cells / libxlTime);
    std::printf("libxlsxwriter (.xlsx) %8.1f ms  %10.0f cells/s\n", xlsxTime * 1000, cells / xlsxTime);
    // The files go first, as rmdir removes only an empty folder.
    std::remove(xls.c_str());
    std::remove(xlsx.c_str());
    rmdir(folder);
    // Above 1 means libxl was faster: 300 ms against 200 ms gives 1.50.
    std::printf("ratio libxl_vs_xlsxwriter %.2f goal >= 1.0\n", xlsxTime / libxlTime);
    return 0;
}
