/*
 * Stores the document information that is reported while an RTF file is read, so that it can be
 * asked for afterwards. Each setter overwrites one member and its getter returns it unchanged; no
 * value is checked, converted or derived from another. The calls may therefore come in any order,
 * and the last one for a field wins.
 */
#include "AbstractRtfOutput.h"

namespace RtfReader {

AbstractRtfOutput::AbstractRtfOutput() = default;

AbstractRtfOutput::~AbstractRtfOutput() = default;

QString AbstractRtfOutput::author() const { return m_author; }
void AbstractRtfOutput::setAuthor(const QString &value) { m_author = value; }

QString AbstractRtfOutput::company() const { return m_company; }
void AbstractRtfOutput::setCompany(const QString &value) { m_company = value; }

QString AbstractRtfOutput::title() const { return m_title; }
void AbstractRtfOutput::setTitle(const QString &value) { m_title = value; }

QString AbstractRtfOutput::subject() const { return m_subject; }
void AbstractRtfOutput::setSubject(const QString &value) { m_subject = value; }

// The getter is not named after setOperator because operator is a reserved word in C++.
QString AbstractRtfOutput::operatorName() const { return m_operatorName; }
void AbstractRtfOutput::setOperator(const QString &value) { m_operatorName = value; }

QString AbstractRtfOutput::manager() const { return m_manager; }
void AbstractRtfOutput::setManager(const QString &value) { m_manager = value; }

QString AbstractRtfOutput::comment() const { return m_comment; }
void AbstractRtfOutput::setComment(const QString &value) { m_comment = value; }

// Kept apart from comment(): setting one leaves the other as it was.
QString AbstractRtfOutput::documentComment() const { return m_documentComment; }
void AbstractRtfOutput::setDocumentComment(const QString &value) { m_documentComment = value; }

QString AbstractRtfOutput::keywords() const { return m_keywords; }
void AbstractRtfOutput::setKeywords(const QString &value) { m_keywords = value; }

QString AbstractRtfOutput::category() const { return m_category; }
void AbstractRtfOutput::setCategory(const QString &value) { m_category = value; }

QString AbstractRtfOutput::hLinkBase() const { return m_hLinkBase; }
void AbstractRtfOutput::setHLinkBase(const QString &value) { m_hLinkBase = value; }

QString AbstractRtfOutput::generator() const { return m_generator; }
void AbstractRtfOutput::setGenerator(const QString &value) { m_generator = value; }

// A date that was never set is a null QDateTime, so isValid() tells a missing date from a given
// one.
QDateTime AbstractRtfOutput::created() const { return m_created; }
void AbstractRtfOutput::setCreated(const QDateTime &value) { m_created = value; }

QDateTime AbstractRtfOutput::revised() const { return m_revised; }
void AbstractRtfOutput::setRevised(const QDateTime &value) { m_revised = value; }

QDateTime AbstractRtfOutput::printed() const { return m_printed; }
void AbstractRtfOutput::setPrinted(const QDateTime &value) { m_printed = value; }

// The counters start at 0, so a document that gives no value reads the same as one that gives 0.
int AbstractRtfOutput::editMinutes() const { return m_editMinutes; }
void AbstractRtfOutput::setEditMinutes(int value) { m_editMinutes = value; }

int AbstractRtfOutput::numberOfPages() const { return m_numberOfPages; }
void AbstractRtfOutput::setNumberOfPages(int value) { m_numberOfPages = value; }

int AbstractRtfOutput::numberOfWords() const { return m_numberOfWords; }
void AbstractRtfOutput::setNumberOfWords(int value) { m_numberOfWords = value; }

int AbstractRtfOutput::numberOfCharacters() const { return m_numberOfCharacters; }
void AbstractRtfOutput::setNumberOfCharacters(int value) { m_numberOfCharacters = value; }

// Stored as given and not compared with numberOfCharacters(), so the two may disagree.
int AbstractRtfOutput::numberOfCharactersWithSpaces() const { return m_numberOfCharactersWithSpaces; }
void AbstractRtfOutput::setNumberOfCharactersWithSpaces(int value) { m_numberOfCharactersWithSpaces = value; }

int AbstractRtfOutput::version() const { return m_version; }
void AbstractRtfOutput::setVersion(int value) { m_version = value; }

int AbstractRtfOutput::internalVersion() const { return m_internalVersion; }
void AbstractRtfOutput::setInternalVersion(int value) { m_internalVersion = value; }

// Setting a name again replaces its value: "Client" set to 1 and then to 2 leaves only 2. Names
// are compared with case, so "client" would be a second entry.
void AbstractRtfOutput::setUserProperty(const QString &name, const QVariant &value)
{
    m_userProperties.insert(name, value);
}

} // namespace RtfReader
