#include "DocumentDestination.h"
#include "RtfLogging.h"

#include "AbstractRtfOutput.h"
#include "RtfControlWords.h"

#include <QDebug>

namespace RtfReader {

DocumentDestination::DocumentDestination(Reader *reader, AbstractRtfOutput *output, const QString &name)
    : Destination(reader, output, name)
{
}

void DocumentDestination::handleControlWord(const QString &word, bool hasValue, int value)
{
    AbstractRtfOutput *out = m_output;
    // Toggle words switch off just with an explicit zero: \b and \b1 give true, \b0 gives false. A
    // missing number has to count as on, whatever is passed in value.
    const bool on = !(hasValue && value == 0);

    if (word == QLatin1String("par")) {
        out->insertPar();
    } else if (word == QLatin1String("tab")) {
        out->insertTab();
    } else if (word == QLatin1String("lquote")) {
        out->insertLeftQuote();
    } else if (word == QLatin1String("rquote")) {
        out->insertRightQuote();
    } else if (word == QLatin1String("ldblquote")) {
        out->insertLeftDoubleQuote();
    } else if (word == QLatin1String("rdblquote")) {
        out->insertRightDoubleQuote();
    } else if (word == QLatin1String("endash")) {
        out->insertEnDash();
    } else if (word == QLatin1String("emdash")) {
        out->insertEmDash();
    } else if (word == QLatin1String("enspace")) {
        out->insertEnSpace();
    } else if (word == QLatin1String("emspace")) {
        out->insertEmSpace();
    } else if (word == QLatin1String("bullet")) {
        out->insertBullet();
    } else if (word == QLatin1String("pard")) {
        out->resetParagraphFormat();
    } else if (word == QLatin1String("i")) {
        out->setFontItalic(on);
    } else if (word == QLatin1String("b")) {
        out->setFontBold(on);
    } else if (word == QLatin1String("ul")) {
        out->setFontUnderline(on);
    } else if (word == QLatin1String("fs")) {
        // The value counts half-points: \fs24 gives 12, and \fs25 also gives 12 because int()
        // drops the fraction. A missing or zero value falls back to 12.
        out->setFontPointSize(hasValue && value != 0 ? int(value * 0.5) : 12);
    } else if (word == QLatin1String("cf")) {
        out->setForegroundColour(value);
    } else if (word == QLatin1String("cbpat")) {
        out->setParagraphPatternBackgroundColour(value);
    } else if (word == QLatin1String("highlight")) {
        out->setHighlightColour(value);
    } else if (word == QLatin1String("deff") && hasValue) {
        out->setDefaultFont(value);
    } else if (word == QLatin1String("f")) {
        out->setFont(value);
    } else if (word == QLatin1String("super")) {
        out->setFontSuperscript();
    } else if (word == QLatin1String("sub")) {
        out->setFontSubscript();
    } else if (word == QLatin1String("ql")) {
        out->setParagraphAlignmentLeft();
    } else if (word == QLatin1String("qc")) {
        out->setParagraphAlignmentCentred();
    } else if (word == QLatin1String("qj")) {
        out->setParagraphAlignmentJustified();
    } else if (word == QLatin1String("qr")) {
        out->setParagraphAlignmentRight();
    } else if (word == QLatin1String("fi") && hasValue) {
        // Without a number the three indent words match no branch and end in a log line, so the
        // output keeps its current indents.
        out->setFirstLineIndent(value);
    } else if (word == QLatin1String("li") && hasValue) {
        out->setLeftIndent(value);
    } else if (word == QLatin1String("ri") && hasValue) {
        out->setRightIndent(value);
    } else if (word == QLatin1String("sb")) {
        out->setSpaceBefore(value);
    } else if (word == QLatin1String("sa")) {
        out->setSpaceAfter(value);
    } else if (word == QLatin1String("ltrch")) {
        out->setTextDirectionLeftToRight();
    } else if (word == QLatin1String("rtlch")) {
        out->setTextDirectionRightToLeft();
    } else if (word == QLatin1String("plain")) {
        out->resetCharacterProperties();
    } else if (word == QLatin1String("paperh")) {
        out->setPageHeight(value);
    } else if (word == QLatin1String("paperw")) {
        out->setPageWidth(value);
    } else if (word == QLatin1String("u") && hasValue) {
        // Negative values stand for code units above 32767.
        const int code = ((value % 65536) + 65536) % 65536;
        out->appendText(QString(QChar(ushort(code))));
        // One fallback character follows, whatever \uc says.
        m_skipCount = 1;
    } else if (word == QLatin1String("*")) {
        // marks an ignorable group; the reader deals with it
    } else if (RtfControlWords::isDestinationControlWord(word)) {
        // Both remaining branches leave the output alone; they differ just in the log text, which
        // tells a known destination word from the rest.
        qCDebug(lcRtfReader) << "unhandled *Destination* control word in DocumentDestination:" << word;
    } else {
        qCDebug(lcRtfReader) << "unhandled control word in DocumentDestination:" << word;
    }
}

void DocumentDestination::handlePlainText(const QString &text)
{
    if (m_skipCount <= 0) {
        m_output->appendText(text);
        return;
    }
    qCDebug(lcRtfReader) << "skipping" << m_skipCount << "of" << text;
    // With a count of 1, "?abc" appends "abc" and clears the count, while "?" alone appends
    // nothing and brings the count to 0. An empty token leaves the count as it is, so the skip
    // waits for the next real character.
    if (m_skipCount < text.length()) {
        m_output->appendText(text.mid(m_skipCount));
        m_skipCount = 0;
    } else {
        m_skipCount -= text.length();
    }
}

} // namespace RtfReader
