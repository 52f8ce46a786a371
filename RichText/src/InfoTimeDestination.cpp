/*
 * Gathers the parts of one date from control words and passes the combined date-time to the output
 * when the group closes. The base class does the collecting; its subclasses differ just in which
 * output setter their finish() calls.
 */
#include "InfoTimeDestination.h"
#include "RtfLogging.h"

#include "AbstractRtfOutput.h"

#include <QDebug>

namespace RtfReader {

InfoTimeDestination::InfoTimeDestination(Reader *reader, AbstractRtfOutput *output, const QString &name)
    : Destination(reader, output, name)
{
}

void InfoTimeDestination::handleControlWord(const QString &word, bool hasValue, int value)
{
    if (!hasValue)
        qCDebug(lcRtfReader) << "expected control word to have valid value, but it does not";
    if (word == QLatin1String("yr"))
        m_year = value;
    else if (word == QLatin1String("mo"))
        m_month = value;
    else if (word == QLatin1String("dy"))
        m_day = value;
    else if (word == QLatin1String("hr"))
        m_hour = value;
    else if (word == QLatin1String("min"))
        m_minute = value;
    else
        qCDebug(lcRtfReader) << "unexpected control word in" << m_name << ": " << word;
}

void InfoTimeDestination::handlePlainText(const QString &text)
{
    qCDebug(lcRtfReader) << "unexpected text in InfoTimeDestination:" << text;
}

QDateTime InfoTimeDestination::dateTime() const
{
    // Seconds are fixed at zero and the parts are read as local time. QDate rejects year 0 and
    // parts out of range, such as month 13; the finish() methods hand on such an invalid result as
    // it is.
    return QDateTime(QDate(m_year, m_month, m_day), QTime(m_hour, m_minute, 0, 0), Qt::LocalTime);
}

void InfoCreatedTimeDestination::finish()
{
    m_output->setCreated(dateTime());
}

void InfoPrintedTimeDestination::finish()
{
    m_output->setPrinted(dateTime());
}

void InfoRevisedTimeDestination::finish()
{
    m_output->setRevised(dateTime());
}

} // namespace RtfReader
