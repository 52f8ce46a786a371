#ifndef LIBXL_SHEETPRIVATE_H
#define LIBXL_SHEETPRIVATE_H

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace libxl {

class BookPrivate;

constexpr int MaxRows = 65536;
constexpr int MaxCols = 256;

struct Cell
{
    enum Kind : uint8_t { Blank, Text, Number, Boolean };
    uint16_t col;
    Kind kind;
    int format;   // a format id of the book, -1 for none
    union {
        double number;
        uint32_t sst;
        bool boolean;
    };
};

struct RowInfo
{
    std::vector<Cell> cells;   // ordered by column
    double height = -1;        // points; -1 for the default
    int format = -1;
    bool hidden = false;
};

struct ColInfo
{
    double width = -1;   // characters; -1 for the default
    int format = -1;
    bool hidden = false;
};

struct Merge
{
    int rowFirst, rowLast, colFirst, colLast;
};

struct Placement
{
    int row, col, picture;
    double scale;
    int offsetX, offsetY;
};

class SheetPrivate
{
public:
    explicit SheetPrivate(BookPrivate* b) : book(b) {}

    bool writable(int row, int col);
    Cell* cellFor(int row, int col);
    // Width of a column and height of a row in screen pixels, for picture anchors.
    int colPixels(int col) const;
    int rowPixels(int row) const;

    BookPrivate* book;
    std::u16string name;
    mutable std::wstring wideName;
    bool readOnly = false;
    std::string records;   // a loaded sheet's own stream, kept as read
    uint8_t loadedState = 0;
    uint8_t loadedType = 0;
    uint32_t loadedOffset = 0;

    std::vector<RowInfo> rows;
    std::array<ColInfo, MaxCols> cols;
    std::vector<Merge> merges;
    std::vector<int> pageBreaks;   // ascending rows
    std::vector<Placement> pictures;

    std::u16string header, footer;
    double headerMargin = 0.5, footerMargin = 0.5;
    double margin[4] = {0.75, 0.75, 1.0, 1.0};   // left, right, top, bottom
    bool hcenter = false;
    bool landscape = false;
    int paper = 9;
};

} // namespace libxl

#endif
