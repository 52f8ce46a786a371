#ifndef RICHTEXT_INFOTIMEDESTINATION_H
#define RICHTEXT_INFOTIMEDESTINATION_H

#include "Destination.h"

#include <QDateTime>

namespace RtfReader {

// A date of the information group (\yr \mo \dy \hr \min), handed on when the group closes.
class InfoTimeDestination : public Destination
{
public:
    InfoTimeDestination(Reader *reader, AbstractRtfOutput *output, const QString &name);

    void handleControlWord(const QString &word, bool hasValue, int value) override;
    void handlePlainText(const QString &text) override;

protected:
    // A group without \yr gives an invalid date-time; missing parts of the rest count from 1 or 0.
    QDateTime dateTime() const;

    int m_year = 0;
    int m_month = 1;
    int m_day = 1;
    int m_hour = 0;
    int m_minute = 0;
};

class InfoCreatedTimeDestination : public InfoTimeDestination
{
public:
    using InfoTimeDestination::InfoTimeDestination;
    void finish() override;
};

class InfoPrintedTimeDestination : public InfoTimeDestination
{
public:
    using InfoTimeDestination::InfoTimeDestination;
    void finish() override;
};

class InfoRevisedTimeDestination : public InfoTimeDestination
{
public:
    using InfoTimeDestination::InfoTimeDestination;
    void finish() override;
};

} // namespace RtfReader

#endif
