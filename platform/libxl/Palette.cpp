/*
 * Maps RGB colours to the book's 56 codes. pack tries ever weaker choices, and the taken flags
 * keep it from overwriting a colour that a code already in use stands for.
 */
#include "Palette.h"

#include <climits>

namespace libxl {

namespace {

// The file format's default colours, 0xRRGGBB, for codes 8 to 63.
const uint32_t defaults[Palette::Count] = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF,
    0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080,
    0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF, 0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF,
    0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000, 0x008080, 0x0000FF,
    0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
    0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696,
    0x003366, 0x339966, 0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333};

// The sum of squared channel differences: 0xFF0000 and 0xFE0002 are 1 + 4 = 5 apart.
int distance(uint32_t a, uint32_t b)
{
    int sum = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
        sum += d * d;
    }
    return sum;
}

} // namespace

Palette::Palette()
{
    for (int i = 0; i < Count; ++i) {
        m_rgb[i] = defaults[i];
        m_taken[i] = false;
    }
    // Black and white start as taken, so pack never replaces them.
    m_taken[0] = m_taken[1] = true;
}

int Palette::pack(int red, int green, int blue)
{
    if (red < 0 || red > 255 || green < 0 || green > 255 || blue < 0 || blue > 255)
        return -1;
    const uint32_t rgb = uint32_t(red) << 16 | uint32_t(green) << 8 | uint32_t(blue);
    // Taken entries go first because the defaults hold duplicates: 0x000080 is both 18 and 32, and
    // if only 32 is taken, 32 answers.
    for (int i = 0; i < Count; ++i) {
        if (m_taken[i] && m_rgb[i] == rgb)
            return First + i;
    }
    for (int i = 0; i < Count; ++i) {
        if (!m_taken[i] && m_rgb[i] == rgb) {
            m_taken[i] = true;
            return First + i;
        }
    }
    // In a new palette the colour 1, 2, 3 has no match and replaces the red of code 10. Only this
    // step sets m_changed.
    for (int i = 0; i < Count; ++i) {
        if (!m_taken[i]) {
            m_taken[i] = true;
            m_rgb[i] = rgb;
            m_changed = true;
            return First + i;
        }
    }
    int best = 0;
    int bestDistance = INT_MAX;
    for (int i = 0; i < Count; ++i) {
        const int d = distance(m_rgb[i], rgb);
        // On a tie the lowest code wins.
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return First + best;
}

// Other codes, such as the automatic colour 0x7FFF, have no entry and are ignored.
void Palette::take(int code)
{
    if (code >= First && code < First + Count)
        m_taken[code - First] = true;
}

// Neither takes the entry nor sets m_changed.
void Palette::setEntry(int code, uint32_t rgb)
{
    if (code >= First + 2 && code < First + Count)
        m_rgb[code - First] = rgb;
}

} // namespace libxl
