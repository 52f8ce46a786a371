#ifndef RICHTEXT_DESTINATION_H
#define RICHTEXT_DESTINATION_H

#include <QString>

namespace RtfReader {

class AbstractRtfOutput;
class Reader;

// Receives the control words and text of one RTF destination group. This base
// drops its text (with a log line); subclasses route content to the output.
class Destination
{
public:
    Destination(Reader *reader, AbstractRtfOutput *output, const QString &name);
    virtual ~Destination();

    virtual void handleControlWord(const QString &word, bool hasValue, int value);
    virtual void handlePlainText(const QString &text);
    // Called once, when the group that opened this destination closes.
    virtual void finish();

    QString name() const { return m_name; }

protected:
    QString m_name;
    Reader *m_reader;
    AbstractRtfOutput *m_output;

private:
    Destination(const Destination &) = delete;
    Destination &operator=(const Destination &) = delete;
};

} // namespace RtfReader

#endif
