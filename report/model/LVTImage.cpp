/*
 * Holds one picture with its path, format and original bytes, and moves it between files, text,
 * XML elements and a painter. The text and element loaders both end in loadFromParts(), which
 * checks the head and decodes the Base64 through loadFromData(). Saving goes through head() and
 * encoded(), which prefers the original bytes and encodes the picture afresh only when there are
 * none. Whatever replaces the picture must therefore also replace or clear those bytes.
 */
#include "LVTImage.h"

#include "LVTException.h"

#include <QBuffer>
#include <QDomElement>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

namespace {

// Both limits are inclusive: a format of 16 characters passes and one of 17 is refused.
const int kMaxFormatLength = 16;
const int kMaxPathLength = 260;

// The head ends at the last "=" followed by something other than "=": Base64
// has "=" only as trailing padding, so a path holding "=" stays whole.
int headEnd(const QString& text)
{
    // Starts one before the last character so that i + 1 exists. In "png;a=b=QUJD" the search
    // stops at index 7, leaving "png;a=b" as the head.
    for (int i = text.size() - 2; i >= 0; --i)
        if (text.at(i) == QLatin1Char('=') && text.at(i + 1) != QLatin1Char('='))
            return i;
    // Reached when no data follows the "=", as in "png;a="; without any "=" the result is -1.
    return text.indexOf(QLatin1Char('='));
}

} // namespace

CLVTImage::CLVTImage() = default;
CLVTImage::~CLVTImage() = default;

void CLVTImage::loadFromFile(const QString& path)
{
    m_path = path;
    if (!m_picture)
        m_picture = std::make_unique<QImage>();
    QFile file(path);
    // A file that cannot be opened gives no bytes, so decoding fails without an exception; the
    // path is kept all the same.
    m_source = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    if (!m_picture->loadFromData(m_source))
        m_source.clear();
}

void CLVTImage::loadFromData(const QString& format, const QByteArray& bytes)
{
    // A new image each time, so a failed decode leaves the picture empty instead of keeping the
    // old one.
    m_picture = std::make_unique<QImage>();
    m_format = format;
    m_source.clear();
    if (m_picture->loadFromData(bytes))
        m_source = bytes;
}

void CLVTImage::loadFromParts(const QString& head, const QString& data)
{
    const int semicolon = head.indexOf(QLatin1Char(';'));
    // An empty format (a head starting with ";") is found from the data itself.
    if (semicolon < 0 || semicolon > kMaxFormatLength)
        LVTException::raise(QStringLiteral("存储的图形格式非法"));
    const QString path = head.mid(semicolon + 1);
    if (path.size() > kMaxPathLength)
        LVTException::raise(QStringLiteral("存储的文件路径非法"));
    m_format = head.left(semicolon);
    m_path = path;
    loadFromData(m_format, QByteArray::fromBase64(data.toLatin1()));
    // Here a failed decode raises, while loadFromFile() and loadFromData() only leave the picture
    // empty. Format and path have already been replaced by then.
    if (isEmpty())
        LVTException::raise(QStringLiteral("加载图形内容发生异常"));
}

void CLVTImage::loadFromString(const QString& text)
{
    if (text.isEmpty())
        return;
    const int end = headEnd(text);
    if (end < 0)
        LVTException::raise(QStringLiteral("图形的存储格式非法"));
    loadFromParts(text.left(end), text.mid(end + 1));
}

void CLVTImage::loadFromElement(const QDomElement& element)
{
    if (element.isNull())
        return;
    loadFromParts(element.attribute(QStringLiteral("graphic")), element.attribute(QStringLiteral("data")));
    // The separate attribute replaces the path taken from the head; when it is missing the path
    // becomes empty.
    m_path = element.attribute(QStringLiteral("path"));
}

// A QDomElement is a handle to a shared node, so writing to this copy changes the caller's
// element.
void CLVTImage::saveToElement(QDomElement element) const
{
    if (element.isNull())
        return;
    element.setAttribute(QStringLiteral("graphic"), head());
    element.setAttribute(QStringLiteral("path"), m_path);
    element.setAttribute(QStringLiteral("data"), QString::fromLatin1(encoded().toBase64()));
}

QString CLVTImage::saveToString() const
{
    // An empty picture becomes an empty text, which loadFromString() ignores.
    if (isEmpty())
        return QString();
    return head() + QLatin1Char('=') + QString::fromLatin1(encoded().toBase64());
}

QString CLVTImage::head() const
{
    return m_format + QLatin1Char(';') + m_path;
}

QByteArray CLVTImage::encoded() const
{
    if (isEmpty())
        return QByteArray();
    if (!m_source.isEmpty())
        return m_source;
    QByteArray suffix = QFileInfo(m_path).suffix().toLatin1();
    // The path's suffix picks the encoding; a missing or unknown one falls back to PNG.
    if (suffix.isEmpty() || !QImageReader::supportedImageFormats().contains(suffix.toLower()))
        suffix = "png";
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    m_picture->save(&buffer, suffix.constData());
    return bytes;
}

QImage CLVTImage::image() const
{
    return m_picture ? *m_picture : QImage();
}

void CLVTImage::setImage(const QImage& image)
{
    m_picture = std::make_unique<QImage>(image);
    // Without this, encoded() would go on returning the bytes of the previous picture.
    m_source.clear();
}

bool CLVTImage::isEmpty() const
{
    return !m_picture || m_picture->isNull() || m_picture->width() == 0 || m_picture->height() == 0;
}

void CLVTImage::draw(QPainter* painter, const QRect& rect, const QMargins& margins, double scale, int style,
                     int opacity) const
{
    if (isEmpty() || !painter)
        return;
    const QRect target(QPoint(rect.left() + margins.left(), rect.top() + margins.top()),
                       QPoint(rect.right() + margins.right(), rect.bottom() + margins.bottom()));
    // Turns a percentage into Qt's range of 0.0 to 1.0: 40 gives 0.4.
    painter->setOpacity(opacity / 100.0);
    const int w = int(m_picture->width() * scale);
    const int h = int(m_picture->height() * scale);
    switch (style) {
    case Centred: {
        if (w <= 0 || h <= 0)
            return;
        const QImage scaled = m_picture->scaled(w, h, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        // A picture 40 wide in a target 100 wide starts 30 in. One 150 wide starts at the left
        // edge, and the source rectangle below cuts it to 100.
        const int x = target.left() + qMax(0, target.width() - w) / 2;
        const int y = target.top() + qMax(0, target.height() - h) / 2;
        painter->drawImage(QPoint(x, y), scaled, QRect(0, 0, target.width(), target.height()));
        break;
    }
    // Fills the target whatever the scale and the picture's proportions.
    case Stretched:
        if (target.width() > 0 && target.height() > 0)
            painter->drawImage(target.topLeft(), m_picture->scaled(target.size(), Qt::IgnoreAspectRatio,
                                                                   Qt::FastTransformation));
        break;
    case Tiled: {
        // A picture scaled to nothing has no tiles: the counts below would divide by zero.
        if (w <= 0 || h <= 0)
            return;
        const QImage tile = m_picture->scaled(w, h, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        // The extra column covers the remainder: a width of 100 with tiles of 30 gives 3 + 1 = 4
        // columns.
        const int columns = target.width() / w + 1;
        const int rows = target.height() / h + 1;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                painter->drawImage(QPoint(target.left() + c * w, target.top() + r * h), tile);
        break;
    }
    default:
        break;
    }
}
