/*
 * Writes numbers, strings and records as little-endian bytes, whatever the machine's own order,
 * and reads numbers back from such bytes.
 */
#include "BiffBuffer.h"

#include <cstring>

#include "Text.h"

namespace libxl {

void BiffBuffer::f64(double v)
{
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    u32(uint32_t(bits));
    u32(uint32_t(bits >> 32));
}

// Overwrites bytes already written; at + 4 must not pass the end of the buffer.
void BiffBuffer::patch32(size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char((v >> (8 * i)) & 0xFF);
}

void BiffBuffer::record(uint16_t type, const std::string& data)
{
    size_t at = 0;
    // The body runs once even for empty data, which gives a header with length 0. Data of 10000
    // bytes becomes a record of 8224 and a CONTINUE of 1776.
    do {
        const size_t n = std::min(MaxRecordData, data.size() - at);
        u16(at == 0 ? type : uint16_t(RecContinue));
        u16(unsigned(n));
        bytes.append(data, at, n);
        at += n;
    } while (at < data.size());
}

void BiffBuffer::chars(const std::u16string& text, bool wide)
{
    if (wide) {
        for (char16_t c : text)
            u16(c);
    } else {
        for (char16_t c : text)
            u8(c);
    }
}

void BiffBuffer::shortString(const std::u16string& text)
{
    const bool wide = !allBelow256(text);
    // The count is one byte, so the text may hold at most 255 characters.
    u8(unsigned(text.size()));
    u8(wide ? 1 : 0);
    chars(text, wide);
}

void BiffBuffer::longString(const std::u16string& text)
{
    const bool wide = !allBelow256(text);
    u16(unsigned(text.size()));
    u8(wide ? 1 : 0);
    chars(text, wide);
}

uint16_t get16(const unsigned char* p)
{
    return uint16_t(p[0] | (p[1] << 8));
}

uint32_t get32(const unsigned char* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

double getF64(const unsigned char* p)
{
    const uint64_t bits = uint64_t(get32(p)) | (uint64_t(get32(p + 4)) << 32);
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
}

} // namespace libxl
