#ifndef LIBXL_FORMAT_H
#define LIBXL_FORMAT_H

namespace libxl {

class Font;
class FormatPrivate;

// Horizontal alignments: 0 general, 1 left, 2 centre, 3 right, 5 justify.
// Vertical: 0 top, 1 centre, 2 bottom, 3 justify. Fill pattern 1 is solid,
// border 1 thin; diagonals 1 down (top left to bottom right) and 2 up.
enum { AlignGeneral = 0, AlignLeft = 1, AlignCentre = 2, AlignRight = 3, AlignJustify = 5 };
enum { AlignTop = 0, AlignMiddle = 1, AlignBottom = 2, AlignVJustify = 3 };
enum { FillNone = 0, FillSolid = 1 };
enum { BorderNone = 0, BorderThin = 1 };
enum { DiagonalNone = 0, DiagonalDown = 1, DiagonalUp = 2 };

// A cell format of a book, made by Book::addFormat and freed with the book.
class Format
{
public:
    void setFont(Font* font);
    void setAlignH(int align);
    void setAlignV(int align);
    void setWrap(bool wrap);
    void setShrinkToFit(bool shrink);
    // A built-in number format code (0 general, 2 "0.00") or one that
    // Book::addCustomNumFormat answered.
    void setNumFormat(int numFormat);
    int numFormat() const;
    void setPatternForegroundColor(int color);
    void setFillPattern(int pattern);
    // Adds its direction to those set before; 0 clears both.
    void setBorderDiagonal(int direction);
    void setBorder(int style);
    void setBorderLeft(int style);
    void setBorderRight(int style);
    void setBorderTop(int style);
    void setBorderBottom(int style);

private:
    friend class Book;
    friend class BookPrivate;
    explicit Format(FormatPrivate* d);
    ~Format();
    Format(const Format&) = delete;
    Format& operator=(const Format&) = delete;
    FormatPrivate* d;
};

} // namespace libxl

#endif
