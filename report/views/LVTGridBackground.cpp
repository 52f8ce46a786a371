/*
 * Draws a report's water mark behind table cells out of one prepared image. setWaterMark() loads
 * the picture, and rebuild() paints it and then the repeated text into the cache at the current
 * zoom. When a view signals a cell's background, the matching piece of the cache is copied, so the
 * pattern runs on across cells. Setting the water mark or the cache size does not rebuild: do both
 * before setActive(true).
 */
#include "LVTGridBackground.h"

#include "LVTImage.h"
#include "LVTTableView.h"
#include "TBXException.h"
#include "lvtengine/LVTPageIntf.h"

#include <QDebug>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QVector>

class LVTGridBackgroundPrivate
{
public:
    QVector<QPointer<LVTTableView>> views;
    // Measured in zoomed pixels; null until the first rebuild().
    std::unique_ptr<QImage> cache;
    std::unique_ptr<CLVTImage> picture;
    int zoom = 100;
    bool active = false;
    int cacheWidth = 0;
    int cacheHeight = 0;
    // Borrowed, and read again while cells are painted, so it must stay alive as long as it is
    // set.
    ILVTWaterMark* waterMark = nullptr;
    // The "BackImage" text the picture was loaded from.
    QString pictureText;
};

LVTGridBackground::LVTGridBackground(QObject* parent)
    : QObject(parent), d(std::make_unique<LVTGridBackgroundPrivate>())
{
}

LVTGridBackground::~LVTGridBackground() = default;

// The picture follows the water mark's text: a second report with another
// picture must not keep showing the first one's.
void LVTGridBackground::setWaterMark(ILVTWaterMark* waterMark)
{
    // Stored even if the picture text is unchanged, since text, font and opacity are read from the
    // mark itself.
    d->waterMark = waterMark;
    const QString text = waterMark ? waterMark->getImage() : QString();
    if (text.isEmpty()) {
        d->picture.reset();
        d->pictureText.clear();
        return;
    }
    if (d->picture && text == d->pictureText)
        return;
    d->picture = std::make_unique<CLVTImage>();
    // Remembered before loading, so a picture that fails to load is not tried again for the same
    // text.
    d->pictureText = text;
    try {
        d->picture->loadFromString(text);
    } catch (const TBXException& e) {
        qWarning() << "LVTGridBackground: water mark picture:" << e.message();
    }
}

ILVTWaterMark* LVTGridBackground::waterMark() const { return d->waterMark; }
const QImage* LVTGridBackground::cache() const { return d->cache.get(); }
const CLVTImage* LVTGridBackground::picture() const { return d->picture.get(); }
void LVTGridBackground::setCacheWidth(int width) { d->cacheWidth = width; }
void LVTGridBackground::setCacheHeight(int height) { d->cacheHeight = height; }

void LVTGridBackground::setZoom(int percent)
{
    if (percent == d->zoom)
        return;
    d->zoom = percent;
    // While inactive just the number is kept; setActive(true) builds the cache with it.
    if (d->active)
        rebuild();
}

void LVTGridBackground::setActive(bool on)
{
    // A repeated setActive(true) does not rebuild; switching off and on again does.
    if (on == d->active)
        return;
    d->active = on;
    if (on) {
        d->cache.reset();
        rebuild();
    }
}

void LVTGridBackground::addView(LVTTableView* view)
{
    d->views.append(view);
    // Each call adds a connection, so a view added twice would have its cells painted twice.
    connect(view, &LVTTableView::onBeforeDrawCellBackImage, this, &LVTGridBackground::onDrawCellBackImage);
}

void LVTGridBackground::clearViews()
{
    d->views.clear();
}

bool LVTGridBackground::hasContent() const
{
    return d->waterMark && (!d->waterMark->getImage().isEmpty() || !d->waterMark->getText().isEmpty());
}

void LVTGridBackground::rebuild()
{
    // A cache width of 800 at zoom 150 gives 1200 pixels; fractions are cut off.
    const int width = int(d->zoom / 100.0 * d->cacheWidth);
    const int height = int(d->zoom / 100.0 * d->cacheHeight);
    // Negative sizes become 0, which makes a null image; the test below then returns before a
    // painter is opened on it.
    d->cache = std::make_unique<QImage>(qMax(width, 0), qMax(height, 0), QImage::Format_ARGB32);
    d->cache->fill(Qt::white);
    if (!d->waterMark || d->cache->isNull())
        return;
    QPainter painter(d->cache.get());
    const QRect rect(QPoint(0, 0), QPoint(width - 1, height - 1));
    if (d->picture)
        d->picture->draw(&painter, rect, QMargins(), d->zoom / 100.0, d->waterMark->getImageStyle(),
                         d->waterMark->getImageOpacity());
    paintText(painter, rect);
}

void LVTGridBackground::paintText(QPainter& painter, const QRect& rect)
{
    ILVTWaterMark* mark = d->waterMark;
    const QString text = mark->getText();
    if (text.isEmpty())
        return;
    QFont font(mark->getFontName());
    const int points = int(mark->getFontSize() * d->zoom / 100.0);
    // Size 36 at zoom 50 becomes 18. Qt does not accept a point size of 0 or less, so the font
    // then keeps its default size.
    if (points > 0)
        font.setPointSize(points);
    painter.setFont(font);
    const QPen oldPen = painter.pen();
    // The alpha bits of the number are ignored here; transparency comes from the opacity set next.
    painter.setPen(QColor::fromRgb(QRgb(mark->getFontColor())));
    painter.setOpacity(mark->getTextOpacity() / 100.0);
    const QFontMetrics metrics(font);
    const int w = rect.width();
    const int h = rect.height();
    const QString unit = text + QLatin1Char(' ');
    const int unitWidth = qMax(1, metrics.horizontalAdvance(unit));
    // Width plus height is more than the diagonal, so a line this long spans the image at any
    // angle. For 800 by 600 and a unit 200 wide that is 7 repeats, plus 1 because the image is
    // wider than high.
    int repeats = (w + h) / unitWidth;
    if (w > h)
        ++repeats;
    const QString line = unit.repeated(qMax(repeats, 1));
    const double step = 2.0 * (metrics.ascent() + metrics.descent());
    // With ascent plus descent of 20 the step is 40, and 1400 / 40 + 1 gives 36 lines.
    const int lines = int((w + h) / step) + 1;
    // QPainter turns clockwise for positive angles, so the minus makes a positive orientation tilt
    // the text upwards.
    painter.rotate(-mark->getFontOrientation());
    for (int k = 0; k < lines; ++k)
        painter.drawText(rect.left() - (w + h) / 2, rect.top() - (w + h) / 3 + k * int(step), line);
    painter.rotate(mark->getFontOrientation());
    painter.setPen(oldPen);
}

void LVTGridBackground::paintBackground(QPainter* painter, const QRect& rect)
{
    if (!hasContent() || !d->cache)
        return;
    // Source and target are the same rectangle, so painter coordinates must match cache
    // coordinates.
    painter->drawImage(rect, *d->cache, rect);
}

// Cells without a colour of their own let the water mark show through.
void LVTGridBackground::onDrawCellBackImage(QPainter* painter, QRect rect, QModelIndex index)
{
    // sender() is set just during a signal, so calling this slot directly draws nothing.
    auto* view = qobject_cast<LVTTableView*>(sender());
    if (!view || !painter || !d->cache || !hasContent())
        return;
    const QVariant value = index.data(Qt::BackgroundRole);
    const QColor colour = value.value<QColor>();
    // White counts as no colour of its own, so such cells get the water mark too.
    if (value.isValid() && colour.isValid() && colour != QColor(Qt::white))
        return;
    // The cell's place within the view's parent is its place in the cache: a view at (0, 100),
    // viewport at (40, 20) and cell at (10, 5) give (50, 125).
    const QPoint origin = view->pos() + view->viewport()->pos() + rect.topLeft();
    painter->drawImage(rect, *d->cache, QRect(origin, rect.size()));
}
