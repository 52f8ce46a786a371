/*
 * Overrides both handlers with empty bodies, so not even the base class's log line for text
 * appears.
 */
#include "IgnoredDestination.h"

namespace RtfReader {

IgnoredDestination::IgnoredDestination(Reader *reader, AbstractRtfOutput *output, const QString &name)
    : Destination(reader, output, name)
{
}

void IgnoredDestination::handleControlWord(const QString &, bool, int)
{
}

void IgnoredDestination::handlePlainText(const QString &)
{
}

} // namespace RtfReader
