/*
 * Turns the bytes of a BIFF8 workbook stream into a ReadResult in two passes. The first walks the
 * globals up to their EOF, storing each record unchanged while picking out colours, style counts,
 * sheet entries and shared strings. The second follows the offsets in the sheet entries and copies
 * each sheet's substream whole. The error text holds the general damage message from the start and
 * is cleared only at the very end, so a plain return false is enough unless there is a more exact
 * reason to give.
 */
#include "WorkbookReader.h"

#include <algorithm>

#include "BiffBuffer.h"

namespace libxl {

namespace {

const char* const damaged = "工作簿文件已损坏";

const unsigned char* bytesOf(const std::string& s, size_t at = 0)
{
    return reinterpret_cast<const unsigned char*>(s.data()) + at;
}

// One record at offset at; false when its length runs past the stream.
bool nextRecord(const std::string& s, size_t& at, uint16_t& type, std::string& data)
{
    // Precondition: at is not past the end, or the unsigned subtraction would wrap. Callers start
    // at 0 or test the offset first, and at moves only over lengths already checked.
    if (s.size() - at < 4)
        return false;
    type = get16(bytesOf(s, at));
    const size_t size = get16(bytesOf(s, at + 2));
    if (s.size() - at - 4 < size)
        return false;
    data.assign(s, at + 4, size);
    at += 4 + size;
    return true;
}

void takeFontColour(const std::string& data, Palette& palette)
{
    if (data.size() >= 6)
        palette.take(get16(bytesOf(data, 4)));
}

// Reads the same 20-byte layout that xfData writes: seven colour codes of 7 bits each, for the
// borders, the diagonal and the two fill colours. A fill word of 0x20C0 gives 64 and 65.
void takeXfColours(const std::string& data, Palette& palette)
{
    if (data.size() < 20)
        return;
    const uint32_t sides = get32(bytesOf(data, 10));
    const uint32_t more = get32(bytesOf(data, 14));
    const unsigned fill = get16(bytesOf(data, 18));
    for (unsigned code : {(sides >> 16) & 0x7F, (sides >> 23) & 0x7F, more & 0x7F, (more >> 7) & 0x7F,
                          (more >> 14) & 0x7F, fill & 0x7F, (fill >> 7) & 0x7F})
        palette.take(int(code));
}

bool readPalette(const std::string& data, Palette& palette)
{
    if (data.size() < 2)
        return false;
    const size_t count = get16(bytesOf(data));
    // The count is checked against both the table and the bytes present, since the loop below
    // tests neither.
    if (count > Palette::Count || data.size() < 2 + 4 * count)
        return false;
    for (size_t i = 0; i < count; ++i) {
        const unsigned char* p = bytesOf(data, 2 + 4 * i);
        palette.setEntry(Palette::First + int(i), uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
    }
    return true;
}

bool readBoundSheet(const std::string& data, ReadSheet& sheet)
{
    if (data.size() < 8)
        return false;
    sheet.offset = get32(bytesOf(data));
    sheet.state = uint8_t(data[4]);
    sheet.type = uint8_t(data[5]);
    // The length counts characters, not bytes: 6 needs 12 bytes when the flag's lowest bit is set,
    // else 6, each widened to one UTF-16 unit.
    const size_t count = static_cast<unsigned char>(data[6]);
    const bool wide = data[7] & 1;
    if (data.size() - 8 < count * (wide ? 2 : 1))
        return false;
    for (size_t i = 0; i < count; ++i)
        sheet.name += wide ? char16_t(get16(bytesOf(data, 8 + 2 * i))) : char16_t(bytesOf(data, 8)[i]);
    return true;
}

// A sheet's substream from its BOF to the EOF that closes it (charts inside
// carry their own BOF and EOF).
bool readSheetStream(const std::string& s, ReadSheet& sheet)
{
    size_t at = sheet.offset;
    if (at >= s.size())
        return false;
    // Depth is 0 only before the first record, which must therefore be a BOF. The loop ends when
    // that BOF's own EOF brings it back to 0.
    int depth = 0;
    uint16_t type;
    std::string data;
    do {
        if (!nextRecord(s, at, type, data))
            return false;
        if (depth == 0 && type != RecBof)
            return false;
        if (type == RecBof && ++depth > 8)
            return false;
        if (type == RecEof)
            --depth;
    } while (depth > 0);
    sheet.records.assign(s, sheet.offset, at - sheet.offset);
    return true;
}

} // namespace

bool readWorkbookStream(const std::string& s, ReadResult& result, std::string& error)
{
    error = damaged;
    size_t at = 0;
    uint16_t type;
    std::string data;
    if (!nextRecord(s, at, type, data))
        return false;
    if (type != RecBof || data.size() < 4) {
        // BIFF2 to BIFF4 have BOF records of other types, so they are told from damage here. Later
        // versions differ in the version field below.
        error = type == 0x0009 || type == 0x0209 || type == 0x0409 ? "不支持 Excel 95 及更早版本的工作簿" : damaged;
        return false;
    }
    const unsigned version = get16(bytesOf(data));
    if (version != 0x0600) {
        error = "不支持 Excel 95 及更早版本的工作簿";
        return false;
    }
    if (get16(bytesOf(data, 2)) != 0x0005)
        return false;
    LoadedBook& book = result.book;
    book.globals.push_back(StoredRecord{type, data});
    std::vector<std::string> sst;
    bool inSst = false;
    bool seenSst = false;
    for (;;) {
        if (!nextRecord(s, at, type, data))
            return false;
        // Only CONTINUE records directly after the SST belong to it. They stay separate pieces in
        // sst and are stored in the globals as well.
        if (inSst && type == RecContinue) {
            sst.push_back(data);
        } else {
            inSst = false;
        }
        switch (type) {
        case RecFilePass:
            error = "不支持加密的工作簿";
            return false;
        case RecBof:
            return false;
        case RecFont:
            ++book.fontCount;
            takeFontColour(data, result.palette);
            break;
        case RecFormat:
            if (data.size() >= 2)
                book.lastNumFormat = std::max(book.lastNumFormat, int(get16(bytesOf(data, 0))));
            break;
        case RecXf:
            ++book.xfCount;
            takeXfColours(data, result.palette);
            break;
        case RecPalette:
            if (!readPalette(data, result.palette))
                return false;
            break;
        case RecBoundSheet: {
            ReadSheet sheet;
            if (!readBoundSheet(data, sheet))
                return false;
            result.sheets.push_back(std::move(sheet));
            break;
        }
        case RecSst:
            if (seenSst || data.size() < 8)
                return false;
            seenSst = inSst = true;
            book.sstTotal = get32(bytesOf(data));
            sst.push_back(data);
            break;
        case RecDrawingGroup:
            book.drawingGroup = true;
            break;
        default:
            break;
        }
        book.globals.push_back(StoredRecord{type, data});
        if (type == RecEof)
            break;
    }
    if (book.fontCount > 0x7FFF || book.xfCount > 4050)
        return false;
    if (seenSst && !SharedStrings::read(sst, result.strings))
        return false;
    // Several entries of a damaged file may name the same offset. Holding the sum to the stream's
    // size keeps the copies from multiplying.
    size_t total = 0;
    for (ReadSheet& sheet : result.sheets) {
        if (!readSheetStream(s, sheet))
            return false;
        total += sheet.records.size();
        if (total > s.size())
            return false;
    }
    error.clear();
    return true;
}

bool readWorkbook(GsfInput* input, ReadResult& result, std::string& error)
{
    std::string stream;
    if (!CompoundFile::read(input, stream, result.book.root, error))
        return false;
    return readWorkbookStream(stream, result, error);
}

} // namespace libxl
