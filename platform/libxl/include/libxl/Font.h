#ifndef LIBXL_FONT_H
#define LIBXL_FONT_H

namespace libxl {

class Book;
class FontPrivate;

// A font of a book, made by Book::addFont and freed with the book.
class Font
{
public:
    // Texts are const wchar_t*; sizes in points; colours are palette codes
    // from Book::colorPack; underline 1 is single.
    bool setName(const wchar_t* name);
    void setSize(int points);
    void setColor(int color);
    void setBold(bool bold);
    void setItalic(bool italic);
    void setStrikeOut(bool strikeOut);
    void setUnderline(int underline);

private:
    friend class Book;
    friend class BookPrivate;
    friend class Format;
    explicit Font(FontPrivate* d);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
    FontPrivate* d;
};

} // namespace libxl

#endif
