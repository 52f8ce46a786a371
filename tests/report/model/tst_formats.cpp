/*
 * Checks cell formats, the pools that share equal ones, and expression formats, whose results are
 * written into a plain cell format. A pool answers with its own object when it already holds an
 * equal format, so the tests compare pointers to see sharing. Expressions are addressed by index,
 * and the same indexes serve setting, reading and evaluating.
 */
#include <gtest/gtest.h>

#include <QDomDocument>
#include <stdexcept>

#include "LVTCellExprFormat.h"
#include "LVTCellExprFormatPool.h"
#include "LVTCellFormat.h"
#include "LVTCellFormatPool.h"
#include "LVTException.h"
#include "LVTExprParser.h"

TEST(LVTCellFormat, DefaultsStylesAndBytes)
{
    CLVTCellFormat f;
    EXPECT_EQ(f.getFontName(), QStringLiteral("宋体"));
    EXPECT_EQ(f.getFontSize(), 9);
    for (int v : {f.getLeftMargin(), f.getTopMargin(), f.getRightMargin(), f.getBottomMargin()})
        EXPECT_EQ(v, 2);
    for (int v : {f.getLeftLineWidth(), f.getTopLineWidth(), f.getRightLineWidth(), f.getBottomLineWidth()})
        EXPECT_EQ(v, 1);
    EXPECT_EQ(f.getDiagonalWidth() + f.getAntiDiagonalWidth(), 0);
    EXPECT_EQ(f.getBackColor(), 0xFFFFFFFFu);
    EXPECT_EQ(f.getFontColor(), 0xFF000000u);
    EXPECT_TRUE(f.getAllowSplitValue());
    EXPECT_FALSE(f.getAllowRePrint() || f.getHandleSymbol() || f.getFontIsBold());
    EXPECT_EQ(f.getFontStyles() + f.getCellStyle() + f.getHorzAlignment() + f.getVertAlignment()
                  + f.getImageStyle() + f.getBackImageStyle(),
              0u);
    EXPECT_TRUE(f.getFormatString().isEmpty());

    // The styles are bits: bold is 2 and italic 4, so both give 6, and clearing bold leaves 4.
    // Underline and strikeout together add 0x110, which makes 0x114.
    f.setFontIsBold(true);
    EXPECT_EQ(f.getFontStyles(), 2u);
    f.setFontIsItalic(true);
    EXPECT_EQ(f.getFontStyles(), 6u);
    f.setFontIsBold(false);
    EXPECT_EQ(f.getFontStyles(), 4u);
    f.setFontIsUnderLine(true);
    f.setFontIsStrikeOut(true);
    EXPECT_EQ(f.getFontStyles(), 0x114u);
    // A size beyond the upper limit raises no error; 300 reads back as 44.
    f.setFontSize(300);
    EXPECT_EQ(f.getFontSize(), 44);

    CLVTCellFormat g;
    EXPECT_FALSE(g.equals(&f));
    g.assign(&f);
    EXPECT_TRUE(g.equals(&f));
    g.reset();
    const CLVTCellFormat defaults;
    EXPECT_TRUE(g.equals(&defaults));
}

TEST(LVTCellFormatPool, SharesEqualFormats)
{
    CLVTCellFormatPool pool;
    // A new pool already holds a default format at index 0, so the first format that differs gets
    // index 1.
    ASSERT_EQ(pool.count(), 1);
    CLVTCellFormat plain;
    EXPECT_EQ(pool.addFormat(&plain), pool.format(0));
    CLVTCellFormat red;
    red.setFontColor(0xFFFF0000u);
    CLVTCellFormat* pooled = pool.addFormat(&red);
    // The pool keeps an object of its own, so the caller's format may live on the stack.
    EXPECT_NE(pooled, &red);
    EXPECT_EQ(pool.addFormat(&red), pooled);
    EXPECT_EQ(pool.indexOf(pooled), 1);
    // This lookup goes by identity: red equals the pooled format but is not that object.
    EXPECT_EQ(pool.indexOf(&red), -1);
}

TEST(LVTCellExprFormat, ApplyEvaluatesIntoAFormat)
{
    CLVTCellExprFormat ef;
    // Index 16 feeds the font size, 11 bold, 15 the font name and 3 the back colour, where 255 *
    // 256 = 65280 = 0xFF00.
    ef.setExpr(16, QStringLiteral("12"));
    ef.setExpr(11, QStringLiteral("True"));
    ef.setExpr(15, QStringLiteral("'Arial'"));
    ef.setExpr(3, QStringLiteral("255 * 256"));
    CLVTCellFormat target;
    ef.apply(nullptr, &target, true);
    EXPECT_EQ(ef.count(), 4);
    EXPECT_EQ(target.getFontSize(), 12);
    EXPECT_TRUE(target.getFontIsBold());
    EXPECT_EQ(target.getFontName(), QStringLiteral("Arial"));
    EXPECT_EQ(target.getBackColor(), 0xFF00u);

    // BackImageOpacity is kept but sets nothing.
    CLVTCellExprFormat opacity;
    opacity.setExpr(4, QStringLiteral("30"));
    CLVTCellFormat untouched;
    opacity.apply(nullptr, &untouched, true);
    const CLVTCellFormat defaults;
    EXPECT_TRUE(untouched.equals(&defaults));
    EXPECT_FALSE(opacity.isEmpty());
    CLVTCellExprFormatPool pool;
    CLVTCellExprFormat* shared = pool.addFormat(&opacity);
    EXPECT_NE(shared, &opacity);
    EXPECT_EQ(pool.addFormat(&opacity), shared);

    // Valid indexes run from 0 to 27.
    EXPECT_THROW(ef.getExpr(28), std::out_of_range);
    EXPECT_THROW(ef.setExpr(-1, QString()), std::out_of_range);
    EXPECT_THROW(ef.exprParser(28), std::out_of_range);
    EXPECT_THROW(ef.getExprParser(-1), std::out_of_range);
    // getExprParser hands out a reference that the caller must release; the format's own parser
    // stays usable afterwards.
    ILVTExprParser2* parser = ef.getExprParser(16);
    EXPECT_EQ(parser->text(), QStringLiteral("12"));
    parser->Release();
    EXPECT_EQ(ef.exprParser(16)->text(), QStringLiteral("12"));

    // One valid expression beside a broken one does not help: apply throws instead of skipping the
    // bad one.
    CLVTCellExprFormat broken;
    broken.setExpr(0, QStringLiteral("True"));
    broken.setExpr(16, QStringLiteral("1 +"));
    EXPECT_THROW(broken.apply(nullptr, &target, true), LVTException);
}

TEST(LVTCellExprFormatPool, XmlAndSharing)
{
    QDomDocument doc;
    QDomElement formats = doc.createElement(QStringLiteral("CellFormats"));
    CLVTCellExprFormatPool pool;
    pool.saveToXML(formats);
    EXPECT_FALSE(formats.hasChildNodes());

    CLVTCellExprFormat empty;
    // An empty format is not stored. The caller gets its own pointer back, so a result of
    // addFormat is not always owned by the pool.
    EXPECT_EQ(pool.addFormat(&empty), &empty);
    EXPECT_EQ(pool.count(), 0);

    CLVTCellExprFormat one;
    one.setExpr(19, QStringLiteral("2"));
    QDomElement e1 = doc.createElement(QStringLiteral("CellFormat"));
    one.saveToXML(e1);
    // One expression is enough for all 28 attributes to be written.
    EXPECT_EQ(e1.attributes().count(), 28);
    EXPECT_EQ(e1.attribute(QStringLiteral("HorzAlignment")), QStringLiteral("2"));
    formats.appendChild(e1);
    // Of the three children, the copy is merged with its equal and the one without expressions is
    // dropped, which leaves a single entry.
    formats.appendChild(e1.cloneNode());
    formats.appendChild(doc.createElement(QStringLiteral("Empty")));
    pool.loadFromXML(formats);
    ASSERT_EQ(pool.count(), 1);
    EXPECT_TRUE(pool.format(0)->equals(&one));
    EXPECT_EQ(pool.indexOf(&one), -1);
    // Passing true compares by content instead of by identity.
    EXPECT_EQ(pool.indexOf(&one, true), 0);
    EXPECT_EQ(pool.addFormat(&one), pool.format(0));
}
