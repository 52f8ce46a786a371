#ifndef RICHTEXT_STYLESHEETDESTINATION_H
#define RICHTEXT_STYLESHEETDESTINATION_H

#include "AbstractRtfOutput.h"
#include "Destination.h"

namespace RtfReader {

// The style sheet: entries end with ';' like font-table entries.
class StyleSheetDestination : public Destination
{
public:
    StyleSheetDestination(Reader *reader, AbstractRtfOutput *output, const QString &name);

    void handleControlWord(const QString &word, bool hasValue, int value) override;
    void handlePlainText(const QString &text) override;

private:
    void insertEntry();

    int m_styleNumber = 0;
    StyleSheetTableEntry m_entry;   // its name is collected over the text tokens
};

} // namespace RtfReader

#endif
