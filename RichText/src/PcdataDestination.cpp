/*
 * Collects the text of one information item and hands it to the output when the group closes. The
 * base class appends text tokens to a buffer and logs control words without acting on them; a
 * subclass adds the finish() that passes the buffer to its own setter. A group without text
 * therefore still calls the setter, with an empty string, except for the generator item.
 */
#include "PcdataDestination.h"
#include "RtfLogging.h"

#include "AbstractRtfOutput.h"

#include <QDebug>

namespace RtfReader {

PcdataDestination::PcdataDestination(Reader *reader, AbstractRtfOutput *output, const QString &name)
    : Destination(reader, output, name)
{
}

void PcdataDestination::handleControlWord(const QString &word, bool, int)
{
    qCDebug(lcRtfReader) << "unexpected control word in" << m_name << ": " << word;
}

void PcdataDestination::handlePlainText(const QString &text)
{
    // Escaped 8-bit text arrives one character per token.
    m_collectedText += text;
}

void AuthorPcdataDestination::finish()
{
    m_output->setAuthor(m_collectedText);
}

void CompanyPcdataDestination::finish()
{
    m_output->setCompany(m_collectedText);
}

void OperatorPcdataDestination::finish()
{
    m_output->setOperator(m_collectedText);
}

void CommentPcdataDestination::finish()
{
    m_output->setComment(m_collectedText);
}

void DocumentCommentPcdataDestination::finish()
{
    m_output->setDocumentComment(m_collectedText);
}

void TitlePcdataDestination::finish()
{
    m_output->setTitle(m_collectedText);
}

void SubjectPcdataDestination::finish()
{
    m_output->setSubject(m_collectedText);
}

void ManagerPcdataDestination::finish()
{
    m_output->setManager(m_collectedText);
}

void CategoryPcdataDestination::finish()
{
    m_output->setCategory(m_collectedText);
}

void KeywordsPcdataDestination::finish()
{
    m_output->setKeywords(m_collectedText);
}

void HLinkBasePcdataDestination::finish()
{
    m_output->setHLinkBase(m_collectedText);
}

// Removes exactly one delimiter: "Abc 1.0;" is set as "Abc 1.0", and a lone ";" sets an empty
// string.
void GeneratorPcdataDestination::finish()
{
    // The generator item carries a trailing delimiter; without it, nothing is set.
    if (m_collectedText.endsWith(QLatin1Char(';')))
        m_output->setGenerator(m_collectedText.left(m_collectedText.length() - 1));
}

} // namespace RtfReader
