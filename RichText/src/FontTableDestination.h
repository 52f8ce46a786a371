#ifndef RICHTEXT_FONTTABLEDESTINATION_H
#define RICHTEXT_FONTTABLEDESTINATION_H

#include "Destination.h"

namespace RtfReader {

// The font table: each entry ends with ';' and goes to the output's font table.
class FontTableDestination : public Destination
{
public:
    FontTableDestination(Reader *reader, AbstractRtfOutput *output, const QString &name);

    void handleControlWord(const QString &word, bool hasValue, int value) override;
    void handlePlainText(const QString &text) override;

private:
    void insertEntry();

    int m_fontIndex = 0;   // an entry without \f counts as font 0
    int m_fontFamily = 0;
    int m_fontPitch = 0;
    QString m_fontName;    // collected over the text tokens of one entry
};

} // namespace RtfReader

#endif
