/*
 * Checks a scroll bar style in two ways: by asking it for metrics, colours and part rectangles,
 * and by painting a vertical bar into an image and reading single pixels back. The painting tests
 * build an option with verticalBar, pass it to paintBar, and ask the same style for the slider
 * rectangle so that the sampled row lies on the slider. No widget takes part, so the option alone
 * carries geometry, range and hover state.
 */
#include "widgets_fixture.h"

#include "TBXScrollStyle.h"

#include <QImage>
#include <QPainter>
#include <QStyleOptionSlider>

namespace {

class ScrollStyleTest : public WidgetKitTest {};

QStyleOptionSlider verticalBar(int minimum, int maximum, bool hover)
{
    QStyleOptionSlider option;
    option.rect = QRect(0, 0, 14, 200);
    option.orientation = Qt::Vertical;
    option.state = QStyle::State_Enabled | (hover ? QStyle::State_MouseOver : QStyle::State_None);
    option.minimum = minimum;
    option.maximum = maximum;
    option.pageStep = 20;
    // At its minimum the slider sits at the top end of the 200 pixel bar, which keeps the lower
    // rows free for sampling the groove.
    option.sliderPosition = option.sliderValue = minimum;
    option.subControls = QStyle::SC_All;
    return option;
}

QImage paintBar(TBXScrollStyle &style, const QStyleOptionSlider &option)
{
    QImage image(option.rect.size(), QImage::Format_ARGB32);
    // A new QImage has uninitialised pixels; after this fill, an alpha of zero means that the
    // style painted nothing there.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    style.drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, nullptr);
    return image;
}

}

TEST_F(ScrollStyleTest, MinimumSliderLengthFollowsTheShortFlagOnly)
{
    struct Case { bool shortSlider; int expected; };
    for (const Case &c : {Case{true, 45}, Case{false, 60}}) {
        TBXScrollStyle style(nullptr, c.shortSlider);
        EXPECT_EQ(style.pixelMetric(QStyle::PM_ScrollBarSliderMin), c.expected) << c.shortSlider;
    }
}

TEST_F(ScrollStyleTest, ReadsItsColoursFromTheIniFile)
{
    TBXScrollStyle style(nullptr, false);
    EXPECT_EQ(style.sliderColour(), QColor("#648dd8"));
    EXPECT_EQ(style.sliderIdleColour(), QColor("#7da6e4"));
    EXPECT_EQ(style.fillColour(), QColor("#ffffff"));
    EXPECT_EQ(style.fillHoverColour(), QColor("#f4f4f4"));
    EXPECT_EQ(style.sliderSize(), 8);
}

TEST_F(ScrollStyleTest, GrooveAndSliderReachFurtherAlongTheBar)
{
    TBXScrollStyle style(nullptr, false);
    const QStyleOptionSlider vertical = verticalBar(0, 100, false);
    QStyleOptionSlider horizontal = vertical;
    horizontal.rect = QRect(0, 0, 200, 14);
    horizontal.orientation = Qt::Horizontal;
    // A style option holds the direction twice, in orientation and in this state flag, so both
    // change along with the rect.
    horizontal.state |= QStyle::State_Horizontal;

    for (QStyle::SubControl part : {QStyle::SC_ScrollBarGroove, QStyle::SC_ScrollBarSlider}) {
        const QRect baseV = style.baseStyle()->subControlRect(QStyle::CC_ScrollBar, &vertical, part, nullptr);
        // Comparing with the base style's own rectangle keeps the test independent of which base
        // style is in use. A base slider from y 20 to y 59, for instance, must come back as y 12
        // to y 63.
        EXPECT_EQ(style.subControlRect(QStyle::CC_ScrollBar, &vertical, part), baseV.adjusted(0, -8, 0, 4));
        const QRect baseH = style.baseStyle()->subControlRect(QStyle::CC_ScrollBar, &horizontal, part, nullptr);
        EXPECT_EQ(style.subControlRect(QStyle::CC_ScrollBar, &horizontal, part), baseH.adjusted(-8, 0, 4, 0));
    }
    const QRect addLine = style.baseStyle()->subControlRect(QStyle::CC_ScrollBar, &vertical, QStyle::SC_ScrollBarAddLine, nullptr);
    EXPECT_EQ(style.subControlRect(QStyle::CC_ScrollBar, &vertical, QStyle::SC_ScrollBarAddLine), addLine);
}

TEST_F(ScrollStyleTest, PaintsAThinSliderOnAWhiteGroove)
{
    TBXScrollStyle style(nullptr, false);
    const QStyleOptionSlider option = verticalBar(0, 100, false);
    const QImage image = paintBar(style, option);
    const QRect slider = style.subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider);
    // A slider 8 wide in a bar 14 wide leaves (14 - 8) / 2 = 3 pixels on each side, so it covers
    // columns 3 to 10.
    const int y = slider.center().y();

    EXPECT_EQ(QColor(image.pixel(6, y)), QColor("#7da6e4"));   // inside the 8-pixel slider, idle colour
    EXPECT_EQ(QColor(image.pixel(3, y)), QColor("#7da6e4"));   // slider starts 3 pixels in
    EXPECT_EQ(QColor(image.pixel(10, y)), QColor("#7da6e4"));
    EXPECT_EQ(QColor(image.pixel(1, y)), QColor(Qt::white));   // groove left of the slider
    EXPECT_EQ(QColor(image.pixel(12, y)), QColor(Qt::white));  // and right of it
}

TEST_F(ScrollStyleTest, HoverShowsTheGradientAndActiveSliderColour)
{
    TBXScrollStyle style(nullptr, false);
    QStyleOptionSlider option = verticalBar(0, 100, true);
    // State_MouseOver speaks for the bar as a whole; this field says that the pointer is on the
    // slider itself.
    option.activeSubControls = QStyle::SC_ScrollBarSlider;
    const QImage image = paintBar(style, option);
    const QRect slider = style.subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider);

    EXPECT_EQ(QColor(image.pixel(6, slider.center().y())), QColor("#648dd8"));
    const QColor groove(image.pixel(1, 190));
    EXPECT_LT(groove.red(), 245);   // grey gradient, not white
    EXPECT_GT(groove.red(), 225);
}

TEST_F(ScrollStyleTest, EmptyRangePaintsNothing)
{
    TBXScrollStyle style(nullptr, false);
    const QImage image = paintBar(style, verticalBar(5, 5, true));
    for (int y = 0; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); ++x)
            ASSERT_EQ(qAlpha(image.pixel(x, y)), 0) << x << "," << y;
}
