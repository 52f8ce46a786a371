/*
 * Builds the nested drawing records for pictures: drawingGroupData makes the book-wide part with
 * the picture bytes, writeDrawing the part of one sheet. The two meet through numbers: a shape
 * names its picture by place in the store, and shape ids start at drawingId * 1024 in both. A
 * cluster's shapes must therefore equal the number of anchors given to writeDrawing for that
 * drawing. Lengths are written ahead of their content, so a changed field also needs its length
 * sums changed.
 */
#include "Drawing.h"

#include <cstdint>

namespace libxl {

namespace {

// Eight bytes, not counted in length. The version fills the low 4 bits and the instance the upper
// 12: version 2 with instance 75 gives 0x4B2.
void header(BiffBuffer& b, unsigned version, unsigned instance, unsigned type, uint32_t length)
{
    b.u16(version | (instance << 4));
    b.u16(type);
    b.u32(length);
}

// A 16-byte identifier of the picture's bytes (two FNV-1a sums).
std::string identifier(const std::string& data)
{
    BiffBuffer out;
    // Each seed yields a 64-bit sum, written low half first, so two make the 16 bytes.
    for (uint64_t seed : {1469598103934665603ULL, 1099511628211ULL * 31}) {
        uint64_t h = seed;
        for (unsigned char c : data)
            h = (h ^ c) * 1099511628211ULL;
        out.u32(uint32_t(h));
        out.u32(uint32_t(h >> 32));
    }
    return out.bytes;
}

std::string shapeContainer(int spid, const Anchor& a)
{
    BiffBuffer b;
    // The 64 bytes of the four records below, their headers included; the whole container takes
    // 72.
    header(b, 0xF, 0, 0xF004, 8 + 8 + 8 + 6 + 8 + 18 + 8);
    header(b, 2, 75, 0xF00A, 8);   // a picture frame
    b.u32(uint32_t(spid));
    b.u32(0x0A00);                 // has an anchor and a shape type
    header(b, 3, 1, 0xF00B, 6);
    b.u16(0x4104);                 // the picture, by its 1-based place in the store
    b.u32(uint32_t(a.picture + 1));
    header(b, 0, 0, 0xF010, 18);
    b.u16(0);                      // moves and sizes with its cells
    // Each cell index is followed by the offset within that cell. With the word above, the eight
    // values make the 18 bytes.
    for (int v : {a.colLeft, a.dxLeft, a.rowTop, a.dyTop, a.colRight, a.dxRight, a.rowBottom, a.dyBottom})
        b.u16(unsigned(v));
    header(b, 0, 0, 0xF011, 0);
    return b.bytes;
}

std::string objRecord(int id)
{
    BiffBuffer b;
    b.u16(0x15);   // common object data
    // 18 bytes follow: three words and three zero longs.
    b.u16(0x12);
    b.u16(8);      // a picture
    b.u16(unsigned(id));
    b.u16(0x6011);
    for (int i = 0; i < 3; ++i)
        b.u32(0);
    b.u16(0x07);   // clipboard format: unspecified
    b.u16(2);
    b.u16(0xFFFF);
    b.u16(0x08);   // picture flags: automatic
    b.u16(2);
    b.u16(0x0001);
    b.u32(0);      // end
    return b.bytes;
}

} // namespace

std::string drawingGroupData(const std::vector<Picture>& pictures, const std::vector<int>& references,
                             const std::vector<DrawingCluster>& clusters)
{
    BiffBuffer store;
    for (size_t i = 0; i < pictures.size(); ++i) {
        const Picture& p = pictures[i];
        const std::string uid = identifier(p.data);
        // A header of 8, then 16 identifier bytes and one tag byte, then the data. A picture of
        // 1000 bytes gives 1025, and its store entry 36 more, 1061.
        const uint32_t blipLength = uint32_t(8 + 17 + p.data.size());
        header(store, 2, p.kind, 0xF007, 36 + blipLength);
        store.u8(p.kind);
        store.u8(p.kind);
        store.append(uid);
        store.u16(0xFF);
        store.u32(blipLength);
        store.u32(uint32_t(references[i]));
        store.u32(0);
        store.u32(0);
        if (p.kind == Picture::Jpeg)
            header(store, 0, 0x46A, 0xF01D, 17 + uint32_t(p.data.size()));
        else
            header(store, 0, 0x6E0, 0xF01E, 17 + uint32_t(p.data.size()));
        store.append(uid);
        store.u8(0xFF);
        store.append(p.data);
    }

    int shapes = 0;
    int spidMax = 0;
    for (const DrawingCluster& c : clusters) {
        // One more than the pictures, for the group shape that writeDrawing puts first. Drawing 1
        // with 3 pictures uses ids 1024 to 1027, so spidMax becomes 1028, one past the last.
        shapes += c.shapes + 1;
        spidMax = std::max(spidMax, (c.drawingId << 10) + c.shapes + 1);
    }
    BiffBuffer group;
    header(group, 0, 0, 0xF006, uint32_t(16 + 8 * clusters.size()));
    group.u32(uint32_t(spidMax));
    group.u32(uint32_t(clusters.size() + 1));
    group.u32(uint32_t(shapes));
    group.u32(uint32_t(clusters.size()));
    for (const DrawingCluster& c : clusters) {
        group.u32(uint32_t(c.drawingId));
        group.u32(uint32_t(c.shapes + 1));
    }
    header(group, 0xF, unsigned(pictures.size()), 0xF001, uint32_t(store.size()));
    group.append(store.bytes);

    BiffBuffer all;
    header(all, 0xF, 0, 0xF000, uint32_t(group.size()));
    all.append(group.bytes);
    return all.bytes;
}

void writeDrawing(BiffBuffer& out, int drawingId, const std::vector<Anchor>& anchors)
{
    // Each drawing has 1024 ids: base is the group shape and the pictures follow from base + 1.
    const int base = drawingId << 10;
    std::vector<std::string> shapes;
    size_t shapeBytes = 0;
    for (size_t i = 0; i < anchors.size(); ++i) {
        shapes.push_back(shapeContainer(base + 1 + int(i), anchors[i]));
        shapeBytes += shapes.back().size();
    }
    BiffBuffer groupShape;
    header(groupShape, 0xF, 0, 0xF004, 8 + 16 + 8 + 8);
    header(groupShape, 1, 0, 0xF009, 16);
    for (int i = 0; i < 4; ++i)
        groupShape.u32(0);
    header(groupShape, 2, 0, 0xF00A, 8);
    groupShape.u32(uint32_t(base));
    groupShape.u32(0x0005);   // the group that holds the sheet's shapes

    // Covers all shapes, though later ones go into records of their own, which is why they are
    // built first. Two shapes give 48 + 144 = 192, and 216 for the outer container.
    const uint32_t groupLength = uint32_t(groupShape.size() + shapeBytes);
    BiffBuffer first;
    header(first, 0xF, 0, 0xF002, 8 + 8 + 8 + groupLength);
    header(first, 0, unsigned(drawingId), 0xF008, 8);
    first.u32(uint32_t(anchors.size() + 1));
    first.u32(uint32_t(base + int(anchors.size())));
    header(first, 0xF, 0, 0xF003, groupLength);
    first.append(groupShape.bytes);
    // The first shape shares its record with the opening headers, so that every shape is directly
    // followed by its OBJ record. Without anchors nothing is written.
    for (size_t i = 0; i < shapes.size(); ++i) {
        if (i == 0) {
            first.append(shapes[0]);
            out.record(RecDrawing, first.bytes);
        } else {
            out.record(RecDrawing, shapes[i]);
        }
        out.record(RecObj, objRecord(int(i) + 1));
    }
}

} // namespace libxl
