#ifndef LIBXL_FONTPRIVATE_H
#define LIBXL_FONTPRIVATE_H

#include <string>

namespace libxl {

class BookPrivate;

class FontPrivate
{
public:
    explicit FontPrivate(BookPrivate* b) : book(b) {}

    // Equal fonts share one FONT record.
    std::string key() const;

    BookPrivate* book;
    std::u16string name = u"Arial";
    int twips = 200;   // Arial 10: digits 7 pixels wide, the unit of column widths
    int color = 0x7FFF;   // the automatic colour
    bool bold = false;
    bool italic = false;
    bool strikeOut = false;
    int underline = 0;
};

} // namespace libxl

#endif
