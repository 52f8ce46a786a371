/*
 * Tests CLVTImage as stored text, as an XML element and as a painted picture. The text form is a
 * format, a semicolon, a path, an equals sign and the picture in Base64. Helpers encode small PNG
 * pictures in memory and wrap them in that form, so the paths in the tests are plain text and need
 * not exist. Drawing is checked by single pixels on a white canvas.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDomDocument>
#include <QPainter>

#include "LVTException.h"
#include "LVTImage.h"

namespace {

// The buffer writes straight into the byte array, which therefore holds the whole PNG when save
// returns.
QByteArray pngBytes(int w, int h, QColor colour)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Base64 may itself end in equals signs as padding, so a finished text can hold more than the one
// that separates head and data.
QString pictureText(const QString& head, const QByteArray& bytes)
{
    return head + QLatin1Char('=') + QString::fromLatin1(bytes.toBase64());
}

// Gives the message of the exception, or an empty string when the text loads. Only LVTException is
// caught, so another kind of exception would fail the calling test.
QString raised(const QString& text)
{
    try {
        CLVTImage image;
        image.loadFromString(text);
    } catch (const LVTException& e) {
        EXPECT_EQ(e.code(), -1);
        return e.message();
    }
    return QString();
}

TEST(CellPicture, TextFormLoadsFormatPathAndPicture)
{
    const QByteArray png = pngBytes(6, 4, Qt::red);
    CLVTImage image;
    image.loadFromString(pictureText(QStringLiteral("png;/data/logo.png"), png));
    EXPECT_EQ(image.format(), QStringLiteral("png"));
    EXPECT_EQ(image.path(), QStringLiteral("/data/logo.png"));
    EXPECT_EQ(image.image().size(), QSize(6, 4));
    EXPECT_EQ(image.saveToString(), pictureText(QStringLiteral("png;/data/logo.png"), png));
}

// Heads written before: a path holding "=" and an empty format (a picture loaded
// from a file) both read back, and saving again keeps the data byte for byte.
TEST(CellPicture, PathWithEqualsAndEmptyFormatSurviveRepeatedSaving)
{
    const QByteArray png = pngBytes(5, 5, Qt::green);
    // In the first case the separator is not the first equals sign, since the path has one too.
    // The last head has neither format nor path and still loads.
    const struct {
        const char* head;
        const char* format;
        const char* path;
    } cases[] = {
        {"png;/p/a=b/c.png", "png", "/p/a=b/c.png"},
        {";/p/noformat.png", "", "/p/noformat.png"},
        {";", "", ""},
    };
    for (const auto& c : cases) {
        const QString text = pictureText(QString::fromUtf8(c.head), png);
        CLVTImage first;
        first.loadFromString(text);
        EXPECT_EQ(first.format(), QString::fromUtf8(c.format)) << c.head;
        EXPECT_EQ(first.path(), QString::fromUtf8(c.path)) << c.head;
        EXPECT_EQ(first.image().size(), QSize(5, 5)) << c.head;
        // A second load and save is compared with the starting text, so a change that appears only
        // on repeated saving would show.
        CLVTImage second;
        second.loadFromString(first.saveToString());
        EXPECT_EQ(second.saveToString(), text) << c.head;
    }
}

TEST(CellPicture, BadTextsRaiseTheirMessages)
{
    // The limits are tested one step beyond: a format of 17 characters and a path of 261. A head
    // without a semicolon raises the same message as a format that is too long. The last text has
    // a proper head, so its error comes from the picture data.
    const QByteArray png = pngBytes(2, 2, Qt::blue);
    const struct {
        QString text;
        QString message;
    } cases[] = {
        {QStringLiteral("no equals sign at all"), QStringLiteral("图形的存储格式非法")},
        {pictureText(QString(17, QLatin1Char('f')) + QStringLiteral(";p.png"), png), QStringLiteral("存储的图形格式非法")},
        {pictureText(QStringLiteral("png-no-semicolon"), png), QStringLiteral("存储的图形格式非法")},
        {pictureText(QStringLiteral("png;") + QString(261, QLatin1Char('p')), png), QStringLiteral("存储的文件路径非法")},
        {QStringLiteral("png;a.png=bm90IGEgcGljdHVyZQ=="), QStringLiteral("加载图形内容发生异常")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(raised(c.text), c.message) << c.text.left(40).toStdString();
    // The longest accepted head, 16 characters of format and 260 of path, raises nothing.
    EXPECT_EQ(raised(pictureText(QString(16, QLatin1Char('f')) + QStringLiteral(";") + QString(260, QLatin1Char('p')), png)),
              QString());

    CLVTImage kept;
    // An empty text is no error: it leaves an empty picture, which saves as an empty text again.
    kept.loadFromString(QString());
    EXPECT_TRUE(kept.isEmpty());
    EXPECT_EQ(kept.saveToString(), QString());
}

TEST(CellPicture, ElementFormKeepsHeadPathAndData)
{
    const QByteArray png = pngBytes(3, 7, Qt::cyan);
    CLVTImage image;
    image.loadFromString(pictureText(QStringLiteral("png;/a/b.png"), png));
    QDomDocument doc;
    QDomElement element = doc.createElement(QStringLiteral("BackImage"));
    image.saveToElement(element);
    // The head is stored whole, path included, and the path is repeated in an attribute of its
    // own.
    EXPECT_EQ(element.attribute(QStringLiteral("graphic")), QStringLiteral("png;/a/b.png"));
    EXPECT_EQ(element.attribute(QStringLiteral("path")), QStringLiteral("/a/b.png"));
    EXPECT_EQ(element.attribute(QStringLiteral("data")), QString::fromLatin1(png.toBase64()));

    CLVTImage read;
    // Comparing the saved texts covers format, path and data in one step.
    read.loadFromElement(element);
    EXPECT_EQ(read.image().size(), QSize(3, 7));
    EXPECT_EQ(read.saveToString(), image.saveToString());
}

// Works only for tiles drawn at full size and opacity, since just exact red is counted.
int countTiles(const QImage& canvas)
{
    // Each tile has one red pixel at its top-left corner.
    int tiles = 0;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            if (canvas.pixelColor(x, y) == QColor(Qt::red))
                ++tiles;
    return tiles;
}

TEST(CellPicture, DrawingStyles)
{
    QImage tile(10, 10, QImage::Format_ARGB32);
    tile.fill(Qt::blue);
    tile.setPixelColor(0, 0, Qt::red);
    CLVTImage image;
    image.setImage(tile);

    QImage canvas(40, 40, QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    {
        // The inner block ends the painter before the canvas is read.
        QPainter painter(&canvas);
        image.draw(&painter, QRect(0, 0, 25, 25), QMargins(), 1.0, CLVTImage::Tiled, 100);
    }
    // A 25 pixel side needs three 10 pixel tiles, so 3 x 3 = 9. The last tile is not cut at the
    // rectangle: it covers 20 to 29, which makes pixel 29 blue and pixel 30 white.
    EXPECT_EQ(countTiles(canvas), 9);
    EXPECT_EQ(canvas.pixelColor(29, 29), QColor(Qt::blue));
    EXPECT_EQ(canvas.pixelColor(30, 30), QColor(Qt::white));

    // A scale that makes the tile vanish draws nothing instead of dividing by zero.
    for (int style : {CLVTImage::Tiled, CLVTImage::Centred}) {
        canvas.fill(Qt::white);
        QPainter painter(&canvas);
        // At 0.05 the 10 pixel tile would be half a pixel wide.
        image.draw(&painter, QRect(0, 0, 25, 25), QMargins(), 0.05, style, 100);
        painter.end();
        EXPECT_EQ(canvas.pixelColor(0, 0), QColor(Qt::white)) << style;
    }

    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        image.draw(&painter, QRect(0, 0, 30, 20), QMargins(), 1.0, CLVTImage::Centred, 100);
    }
    // Centring puts the corner at (30 - 10) / 2 = 10 across and (20 - 10) / 2 = 5 down, so the red
    // pixel is there and the one to its left is still white.
    EXPECT_EQ(canvas.pixelColor(10, 5), QColor(Qt::red));
    EXPECT_EQ(canvas.pixelColor(9, 5), QColor(Qt::white));

    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        image.draw(&painter, QRect(0, 0, 40, 40), QMargins(), 1.0, CLVTImage::Stretched, 100);
    }
    // Ten pixels stretched to 40 make each one 4 wide, so the red corner covers 0 to 3 and the
    // blue reaches the last pixel.
    EXPECT_EQ(canvas.pixelColor(39, 39), QColor(Qt::blue));
    EXPECT_EQ(canvas.pixelColor(3, 3), QColor(Qt::red));
}

} // namespace
