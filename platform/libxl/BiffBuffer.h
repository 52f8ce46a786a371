#ifndef LIBXL_BIFFBUFFER_H
#define LIBXL_BIFFBUFFER_H

#include <cstdint>
#include <string>

namespace libxl {

// Record types of the workbook stream that more than one file names.
enum RecordType : uint16_t {
    RecEof = 0x000A, RecBof = 0x0809, RecContinue = 0x003C, RecFont = 0x0031, RecXf = 0x00E0,
    RecStyle = 0x0293, RecFormat = 0x041E, RecPalette = 0x0092, RecBoundSheet = 0x0085,
    RecSst = 0x00FC, RecExtSst = 0x00FF, RecDrawingGroup = 0x00EB, RecDrawing = 0x00EC,
    RecObj = 0x005D, RecFilePass = 0x002F, RecIndex = 0x020B, RecCodePage = 0x0042,
    RecWindow1 = 0x003D
};

// Largest record body; longer data goes on in CONTINUE records.
constexpr size_t MaxRecordData = 8224;

// Little-endian bytes, appended.
class BiffBuffer
{
public:
    std::string bytes;

    void u8(unsigned v) { bytes += char(v & 0xFF); }
    void u16(unsigned v) { u8(v); u8(v >> 8); }
    void u32(uint32_t v) { u16(v & 0xFFFF); u16(v >> 16); }
    void f64(double v);
    void append(const std::string& b) { bytes += b; }
    size_t size() const { return bytes.size(); }
    void patch32(size_t at, uint32_t v);
    // A record; data beyond one record's room continues in CONTINUE records.
    void record(uint16_t type, const std::string& data);
    // XLUnicodeString forms: the character count in one byte or two, an
    // option byte, then Latin-1 bytes when every character allows it, else UTF-16.
    void shortString(const std::u16string& text);
    void longString(const std::u16string& text);
    void chars(const std::u16string& text, bool wide);
};

uint16_t get16(const unsigned char* p);
uint32_t get32(const unsigned char* p);
double getF64(const unsigned char* p);

} // namespace libxl

#endif
