#ifndef LVT_LVTXLSGRID_H
#define LVT_LVTXLSGRID_H

#include <QImage>
#include <QVector>
#include <functional>

struct ILVTPrevMatrix2;
class CLVTXLSFormatCache;

namespace libxl {
class Book;
class Sheet;
} // namespace libxl

// One merged area of a body grid, in grid places.
struct CLVTXLSMerge {
    int mergeId;
    int firstCol;
    int lastCol;
    int firstRow;
    int lastRow;
};

// Writes one body grid at a time into the current sheet: sizes, values,
// merges and the cells that come out as pictures. Every write is checked.
class CLVTXLSGrid
{
public:
    // Answers the picture of a body cell as the page shows it (col, row).
    using PictureSource = std::function<QImage(int col, int row)>;

    CLVTXLSGrid(libxl::Book* book, CLVTXLSFormatCache* formats);

    void setSheet(libxl::Sheet* sheet) { m_sheet = sheet; }
    libxl::Sheet* sheet() const { return m_sheet; }
    // setColumns false keeps the widths an earlier page set.
    void write(ILVTPrevMatrix2* grid, int rowOffset, bool setColumns, const PictureSource& pictures);

    static double columnWidth(int pixels);
    static double rowHeight(int pixels) { return (pixels + 1) * 0.75; }

private:
    void writeSizes(bool setColumns);
    void writeValues();
    void writeCell(int col, int row);
    void writeMerges();
    void writePictures(const PictureSource& pictures);
    void writePicture(int col, int row, const QImage& image);

    libxl::Book* m_book;
    libxl::Sheet* m_sheet = nullptr;
    CLVTXLSFormatCache* m_formats;
    ILVTPrevMatrix2* m_grid = nullptr;
    int m_offset = 0;
    QVector<CLVTXLSMerge> m_merges;
};

#endif
