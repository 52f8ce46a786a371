/*
 * Writes .xls workbooks with fixed contents through libxl, so that a reader can be checked against
 * known values. The main book is put together from one helper per sheet for values, formats and
 * page set-up; two further books strain the number of texts and of colours. appendSheet loads a
 * finished book and adds a sheet to it, so it depends on files that the other writers have saved
 * before. Every writer holds its book in a BookRef and reports failure through its return value.
 */
#include "FixtureBooks.h"

#include <QColor>
#include <QImage>
#include <QPainter>

#include "libxl.h"

namespace fixture {

namespace {

std::wstring w(const QString& s)
{
    return s.toStdWString();
}

// Frees the book on every path out.
struct BookRef {
    libxl::Book* book = xlCreateBookW();
    ~BookRef() { book->release(); }
    libxl::Book* operator->() const { return book; }
};

// Draws a blue picture whose top left quarter is red, so its orientation can be told. QImage picks
// the file format from the suffix of the name, which makes the same drawing serve as PNG and as
// JPEG.
QString picture(const QString& folder, const char* name, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 200));
    QPainter p(&image);
    p.fillRect(0, 0, width / 2, height / 2, QColor(230, 60, 30));
    // Painting has to end before the image is saved.
    p.end();
    const QString path = folder + "/" + name;
    image.save(path);
    return path;
}

void writeValues(libxl::Sheet* s)
{
    s->writeStr(0, 0, L"ASCII text");
    s->writeStr(0, 1, L"中文文本");
    s->writeNum(0, 2, 42);
    s->writeNum(0, 3, 3.25);
    s->writeNum(0, 4, -17.5);
    // Needs more than 32 bits as an integer.
    s->writeNum(0, 5, 1234567890123.0);
    s->writeBool(0, 6, true);
    s->writeBool(0, 7, false);
    // Written as text, so the leading zero stays.
    s->writeStr(0, 8, L"0123");
    s->writeNum(1, 0, -5);
    s->writeNum(1, 1, 0.1);
    // This is 2 to the power 29, one more than a signed 30-bit integer can hold, which is the
    // integer size of a BIFF RK number.
    s->writeNum(1, 2, 536870912);
}

// Fills one sheet with one formatted cell per attribute. The book must be the one that owns the
// sheet, since fonts and formats are added to the book and then used by the sheet's cells.
void writeFormats(libxl::Book* b, libxl::Sheet* s)
{
    auto font = [b](const wchar_t* name, int size) {
        libxl::Font* f = b->addFont();
        f->setName(name);
        f->setSize(size);
        return f;
    };
    // Adds a new format on each call, so setting an attribute for one cell leaves the others
    // alone. Without a font the format keeps the one it was added with.
    auto format = [b](libxl::Font* f) {
        libxl::Format* x = b->addFormat();
        if (f)
            x->setFont(f);
        return x;
    };
    // Row 0: font attributes.
    libxl::Font* bold = font(L"Arial", 14);
    bold->setBold(true);
    bold->setColor(b->colorPack(255, 0, 0));
    libxl::Font* italic = font(L"宋体", 9);
    italic->setItalic(true);
    italic->setColor(b->colorPack(12, 34, 56));
    libxl::Font* underline = font(L"Arial", 10);
    underline->setUnderline(1);
    libxl::Font* strike = font(L"Arial", 10);
    strike->setStrikeOut(true);
    s->writeStr(0, 0, L"bold", format(bold));
    s->writeStr(0, 1, L"italic", format(italic));
    s->writeStr(0, 2, L"underline", format(underline));
    s->writeStr(0, 3, L"strike", format(strike));

    // Row 1: fills and diagonals, thin borders all round.
    libxl::Format* fill = format(nullptr);
    fill->setFillPattern(libxl::FillSolid);
    fill->setPatternForegroundColor(b->colorPack(150, 210, 255));
    fill->setBorder(libxl::BorderThin);
    s->writeStr(1, 0, L"fill", fill);
    libxl::Format* both = format(nullptr);
    // Both directions are set one after the other on a single format; the next two formats get one
    // direction each, for comparison.
    both->setBorderDiagonal(libxl::DiagonalDown);
    both->setBorderDiagonal(libxl::DiagonalUp);
    both->setBorderLeft(1);
    both->setBorderRight(1);
    both->setBorderTop(1);
    both->setBorderBottom(1);
    s->writeStr(1, 1, L"both", both);
    libxl::Format* down = format(nullptr);
    down->setBorderDiagonal(libxl::DiagonalDown);
    s->writeStr(1, 2, L"down", down);
    libxl::Format* up = format(nullptr);
    up->setBorderDiagonal(libxl::DiagonalUp);
    s->writeStr(1, 3, L"up", up);
    // Formatted blanks: one alone, three side by side.
    s->setCellFormat(1, 5, fill);
    // Columns 7 to 9. Column 6 gets no cell, so the single blank in column 5 stays apart from this
    // run.
    for (int c = 7; c < 10; ++c)
        s->setCellFormat(1, c, fill);

    // Row 4: numbers shown to a number of decimals, the full value kept.
    libxl::Format* thousandths = format(nullptr);
    // With three decimals, 64.36159267058669 is shown as 64.362.
    thousandths->setNumFormat(b->addCustomNumFormat(L"0.000"));
    s->writeNum(4, 0, 64.36159267058669, thousandths);
    libxl::Format* grouped = format(nullptr);
    grouped->setNumFormat(b->addCustomNumFormat(L"#,##0.00"));
    s->writeNum(4, 1, 1234567.5, grouped);
    libxl::Format* again = format(nullptr);
    // The same code as for thousandths is added a second time, for a separate format.
    again->setNumFormat(b->addCustomNumFormat(L"0.000"));
    s->writeNum(4, 2, 2, again);

    // Row 2: horizontal alignments; row 3: vertical ones, wrap and shrink.
    const int horizontal[] = {libxl::AlignGeneral, libxl::AlignLeft, libxl::AlignCentre, libxl::AlignRight,
                              libxl::AlignJustify};
    for (int i = 0; i < 5; ++i) {
        libxl::Format* f = format(nullptr);
        f->setAlignH(horizontal[i]);
        s->writeStr(2, i, L"h", f);
    }
    const int vertical[] = {libxl::AlignTop, libxl::AlignMiddle, libxl::AlignBottom, libxl::AlignVJustify};
    for (int i = 0; i < 4; ++i) {
        libxl::Format* f = format(nullptr);
        f->setAlignV(vertical[i]);
        // Wrap goes with the top alignment and shrink with the middle one, so no cell has both.
        f->setWrap(i == 0);
        f->setShrinkToFit(i == 1);
        s->writeStr(3, i, L"v", f);
    }
}

void writePrint(libxl::Book* b, libxl::Sheet* s, const QString& folder, bool pictures)
{
    s->setLandscape(true);
    s->setPaper(libxl::PaperA4);
    s->setHCenter(true);
    s->setMarginLeft(0.5);
    s->setMarginRight(0.6);
    s->setMarginTop(1.1);
    s->setMarginBottom(1.2);
    // &L, &C and &R open the left, centre and right parts; a quoted pair names font and style, and
    // the number after it is the size.
    s->setHeader(L"&L&\"宋体,加粗\"&12左边&C&\"Arial,倾斜\"&10中间&R&\"宋体,常规\"&9右边", 0.3);
    s->setFooter(L"&C第 &P 页 共 &N 页", 0.4);
    s->setCol(0, 0, 13.71);
    s->setCol(1, 2, 20);
    s->setCol(3, 3, 10);
    // The width of 10 is set before the column is hidden, and the loop below still writes texts
    // into it.
    s->setColHidden(3, true);
    s->setRow(0, 14.25);
    s->setRow(2, 30);
    // The order is first row, last row, first column, last column: here rows 0 to 1 over columns 0
    // to 2. The text of a merged area goes into its top left cell, (0, 0) here and (3, 1) for the
    // next one.
    s->setMerge(0, 1, 0, 2);
    s->setMerge(3, 5, 1, 1);
    s->writeStr(0, 0, L"合并标题");
    s->writeStr(3, 1, L"竖向合并");
    // Rows 6 to 29 give the page breaks below something to divide. Column 1 runs from 9 in row 6
    // to 43.5 in row 29.
    for (int r = 6; r < 30; ++r) {
        s->writeStr(r, 0, QString("第%1行").arg(r).toStdWString().c_str());
        s->writeNum(r, 1, r * 1.5);
        s->writeStr(r, 3, L"hidden");
    }
    s->setHorPageBreak(10);
    s->setHorPageBreak(20);
    s->setHorPageBreak(25);
    // Takes back the break set just before, which leaves those at 10 and 20.
    s->setHorPageBreak(25, false);
    if (pictures) {
        const int png = b->addPicture(w(pngPicture(folder)).c_str());
        const int jpeg = b->addPicture(w(jpegPicture(folder)).c_str());
        s->setPicture(6, 2, png, 1.0, 1, 1);
        // Scaled by 1.5, the 80 x 40 JPEG covers 120 x 60, the size of the PNG.
        s->setPicture(12, 4, jpeg, 1.5, 0, 0);
    }
}

} // namespace

QString pngPicture(const QString& folder)
{
    return picture(folder, "picture.png", 120, 60);
}

QString jpegPicture(const QString& folder)
{
    return picture(folder, "picture.jpg", 80, 40);
}

// The folder receives the picture files and is not used when pictures is false.
bool writeMainBook(const QString& path, const QString& folder, bool pictures)
{
    BookRef b;
    writeValues(b->addSheet(L"数据"));
    writeFormats(b.book, b->addSheet(L"Formats"));
    writePrint(b.book, b->addSheet(L"打印设置"), folder, pictures);
    b->addSheet(L"")->writeStr(0, 0, L"unnamed");
    return b->save(w(path).c_str());
}

bool writeStringsBook(const QString& path)
{
    BookRef b;
    libxl::Sheet* s = b->addSheet(L"strings");
    for (int i = 0; i < 70000; ++i) {
        const QString text = i % 3 == 0 ? QString("文字%1").arg(i) : QString("text %1").arg(i);
        // Two texts go side by side in a row, because 70,000 rows would pass the 65,536 a sheet
        // holds. Text 5 lands in row 2, column 1, and text 6 in row 3, column 0.
        s->writeStr(i / 2, i % 2, w(text).c_str());
    }
    return b->save(w(path).c_str());
}

bool writePaletteBook(const QString& path)
{
    BookRef b;
    libxl::Sheet* s = b->addSheet(L"palette");
    for (int i = 0; i < 60; ++i) {
        // Red grows by 4 a row, which alone keeps the colours distinct: row 0 is (3, 250, 20) and
        // row 59 is (239, 73, 203). The components are written beside the fill, so a checker can
        // compare the two.
        const int red = 3 + i * 4, green = 250 - i * 3, blue = (i * 37) % 200 + 20;
        libxl::Format* f = b->addFormat();
        f->setFillPattern(libxl::FillSolid);
        f->setPatternForegroundColor(b->colorPack(red, green, blue));
        s->writeNum(i, 0, red);
        s->writeNum(i, 1, green);
        s->writeNum(i, 2, blue);
        s->writeStr(i, 3, L"", f);
    }
    libxl::Format* white = b->addFormat();
    white->setFillPattern(libxl::FillSolid);
    white->setPatternForegroundColor(b->colorPack(255, 255, 255));
    // Comes after the 60 colours, so white is asked for when the palette has already run full.
    s->writeStr(60, 3, L"white", white);
    return b->save(w(path).c_str());
}

// Each failure returns before the save is reached or from the save itself, so a refused load,
// sheet or picture writes nothing to out. That matters when in and out are the same path.
QString appendSheet(const QString& in, const QString& out, const QString& picture)
{
    BookRef b;
    if (!b->load(w(in).c_str()))
        return QString::fromUtf8(b->errorMessage());
    libxl::Sheet* s = b->addSheet(L"追加");
    if (!s)
        return QString::fromUtf8(b->errorMessage());
    libxl::Font* font = b->addFont();
    font->setBold(true);
    libxl::Format* f = b->addFormat();
    f->setFont(font);
    f->setFillPattern(libxl::FillSolid);
    f->setPatternForegroundColor(b->colorPack(1, 2, 3));
    s->writeStr(0, 0, L"追加的文本", f);
    s->writeNum(0, 1, 2.5);
    libxl::Format* tenths = b->addFormat();
    tenths->setNumFormat(b->addCustomNumFormat(L"0.0"));
    s->writeNum(0, 2, 2.25, tenths);
    s->writeStr(1, 0, L"ASCII text");   // also a text of the loaded sheets
    // An empty path means that no picture is wanted.
    if (!picture.isEmpty()) {
        const int id = b->addPicture(w(picture).c_str());
        if (id < 0)
            return QString::fromUtf8(b->errorMessage());
        s->setPicture(2, 1, id);
    }
    if (!b->save(w(out).c_str()))
        return QString::fromUtf8(b->errorMessage());
    return QString();
}

// The order matters: the last two calls load plain.xls and fixture.xls, written by the first two.
// The chain stops at the first failure. fixture.xls already holds pictures, so cells alone are
// added to it.
bool writeAll(const QString& folder)
{
    return writeMainBook(folder + "/fixture.xls", folder, true)
        && writeMainBook(folder + "/plain.xls", folder, false)
        && writeStringsBook(folder + "/strings.xls")
        && writePaletteBook(folder + "/palette.xls")
        && appendSheet(folder + "/plain.xls", folder + "/appended.xls", pngPicture(folder)).isEmpty()
        && appendSheet(folder + "/fixture.xls", folder + "/appended-cells.xls", QString()).isEmpty();
}

} // namespace fixture
