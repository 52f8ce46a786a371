#ifndef LVT_LVTPAGEIMAGEXML_H
#define LVT_LVTPAGEIMAGEXML_H

#include <QDomElement>
#include <QString>
#include <memory>

class CLVTImage;

// The element form of a picture: "graphic" (the head), "path" and "data".
void writeImageElement(CLVTImage* image, QDomElement element);
void readImageElement(CLVTImage* image, const QDomElement& element);
// An empty text removes the picture; another creates it when missing.
void setImageText(std::unique_ptr<CLVTImage>& image, const QString& text);

#endif
