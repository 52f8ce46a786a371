#ifndef LIBXL_BOOK_H
#define LIBXL_BOOK_H

namespace libxl {
class Book;
}

// A new, empty book; never null here.
libxl::Book* xlCreateBookW();

namespace libxl {

class Font;
class Format;
class Sheet;
class BookPrivate;

// A binary workbook (BIFF8 records in a compound file). Everything made
// through a book belongs to it and is freed by release().
class Book
{
public:
    // Replaces the book's content with the workbook at the path. The sheets
    // read stay read-only and keep their records; on failure the book is
    // left as it was.
    bool load(const wchar_t* path);
    // Writes beside the path, then renames, so a failed save keeps the old file.
    bool save(const wchar_t* path);

    // Answers null and sets errorMessage for a bad or duplicate name; an
    // empty name is given one at save. Template sheets are not supported.
    Sheet* addSheet(const wchar_t* name, Sheet* initSheet = nullptr);
    Sheet* getSheet(int index) const;
    int sheetCount() const;

    Font* addFont(Font* initFont = nullptr);
    Format* addFormat(Format* initFormat = nullptr);
    // A number format code for Format::setNumFormat, or 0 for an empty text;
    // an equal text answers the code given before.
    int addCustomNumFormat(const wchar_t* customNumFormat);
    // The palette code of the colour (9 is white), or -1.
    int colorPack(int red, int green, int blue);
    // A JPEG or PNG file; answers the picture's id, or -1.
    int addPicture(const wchar_t* path);

    // The last failure as a short UTF-8 text.
    const char* errorMessage() const;
    void release();

private:
    friend class BookPrivate;
    friend Book* ::xlCreateBookW();
    Book();
    ~Book();
    Book(const Book&) = delete;
    Book& operator=(const Book&) = delete;
    BookPrivate* d;
};

} // namespace libxl

#endif
