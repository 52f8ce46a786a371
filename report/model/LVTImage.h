#ifndef LVT_LVTIMAGE_H
#define LVT_LVTIMAGE_H

#include <QByteArray>
#include <QImage>
#include <QMargins>
#include <QString>
#include <memory>

class QDomElement;
class QPainter;
class QRect;

// A picture of a cell or a water mark with its text form ("format;path=" and
// the Base64 of the picture) and its element form ("graphic", "path", "data").
class CLVTImage
{
public:
    enum DrawStyle { Centred = 0, Stretched = 1, Tiled = 2 };

    CLVTImage();
    virtual ~CLVTImage();

    void loadFromFile(const QString& path);
    void loadFromData(const QString& format, const QByteArray& bytes);
    void loadFromParts(const QString& head, const QString& data);
    void loadFromString(const QString& text);
    void loadFromElement(const QDomElement& element);
    void saveToElement(QDomElement element) const;
    QString saveToString() const;
    QString toString() const { return saveToString(); }

    QImage image() const;
    void setImage(const QImage& image);
    bool isEmpty() const;
    QString path() const { return m_path; }
    QString format() const { return m_format; }
    double scale() const { return m_scale; }
    void setScale(double scale) { m_scale = scale; }

    void draw(QPainter* painter, const QRect& rect, const QMargins& margins, double scale, int style,
              int opacity) const;

private:
    QString head() const;
    QByteArray encoded() const;

    std::unique_ptr<QImage> m_picture;
    QString m_path;
    QString m_format;
    double m_scale = 1.0;
    // The bytes the picture was decoded from, written back unchanged so that
    // saving and loading again keeps the data as it was.
    QByteArray m_source;
};

#endif
