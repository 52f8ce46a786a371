#ifndef RICHTEXT_COLORTABLEDESTINATION_H
#define RICHTEXT_COLORTABLEDESTINATION_H

#include "Destination.h"

#include <QColor>

namespace RtfReader {

// The colour table: \red, \green, \blue build a colour, ';' hands it on.
class ColorTableDestination : public Destination
{
public:
    ColorTableDestination(Reader *reader, AbstractRtfOutput *output, const QString &name);

    void handleControlWord(const QString &word, bool hasValue, int value) override;
    void handlePlainText(const QString &text) override;

private:
    QColor m_currentColour = Qt::black;
};

} // namespace RtfReader

#endif
