/*
 * Checks how page settings and watermarks travel through XML. Page settings write all their fields
 * each time, while a watermark writes only what differs from its defaults, down to no element at
 * all. Loading is not a plain overlay of what the element contains: absent page fields become
 * zero, and absent image attributes return to the watermark's defaults.
 */
#include <gtest/gtest.h>

#include <QDomDocument>
#include <QStringList>

#include "LVTPageSetting.h"
#include "LVTWaterMark.h"

TEST(LVTPageSetting, WritesEveryFieldInOrder)
{
    QDomDocument doc;
    QDomElement e = doc.createElement(QStringLiteral("PageSetting"));
    CLVTPageSetting page;
    page.saveToXML(e);
    // Names and values run in parallel, so entry 5 pairs PaperNum with 9 and entry 6 pairs
    // PaperWidth with 2100. A new field needs an entry in both lists.
    const QStringList expected = {"Orientation", "PageMarginLeft", "PageMarginTop", "PageMarginRight",
                                  "PageMarginBottom", "PaperNum", "PaperWidth", "PaperHeight",
                                  "BindLineSpace", "BindSide", "SymPageMargin"};
    EXPECT_EQ(e.attributes().count(), expected.size());
    const char* values[] = {"0", "150", "150", "150", "150", "9", "2100", "2968", "0", "1", "False"};
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(e.attribute(expected.at(i)), QLatin1String(values[i])) << qPrintable(expected.at(i));

    // The page starts from its defaults, so the width falling from 2100 to 0 shows that an absent
    // attribute is cleared. A4 is not a number and also gives 0, and the boolean is read in any
    // case.
    QDomElement partial = doc.createElement(QStringLiteral("PageSetting"));
    partial.setAttribute(QStringLiteral("PaperHeight"), QStringLiteral("2970"));
    partial.setAttribute(QStringLiteral("SymPageMargin"), QStringLiteral("TRUE"));
    partial.setAttribute(QStringLiteral("PaperNum"), QStringLiteral("A4"));
    page.loadFromXML(partial);
    EXPECT_EQ(page.getPaperWidth(), 0);
    EXPECT_EQ(page.getPaperNum(), 0);
    EXPECT_EQ(page.getPaperHeight(), 2970);
    EXPECT_TRUE(page.getSymPageMargin());
}

TEST(LVTWaterMark, WritesOnlyWhatDiffers)
{
    QDomDocument doc;
    QDomElement report = doc.createElement(QStringLiteral("Report"));
    auto* mark = new CLVTWaterMark;
    mark->AddRef();
    mark->saveToXML(report);
    EXPECT_FALSE(report.hasChildNodes());

    mark->setText(QStringLiteral("草稿"));
    mark->saveToXML(report);
    QDomElement text = report.firstChildElement(QStringLiteral("BackText"));
    ASSERT_FALSE(text.isNull());
    // Only the text was changed, so Value is the sole attribute.
    EXPECT_EQ(text.attributes().count(), 1);
    EXPECT_EQ(text.attribute(QStringLiteral("Value")), QStringLiteral("草稿"));

    // Blue is written in the red byte, without alpha, and read back as the stored number.
    QDomElement blue = doc.createElement(QStringLiteral("Report"));
    mark->setFontColor(0xFF0000FFu);
    mark->saveToXML(blue);
    // 16711680 is 0xFF0000.
    EXPECT_EQ(blue.firstChildElement(QStringLiteral("BackText")).attribute(QStringLiteral("FontColor")),
              QStringLiteral("16711680"));
    mark->loadFromXML(blue);
    EXPECT_EQ(mark->getFontColor(), 16711680u);

    // These values must be gone after loading an image element that lacks them: the style returns
    // to 0 and the opacity to 50. The text survives, because the XML has no BackText element.
    mark->setImageStyle(3);
    mark->setImageOpacity(80);
    QDomElement image = doc.createElement(QStringLiteral("Report"));
    // The element is found although its name is all in lower case.
    QDomElement back = doc.createElement(QStringLiteral("backimage"));
    back.setAttribute(QStringLiteral("Value"), QStringLiteral("p.png"));
    image.appendChild(back);
    mark->loadFromXML(image);
    EXPECT_EQ(mark->getImage(), QStringLiteral("p.png"));
    EXPECT_EQ(mark->getImageStyle(), 0);
    EXPECT_EQ(mark->getImageOpacity(), 50);
    EXPECT_EQ(mark->getText(), QStringLiteral("草稿"));
    mark->Release();
}
