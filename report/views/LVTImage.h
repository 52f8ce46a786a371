#ifndef LVT_LVTIMAGE_H
#define LVT_LVTIMAGE_H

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

private:
    QString m_text;
};

#endif
