/*
 * Implements the workbook that callers hold: sheets, fonts and formats are handed out as raw
 * pointers but belong to the book and die with it. Loading reads into a separate result and adopts
 * it only when the whole read succeeded, so a failed load leaves the contents alone. Saving writes
 * a compound file to a temporary and commits it only after the stream has closed without error.
 * Failing calls answer null, false, -1 or 0, and errorMessage() gives the last recorded reason.
 */
#include "libxl/Book.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <unistd.h>

#include <QFileInfo>
#include <QString>

#include "BookPrivate.h"
#include "FontPrivate.h"
#include "FormatPrivate.h"
#include "SheetPrivate.h"
#include "CompoundFile.h"
#include "TBXAtomicFile.h"
#include "TBXFileUtils.h"
#include "Text.h"
#include "com/Utf8.h"
#include "libxl/Font.h"
#include "libxl/Format.h"
#include "libxl/Sheet.h"

libxl::Book* xlCreateBookW()
{
    return new libxl::Book();
}

namespace libxl {

namespace {

// What failed, and why when the system said.
std::string failureText(const char* what, int code)
{
    // A code of 0 or less means the system gave no reason, and the bare text is returned. strerror
    // serves for codes that fileErrorReason has no words for.
    QString reason = code > 0 ? fileErrorReason(code) : QString();
    if (reason.isEmpty() && code > 0)
        reason = QString::fromLocal8Bit(std::strerror(code));
    if (reason.isEmpty())
        return what;
    return (QString::fromUtf8(what) + QStringLiteral("（%1）").arg(reason)).toStdString();
}

// Why the target could not be opened for writing, as the user can act on it: a
// read-only file is named as such, not taken for its folder.
std::string openFailureText(const QString& target, int code)
{
    if (code == EISDIR)
        return "无法替换工作簿文件（同名的文件夹已存在）";
    const QFileInfo info(target);
    if (info.exists() && !info.isDir() && code == EACCES)
        return QStringLiteral("无法替换工作簿文件（文件“%1”为只读）").arg(info.fileName()).toStdString();
    return failureText("无法创建工作簿文件", code);
}

// Folds only the letters a to z: 'b' (98) becomes 'B' (66), while 'é' and 'É' stay different.
char16_t folded(char16_t c)
{
    return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c;
}

bool sameIgnoringCase(const std::u16string& a, const std::u16string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (folded(a[i]) != folded(b[i]))
            return false;
    return true;
}

// Pictures larger than this are not taken into a book.
constexpr long MaxPictureBytes = 64L << 20;

} // namespace

// Deletes the retired objects too, which adopt() set aside and did not delete.
BookPrivate::~BookPrivate()
{
    for (auto* list : {&sheets, &retiredSheets})
        for (Sheet* s : *list)
            delete s;
    for (auto* list : {&fonts, &retiredFonts})
        for (Font* f : *list)
            delete f;
    for (auto* list : {&formats, &retiredFormats})
        for (Format* f : *list)
            delete f;
}

SheetPrivate* BookPrivate::data(Sheet* sheet)
{
    return sheet->d;
}

// Counts UTF-16 units: 31 pass, 32 are refused. An empty name passes before the search for
// duplicates, so several sheets may have none. self is left out of that search, so a sheet can
// keep its own name or change only its case; null compares with every sheet.
bool BookPrivate::checkSheetName(const std::u16string& name, const Sheet* self)
{
    if (name.size() > 31) {
        setError("工作表名称不能超过 31 个字符");
        return false;
    }
    if (name.find_first_of(u"[]:*?/\\") != std::u16string::npos) {
        setError("工作表名称不能含有 []:*?/\\ 中的字符");
        return false;
    }
    if (name.empty())
        return true;
    for (Sheet* s : sheets) {
        if (s != self && sameIgnoringCase(s->d->name, name)) {
            setError("工作表名称已存在");
            return false;
        }
    }
    return true;
}

// Identifiers count within one book, so a format of another book gets -1.
int BookPrivate::formatIdOf(Format* format)
{
    return format->d->book == this ? format->d->id : -1;
}

// Checks neither name nor number of sheets; addSheet() does that before calling.
Sheet* BookPrivate::newSheet()
{
    Sheet* s = new Sheet(new SheetPrivate(this));
    sheets.push_back(s);
    return s;
}

// Replaces the book's contents with what was read. Strings, records and the loaded book are moved
// out, so the result is spent afterwards.
void BookPrivate::adopt(ReadResult& read)
{
    // Callers may still hold pointers to the old sheets, fonts and formats, so these are kept
    // until the book is destroyed.
    for (Sheet* s : sheets)
        retiredSheets.push_back(s);
    for (Font* f : fonts)
        retiredFonts.push_back(f);
    for (Format* f : formats)
        retiredFormats.push_back(f);
    sheets.clear();
    fonts.clear();
    formats.clear();
    pictures.clear();
    refusal.clear();
    strings = SharedStrings();
    for (SharedStrings::Entry& e : read.strings)
        strings.addRead(std::move(e));
    palette = read.palette;
    for (ReadSheet& r : read.sheets) {
        // newSheet() appends to the list just cleared, so sheet indexes follow the order of the
        // file.
        SheetPrivate* s = data(newSheet());
        s->name = r.name;
        s->readOnly = true;
        s->records = std::move(r.records);
        s->loadedState = r.state;
        s->loadedType = r.type;
        s->loadedOffset = r.offset;
    }
    loaded.reset(new LoadedBook(std::move(read.book)));
    numFormats.clear();
    // Needs loaded to be set. New number formats start after the file's last one: 170 there makes
    // 171 the first here.
    firstNumFormat = loaded->lastNumFormat + 1;
}

Book::Book() : d(new BookPrivate(this)) {}

Book::~Book()
{
    delete d;
}

void Book::release()
{
    delete this;
}

const char* Book::errorMessage() const
{
    return d->error.c_str();
}

Sheet* Book::addSheet(const wchar_t* name, Sheet* initSheet)
{
    if (initSheet) {
        d->setError("不支持以已有工作表为模板");
        return nullptr;
    }
    const std::u16string n = toUtf16(name);
    if (!d->checkSheetName(n, nullptr))
        return nullptr;
    if (d->sheets.size() >= 0xFFFF) {
        d->setError("工作表过多");
        return nullptr;
    }
    Sheet* s = d->newSheet();
    BookPrivate::data(s)->name = n;
    return s;
}

Sheet* Book::getSheet(int index) const
{
    return index >= 0 && size_t(index) < d->sheets.size() ? d->sheets[index] : nullptr;
}

int Book::sheetCount() const
{
    return int(d->sheets.size());
}

Font* Book::addFont(Font* initFont)
{
    FontPrivate* f = new FontPrivate(d);
    if (initFont) {
        *f = *initFont->d;
        // The copy brought the other font's book along; the new font belongs to this one.
        f->book = d;
    }
    Font* font = new Font(f);
    d->fonts.push_back(font);
    return font;
}

Format* Book::addFormat(Format* initFormat)
{
    FormatPrivate* f = new FormatPrivate(d, int(d->formats.size()));
    // A template from another book is ignored, and the new format keeps its defaults.
    if (initFormat && initFormat->d->book == d) {
        *f = *initFormat->d;
        // The copy also overwrote the identifier, which must be the format's position in the list:
        // with three formats present it is 3.
        f->id = int(d->formats.size());
    }
    Format* format = new Format(f);
    d->formats.push_back(format);
    return format;
}

// Answers the format's identifier, or 0 for an empty text, one over 255 units, or when identifiers
// would pass 0xFFFF. A known text gets its earlier identifier: if firstNumFormat is 200, the
// second text added is 201 each time.
int Book::addCustomNumFormat(const wchar_t* customNumFormat)
{
    const std::u16string text = customNumFormat ? toUtf16(customNumFormat) : std::u16string();
    if (text.empty() || text.size() > 255)
        return 0;
    for (size_t i = 0; i < d->numFormats.size(); ++i)
        if (d->numFormats[i] == text)
            return d->firstNumFormat + int(i);
    if (d->firstNumFormat + int(d->numFormats.size()) > 0xFFFF)
        return 0;
    d->numFormats.push_back(text);
    return d->firstNumFormat + int(d->numFormats.size()) - 1;
}

int Book::colorPack(int red, int green, int blue)
{
    const int code = d->palette.pack(red, green, blue);
    if (code < 0)
        d->setError("颜色分量超出 0 到 255");
    return code;
}

int Book::addPicture(const wchar_t* path)
{
    if (d->loaded && d->loaded->drawingGroup) {
        // Kept apart from the error text, which the next save clears; refusal stays until adopt()
        // clears it.
        d->refusal = "工作簿已含有图片，不能再添加图片";
        d->setError(d->refusal.c_str());
        return -1;
    }
    std::ifstream in(utf8::fromWide(path), std::ios::binary);
    Picture p;
    if (in) {
        in.seekg(0, std::ios::end);
        const long size = long(in.tellg());
        // A failed tellg gives -1, which this excludes as well. A size out of range leaves the
        // data empty and ends in the error below.
        if (size > 0 && size <= MaxPictureBytes) {
            p.data.resize(size_t(size));
            in.seekg(0);
            in.read(&p.data[0], size);
        }
    }
    // A read that comes up short puts the stream in a failed state, so a partly read picture is
    // refused.
    if (!in || p.data.empty()) {
        d->setError("无法读取图片文件");
        return -1;
    }
    if (!p.identify()) {
        d->setError("图片不是 JPEG 或 PNG 格式");
        return -1;
    }
    d->pictures.push_back(std::move(p));
    return int(d->pictures.size()) - 1;
}

bool Book::load(const wchar_t* path)
{
    GError* err = nullptr;
    GsfInput* input = gsf_input_stdio_new(utf8::fromWide(path).c_str(), &err);
    // Only the null input decides; the library's error is freed because the book reports its own
    // text.
    if (err)
        g_error_free(err);
    if (!input) {
        d->setError("无法打开工作簿文件");
        return false;
    }
    const bool ok = d->loadFrom(input);
    // Drops the reference taken at opening, after success and failure alike; loadFrom() only
    // borrows the input.
    g_object_unref(input);
    return ok;
}

BookPrivate* BookPrivate::of(Book* book)
{
    return book->d;
}

bool BookPrivate::loadFrom(GsfInput* input)
{
    ReadResult read;
    std::string message;
    if (!readWorkbook(input, read, message)) {
        setError(message.c_str());
        return false;
    }
    adopt(read);
    return true;
}

bool BookPrivate::saveTo(GsfOutput* sink)
{
    // A save fails for reasons of its own: what an earlier call declined is none of them.
    error.clear();
    static const StorageNode none;
    std::string message;
    // Tells a stream the book could not build from a file that could not be written, so that the
    // right reason is kept.
    bool built = true;
    const auto workbook = [this, &built](const CompoundFile::Put& put) {
        built = buildStream(put);
        return built;
    };
    if (!CompoundFile::write(sink, workbook, loaded ? loaded->root : none, message)) {
        // A stream the book could not make keeps the book's own reason.
        if (built || error.empty())
            setError(message.c_str());
        return false;
    }
    return true;
}

// The compound file goes through a stream on the atomic file's own temporary, so
// neither this layer nor libgsf names a file of its own beside the target.
bool Book::save(const wchar_t* path)
{
    TBXAtomicFile file(QString::fromStdWString(std::wstring(path)));
    if (!file.open()) {
        d->setError(openFailureText(QString::fromStdWString(std::wstring(path)), file.error()).c_str());
        return false;
    }
    // fclose() closes the descriptor it was given, while the atomic file still needs its own, so
    // the stream gets a duplicate.
    const int fd = ::dup(file.handle());
    FILE* stream = fd >= 0 ? ::fdopen(fd, "w+b") : nullptr;
    if (!stream) {
        // Saved first, as close() may change errno.
        const int reason = errno;
        if (fd >= 0)
            ::close(fd);
        d->setError(failureText("无法创建工作簿文件", reason).c_str());
        return false;
    }
    // TRUE leaves the stream open when the sink closes, so the fclose() below can report its own
    // failure.
    GsfOutput* sink = gsf_output_stdio_new_FILE(utf8::fromWide(path).c_str(), stream, TRUE);
    bool ok = sink && d->saveTo(sink);
    // The system's reason of a failed write: libgsf keeps it as its error's code.
    int reason = 0;
    if (sink) {
        if (!gsf_output_is_closed(sink))
            gsf_output_close(sink);
        // Read before the sink is released, as the error belongs to it.
        if (const GError* error = gsf_output_error(sink))
            reason = error->code;
        g_object_unref(sink);
    }
    // What the stream still buffered is written here: a full disk may show only now.
    if (std::fclose(stream) != 0) {
        // An earlier reason is kept, being the first cause.
        reason = reason ? reason : errno;
        ok = false;
    }
    // A more exact message from the book stays; only a missing or general one is replaced by the
    // text with the system's reason.
    if (!ok && (d->error.empty() || d->error == CompoundFile::writeFailed))
        d->setError(failureText(CompoundFile::writeFailed, reason).c_str());
    // Must come after fclose(): before that, bytes could still be in the stream's buffer and the
    // target would be replaced by an incomplete file.
    if (ok && !file.commit()) {
        d->setError(failureText("无法替换工作簿文件", file.error()).c_str());
        ok = false;
    }
    return ok;
}

} // namespace libxl
