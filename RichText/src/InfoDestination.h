#ifndef RICHTEXT_INFODESTINATION_H
#define RICHTEXT_INFODESTINATION_H

#include "Destination.h"

namespace RtfReader {

// The information group's counters; its text items open their own destinations.
class InfoDestination : public Destination
{
public:
    InfoDestination(Reader *reader, AbstractRtfOutput *output, const QString &name);

    void handleControlWord(const QString &word, bool hasValue, int value) override;
    void handlePlainText(const QString &text) override;
};

} // namespace RtfReader

#endif
