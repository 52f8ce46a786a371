#ifndef LIBXL_BOOKPRIVATE_H
#define LIBXL_BOOKPRIVATE_H

#include <memory>
#include <functional>
#include <string>
#include <vector>

#include "Palette.h"
#include "Picture.h"
#include "SharedStrings.h"
#include "WorkbookReader.h"

namespace libxl {

class Book;
class Font;
class Format;
class Sheet;
class SheetPrivate;

class BookPrivate
{
public:
    explicit BookPrivate(Book* q) : q(q) {}
    ~BookPrivate();

    void setError(const char* message) { error = message; }
    // Names are at most 31 characters, free of []:*?/\ and unique ignoring case.
    bool checkSheetName(const std::u16string& name, const Sheet* self);
    int formatIdOf(Format* format);
    bool hasPicture(int id) const { return id >= 0 && size_t(id) < pictures.size(); }
    static SheetPrivate* data(Sheet* sheet);
    Sheet* newSheet();
    // The workbook stream handed to put in pieces, or false with error set (or
    // put's own false).
    bool buildStream(const std::function<bool(const std::string&)>& put);
    // Names the book's unnamed sheets SheetN, N from their place on, skipping taken names.
    void nameUnnamedSheets();
    // Each sheet's place after the globals, patched into its sheet entry; newSizes
    // gives the new sheets' sizes.
    bool placeSubstreams(BiffBuffer& globals, const std::vector<size_t>& offsetFields,
                         const std::vector<size_t>& newSizes, std::vector<uint32_t>& offsets);
    // Takes a read workbook's content in place of the book's.
    void adopt(ReadResult& read);
    bool saveTo(GsfOutput* sink);
    // Reads a compound file; on failure the book stays as it was.
    bool loadFrom(GsfInput* input);
    static BookPrivate* of(Book* book);

    Book* q;
    std::vector<Sheet*> sheets;
    std::vector<Font*> fonts;
    std::vector<Format*> formats;
    // Objects of the content a load replaced: callers may still hold them.
    std::vector<Sheet*> retiredSheets;
    std::vector<Font*> retiredFonts;
    std::vector<Format*> retiredFormats;
    Palette palette;
    SharedStrings strings;
    std::vector<Picture> pictures;
    // Number formats added here, coded from firstNumFormat on.
    std::vector<std::u16string> numFormats;
    int firstNumFormat = 164;
    std::unique_ptr<LoadedBook> loaded;   // null for a book made here
    std::string refusal;                  // a refusal that the next save reports
    std::string error;
};

} // namespace libxl

#endif
