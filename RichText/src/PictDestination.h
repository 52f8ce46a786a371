#ifndef RICHTEXT_PICTDESTINATION_H
#define RICHTEXT_PICTDESTINATION_H

#include "Destination.h"

#include <QByteArray>
#include <QTextImageFormat>

namespace RtfReader {

// A picture: hexadecimal image data and its size, inserted when the group closes.
class PictDestination : public Destination
{
public:
    PictDestination(Reader *reader, AbstractRtfOutput *output, const QString &name);

    void handleControlWord(const QString &word, bool hasValue, int value) override;
    void handlePlainText(const QString &text) override;
    void finish() override;

private:
    QByteArray m_hexData;
    QTextImageFormat m_imageFormat;
};

} // namespace RtfReader

#endif
