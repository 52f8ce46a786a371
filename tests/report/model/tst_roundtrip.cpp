/*
 * Checks that model objects survive being written to a DOM element and read back. roundTrip saves
 * one object, loads the element into a second object and saves that one again; canonical turns
 * both elements into text that can be compared. Equal texts alone would not show a field that is
 * missing from both, so the tests also compare getters of the second object with the values set on
 * the first. Values are chosen to differ from each other or from the defaults, so that a swapped
 * or dropped field shows up.
 */
#include <gtest/gtest.h>

#include <QDomDocument>
#include <QStringList>
#include <functional>

#include "LVTCellExprFormat.h"
#include "LVTCellExprOption.h"
#include "LVTDataTypes.h"
#include "LVTMetaDataOptions.h"
#include "LVTPageSetting.h"
#include "LVTParameters.h"
#include "LVTRimOption.h"
#include "LVTViewMatrix.h"
#include "LVTWaterMark.h"

namespace {

// Attribute order is not kept by Qt's DOM, so elements compare in a sorted form.
QString canonical(const QDomElement& e, const QStringList& skip = {})
{
    // An element y="2" x="1" named a with one empty child b becomes a{x=1;y=2}[b{}]. Child
    // elements keep their document order, so two swapped children count as a difference; text
    // nodes are not looked at.
    QStringList attrs;
    const QDomNamedNodeMap map = e.attributes();
    for (int i = 0; i < map.count(); ++i) {
        const QDomAttr a = map.item(i).toAttr();
        // The skip list is passed down the recursion, so a skipped name is left out at every
        // depth.
        if (!skip.contains(a.name()))
            attrs << a.name() + QLatin1Char('=') + a.value();
    }
    attrs.sort();
    QString text = e.tagName() + QLatin1Char('{') + attrs.join(QLatin1Char(';')) + QLatin1Char('}');
    for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
        text += QLatin1Char('[') + canonical(c, skip) + QLatin1Char(']');
    return text;
}

// first is what the source object wrote, second what the loaded object wrote.
struct Trip {
    QString first;
    QString second;
};

// Saves from, loads into, saves into again; the two texts in sorted form.
template <class T>
Trip roundTrip(T* from, T* into, const QString& tag, const QStringList& skip = {})
{
    QDomDocument doc;
    QDomElement a = doc.createElement(tag);
    from->saveToXML(a);
    into->loadFromXML(a);
    // The second save goes into a fresh element. Reusing the first one would leave its attributes
    // in place and hide any that the loaded object fails to write.
    QDomElement b = doc.createElement(tag);
    into->saveToXML(b);
    return {canonical(a, skip), canonical(b, skip)};
}

}

TEST(LVTRoundTrip, ReportOptions)
{
    CLVTMetaDataOptions from;
    // Every option is moved away from its default: booleans are flipped, the others grow by 7 plus
    // their index. The growing offset keeps two options with the same default apart, for example 0
    // becoming 7 at index 0 and 8 at index 1.
    for (int i = 0; i < CLVTMetaDataOptions::OptionCount; ++i) {
        CLVTOption* o = from.option(i);
        if (dynamic_cast<CLVTBoolOption*>(o))
            o->setAsBoolean(!o->asBoolean());
        else
            o->setAsInteger(o->asInteger() + 7 + i);
    }
    CLVTMetaDataOptions into;
    const Trip t = roundTrip(&from, &into, QStringLiteral("Option"));
    EXPECT_EQ(t.first, t.second);
    // A third, untouched object supplies the defaults. Differing from them proves that the loaded
    // values came out of the element and were not there from the start.
    CLVTMetaDataOptions defaults;
    for (int i = 0; i < CLVTMetaDataOptions::OptionCount; ++i) {
        EXPECT_EQ(into.option(i)->asString(), from.option(i)->asString()) << i;
        EXPECT_NE(into.option(i)->asString(), defaults.option(i)->asString()) << i;
    }
}

TEST(LVTRoundTrip, CellExpressions)
{
    CLVTCellExprOption options;
    // The slot number is part of each text, so an expression that lands in the wrong slot is
    // noticed; slot 3 holds "@Row > 3".
    for (int i = 0; i < CLVTCellExprOption::OptionCount; ++i)
        options.setExpr(i, QStringLiteral("@Row > %1").arg(i));
    CLVTCellExprOption optionsBack;
    Trip t = roundTrip(&options, &optionsBack, QStringLiteral("Cell"));
    EXPECT_EQ(t.first, t.second);
    EXPECT_TRUE(optionsBack.equals(&options));

    CLVTCellExprFormat format;
    // These texts carry both apostrophes and double quotes: slot 2 holds '2' + "". roundTrip hands
    // over the element itself, so no XML text is parsed on the way.
    for (int i = 0; i < CLVTCellExprFormat::PropertyCount; ++i)
        format.setExpr(i, QStringLiteral("'%1' + \"\"").arg(i));
    CLVTCellExprFormat formatBack;
    t = roundTrip(&format, &formatBack, QStringLiteral("CellFormat"));
    EXPECT_EQ(t.first, t.second);
    EXPECT_TRUE(formatBack.equals(&format));
}

TEST(LVTRoundTrip, PageSettingAndWaterMark)
{
    CLVTPageSetting page;
    // The order of this table decides the values: the loop below hands out 11, 12 and so on, which
    // gives the first setter 11 and the tenth 20. The checks on line space and paper width depend
    // on those two positions.
    const std::function<void(int32_t)> setters[] = {
        [&](int v) { page.setBindLineSpace(v); },   [&](int v) { page.setBindSide(v); },
        [&](int v) { page.setOrientation(v); },     [&](int v) { page.setPageMarginLeft(v); },
        [&](int v) { page.setPageMarginTop(v); },   [&](int v) { page.setPageMarginRight(v); },
        [&](int v) { page.setPageMarginBottom(v); }, [&](int v) { page.setPaperHeight(v); },
        [&](int v) { page.setPaperNum(v); },        [&](int v) { page.setPaperWidth(v); },
    };
    int v = 11;
    for (const auto& set : setters)
        set(v++);
    page.setSymPageMargin(true);
    CLVTPageSetting pageBack;
    Trip t = roundTrip(&page, &pageBack, QStringLiteral("PageSetting"));
    EXPECT_EQ(t.first, t.second);
    // Only the two ends of the number row are read back by getter; the eight values between them
    // are covered by the text comparison.
    EXPECT_EQ(pageBack.getPaperWidth(), 20);
    EXPECT_EQ(pageBack.getBindLineSpace(), 11);
    EXPECT_TRUE(pageBack.getSymPageMargin());

    auto* mark = new CLVTWaterMark;
    // The test takes its own reference on each mark and gives it back at the end, after the last
    // getter has run.
    mark->AddRef();
    mark->setImage(QStringLiteral("back.png"));
    mark->setImageOpacity(70);
    mark->setImageStyle(2);
    mark->setText(QStringLiteral("样张"));
    mark->setFontSize(60);
    mark->setFontColor(0xFF123456u);
    mark->setFontName(QStringLiteral("Arial"));
    mark->setFontOrientation(30);
    mark->setTextOpacity(90);
    auto* back = new CLVTWaterMark;
    back->AddRef();
    // FontColor is left out of the comparison because the colour does not come back as it was set:
    // 0xFF123456 returns as 0x563412. It gets its own check below.
    t = roundTrip(mark, back, QStringLiteral("Report"), {QStringLiteral("FontColor")});
    EXPECT_EQ(t.first, t.second);
    EXPECT_EQ(back->getImage(), mark->getImage());
    EXPECT_EQ(back->getImageOpacity(), 70);
    EXPECT_EQ(back->getImageStyle(), 2);
    EXPECT_EQ(back->getText(), mark->getText());
    EXPECT_EQ(back->getFontSize(), 60);
    EXPECT_EQ(back->getFontName(), QStringLiteral("Arial"));
    EXPECT_EQ(back->getFontOrientation(), 30);
    EXPECT_EQ(back->getTextOpacity(), 90);
    // The colour reads back as the stored number: red and blue exchanged, no alpha.
    EXPECT_EQ(back->getFontColor(), 0x563412u);
    mark->Release();
    back->Release();
}

TEST(LVTRoundTrip, RimOption)
{
    auto* rim = new CLVTRimOption;
    rim->AddRef();
    rim->setRange(2, 3, 4, 5);
    // The edges differ from the range at the left (1 against 2) and at the bottom (6 against 5),
    // so a load that filled one set from the other would fail.
    rim->setLeft(1), rim->setTop(3), rim->setRight(4), rim->setBottom(6);
    rim->setCaption(QStringLiteral("mine"));
    auto* back = new CLVTRimOption;
    back->AddRef();
    const Trip t = roundTrip(rim, back, QStringLiteral("TLVTRimOption"));
    EXPECT_EQ(t.first, t.second);
    int32_t l, tp, r, b;
    back->getRange(l, tp, r, b);
    EXPECT_EQ(QList<int>({l, tp, r, b}), QList<int>({2, 3, 4, 5}));
    EXPECT_EQ(QList<int>({back->getLeft(), back->getTop(), back->getRight(), back->getBottom()}),
              QList<int>({1, 3, 4, 6}));
    EXPECT_TRUE(back->getEnabled());
    // The caption does not travel with the element: the source says "mine", the loaded object
    // answers "OuterRim".
    EXPECT_EQ(back->getCaption(), QStringLiteral("OuterRim"));
    rim->Release();
    back->Release();
}

TEST(LVTRoundTrip, ParametersOfEveryType)
{
    // Types 1 to 12 and 100 to 119, 32 in all. The position in this list is also the position of
    // the parameter in the collection, which the later loops rely on.
    QList<int> types;
    for (int t = 1; t <= 12; ++t)
        types << t;
    for (int t = 100; t <= 119; ++t)
        types << t;
    CLVTParameters from;
    QDomDocument doc;
    for (int type : types) {
        SCOPED_TRACE(type);
        CLVTParameter* p = from.addParameter(QStringLiteral("P%1").arg(type), type);
        p->setPrompt(QStringLiteral("输入 %1").arg(type));
        p->setDataLength(type + 3);
        p->setDesignDataType(type % 7);
        // The default expression is brought in through loadFromXML. The element repeats the
        // parameter's current name, type, prompt and lengths, so that loading it leaves them as
        // they were set above.
        QDomElement defaults = doc.createElement(QStringLiteral("Parameter"));
        defaults.setAttribute(QStringLiteral("DefaultValue"), QStringLiteral("1+%1").arg(type));
        defaults.setAttribute(QStringLiteral("Name"), p->getName());
        defaults.setAttribute(QStringLiteral("DataType"), type);
        defaults.setAttribute(QStringLiteral("Prompt"), p->getPrompt());
        defaults.setAttribute(QStringLiteral("DataLength"), p->getDataLength());
        defaults.setAttribute(QStringLiteral("DesignDataType"), p->designDataType());
        p->loadFromXML(defaults);
        // List types and types whose base calculation type is 1 are given no value here, only the
        // attributes set so far.
        if (isListDataType(type) || baseCalcDataType(type) == 1)
            continue;
        switch (baseCalcDataType(type)) {
        case 2: p->setAsString(QStringLiteral("42")); break;
        // Group 3 covers both dates and plain numbers, so the base type decides which text is
        // suitable: 6 gets a date with time, the rest get 2.5.
        case 3: p->setAsString(baseDataType(type) == 6 ? QStringLiteral("2024-05-06 10:30:00") : QStringLiteral("2.5")); break;
        case 4: p->setAsString(QStringLiteral("abc")); break;
        case 5: p->setAsString(QStringLiteral("True")); break;
        case 12: p->setAsString(QStringLiteral("bytes")); break;
        case 115: p->setAsVariant(QVariant()); break;
        }
    }
    CLVTParameters into;
    const Trip t = roundTrip(&from, &into, QStringLiteral("Parameters"));
    EXPECT_EQ(t.first, t.second);
    // Stops the test on a wrong count, since the loop below indexes into both collections.
    ASSERT_EQ(into.count(), types.size());
    for (int i = 0; i < types.size(); ++i) {
        CLVTParameter* a = from.item(i);
        CLVTParameter* b = into.item(i);
        SCOPED_TRACE(types.at(i));
        EXPECT_EQ(b->getName(), a->getName());
        EXPECT_EQ(b->getDataType(), types.at(i));
        EXPECT_EQ(b->designDataType(), a->designDataType());
        EXPECT_EQ(b->getPrompt(), a->getPrompt());
        EXPECT_EQ(b->getDataLength(), a->getDataLength());
        EXPECT_EQ(b->getDefaultValue(), a->getDefaultValue());
        // The assigned state is expected to survive except for list types, which must come back
        // unassigned whatever the source says.
        EXPECT_EQ(b->isAssigned(), a->isAssigned() && !isListDataType(types.at(i)));
        if (b->isAssigned())
            EXPECT_EQ(b->asString(), a->asString());
    }
    // Type 104 sits at index 16: twelve entries for 1 to 12, then 100 to 103. Its time of day must
    // still be there after loading.
    EXPECT_EQ(into.item(types.indexOf(104))->asString(), QStringLiteral("2024-05-06 10:30:00"));

    // The same collection once more, now through XML text instead of a shared DOM element.
    CLVTParameters fromText;
    fromText.fromXMLString(from.toXMLString());
    EXPECT_EQ(fromText.toXMLString(), from.toXMLString());
}

TEST(LVTRoundTrip, GridRowsAndColumns)
{
    // The column count comes before the row count: 4 columns and 3 rows, as the checks below
    // confirm.
    auto* grid = new CLVTViewMatrix(nullptr, nullptr, 4, 3);
    grid->AddRef();
    grid->setRowHeight(0, 25);
    grid->setRowHeight(2, 9);
    grid->setColWidth(0, 40);
    grid->setColWidth(3, 160);
    grid->setFixedRowCount(2);
    grid->setFixedColCount(3);
    // Built without a size, so the 3 rows and 4 columns it reports later can only come from the
    // loaded element.
    auto* back = new CLVTViewMatrix;
    back->AddRef();
    const Trip t = roundTrip(grid, back, QStringLiteral("Grid"));
    EXPECT_EQ(t.first, t.second);
    EXPECT_EQ(back->getRowCount(), 3);
    EXPECT_EQ(back->getColCount(), 4);
    EXPECT_EQ(back->getRowHeight(0), 25);
    // Row 1 was never given a height and must come back with the default of 18, between two rows
    // that were changed.
    EXPECT_EQ(back->getRowHeight(1), 18);
    EXPECT_EQ(back->getRowHeight(2), 9);
    EXPECT_EQ(back->getColWidth(0), 40);
    EXPECT_EQ(back->getColWidth(3), 160);
    EXPECT_EQ(back->getFixedRowCount(), 2);
    EXPECT_EQ(back->getFixedColCount(), 3);
    grid->Release();
    back->Release();
}
