/*
 * Covers numbered report options, cell options with their pool and expressions, and rims, which
 * give a block of cells its outer border widths. The rim tests build a block, pass it to applyRims
 * together with its column count, and compare the four widths of single cells. Rims and rim
 * settings are reference counted, so their use sits between AddRef and Release; the option objects
 * and the pool live on the stack.
 */
#include <gtest/gtest.h>

#include <QDomDocument>
#include <limits>
#include <stdexcept>

#include "LVTCellExprOption.h"
#include "LVTCellOption.h"
#include "LVTCellOptionPool.h"
#include "LVTMetaDataOptions.h"
#include "LVTRimOption.h"
#include "LVTRimSetting.h"

TEST(LVTMetaDataOptions, DefaultsAndXml)
{
    CLVTMetaDataOptions options;
    QDomDocument doc;
    QDomElement e = doc.createElement(QStringLiteral("Option"));
    options.saveToXML(e);
    EXPECT_EQ(e.attributes().count(), 27);
    for (const char* on : {"VertDivide", "HorzDivide", "NumericAutoWrap", "PrintTree", "ChangeMetaData", "DrawTextOptimize"})
        EXPECT_EQ(e.attribute(QLatin1String(on)), QStringLiteral("True")) << on;
    for (const char* w : {"BodyLeftLineWidth", "BodyTopLineWidth", "BodyRightLineWidth", "BodyBottomLineWidth"})
        EXPECT_EQ(e.attribute(QLatin1String(w)), QStringLiteral("2"));
    // The colour is written as a signed 32-bit number: -16777216 is 0xFF000000.
    EXPECT_EQ(e.attribute(QStringLiteral("BodyLineColor")), QStringLiteral("-16777216"));
    EXPECT_EQ(e.attribute(QStringLiteral("CellAutoFit")), QStringLiteral("False"));
    EXPECT_EQ(e.attribute(QStringLiteral("ColumnSpace")), QStringLiteral("0"));

    // An element that names one option leaves the others at their defaults, and the boolean text
    // is read in any case.
    QDomElement only = doc.createElement(QStringLiteral("Option"));
    only.setAttribute(QStringLiteral("FullPaper"), QStringLiteral("TRUE"));
    options.loadFromXML(only);
    EXPECT_TRUE(options.option(0)->asBoolean());
    EXPECT_TRUE(options.option(3)->asBoolean());
    EXPECT_EQ(options.option(10)->asInteger(), 2);

    // Text that is not entirely a number gives 0; the leading 12 is not used.
    options.option(10)->setAsString(QStringLiteral("12abc"));
    EXPECT_EQ(options.option(10)->asInteger(), 0);
    options.option(2)->setAsString(QStringLiteral("true"));
    EXPECT_TRUE(options.option(2)->asBoolean());
    // An option keeps its type whichever setter is used: the integer 0 turns a boolean option into
    // False.
    options.option(2)->setAsInteger(0);
    EXPECT_EQ(options.option(2)->asString(), QStringLiteral("False"));
    EXPECT_EQ(options.getOptionCount(), 27);
    EXPECT_THROW(options.getOption(27), std::out_of_range);
    EXPECT_THROW(options.option(-1), std::out_of_range);
}

TEST(LVTCellOption, PoolAndExpressions)
{
    CLVTCellOptionPool pool;
    // The pool starts with a default option at index 0, which is what a newly built option is
    // matched with.
    ASSERT_EQ(pool.count(), 1);
    CLVTCellOption plain;
    EXPECT_EQ(pool.addOption(&plain), pool.option(0));
    EXPECT_EQ(plain.getLeastExtendCount(), QStringLiteral("1"));
    EXPECT_TRUE(plain.getVisible() && plain.getRowVisible() && plain.getColVisible() && plain.getCanSort());

    CLVTCellExprOption expr;
    QDomDocument doc;
    QDomElement cell = doc.createElement(QStringLiteral("Cell"));
    expr.saveToXML(cell);
    // With no expression set, nothing is added to the cell's element.
    EXPECT_FALSE(cell.hasAttributes());
    EXPECT_TRUE(expr.isEmpty());

    // Index 0 feeds the break after the row, 2 visibility, 5 the least extend count, which is held
    // as text, and 7 the merge direction. 1 > 2 is false and so hides the cell.
    expr.setExpr(0, QStringLiteral("True"));
    expr.setExpr(2, QStringLiteral("1 > 2"));
    expr.setExpr(5, QStringLiteral("'3'"));
    expr.setExpr(7, QStringLiteral("2"));
    CLVTCellOption target;
    expr.apply(nullptr, &target, true);
    EXPECT_TRUE(target.getBreakAfterRow());
    EXPECT_FALSE(target.getVisible());
    EXPECT_EQ(target.getLeastExtendCount(), QStringLiteral("3"));
    EXPECT_EQ(target.getContentMergeDirection(), 2);
    CLVTCellOption* pooled = pool.addOption(&target);
    EXPECT_EQ(pool.indexOf(pooled), 1);
    EXPECT_EQ(pool.addOption(&target), pooled);

    // Valid indexes run from 0 to 7.
    EXPECT_THROW(expr.getExpr(8), std::out_of_range);
    EXPECT_THROW(expr.exprParser(8), std::out_of_range);
    EXPECT_THROW(expr.getExprParser(-1), std::out_of_range);
}

TEST(LVTRimOption, RangeAndXml)
{
    auto* rim = new CLVTRimOption;
    rim->AddRef();
    // Rim ranges count from 1, so a left of 0 and a top of -5 are both raised to 1.
    rim->setRange(0, -5, 7, 8);
    int32_t l, t, r, b;
    rim->getRange(l, t, r, b);
    EXPECT_EQ(l, 1);
    EXPECT_EQ(t, 1);
    EXPECT_EQ(r, 7);
    EXPECT_EQ(b, 8);

    QDomDocument doc;
    // Returns the written element and the rim loaded from it; the caller holds one reference to
    // that rim and must release it.
    auto roundTrip = [&](CLVTRimOption* from) {
        QDomElement e = doc.createElement(QStringLiteral("TLVTRimOption"));
        from->saveToXML(e);
        auto* back = new CLVTRimOption;
        back->AddRef();
        back->loadFromXML(e);
        return std::make_pair(e, back);
    };
    auto fresh = new CLVTRimOption;
    fresh->AddRef();
    auto [e1, b1] = roundTrip(fresh);
    b1->getRange(l, t, r, b);
    // A new rim has no real right limit, so it fits a block of any width.
    EXPECT_EQ(r, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(b1->getLeft(), 2);
    EXPECT_TRUE(b1->getEnabled());
    EXPECT_EQ(b1->getCaption(), QStringLiteral("OuterRim"));

    fresh->setEnabled(false);
    fresh->setLeft(0), fresh->setTop(0), fresh->setRight(0), fresh->setBottom(0);
    fresh->setCaption(QStringLiteral("mine"));
    QDomElement zero = doc.createElement(QStringLiteral("TLVTRimOption"));
    zero.setAttribute(QStringLiteral("Caption"), QStringLiteral("x"));
    auto* z = new CLVTRimOption;
    z->AddRef();
    // Missing attributes load as zero or False, not as the defaults of a new rim, so this one ends
    // up disabled with an all-zero range. After saving, the caption x has become OuterRim, and no
    // other attribute is written.
    z->loadFromXML(zero);
    z->saveToXML(zero);
    EXPECT_EQ(zero.attributes().count(), 1);
    EXPECT_EQ(zero.attribute(QStringLiteral("Caption")), QStringLiteral("OuterRim"));
    z->getRange(l, t, r, b);
    EXPECT_EQ(l + t + r + b, 0);
    EXPECT_FALSE(z->getEnabled());
    for (CLVTRimOption* p : {rim, fresh, b1, z})
        p->Release();
}

namespace {

// Builds the cells row by row, numbered from 1, so column c of row r sits at index (r - 1) * cols
// + c - 1. In a block of 3 by 2, index 5 is column 3 of row 2.
QVector<RimCell> block(int cols, int rows)
{
    QVector<RimCell> cells;
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= cols; ++c)
            cells.append(RimCell{c, r, 0, 0, 0, 0});
    return cells;
}

std::array<int, 4> widths(const RimCell& c)
{
    return {c.left, c.top, c.right, c.bottom};
}

}

TEST(LVTRimSetting, ApplyRims)
{
    auto* setting = new CLVTRimSetting;
    setting->AddRef();
    const QVector<RimCell> cells = block(3, 2);
    // Without rims the cells still come back, one for one.
    EXPECT_EQ(setting->applyRims(cells, 3).size(), 6);

    ILVTRimOption* all = setting->newOption();
    // A default rim covers the whole block: only sides on the block's outer edge get its width of
    // 2, and inner sides stay 0.
    QVector<RimCell> out = setting->applyRims(cells, 3);
    using W = std::array<int, 4>;
    // left, top, right, bottom
    EXPECT_EQ(widths(out[0]), (W{2, 2, 0, 0}));
    EXPECT_EQ(widths(out[1]), (W{0, 2, 0, 0}));
    EXPECT_EQ(widths(out[2]), (W{0, 2, 2, 0}));
    EXPECT_EQ(widths(out[3]), (W{2, 0, 0, 2}));
    EXPECT_EQ(widths(out[5]), (W{0, 0, 2, 2}));

    // With no enabled rim at all the widths are 0. The value 255 appears only when some rim is
    // enabled but does not reach an outer side.
    all->setEnabled(false);
    out = setting->applyRims(cells, 3);
    for (const RimCell& c : out)
        EXPECT_EQ(widths(c), (W{0, 0, 0, 0}));

    // One rim over column 3 only: the cells outside it keep 255 on their outer sides.
    all->setEnabled(true);
    all->setRange(3, 1, 3, 2);
    out = setting->applyRims(cells, 3);
    EXPECT_EQ(widths(out[0]), (W{255, 255, 0, 0}));
    // The left side of column 3 is the rim's own edge but lies inside the block, so it stays 0.
    EXPECT_EQ(widths(out[2]), (W{0, 2, 2, 0}));

    // A second rim, over column 3 only, has no say on the first rim's borders.
    all->setRange(1, 1, 3, 2);
    ILVTRimOption* thick = setting->newOption();
    thick->setRange(3, 1, 3, 2);
    thick->setLeft(5), thick->setTop(5), thick->setRight(5), thick->setBottom(5);
    // Where both rims cover an outer side, the later one wins: column 3 gets 5, while column 1
    // keeps the first rim's 2.
    out = setting->applyRims(cells, 3);
    EXPECT_EQ(widths(out[0]), (W{2, 2, 0, 0}));
    EXPECT_EQ(widths(out[2]), (W{0, 5, 5, 0}));
    EXPECT_EQ(widths(out[5]), (W{0, 0, 5, 5}));

    // Sides no enabled rim reaches stay 255.
    all->setEnabled(false);
    out = setting->applyRims(cells, 3);
    EXPECT_EQ(widths(out[0]), (W{255, 255, 0, 0}));

    // With a column count of 0 no borders are worked out; the cells come back with zero widths,
    // even though one rim is enabled.
    out = setting->applyRims(cells, 0);
    EXPECT_EQ(out.size(), 6);
    EXPECT_EQ(widths(out[0]), (W{0, 0, 0, 0}));
    setting->Release();
}

TEST(LVTRimSetting, OwnershipAndXml)
{
    auto* setting = new CLVTRimSetting;
    setting->AddRef();
    ILVTRimOption* first = setting->newOption();
    // getOption hands out a reference of its own, which the caller has to release.
    ILVTRimOption* held = setting->getOption(0);
    EXPECT_EQ(held, first);
    held->Release();
    // The setting's own reference keeps the option alive.
    ILVTRimOption* again = setting->getOption(0);
    EXPECT_TRUE(again->getEnabled());
    again->Release();
    EXPECT_THROW(setting->getOption(1), std::out_of_range);

    auto* other = new CLVTRimSetting;
    other->AddRef();
    // Adding returns the new index, or -1 for null. Removing returns the index the option had, or
    // -1 once it is no longer listed.
    EXPECT_EQ(setting->addOption(other->newOption()), 1);
    EXPECT_EQ(setting->addOption(nullptr), -1);
    EXPECT_EQ(setting->removeOption(first), 0);
    EXPECT_EQ(setting->removeOption(first), -1);
    first->Release();
    EXPECT_EQ(setting->getCount(), 1);

    QDomDocument doc;
    QDomElement e = doc.createElement(QStringLiteral("RimSetting"));
    // A leftover child shows that saving empties the element first: only the rim remains
    // afterwards.
    e.appendChild(doc.createElement(QStringLiteral("Old")));
    setting->saveToXML(e);
    EXPECT_EQ(e.childNodes().count(), 1);
    EXPECT_EQ(e.firstChildElement().tagName(), QStringLiteral("TLVTRimOption"));
    // The clone arrives with a reference that the caller must release.
    ILVTRimSetting* copy = setting->clone();
    EXPECT_EQ(copy->getCount(), 1);
    copy->Release();
    other->Release();
    setting->Release();
}
