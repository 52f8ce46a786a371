/*
 * Supplies do-nothing defaults for the destination interface, so a subclass overrides just the
 * handlers it needs; text that reaches the base goes to the log alone.
 */
#include "Destination.h"
#include "RtfLogging.h"

#include <QDebug>

namespace RtfReader {

Destination::Destination(Reader *reader, AbstractRtfOutput *output, const QString &name)
    : m_name(name), m_reader(reader), m_output(output)
{
}

Destination::~Destination() = default;

void Destination::handleControlWord(const QString &, bool, int)
{
}

void Destination::handlePlainText(const QString &text)
{
    qCDebug(lcRtfReader) << "plain text:" << text << "in" << m_name;
}

void Destination::finish()
{
}

} // namespace RtfReader
