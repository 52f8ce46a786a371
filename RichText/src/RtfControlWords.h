#ifndef RICHTEXT_RTFCONTROLWORDS_H
#define RICHTEXT_RTFCONTROLWORDS_H

#include <QString>

namespace RtfReader {

// Index of RTF control words by kind. The reader consults it only to word its log.
class RtfControlWords
{
public:
    enum Kind { Unknown, Symbol, Flag, Value, Toggle, Destination };

    static Kind kind(const QString &name);
    static bool isKnownControlWord(const QString &name);
    static bool isDestinationControlWord(const QString &name);
    static int count();
};

// Words that open a destination of their own when they follow a brace.
bool isReaderDestinationWord(const QString &name);

} // namespace RtfReader

#endif
