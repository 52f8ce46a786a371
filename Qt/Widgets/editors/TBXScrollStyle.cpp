/*
 * Draws scroll bars itself and leaves other controls to the application's style. The constructor
 * fills the measures and colours from an ini resource, or keeps the built-in defaults, and then
 * fixes the slider's minimum length. pixelMetric passes that length to the base style's geometry,
 * and subControlRect lengthens the groove and slider it gets back. drawScrollBar paints from those
 * rectangles in layers: background, slider, then the hover arrows on top.
 */
#include "TBXScrollStyle.h"

#include <QFileInfo>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QSettings>
#include <QStyleOptionSlider>
#include <QWidget>

namespace {
const char *const scrollIniPath = ":/inis/scrollstyle.ini";
const int normalSliderMinLength = 60;
}

class TBXScrollStylePrivate
{
public:
    void readIni();

    // Stays true while no ini file has been found, so another readIni call would look again; once
    // the values are read, further calls return at once.
    bool iniPending = true;
    bool drawFlag = false;
    int sliderMinLength = 60;
    int sliderSize = 8;
    int arrowWidth = 8;
    int arrowHeight = 4;
    int sliderX = 3;
    int sliderY = 3;
    // Offset of the arrows from their button's corner, used on both axes; arrowY replaces it along
    // the bar for the arrow at the far end.
    int arrowX = 3;
    int arrowY = 6;
    int subSliderMinLength = 45;
    // Pixels by which groove and slider are lengthened at the start of the bar; sliderSubOffset
    // does the same at its end.
    int sliderAddOffset = 8;
    int sliderSubOffset = 4;
    // Painted while the slider is the active part of the bar; sliderIdleColour is used the rest of
    // the time.
    QColor sliderColour = QColor("#648dd8");
    QColor sliderIdleColour = QColor("#7da6e4");
    QColor fillColour = QColor("#fff");
    QColor fillHoverColour = QColor("#f4f4f4");
};

void TBXScrollStylePrivate::readIni()
{
    if (!iniPending)
        return;
    const QFileInfo info(QString::fromLatin1(scrollIniPath));
    if (!info.exists() || !info.isFile())
        return;
    // Every key is read without a default: a key missing from an existing
    // file gives 0 or an invalid colour, as the file is meant to be complete.
    QSettings ini(info.filePath(), QSettings::IniFormat);
    sliderMinLength = ini.value("sliderMinLength").toInt();
    sliderSize = ini.value("sliderSize").toInt();
    arrowWidth = ini.value("arrowWidth").toInt();
    arrowHeight = ini.value("arrowHeight").toInt();
    sliderX = ini.value("sliderX").toInt();
    sliderY = ini.value("sliderY").toInt();
    arrowX = ini.value("arrowX").toInt();
    arrowY = ini.value("arrowY").toInt();
    subSliderMinLength = ini.value("subSliderMinLength").toInt();
    sliderAddOffset = ini.value("sliderAddOffset").toInt();
    sliderSubOffset = ini.value("sliderSubOffset").toInt();
    sliderColour = QColor(ini.value("bkSliderNormal").toString());
    sliderIdleColour = QColor(ini.value("bkSliderHover").toString());
    fillColour = QColor(ini.value("bkFillColor").toString());
    fillHoverColour = QColor(ini.value("bkHoverColor").toString());
    iniPending = false;
}

void TBXScrollStyle::setDrawFlag(bool on)
{
    d->drawFlag = on;
}

bool TBXScrollStyle::drawFlag() const
{
    return d->drawFlag;
}

TBXScrollStyle::TBXScrollStyle(QObject *parent, bool shortSlider)
    : QProxyStyle(static_cast<QStyle *>(nullptr))
    , d(new TBXScrollStylePrivate)
{
    // QProxyStyle takes no parent in its constructor; from here on the parent owns the style and
    // deletes it.
    setParent(parent);
    d->readIni();
    // Has to follow readIni, which writes both lengths. A short slider uses subSliderMinLength, 45
    // by default; otherwise the constant 60 applies whatever the ini says.
    d->sliderMinLength = shortSlider ? d->subSliderMinLength : normalSliderMinLength;
}

TBXScrollStyle::~TBXScrollStyle() = default;

int TBXScrollStyle::sliderMinLength() const { return d->sliderMinLength; }
int TBXScrollStyle::sliderSize() const { return d->sliderSize; }
QColor TBXScrollStyle::sliderColour() const { return d->sliderColour; }
QColor TBXScrollStyle::sliderIdleColour() const { return d->sliderIdleColour; }
QColor TBXScrollStyle::fillColour() const { return d->fillColour; }
QColor TBXScrollStyle::fillHoverColour() const { return d->fillHoverColour; }

int TBXScrollStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    // The base style asks for this metric when it works out the slider's length, so a long
    // document cannot shrink the slider below it.
    if (metric == PM_ScrollBarSliderMin)
        return d->sliderMinLength;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

QRect TBXScrollStyle::subControlRect(ComplexControl control, const QStyleOptionComplex *option,
                                     SubControl subControl, const QWidget *widget) const
{
    QRect rect = QProxyStyle::subControlRect(control, option, subControl, widget);
    if (control != CC_ScrollBar || (subControl != SC_ScrollBarGroove && subControl != SC_ScrollBarSlider))
        return rect;
    // Only the length changes, not the thickness. With the defaults a vertical slider at y 20 with
    // height 60 becomes y 12 with height 72. Groove and slider get the same offsets and so stay
    // aligned with each other.
    if (option && (option->state & State_Horizontal))
        rect.adjust(-d->sliderAddOffset, 0, d->sliderSubOffset, 0);
    else
        rect.adjust(0, -d->sliderAddOffset, 0, d->sliderSubOffset);
    return rect;
}

void TBXScrollStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                                        QPainter *painter, const QWidget *widget) const
{
    if (control == CC_ScrollBar) {
        drawScrollBar(option, painter, widget);
        return;
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

void TBXScrollStyle::drawScrollBar(const QStyleOptionComplex *option, QPainter *painter,
                                   const QWidget *widget) const
{
    const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
    // With nothing to scroll the bar is left wholly unpainted. The return comes before
    // painter->save(), so save and restore stay paired.
    if (!bar || bar->maximum == bar->minimum)
        return;

    State state = bar->state;
    // The option may lack the hover flag although the mouse is over the widget, so it is added to
    // a local copy, but only in the active window.
    if (widget && widget->underMouse() && widget->isActiveWindow())
        state |= State_MouseOver;
    const bool hover = state & State_MouseOver;
    const bool horizontal = state & State_Horizontal;

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);

    const QColor first = hover ? QColor("#e7e7e7") : QColor(Qt::white);
    const QColor middle = hover ? QColor("#f0f0f0") : QColor(Qt::white);
    const QColor last = hover ? QColor("#ededed") : QColor(Qt::white);
    // The groove comes last because its lengthened rectangle reaches into the two line buttons and
    // is meant to cover them there.
    for (SubControl part : {SC_ScrollBarAddLine, SC_ScrollBarSubLine, SC_ScrollBarGroove}) {
        const QRect rect = subControlRect(CC_ScrollBar, bar, part, widget);
        // The gradient runs across the bar's thickness: top to bottom on a horizontal bar, left to
        // right on a vertical one. Without hover all stops are white and the fill is plain.
        QLinearGradient gradient = horizontal ? QLinearGradient(0, rect.top(), 0, rect.bottom())
                                              : QLinearGradient(rect.left(), 0, rect.right(), 0);
        gradient.setColorAt(0, first);
        gradient.setColorAt(0.3, middle);
        gradient.setColorAt(0.8, middle);
        gradient.setColorAt(1, last);
        painter->setPen(Qt::transparent);
        painter->setBrush(gradient);
        painter->drawRect(rect);
    }

    if (bar->subControls & SC_ScrollBarSlider) {
        QRect rect = subControlRect(CC_ScrollBar, bar, SC_ScrollBarSlider, widget);
        // The style's rectangle gives position and length, while thickness and inset come from the
        // settings. On a vertical bar 14 pixels wide the defaults fill columns 3 to 10 and leave 3
        // pixels free on each side.
        if (horizontal)
            rect = QRect(rect.left(), rect.top() + d->sliderY, rect.width(), d->sliderSize);
        else
            rect = QRect(rect.left() + d->sliderX, rect.top(), d->sliderSize, rect.height());
        QPainterPath path;
        path.addRect(rect);
        painter->fillPath(path, (bar->activeSubControls & SC_ScrollBarSlider) ? d->sliderColour
                                                                               : d->sliderIdleColour);
    }

    if ((bar->subControls & SC_ScrollBarGroove) && hover) {
        const QPoint subCorner = QProxyStyle::subControlRect(CC_ScrollBar, bar, SC_ScrollBarSubLine, widget).topLeft();
        const QPoint addCorner = QProxyStyle::subControlRect(CC_ScrollBar, bar, SC_ScrollBarAddLine, widget).topLeft();
        // Width and height swap with the direction: by default 8 by 4 for the up and down arrows,
        // 4 by 8 for left and right.
        const QSize size = horizontal ? QSize(d->arrowHeight, d->arrowWidth) : QSize(d->arrowWidth, d->arrowHeight);
        const QRect subArrow(subCorner + QPoint(d->arrowX, d->arrowX), size);
        // By default the far arrow starts 6 pixels along the bar and 3 across it, while the near
        // arrow starts 3 pixels in on both axes.
        const QRect addArrow(addCorner + (horizontal ? QPoint(d->arrowY, d->arrowX) : QPoint(d->arrowX, d->arrowY)), size);
        const QPixmap subPixmap(horizontal ? ":/icons/scrollleftarrow.png" : ":/icons/scrolluparrow.png");
        const QPixmap addPixmap(horizontal ? ":/icons/scrollrightarrow.png" : ":/icons/scrolldownarrow.png");
        painter->drawPixmap(subArrow, subPixmap);
        painter->drawPixmap(addArrow, addPixmap);
    }

    painter->restore();
}
