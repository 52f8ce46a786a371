#ifndef LIBXL_SHEET_H
#define LIBXL_SHEET_H

namespace libxl {

class Format;
class SheetPrivate;

enum { PaperA4 = 9 };

// A sheet of a book. Rows count from 0 to 65535, columns from 0 to 255; a
// write outside them answers false and sets the book's errorMessage. Sheets
// read by Book::load are read-only. Margins are in inches, column widths in
// characters, row heights in points.
class Sheet
{
public:
    const wchar_t* name() const;
    bool setName(const wchar_t* name);

    void setLandscape(bool landscape);
    void setPaper(int paper);
    bool setHeader(const wchar_t* header, double margin = 0.5);
    bool setFooter(const wchar_t* footer, double margin = 0.5);
    void setHCenter(bool centre);
    double marginLeft() const;
    double marginRight() const;
    void setMarginLeft(double inches);
    void setMarginRight(double inches);
    void setMarginTop(double inches);
    void setMarginBottom(double inches);

    bool setCol(int colFirst, int colLast, double width, Format* format = nullptr, bool hidden = false);
    bool setColHidden(int col, bool hidden);
    bool setRow(int row, double height, Format* format = nullptr, bool hidden = false);

    bool writeStr(int row, int col, const wchar_t* value, Format* format = nullptr);
    bool writeNum(int row, int col, double value, Format* format = nullptr);
    bool writeBool(int row, int col, bool value, Format* format = nullptr);
    // On an empty cell this makes a formatted blank.
    bool setCellFormat(int row, int col, Format* format);

    // Leaves the outputs untouched and answers false when the cell is not merged.
    bool getMerge(int row, int col, int* rowFirst, int* rowLast, int* colFirst, int* colLast) const;
    bool setMerge(int rowFirst, int rowLast, int colFirst, int colLast);
    // The picture's top left corner lies offsetX, offsetY pixels into the cell.
    bool setPicture(int row, int col, int pictureId, double scale = 1.0, int offsetX = 0, int offsetY = 0);
    // A break above the row: the row starts a new printed page.
    bool setHorPageBreak(int row, bool pageBreak = true);

private:
    friend class BookPrivate;
    explicit Sheet(SheetPrivate* d);
    ~Sheet();
    Sheet(const Sheet&) = delete;
    Sheet& operator=(const Sheet&) = delete;
    SheetPrivate* d;
};

} // namespace libxl

#endif
