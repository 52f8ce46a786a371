/*
 * Tests how cell formats are shared: a pool holds the records, and a cell reaches one through an
 * adapter. A setter on the adapter leaves the current record alone; the changed content is looked
 * up in the pool, added if no equal record exists, and the adapter then points at the result. So
 * the tests watch the pool's count, the adapter's current record and the untouched first record
 * together. The last test takes records through XML, where position counts because cells name
 * their format by index.
 */
#include <gtest/gtest.h>

#include <QDomDocument>
#include <functional>
#include <memory>

#include "LVTCellFormat.h"
#include "LVTModelTestUtils.h"
#include "LVTPrevCellFormat.h"
#include "LVTPrevCellFormatAdapter.h"
#include "LVTPrevCellFormats.h"
#include "TBXException.h"

namespace {

// The element is created by doc but not inserted into it, so a test can read its attributes
// without a surrounding list.
QDomElement formatElement(QDomDocument& doc, CLVTPrevCellFormat* format)
{
    QDomElement e = doc.createElement(QStringLiteral("CellFormat"));
    format->writeXml(e);
    return e;
}

}

TEST(PrevCellFormats, NewPoolHoldsOneDefaultAndAnUnlistedBlank)
{
    CLVTPrevCellFormats pool;
    EXPECT_EQ(pool.count(), 1);
    // The blank format is owned by the pool but has no index; a grid file writes this same -1 for
    // a blank cell.
    EXPECT_EQ(pool.indexOf(pool.blankFormat()), -1);
    EXPECT_EQ(pool.blankFormat()->getLeftLineWidth(), 1);
    EXPECT_EQ(pool.blankFormat()->getBottomLineWidth(), 1);
    CLVTPrevCellFormat* first = pool.first();
    EXPECT_EQ(first->getFontName(), QStringLiteral("宋体"));
    EXPECT_EQ(first->getFontSize(), 9);
    EXPECT_FALSE(first->getAllowSplitValue());
    EXPECT_EQ(first->getBackColor(), 0xFFFFFFFFu);
    EXPECT_EQ(first->getLeftMargin(), 2);

    // An equal record built outside the pool must lead back to the pooled pointer. Equality goes
    // by content, so the count stays at 1.
    CLVTPrevCellFormat copy(nullptr);
    copy.assignFromObject(first);
    EXPECT_EQ(pool.findOrAdd(&copy), first);
    EXPECT_EQ(pool.count(), 1);
    // Valid indexes run from 0 to count - 1: with one format, both 1 and -1 must throw.
    EXPECT_THROW(pool.format(1), std::out_of_range);
    EXPECT_THROW(pool.formatAt(-1), std::out_of_range);
}

// Each case changes a default cell through its adapter; the pool grows by
// `added` and the cell reads `check`.
TEST(PrevCellFormats, AdapterSettersChangeCopiesThroughThePool)
{
    // `added` counts the records left in the pool, not the steps taken. Turning bold on adds a
    // copy; turning it off gives content equal to the first format, so the cell returns there
    // (`onFirst`) while the bold record stays behind: added is 1, not 0.
    const struct {
        const char* name;
        std::function<void(CLVTPrevCellFormatAdapter&)> change;
        int added;
        std::function<bool(CLVTPrevCellFormatAdapter&)> check;
        bool onFirst;
    } cases[] = {
        {"bold", [](auto& a) { a.setFontIsBold(true); }, 1, [](auto& a) { return a.getFontStyles() == 0x2u; }, false},
        {"bold and back", [](auto& a) { a.setFontIsBold(true); a.setFontIsBold(false); }, 1,
         [](auto& a) { return a.getFontStyles() == 0u; }, true},
        {"font name", [](auto& a) { a.setFontName(QStringLiteral("黑体")); }, 1,
         [](auto& a) { return a.getFontName() == QStringLiteral("黑体"); }, false},
        {"font name and back",
         [](auto& a) {
             a.setFontName(QStringLiteral("黑体"));
             a.setFontName(QStringLiteral("宋体"));
         },
         1,
         [](auto& a) { return a.getFontName() == QStringLiteral("宋体"); }, true},
        {"font name by index", [](auto& a) { a.setProperty(15, 12); }, 1,
         [](auto& a) { return a.getFontName() == QStringLiteral("12"); }, false},
        // formatString takes no part in equality: the cell stays where it was.
        {"format string", [](auto& a) { a.setFormatString(QStringLiteral("0.00")); }, 0,
         [](auto& a) { return a.getFormatString().isEmpty(); }, true},
        {"opacity has no place", [](auto& a) { a.setProperty(4, 70); }, 0, [](auto&) { return true; }, true},
        {"unknown index", [](auto& a) { a.setProperty(99, 1); }, 0, [](auto&) { return true; }, true},
        {"width keeps its low byte", [](auto& a) { a.setLeftLineWidth(0x103); }, 1,
         [](auto& a) { return a.getLeftLineWidth() == 3; }, false},
        {"strike-out bit", [](auto& a) { a.setFontIsStrikeOut(true); }, 1,
         [](auto& a) { return a.getFontIsStrikeOut() && a.getFontStyles() == 0x100u; }, false},
        {"colour", [](auto& a) { a.setBackColor(0x00112233u); }, 1,
         [](auto& a) { return a.getBackColor() == 0x00112233u; }, false},
    };
    for (const auto& c : cases) {
        // A new pool for each case, since records stay in a pool and would upset the next count.
        CLVTPrevCellFormats pool;
        CLVTPrevCellFormat* first = pool.first();
        CLVTPrevCellFormatAdapter adapter(first);
        c.change(adapter);
        EXPECT_EQ(pool.count(), 1 + c.added) << c.name;
        EXPECT_TRUE(c.check(adapter)) << c.name;
        // Other cells may point at the first record, so a change made through one adapter must not
        // show in it.
        EXPECT_EQ(first->getFontStyles(), 0u) << c.name;
        EXPECT_EQ(first->getFontName(), QStringLiteral("宋体")) << c.name;
        EXPECT_EQ(adapter.current() == first, c.onFirst) << c.name;
    }
}

// Template and result formats share one record: out-of-range values come back
// alike, except the size, which only the template's keeps in a byte.
TEST(PrevCellFormats, TemplateAndResultFormatsKeepValuesAlike)
{
    // Values are read as int64_t so that the colour 0xFFFFFFFE stays positive in the comparison.
    // In a byte, 300 becomes 300 - 256 = 44, -1 becomes 255 and 0x1FF becomes 255. Underline and
    // italic together give 0x10 + 0x04 = 0x14.
    const struct {
        const char* name;
        std::function<void(ILVTCellFormat&)> change;
        std::function<int64_t(ILVTCellFormat&)> read;
        int64_t inTemplate;
        int64_t inResult;
    } cases[] = {
        {"size", [](auto& f) { f.setFontSize(300); }, [](auto& f) { return f.getFontSize(); }, 44, 300},
        {"margin", [](auto& f) { f.setTopMargin(-1); }, [](auto& f) { return f.getTopMargin(); }, 255, 255},
        {"diagonal", [](auto& f) { f.setDiagonalWidth(0x1FF); }, [](auto& f) { return f.getDiagonalWidth(); }, 255, 255},
        {"colour", [](auto& f) { f.setFontColor(0xFFFFFFFEu); }, [](auto& f) { return f.getFontColor(); },
         0xFFFFFFFEu, 0xFFFFFFFEu},
        {"styles", [](auto& f) { f.setFontIsUnderLine(true); f.setFontIsItalic(true); },
         [](auto& f) { return f.getFontStyles(); }, 0x14, 0x14},
        {"style off", [](auto& f) { f.setFontIsBold(true); f.setFontIsBold(false); },
         [](auto& f) { return int64_t(f.getFontIsBold()); }, 0, 0},
    };
    for (const auto& c : cases) {
        CLVTCellFormat templateFormat;
        CLVTPrevCellFormats pool;
        CLVTPrevCellFormatAdapter result(pool.first());
        // Both kinds take the change through the same interface: the template format alters
        // itself, while the adapter moves on to another pooled record.
        c.change(templateFormat);
        c.change(result);
        EXPECT_EQ(c.read(templateFormat), c.inTemplate) << c.name;
        EXPECT_EQ(c.read(result), c.inResult) << c.name;
    }
}

TEST(PrevCellFormats, TwoCellsMeetOnOnePooledFormat)
{
    CLVTPrevCellFormats pool;
    CLVTPrevCellFormatAdapter a(pool.first());
    // One cell starts on the listed default, the other on the unlisted blank. With size 12 on
    // both, their content is equal, so the second setter finds the record the first one added and
    // the count stops at 2.
    CLVTPrevCellFormatAdapter b(pool.blankFormat());
    a.setFontSize(12);
    b.setFontSize(12);
    EXPECT_EQ(a.current(), b.current());
    EXPECT_EQ(pool.count(), 2);

    // The text through the integer parser stays for the numbered setter only.
    CLVTPrevCellFormatAdapter c(pool.first());
    c.setProperty(17, 7);
    EXPECT_EQ(c.current(), pool.first());
}

TEST(PrevCellFormats, FirstInternedFormatStringWins)
{
    CLVTPrevCellFormats pool;
    CLVTPrevCellFormat one(nullptr);
    one.setFontSize(11);
    one.setFormatString(QStringLiteral("0.0"));
    CLVTPrevCellFormat two(nullptr);
    two.setFontSize(11);
    two.setFormatString(QStringLiteral("0.000"));
    // The format string is not compared, so `two` matches the record made from `one` and its own
    // "0.000" is lost. The pool stores a copy rather than the caller's object, which may therefore
    // be a local variable.
    CLVTPrevCellFormat* pooled = pool.findOrAdd(&one);
    EXPECT_EQ(pool.findOrAdd(&two), pooled);
    EXPECT_EQ(pooled->getFormatString(), QStringLiteral("0.0"));
    EXPECT_NE(pooled, &one);
}

TEST(PrevCellFormats, AssignFromTakesATemplateFormat)
{
    CLVTPrevCellFormats pool;
    CLVTCellFormat format;
    CLVTCellFormat* templ = &format;
    templ->setFontIsItalic(true);
    templ->setHorzAlignment(3);
    templ->setFontName(QStringLiteral("楷体"));
    CLVTPrevCellFormatAdapter adapter(pool.first());
    // The whole template format is taken over in one step: three differing values add one record,
    // where three separate setters would leave intermediate ones in the pool.
    adapter.assignFrom(templ);
    EXPECT_TRUE(adapter.getFontIsItalic());
    EXPECT_EQ(adapter.getHorzAlignment(), 3);
    EXPECT_EQ(adapter.getFontName(), QStringLiteral("楷体"));
    EXPECT_EQ(pool.count(), 2);
    // A null source is allowed and puts the cell back on the pool's first format.
    adapter.assignFrom(nullptr);
    EXPECT_EQ(adapter.current(), pool.first());
}

TEST(PrevCellFormats, FileFormKeepsValuesAndOrder)
{
    QDomDocument doc;
    CLVTPrevCellFormats pool;
    CLVTPrevCellFormat probe(nullptr);
    probe.setFontIsBold(true);
    probe.setFontIsUnderLine(true);
    probe.setFontColor(0x00112233u);
    probe.setHandleSymbol(true);
    CLVTPrevCellFormat* bold = pool.findOrAdd(&probe);

    const QDomElement e = formatElement(doc, bold);
    // The file has its own numbering of the style bits: bold and underline are 0x12 in memory and
    // 5 in the file.
    EXPECT_EQ(e.attribute(QStringLiteral("FontStyles")), QStringLiteral("5"));
    // The file holds the colour bytes in reverse order, so 0x112233 is written as 0x332211, in
    // decimal 3351057.
    EXPECT_EQ(e.attribute(QStringLiteral("FontColor")), QString::number(0x332211));
    EXPECT_EQ(e.attribute(QStringLiteral("BackColor")), QString::number(0xFFFFFF));
    EXPECT_FALSE(e.hasAttribute(QStringLiteral("AllowRePrint")));
    EXPECT_TRUE(e.hasAttribute(QStringLiteral("FormatString")));

    QDomElement list = doc.createElement(QStringLiteral("CellFormats"));
    pool.saveToXML(list);
    // The list now has three elements, the last two equal. Loading must not merge them: a dropped
    // duplicate would shift the indexes that cells use. The count of 3 also shows that the default
    // record of the new pool is replaced, not kept in front.
    list.appendChild(list.lastChild().cloneNode());
    CLVTPrevCellFormats back;
    back.loadFromXML(list);
    ASSERT_EQ(back.count(), 3);
    CLVTPrevCellFormat* read = back.formatAt(1);
    EXPECT_EQ(read->getFontStyles(), 0x12u);
    EXPECT_TRUE(read->getHandleSymbol());
    EXPECT_EQ(read->getFontColor(), 0x00112233u);
    EXPECT_EQ(read->getFontName(), QStringLiteral("宋体"));
    // The top byte of a colour is not kept: the default back colour comes back without it.
    EXPECT_EQ(read->getBackColor(), 0x00FFFFFFu);
    EXPECT_EQ(back.first()->getBackColor(), 0x00FFFFFFu);
    EXPECT_TRUE(back.formatAt(2)->sameContent(*read));

    // Missing attributes read as 0 or empty, not as the defaults of a new pool, whose first format
    // has a left margin of 2. A size of 0 is kept as it stands.
    QDomElement bare = doc.createElement(QStringLiteral("CellFormat"));
    bare.setAttribute(QStringLiteral("FontSize"), 0);
    CLVTPrevCellFormat zero(nullptr);
    zero.readXml(bare);
    EXPECT_EQ(zero.getFontSize(), 0);
    EXPECT_TRUE(zero.getFontName().isEmpty());
    EXPECT_EQ(zero.getLeftMargin(), 0);
    EXPECT_EQ(zero.getBottomLineWidth(), 0);

    // Records 1 and 2 both equal this element, and the lookup must settle on the earlier one.
    CLVTPrevCellFormatAdapter adapter(back.first());
    adapter.loadFromXML(e);
    EXPECT_EQ(adapter.current(), read);
}
