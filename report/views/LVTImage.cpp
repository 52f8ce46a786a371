/*
 * Records a picture file's path as text without opening the file.
 */
#include "LVTImage.h"

void CLVTImage::loadFromFile(const QString& path)
{
    m_text = path.isEmpty() ? QString() : QStringLiteral("path=") + path;
}
