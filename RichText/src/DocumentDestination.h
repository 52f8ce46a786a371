#ifndef RICHTEXT_DOCUMENTDESTINATION_H
#define RICHTEXT_DOCUMENTDESTINATION_H

#include "Destination.h"

namespace RtfReader {

// The document body: text and character/paragraph formatting.
class DocumentDestination : public Destination
{
public:
    DocumentDestination(Reader *reader, AbstractRtfOutput *output, const QString &name);

    void handleControlWord(const QString &word, bool hasValue, int value) override;
    void handlePlainText(const QString &text) override;

private:
    int m_skipCount = 0;   // characters still to drop after a \u word
};

} // namespace RtfReader

#endif
