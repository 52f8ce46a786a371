// The workbook stream of a book: the globals (kept records of a loaded
// book with the new fonts, formats, sheets and strings spliced in), then the
// sheets' substreams.

#include <unordered_map>

#include "BookPrivate.h"
#include "Drawing.h"
#include "FontPrivate.h"
#include "FormatPrivate.h"
#include "SheetPrivate.h"
#include "SheetWriter.h"
#include "Text.h"
#include "libxl/Format.h"
#include "libxl/Sheet.h"

namespace libxl {

namespace {

// The reader refuses books with more XFs than this, so the same limit on saving keeps a saved book
// loadable.
constexpr int MaxXf = 4050;

// Bold is written twice, as a flag bit and as weight 700 against 400, so the two agree. The colour
// lands at byte 4, where takeFontColour looks for it.
std::string fontData(const FontPrivate& f)
{
    BiffBuffer b;
    b.u16(unsigned(f.twips));
    b.u16((f.bold ? 0x01 : 0) | (f.italic ? 0x02 : 0) | (f.strikeOut ? 0x08 : 0));
    b.u16(unsigned(f.color));
    b.u16(f.bold ? 700 : 400);
    b.u16(0);
    b.u8(unsigned(f.underline));
    b.u8(0);
    b.u8(allBelow256(f.name) ? 0 : 0x86);   // the character set: Chinese names get GB2312
    b.u8(0);
    b.shortString(f.name);
    return b.bytes;
}

// Builds the 20 bytes of a cell XF. The font comes in as an index because only StyleTable knows
// where the format's font ends up among the FONT records.
std::string xfData(const FormatPrivate& f, int font)
{
    auto colourOf = [](int style) { return style ? 8u : 0u; };
    BiffBuffer b;
    b.u16(unsigned(font));
    b.u16(unsigned(f.numFormat));
    b.u16(0x0001);   // locked, parent style 0
    // Horizontal alignment takes the low three bits, wrap bit 3 and vertical alignment the bits
    // from 4. Centred, wrapped and middle gives 2 | 8 | 16 = 0x1A.
    b.u8(unsigned(f.alignH) | (f.wrap ? 0x08 : 0) | unsigned(f.alignV) << 4);
    b.u8(0);
    b.u8(f.shrink ? 0x10 : 0);
    b.u8(0xFC);      // every attribute is this format's own
    const unsigned diagonalStyle = f.diagonal ? 1 : 0;
    // Four line styles of 4 bits, two colours of 7 bits, then the diagonal directions in the top
    // two bits. With border[0] alone thin the word is 1 | 8 << 16 = 0x00080001. The other two
    // sides' colours go into the next word.
    b.u32(uint32_t(f.border[0]) | uint32_t(f.border[1]) << 4 | uint32_t(f.border[2]) << 8
          | uint32_t(f.border[3]) << 12 | colourOf(f.border[0]) << 16 | colourOf(f.border[1]) << 23
          | uint32_t(f.diagonal) << 30);
    b.u32(colourOf(f.border[2]) | colourOf(f.border[3]) << 7 | colourOf(diagonalStyle) << 14
          | diagonalStyle << 21 | uint32_t(f.pattern) << 26);
    // The foreground code fills the low 7 bits and the background the next 7. Code 9 with a
    // pattern gives 9 | 64 << 7 = 0x2009.
    b.u16(unsigned(f.foreColor) | (f.pattern ? 64u : 65u) << 7);
    return b.bytes;
}

std::string styleXfData(bool first)
{
    BiffBuffer b;
    b.u16(0);
    b.u16(0);
    b.u16(0xFFF5);
    b.u8(0x20);
    b.u8(0);
    b.u8(0);
    b.u8(first ? 0 : 0xF4);
    b.u32(0);
    b.u32(0);
    b.u16(0x20C0);
    return b.bytes;
}

// The reverse of readPalette: the count, then red, green, blue and a zero byte for each code. The
// shifts leave higher bits in place, so u8 has to keep just the low byte.
std::string paletteData(const Palette& palette)
{
    BiffBuffer b;
    b.u16(Palette::Count);
    for (int code = Palette::First; code < Palette::First + Palette::Count; ++code) {
        const uint32_t rgb = palette.entry(code);
        b.u8(rgb >> 16);
        b.u8(rgb >> 8);
        b.u8(rgb);
        b.u8(0);
    }
    return b.bytes;
}

// The globals a new book starts from, as if read from a file.
std::vector<StoredRecord> newGlobals(BookPrivate* book)
{
    std::vector<StoredRecord> g;
    BiffBuffer bof;
    bof.u16(0x0600);
    bof.u16(0x0005);
    bof.u16(0x0DBB);
    bof.u16(0x07CC);
    bof.u32(0);
    bof.u32(6);
    g.push_back({RecBof, bof.bytes});
    g.push_back({RecCodePage, std::string("\xB0\x04", 2)});   // UTF-16 texts
    BiffBuffer window;
    for (unsigned v : {0u, 0u, 0x4000u, 0x2000u, 0x0038u, 0u, 0u, 1u, 0x0258u})
        window.u16(v);
    g.push_back({RecWindow1, window.bytes});
    const FontPrivate font(book);
    // The counts here are tied to StyleTable, which for a new book assumes four fonts and sixteen
    // XFs: fifteen style XFs at 0 to 14 and the default cell XF at 15. Change them together.
    for (int i = 0; i < 4; ++i)
        g.push_back({RecFont, fontData(font)});
    for (int i = 0; i < 15; ++i)
        g.push_back({RecXf, styleXfData(i == 0)});
    g.push_back({RecXf, xfData(FormatPrivate(book, -1), 0)});
    g.push_back({RecStyle, std::string("\x00\x80\x00\xFF", 4)});   // "Normal" on style XF 0
    g.push_back({RecEof, std::string()});
    return g;
}

// Moves a kept sheet's INDEX offsets with the sheet, which now starts elsewhere.
std::string movedSheet(const SheetPrivate& s, uint32_t newOffset)
{
    // Works on a copy, so the kept records still match loadedOffset at the next save.
    std::string bytes = s.records;
    // Unsigned arithmetic also covers a move towards the start. From 5000 to 4000 delta wraps to
    // 2^32 - 1000, and adding it to a position of 5200 gives 4200.
    const uint32_t delta = newOffset - s.loadedOffset;
    if (delta == 0)
        return bytes;
    size_t at = 0;
    int depth = 0;
    while (at + 4 <= bytes.size()) {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data()) + at;
        const uint16_t type = get16(p);
        const size_t size = get16(p + 2);
        if (at + 4 + size > bytes.size())
            break;
        // Depth 1 is the sheet's own level; records of charts embedded in it lie deeper and are
        // passed over.
        if (type == RecBof)
            ++depth;
        else if (type == RecEof)
            --depth;
        else if (type == RecIndex && depth == 1 && size >= 16) {
            // From byte 12 on the INDEX record holds absolute stream positions of 4 bytes each. A
            // zero means no position and must stay zero. Patching in place leaves the length as it
            // was, which placeSubstreams counts on.
            for (size_t field = at + 4 + 12; field + 4 <= at + 4 + size; field += 4) {
                const uint32_t v = get32(reinterpret_cast<const unsigned char*>(bytes.data()) + field);
                for (int i = 0; v && i < 4; ++i)
                    bytes[field + i] = char(((v + delta) >> (8 * i)) & 0xFF);
            }
        }
        at += 4 + size;
    }
    return bytes;
}

// The font and XF records the book's formats need beyond those kept, each
// made once; indexes go on from the kept records' counts.
class StyleTable
{
public:
    explicit StyleTable(BookPrivate* book)
        : nextFont(firstNewFont(book->loaded ? book->loaded->fontCount : 4))
        , nextXf(book->loaded ? book->loaded->xfCount : 16)
    {
        // A new book's default font and cell XF are already among its globals, so they are entered
        // under their keys and found again. A loaded book's records are not entered: a format
        // equal to a kept one still gets a record of its own.
        if (!book->loaded) {
            fontIndex[FontPrivate(book).key()] = 0;
            xfIndex[FormatPrivate(book, -1).key(0)] = 15;
        }
    }

    // Answers the XF index for a format, adding records only for keys not met before. The font is
    // settled first because its index is part of the XF's key; a format without a font uses font
    // 0. The index offered to emplace is used up only when the key was new.
    int xfOf(const FormatPrivate& f)
    {
        int font = 0;
        if (f.font) {
            auto it = fontIndex.emplace(f.font->key(), nextFont);
            if (it.second) {
                newFonts.push_back(fontData(*f.font));
                // Index 4 is skipped: after font 3 comes 5. So a file with 3 fonts gives its first
                // two new ones the indexes 3 and 5, although their records follow each other.
                nextFont = nextFont + 1 == 4 ? 5 : nextFont + 1;
            }
            font = it.first->second;
        }
        auto it = xfIndex.emplace(f.key(font), nextXf);
        if (it.second) {
            newXfs.push_back(xfData(f, font));
            ++nextXf;
        }
        return it.first->second;
    }

    int nextFont;
    // Also the total number of XFs, kept and new, which buildStream holds against MaxXf.
    int nextXf;
    // In index order; they must be written in this order, as the indexes are implied by position.
    std::vector<std::string> newFonts, newXfs;

private:
    // Font index 4 does not exist in a workbook.
    static int firstNewFont(int oldFonts) { return oldFonts >= 4 ? oldFonts + 1 : oldFonts; }

    std::unordered_map<std::string, int> fontIndex;
    std::unordered_map<std::string, int> xfIndex;
};

// The sizes of the book's own sheets' substreams (kept ones stay 0 here), with
// what the globals need of them: their pictures' drawings and text count. The
// bytes themselves are made again as they are written, so a save never holds
// more than one sheet's.
struct NewSheets
{
    // One entry for each sheet of the book, as in drawingIds; references has one for each picture.
    // A drawing id of 0 means a sheet without pictures.
    std::vector<size_t> sizes;
    std::vector<int> references;
    std::vector<DrawingCluster> clusters;
    std::vector<int> drawingIds;
    uint32_t texts = 0;
};

// One new sheet's substream; its text count.
uint32_t writeNewSheet(const BookPrivate& book, const SheetPrivate& s, const std::vector<int>& xfOfFormat,
                       int defaultXf, int drawingId, bool selected, BiffBuffer& out)
{
    // Must give the same bytes as the sizing pass in writeNewSheets, since the offsets rest on
    // those sizes. Anchors are worked out again only for sheets that were given a drawing id.
    SheetWriter writer(s, xfOfFormat, defaultXf);
    return writer.write(out, drawingId, drawingId ? writer.anchors(book.pictures) : std::vector<Anchor>(), selected);
}

NewSheets writeNewSheets(const BookPrivate& book, const std::vector<int>& xfOfFormat, int defaultXf)
{
    NewSheets out;
    out.sizes.assign(book.sheets.size(), 0);
    out.drawingIds.assign(book.sheets.size(), 0);
    out.references.assign(book.pictures.size(), 0);
    // Kept sheets still refer to their strings, so a loaded book's total is the starting point.
    out.texts = book.loaded ? book.loaded->sstTotal : 0;
    // Only the first sheet of a new book is written as selected; in a loaded book no new sheet is.
    // buildStream follows the same rule when it makes the bytes again.
    bool firstNew = !book.loaded;
    for (size_t i = 0; i < book.sheets.size(); ++i) {
        const SheetPrivate& s = *BookPrivate::data(book.sheets[i]);
        if (s.readOnly)
            continue;
        SheetWriter writer(s, xfOfFormat, defaultXf);
        const std::vector<Anchor> anchors = writer.anchors(book.pictures);
        int drawingId = 0;
        if (!anchors.empty()) {
            // Ids run from 1 over the sheets that have pictures, leaving 0 free to mean none.
            drawingId = int(out.clusters.size()) + 1;
            out.clusters.push_back(DrawingCluster{drawingId, int(anchors.size())});
            for (const Anchor& a : anchors)
                ++out.references[a.picture];
        }
        BiffBuffer sheet;
        out.texts += writer.write(sheet, drawingId, anchors, firstNew);
        firstNew = false;
        out.drawingIds[i] = drawingId;
        out.sizes[i] = sheet.size();
    }
    return out;
}

// The kept globals after which the new records go: the last font, the last XF,
// the end of the style records and the last sheet entry.
struct SplicePoints
{
    int lastFont = -1, lastXf = -1, lastStyles = -1, lastBound = -1;
    bool hasPalette = false;
};

// In a new book's globals the fonts end at 6, the XFs at 22 and the style records at 23, and with
// no sheet entry the new ones go after 23 too.
SplicePoints splicePoints(const std::vector<StoredRecord>& globals)
{
    SplicePoints p;
    for (size_t i = 0; i < globals.size(); ++i) {
        switch (globals[i].type) {
        case RecFont: p.lastFont = int(i); p.lastStyles = int(i); break;
        case RecXf: p.lastXf = int(i); p.lastStyles = int(i); break;
        case RecPalette: p.hasPalette = true; p.lastStyles = int(i); break;
        case RecFormat: case RecStyle: case 0x0892: p.lastStyles = int(i); break;
        case RecBoundSheet: p.lastBound = int(i); break;
        default: break;
        }
    }
    // A file without some of these still gets the new records after its BOF.
    p.lastFont = std::max(p.lastFont, 0);
    // Each point is moved up to at least the one before it, so fonts, XFs and styles keep their
    // order even when a kind is absent. With fonts up to record 8 and no XF, the new XFs also go
    // after record 8.
    p.lastXf = std::max(p.lastXf, p.lastFont);
    p.lastStyles = std::max(p.lastStyles, p.lastXf);
    if (p.lastBound < 0)
        p.lastBound = p.lastStyles;
    return p;
}

// The globals substream: the kept records with the palette, drawings and
// strings rewritten and the new fonts, XFs and sheet entries spliced in. Each
// sheet entry's offset field is listed, in sheet order, to be patched.
class GlobalsWriter
{
public:
    GlobalsWriter(const BookPrivate& book, const StyleTable& styles, const NewSheets& sheets)
        : book(book), styles(styles), sheets(sheets)
    {
    }

    void write(const std::vector<StoredRecord>& globals)
    {
        const SplicePoints at = splicePoints(globals);
        bool skipping = false;
        for (size_t i = 0; i < globals.size(); ++i) {
            const StoredRecord& r = globals[i];
            // CONTINUE records go only with a string table that has been replaced; those of other
            // records are copied. The flag stays set over a whole run of them.
            if (skipping && r.type == RecContinue)
                continue;
            skipping = keptRecord(r);
            spliceAfter(int(i), at);
        }
    }

    BiffBuffer g;
    // Positions within g, which also begins the stream, so placeSubstreams can patch them
    // directly.
    std::vector<size_t> offsetFields;

private:
    // True when the record's CONTINUE records are dropped with it.
    bool keptRecord(const StoredRecord& r)
    {
        switch (r.type) {
        case RecPalette:
            g.record(RecPalette, paletteData(book.palette));
            return false;
        case RecBoundSheet:
            // Written out by hand rather than with record() to note where the data begins, as its
            // first four bytes are the offset to patch.
            g.u16(RecBoundSheet);
            g.u16(unsigned(r.data.size()));
            offsetFields.push_back(g.size());
            g.append(r.data);
            return false;
        case RecSst:
            drawingAndStrings();
            return true;
        // This record indexes positions inside the old string table, which no longer hold once the
        // table is written anew.
        case RecExtSst:
            return true;
        case RecEof:
            // The drawings and strings have to stand before the EOF; this covers globals that had
            // no SST, such as those of a new book.
            drawingAndStrings();
            g.record(RecEof, std::string());
            return false;
        default:
            g.record(r.type, r.data);
            return false;
        }
    }

    // When several points fall on one record, the order of these tests is the order in the file:
    // fonts, number formats, XFs, palette, sheet entries. Number format codes count up from
    // firstNumFormat in the order of numFormats.
    void spliceAfter(int i, const SplicePoints& at)
    {
        if (i == at.lastFont) {
            for (const std::string& f : styles.newFonts)
                g.record(RecFont, f);
            for (size_t k = 0; k < book.numFormats.size(); ++k) {
                BiffBuffer f;
                f.u16(unsigned(book.firstNumFormat + int(k)));
                f.longString(book.numFormats[k]);
                g.record(RecFormat, f.bytes);
            }
        }
        if (i == at.lastXf)
            for (const std::string& x : styles.newXfs)
                g.record(RecXf, x);
        // A palette record already present was rewritten in its own place, so another is added
        // only when there was none.
        if (i == at.lastStyles && !at.hasPalette)
            g.record(RecPalette, paletteData(book.palette));
        if (i == at.lastBound)
            newSheetEntries();
    }

    void newSheetEntries()
    {
        // Read-only sheets have their entries among the kept records, which come first. Offsets
        // are matched to book.sheets by position, so the kept sheets must stand ahead of the new
        // ones there.
        for (Sheet* sheet : book.sheets) {
            const SheetPrivate& s = *BookPrivate::data(sheet);
            if (s.readOnly)
                continue;
            BiffBuffer b;
            b.u32(0);
            b.u8(0);
            b.u8(0);
            b.shortString(s.name);
            // Noted before the record is appended: 4 bytes for its type and length, then the
            // offset field.
            offsetFields.push_back(g.size() + 4);
            g.record(RecBoundSheet, b.bytes);
        }
    }

    // Once, at the first SST or else at the EOF.
    void drawingAndStrings()
    {
        if (!sheets.clusters.empty() && !drawingDone)
            g.record(RecDrawingGroup, drawingGroupData(book.pictures, sheets.references, sheets.clusters));
        drawingDone = true;
        if (!sstDone)
            book.strings.write(g, sheets.texts);
        sstDone = true;
    }

    const BookPrivate& book;
    const StyleTable& styles;
    const NewSheets& sheets;
    bool drawingDone = false;
    bool sstDone = false;
};

} // namespace

void BookPrivate::nameUnnamedSheets()
{
    for (size_t i = 0; i < sheets.size(); ++i) {
        SheetPrivate* s = data(sheets[i]);
        // Numbering starts from the sheet's place and goes up until a name is accepted: an unnamed
        // second sheet tries Sheet2, then Sheet3.
        for (size_t n = i + 1; s->name.empty() && !s->readOnly; ++n) {
            const std::u16string candidate = toUtf16((L"Sheet" + std::to_wstring(n)).c_str());
            // A refused candidate is not a failure of the save, so the error text is put back
            // after each try.
            const std::string keep = error;
            if (checkSheetName(candidate, sheets[i]))
                s->name = candidate;
            error = keep;
        }
    }
}

// Hands the stream to put in file order, the globals first and then each sheet. A failure can come
// after some pieces have gone out, so on false the caller must discard what it received.
bool BookPrivate::buildStream(const std::function<bool(const std::string&)>& put)
{
    if (sheets.empty()) {
        setError("工作簿中没有工作表");
        return false;
    }
    if (!refusal.empty()) {
        setError(refusal.c_str());
        return false;
    }
    nameUnnamedSheets();

    StyleTable styles(this);
    // In a new book this finds XF 15 already there; in a loaded one it adds an XF after the kept
    // ones.
    const int defaultXf = styles.xfOf(FormatPrivate(this, -1));
    std::vector<int> xfOfFormat;
    xfOfFormat.reserve(formats.size());
    for (Format* f : formats)
        xfOfFormat.push_back(styles.xfOf(*f->d));
    if (styles.nextXf > MaxXf) {
        setError("工作簿中的格式过多");
        return false;
    }

    // New sheets first, for their sizes, text count and drawings.
    const NewSheets written = writeNewSheets(*this, xfOfFormat, defaultXf);
    GlobalsWriter globals(*this, styles, written);
    globals.write(loaded ? loaded->globals : newGlobals(this));
    // One offset field is needed for each sheet, or the patching below would pair entries with the
    // wrong sheets.
    if (globals.offsetFields.size() != sheets.size()) {
        setError("工作簿文件已损坏");
        return false;
    }
    std::vector<uint32_t> offsets;
    if (!placeSubstreams(globals.g, globals.offsetFields, written.sizes, offsets))
        return false;
    if (!put(globals.g.bytes))
        return false;
    // Swapping with an empty string frees the memory, where clear() might keep it, before the
    // sheets are made.
    std::string().swap(globals.g.bytes);
    bool firstNew = !loaded;
    for (size_t i = 0; i < sheets.size(); ++i) {
        const SheetPrivate& s = *data(sheets[i]);
        if (s.readOnly) {
            if (!put(movedSheet(s, offsets[i])))
                return false;
            continue;
        }
        BiffBuffer sheet;
        writeNewSheet(*this, s, xfOfFormat, defaultXf, written.drawingIds[i], firstNew, sheet);
        firstNew = false;
        // The globals with their offsets are already out, so a sheet of another length would shift
        // all those after it.
        if (sheet.size() != written.sizes[i]) {
            setError("工作簿文件已损坏");
            return false;
        }
        if (!put(sheet.bytes))
            return false;
    }
    return true;
}

// Lays the substreams end to end after the globals: with 3000 bytes of globals and sheets of 500
// and 700, the offsets are 3000 and 3500. Patching does not change the globals' size, so the first
// offset stays right.
bool BookPrivate::placeSubstreams(BiffBuffer& globals, const std::vector<size_t>& offsetFields,
                                  const std::vector<size_t>& newSizes, std::vector<uint32_t>& offsets)
{
    size_t offset = globals.size();
    offsets.assign(sheets.size(), 0);
    for (size_t i = 0; i < sheets.size(); ++i) {
        const SheetPrivate& s = *data(sheets[i]);
        if (offset > 0xFFFFFFFFu) {
            setError("工作簿过大");
            return false;
        }
        globals.patch32(offsetFields[i], uint32_t(offset));
        offsets[i] = uint32_t(offset);
        offset += s.readOnly ? s.records.size() : newSizes[i];
    }
    return true;
}

} // namespace libxl
