#ifndef LVT_LVTIMAGE_H
#define LVT_LVTIMAGE_H

#include <QImage>
#include <QString>

// A cell picture kept as its text ("graphic", "path" or "data", "=", the value).
// Only the text is held until pictures are drawn.
class CLVTImage
{
public:
    void loadFromFile(const QString& path);
    void loadFromString(const QString& text) { m_text = text; }
    QString saveToString() const { return m_text; }
    QString toString() const { return m_text; }
    // The decoded picture; empty until pictures are decoded from their texts.
    QImage image() const { return m_image; }
    void setImage(const QImage& image) { m_image = image; }

private:
    QString m_text;
    QImage m_image;
};

#endif
