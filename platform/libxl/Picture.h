#ifndef LIBXL_PICTURE_H
#define LIBXL_PICTURE_H

#include <string>

namespace libxl {

// A picture of the book: the file's bytes with its kind and size in pixels.
struct Picture
{
    enum Kind { Jpeg = 5, Png = 6 };   // the drawing layer's blip types
    Kind kind = Png;
    int width = 0;
    int height = 0;
    std::string data;

    // Fills kind and size from data; false for anything but JPEG and PNG.
    bool identify();
};

} // namespace libxl

#endif
