#ifndef LIBXL_PALETTE_H
#define LIBXL_PALETTE_H

#include <array>
#include <cstdint>

namespace libxl {

// The book's 56 colour entries, codes 8 to 63. An exact match answers its
// entry; otherwise the next entry this book has not taken gets the colour;
// with all taken, the nearest colour answers. 8 (black) and 9 (white) never change.
class Palette
{
public:
    static constexpr int First = 8;
    static constexpr int Count = 56;

    Palette();
    int pack(int red, int green, int blue);
    // An entry in use (by a caller's code or a loaded book's fonts and formats).
    void take(int code);
    void setEntry(int code, uint32_t rgb);
    uint32_t entry(int code) const { return m_rgb[code - First]; }
    bool changed() const { return m_changed; }

private:
    std::array<uint32_t, Count> m_rgb;
    std::array<bool, Count> m_taken;
    bool m_changed = false;
};

} // namespace libxl

#endif
