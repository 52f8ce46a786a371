/*
 * Recognises a picture as PNG or JPEG from its bytes and reads its size in pixels from the
 * headers, without decoding the image.
 */
#include "Picture.h"

namespace libxl {

namespace {

unsigned be16(const std::string& s, size_t at)
{
    return (static_cast<unsigned char>(s[at]) << 8) | static_cast<unsigned char>(s[at + 1]);
}

// The three codes left out lie in the same range but carry no frame size.
bool isFrameMarker(unsigned char m)
{
    return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
}

} // namespace

bool Picture::identify()
{
    static const char pngSignature[] = "\x89PNG\r\n\x1a\n";
    if (data.size() >= 24 && data.compare(0, 8, pngSignature, 8) == 0 && data.compare(12, 4, "IHDR") == 0) {
        kind = Png;
        // Big-endian 32-bit sizes; one above 0x7FFFFFFF turns negative and is refused below.
        width = int(be16(data, 16) << 16 | be16(data, 18));
        height = int(be16(data, 20) << 16 | be16(data, 22));
        return width > 0 && height > 0;
    }
    if (data.size() < 4 || static_cast<unsigned char>(data[0]) != 0xFF || static_cast<unsigned char>(data[1]) != 0xD8)
        return false;
    size_t at = 2;
    while (at + 4 <= data.size()) {
        if (static_cast<unsigned char>(data[at]) != 0xFF)
            return false;
        const unsigned char marker = static_cast<unsigned char>(data[at + 1]);
        // Extra 0xFF bytes may pad a marker, so step by one.
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        const size_t length = be16(data, at + 2);
        if (isFrameMarker(marker)) {
            if (at + 9 > data.size())
                return false;
            kind = Jpeg;
            height = int(be16(data, at + 5));
            width = int(be16(data, at + 7));
            return width > 0 && height > 0;
        }
        if (length < 2)
            return false;
        // length counts its own two bytes but not the marker: 16 at offset 2 leads to 20.
        at += 2 + length;
    }
    return false;
}

} // namespace libxl
