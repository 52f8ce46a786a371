#ifndef LIBXL_DRAWING_H
#define LIBXL_DRAWING_H

#include <string>
#include <vector>

#include "BiffBuffer.h"
#include "Picture.h"

namespace libxl {

// The drawing layer of pictures: a drawing group in the book's globals
// holding every picture's bytes, and per sheet a drawing of picture shapes,
// each followed by its OBJ record.
struct Anchor
{
    int picture;   // the picture's index in the book
    int colLeft, dxLeft, rowTop, dyTop, colRight, dxRight, rowBottom, dyBottom;
};

struct DrawingCluster
{
    int drawingId;
    int shapes;
};

// The MSODRAWINGGROUP body; references[i] counts the shapes showing picture i.
std::string drawingGroupData(const std::vector<Picture>& pictures, const std::vector<int>& references,
                             const std::vector<DrawingCluster>& clusters);
// MSODRAWING and OBJ records of one sheet.
void writeDrawing(BiffBuffer& out, int drawingId, const std::vector<Anchor>& anchors);

} // namespace libxl

#endif
