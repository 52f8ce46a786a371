#ifndef LIBXL_FORMATPRIVATE_H
#define LIBXL_FORMATPRIVATE_H

#include <string>

namespace libxl {

class BookPrivate;
class FontPrivate;

class FormatPrivate
{
public:
    FormatPrivate(BookPrivate* b, int i) : book(b), id(i) {}

    // Equal formats share one XF record; the font enters by its record index.
    std::string key(int fontIndex) const;

    BookPrivate* book;
    int id;
    FontPrivate* font = nullptr;
    int alignH = 0;
    int alignV = 2;
    bool wrap = false;
    bool shrink = false;
    int numFormat = 0;
    int foreColor = 64;   // the system's foreground colour
    int pattern = 0;
    int diagonal = 0;
    int border[4] = {0, 0, 0, 0};   // left, right, top, bottom
};

} // namespace libxl

#endif
