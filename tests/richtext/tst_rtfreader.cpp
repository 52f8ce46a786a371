/*
 * Feeds short RTF byte strings through Reader into an output built on a QTextDocument, then checks
 * the plain text, character and block formats, document info and pictures that come out. Parsed
 * does the whole run in its constructor, so a test that uses it looks only at finished results.
 * RecordingOutput notes font and style entries on their way to the base class. Positions passed to
 * formatAt() count characters of the document, which is why tests check the text with ASSERT_EQ
 * before they look at formats.
 */
#include <gtest/gtest.h>

#include "TextDocumentRtfOutput.h"
#include "rtfreader.h"

#include <QBuffer>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

using namespace RtfReader;

namespace {

// Keeps the table entries the reader hands over, so tests can look at them.
class RecordingOutput : public TextDocumentRtfOutput
{
public:
    using TextDocumentRtfOutput::TextDocumentRtfOutput;

    void insertFontTableEntry(FontTableRecord entry, int fontIndex) override
    {
        // Entries are kept in the order they arrive, as "index=name", so a test compares number,
        // name and order in one list.
        fonts.append(QString::number(fontIndex) + QLatin1Char('=') + entry.name);
        TextDocumentRtfOutput::insertFontTableEntry(entry, fontIndex);
    }
    void insertStyleSheetTableEntry(unsigned int styleNumber, StyleSheetTableEntry entry) override
    {
        styles.append(QString::number(styleNumber) + QLatin1Char('=') + entry.styleName);
        TextDocumentRtfOutput::insertStyleSheetTableEntry(styleNumber, entry);
    }
    QVariant userProperty(const QString &name) const { return m_userProperties.value(name); }

    QStringList fonts;
    QStringList styles;
};

struct Parsed
{
    // Must stay declared before output, which is built with its address; members are destroyed in
    // reverse order, so the output goes first.
    QTextDocument document;
    RecordingOutput output{&document};

    // Uses EXPECT_TRUE because the fatal ASSERT macros cannot be used in a constructor; a failed
    // parse is reported and the test carries on.
    explicit Parsed(const QByteArray &rtf)
    {
        // Buffer and reader live only for this constructor, so whatever a test needs later has to
        // be in document or output by then.
        QBuffer buffer;
        buffer.setData(rtf);
        Reader reader;
        EXPECT_TRUE(reader.open(&buffer));
        EXPECT_TRUE(reader.parse(&output));
    }

    QString text() const { return document.toPlainText(); }

    // Format of the character at pos.
    QTextCharFormat formatAt(int pos) const
    {
        // QTextCursor takes a non-const document; this cursor only moves and reads, so the cast
        // changes nothing.
        QTextCursor cursor(const_cast<QTextDocument *>(&document));
        cursor.setPosition(pos);
        // charFormat() describes the character before the cursor, so the cursor has to step past
        // the wanted one: for pos 1 in "abc" it ends at 2 and reads b.
        cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
        return cursor.charFormat();
    }
};

QString u(const char *utf8) { return QString::fromUtf8(utf8); }

// Encodes a blue picture as PNG and returns it as hex digits, the form in which \pict carries its
// data.
QByteArray pngHex(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return buffer.data().toHex();
}

} // namespace

TEST(RtfReader, PlainTextOfInputs)
{
    const struct { const char *rtf; QString text; } cases[] = {
        {R"({\rtf1 Hello})", u("Hello")},
        {R"({\rtf2 x})", u("")},
        {R"(Hello)", u("")},
        {R"({\rtf1 x} trailing)", u("x")},
        {"{\\rtf1 a\r\nb}", u("ab")},
        {R"({\rtf1 a\par b})", u("a\nb")},
        {R"({\rtf1 \'d6\'d0})", u("中")},
        {R"({\rtf1 \u20013\'d6\'d0})", u("中")},
        {R"({\rtf1 \u20013?x})", u("中x")},
        {R"({\rtf1 \u-3913})", QString(QChar(0xF0B7))},
        // A lone escape is its one byte; what follows it stays.
        {R"({\rtf1 \'41 x})", u("A x")},
        {R"({\rtf1 \'zz x})", u(" x")},
        // ... a lead byte without its trail reads as '?', and the closing brace still closes.
        {R"({\rtf1 \'d6\'d0\'ce})", u("中?")},
        {R"({\rtf1 {\'ce}x})", u("?x")},
        {R"({\rtf1 \'ce\'3f})", u("??")},
        {R"({\rtf1 \{\}\\\~})", u("{}\\")},
        {R"({\rtf1 \fs24abc x})", u("x")},
        {R"({\rtf1 \lquote\rquote\ldblquote\rdblquote\endash\emdash\enspace\emspace\bullet\tab.})",
         u("‘’“”–—\u2002\u2003•\t.")},
        {R"({\rtf1 {\*\bkmkstart x}abc})", u("abc")},
        {R"({\rtf1 {\*\x {\pict 00}{\title q}y}z})", u("z")},
        {R"({\rtf1 {\field{\*\fldinst X}{\fldrslt Y}}})", u("Y")},
        {R"({\rtf1 {\pntext 1.}x})", u("1.x")},
        {R"({\rtf1{\fonttbl{\f0 Arial;}}{\colortbl;\red255\green0\blue0;}{\stylesheet{\s0 Normal;}}x})", u("x")},
        // A destination opened after a closing brace ends with its group, not later.
        {R"({\rtf1 a{\info{\title T}\author U}b})", u("ab")},
        // Cut off before the closing braces.
        {R"({\rtf1 abc{\b def)", u("abcdef")},
        {R"({\rtf1 abc{\info{\title T)", u("abc")},
    };
    for (const auto &c : cases) {
        // Names the input in a failure message, since all cases share one assertion.
        SCOPED_TRACE(c.rtf);
        Parsed parsed(c.rtf);
        EXPECT_EQ(parsed.text().toStdString(), c.text.toStdString());
    }
}

// parse() has to return false both on a reader that was never opened and on one whose open() was
// refused for a null device.
TEST(RtfReader, ParseNeedsAnOpenDevice)
{
    QTextDocument document;
    TextDocumentRtfOutput output(&document);
    Reader reader;
    EXPECT_FALSE(reader.parse(&output));
    QBuffer buffer;
    Reader unopened;
    EXPECT_FALSE(unopened.open(nullptr));
    EXPECT_FALSE(unopened.parse(&output));
}

TEST(RtfReader, BoldItalicAndSizeFollowGroups)
{
    // \fs counts half points and is halved as an integer: 23 gives 11. Without a number it gives
    // 12 points, the size text starts with. The closing brace brings back the weight and size from
    // before the group, and \plain clears bold and italic.
    Parsed p(R"({\rtf1 a{\b b\fs23 c}d\b\i e\plain f\fs g})");
    ASSERT_EQ(p.text(), u("abcdefg"));
    EXPECT_EQ(p.formatAt(0).fontWeight(), QFont::Normal);
    EXPECT_EQ(p.formatAt(0).fontPointSize(), 12);
    EXPECT_EQ(p.formatAt(1).fontWeight(), QFont::Bold);
    EXPECT_EQ(p.formatAt(2).fontPointSize(), 11);
    EXPECT_EQ(p.formatAt(3).fontWeight(), QFont::Normal);
    EXPECT_EQ(p.formatAt(3).fontPointSize(), 12);
    EXPECT_TRUE(p.formatAt(4).fontItalic());
    EXPECT_EQ(p.formatAt(4).fontWeight(), QFont::Bold);
    EXPECT_FALSE(p.formatAt(5).fontItalic());
    EXPECT_EQ(p.formatAt(5).fontWeight(), QFont::Normal);
    EXPECT_EQ(p.formatAt(6).fontPointSize(), 12);
}

TEST(RtfReader, ColoursComeFromTheColourTable)
{
    // The lone semicolon after \colortbl ends entry 0, which reads as black, so red is entry 1.
    Parsed p(R"({\rtf1{\colortbl;\red255\green0\blue0;}\cf1 r\cf0 k\cf1 r\cf2 x{\highlight1 h}})");
    ASSERT_EQ(p.text(), u("rkrxh"));
    EXPECT_EQ(p.formatAt(0).foreground().color(), QColor(Qt::red));
    EXPECT_EQ(p.formatAt(1).foreground().color(), QColor(Qt::black));
    // An index past the table leaves the colour as it was.
    EXPECT_EQ(p.formatAt(3).foreground().color(), QColor(Qt::red));
    EXPECT_EQ(p.formatAt(4).background().color(), QColor(Qt::red));
}

TEST(RtfReader, FontNamesFromEscapesStayWhole)
{
    // Each Chinese character arrives as two escaped bytes that must be decoded together. The name
    // of \f2 is split over two groups and is complete only at its semicolon, so both parts have to
    // join under index 2.
    Parsed p(R"({\rtf1{\fonttbl{\f0\fnil\fcharset134 \'cb\'ce\'cc\'e5;}{\f1\fswiss Arial;}{\f2 Times }{New Roman;}})"
             R"({\stylesheet{\s1 \'b1\'ea\'cc\'e2 1;}{\s2 Body;}}\f0 a\f1 b\f2 c})");
    EXPECT_EQ(p.output.fonts, QStringList({u("0=宋体"), u("1=Arial"), u("2=Times New Roman")}));
    EXPECT_EQ(p.output.styles, QStringList({u("1=标题 1"), u("2=Body")}));
    ASSERT_EQ(p.text(), u("abc"));
    EXPECT_EQ(p.formatAt(0).fontFamily(), u("宋体"));
    EXPECT_EQ(p.formatAt(1).fontFamily(), u("Arial"));
    EXPECT_EQ(p.formatAt(2).fontFamily(), u("Times New Roman"));
}

TEST(RtfReader, DefaultFontAppliesAtTheFirstGroupAfterTheTable)
{
    // \deff1 comes before the table that defines font 1, so it can't take effect at once. The y
    // stands outside the bold group, so the font must also hold for the enclosing text.
    Parsed p(R"({\rtf1\deff1{\fonttbl{\f1\fswiss Arial;}}{\b x}y})");
    ASSERT_EQ(p.text(), u("xy"));
    EXPECT_EQ(p.formatAt(0).fontFamily(), u("Arial"));
    EXPECT_EQ(p.formatAt(1).fontFamily(), u("Arial"));
}

TEST(RtfReader, PictureIsScaledToItsGivenSize)
{
    const QByteArray hex = pngHex(2, 2);
    // The line break after 20 hex digits checks that breaks inside picture data are skipped.
    Parsed p("{\\rtf1 a{\\pict\\pngblip\\picw4\\pich3 " + hex.left(20) + "\r\n" + hex.mid(20) + "}b}");
    ASSERT_EQ(p.text(), u("a") + QChar(QChar::ObjectReplacementCharacter) + u("b"));
    const QTextCharFormat format = p.formatAt(1);
    ASSERT_TRUE(format.isImageFormat());
    const QImage image = p.document.resource(QTextDocument::ImageResource,
                                             QUrl(format.toImageFormat().name())).value<QImage>();
    // The 2 x 2 picture is stretched to 4 x 3 without keeping its proportions; the last pixel, (3,
    // 2), must be blue too.
    EXPECT_EQ(image.size(), QSize(4, 3));
    EXPECT_EQ(QColor(image.pixel(3, 2)), QColor(Qt::blue));

    // Without \picw and \pich no picture is inserted, so not even the placeholder character
    // appears.
    Parsed noSize("{\\rtf1 {\\pict\\pngblip " + hex + "}}");
    EXPECT_EQ(noSize.text(), u(""));
}

TEST(RtfReader, CutOffInputStillDeliversOpenGroups)
{
    // The info group is closed here, while the red and bold groups are still open when the input
    // ends. The semicolon after the generator's name is not part of it, and the missing seconds
    // count as 0.
    Parsed p(R"({\rtf1{\colortbl;\red255\green0\blue0;}{\info{\title \'d6\'d0\'ce\'c4})"
             R"({\creatim\yr2020\mo5\dy6\hr7\min8}{\generator Gen 1;}}{\cf1 r{\b b)");
    EXPECT_EQ(p.output.title(), u("中文"));
    EXPECT_EQ(p.output.created(), QDateTime(QDate(2020, 5, 6), QTime(7, 8)));
    EXPECT_EQ(p.output.generator(), u("Gen 1"));
    ASSERT_EQ(p.text(), u("rb"));
    EXPECT_EQ(p.formatAt(1).foreground().color(), QColor(Qt::red));
    EXPECT_EQ(p.formatAt(1).fontWeight(), QFont::Bold);

    // Here the input ends inside the author's text itself, which must still be decoded and handed
    // over.
    Parsed cutTitle(R"({\rtf1{\info{\author \'d6\'d0\'ce\'c4)");
    EXPECT_EQ(cutTitle.output.author(), u("中文"));
}

TEST(RtfReader, UserPropertiesCollectTheirText)
{
    // The name becomes the key and \staticval the value. The space after the last escape belongs
    // to the text, hence "中 x".
    Parsed p(R"({\rtf1{\*\userprops{\propname \'d6\'d0\'ce\'c4}\proptype30{\staticval \'d6\'d0 x}}})");
    EXPECT_EQ(p.output.userProperty(u("中文")).toString(), u("中 x"));
}

TEST(RtfReader, ParagraphIndentsInPixels)
{
    // Lengths are in twips, 15 to a pixel at 96 pixels per inch: 1440 / 15 = 96, -360 / 15 = -24,
    // 240 / 15 = 16. \pard sets both indents back to 0.
    Parsed p(R"({\rtf1\li1440\fi-360\sb240 a\par\pard b})");
    const QTextBlock first = p.document.begin();
    EXPECT_DOUBLE_EQ(first.blockFormat().leftMargin(), 96.0);
    EXPECT_DOUBLE_EQ(first.blockFormat().textIndent(), -24.0);
    const QTextBlock second = first.next();
    EXPECT_DOUBLE_EQ(second.blockFormat().leftMargin(), 0.0);
    EXPECT_DOUBLE_EQ(second.blockFormat().textIndent(), 0.0);
    EXPECT_DOUBLE_EQ(second.blockFormat().topMargin(), 16.0);
}

// Word processors write each non-ASCII character as \uN with a one-byte
// fallback, often right before a closing brace or another escape; the fallback
// is skipped and nothing after it is lost.
TEST(RtfReader, DocumentsInTheFormWordProcessorsWrite)
{
    const QByteArray rtf =
        "{\\rtf1\\ansi\\ansicpg936\\deff0\\uc1{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}\r\n"
        "{\\*\\generator Writer;}\\viewkind4\\pard\\f0\\fs24 \\u38050\\'3f\\u26448\\'3f: 12.5 kg\\par\r\n"
        "\\pard{\\listtext 1.\\tab}\\u31532\\'3f\\u19968\\'3f\\u23618\\'3f\\par\r\n"
        "{\\b \\u26753\\'3f}\\tab{\\i \\u26753\\'3f}\\par\r\n"
        "\\loch\\af0\\hich\\af0\\dbch\\af0 \\'b8\\'d6\\'b2\\'c4 \\u8220\\'3fQ\\u8221\\'3f\\par\r\n"
        "\\u20013\\'3f;\\u20013\\'3f\\'3f}\r\n";
    Parsed parsed(rtf);
    EXPECT_EQ(parsed.text().toStdString(), u("钢材: 12.5 kg\n1.\t第一层\n梁\t梁\n钢材 “Q”\n中;中?").toStdString());
    EXPECT_TRUE(parsed.output.fonts.contains(u("0=宋体"))) << parsed.output.fonts.join(',').toStdString();
}

// Nesting past the reader's depth reads on as if flat, in linear time: 40,000
// nested ignorable tables once took 38 s.
TEST(RtfReader, DeepNestingReadsOnFlat)
{
    // The x sits inside the ignorable tables and must vanish, while b appears only if all 40,000
    // closing braces are matched, including those past the depth limit.
    QByteArray rtf = "{\\rtf1 a";
    for (int i = 0; i < 40000; ++i)
        rtf += "{\\*\\fonttbl ";
    rtf += "x";
    rtf += QByteArray(40000, '}');
    rtf += "b}";
    Parsed deep(rtf);
    EXPECT_EQ(deep.text().toStdString(), "ab");

    // The same with ordinary groups, whose text must survive: x from the innermost one and y after
    // they have closed.
    QByteArray bold = "{\\rtf1 ";
    for (int i = 0; i < 2000; ++i)
        bold += "{\\b ";
    bold += "x" + QByteArray(2000, '}') + "y}";
    Parsed flat(bold);
    EXPECT_EQ(flat.text().toStdString(), "xy");
}
