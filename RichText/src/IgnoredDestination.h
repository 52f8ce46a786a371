#ifndef RICHTEXT_IGNOREDDESTINATION_H
#define RICHTEXT_IGNOREDDESTINATION_H

#include "Destination.h"

namespace RtfReader {

// Swallows an ignorable group ({\* ...}) and everything nested in it, silently.
class IgnoredDestination : public Destination
{
public:
    IgnoredDestination(Reader *reader, AbstractRtfOutput *output, const QString &name);

    void handleControlWord(const QString &word, bool hasValue, int value) override;
    void handlePlainText(const QString &text) override;
};

} // namespace RtfReader

#endif
