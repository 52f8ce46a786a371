/*
 * Defines the interface between an RTF reader and whatever builds the document from it. Document
 * information has ready storage in the base class, while content and formatting calls are pure
 * virtual and must be supplied by a subclass. Tables are filled through their own calls, and later
 * formatting calls refer to the entries by number. The call order carries meaning, since text
 * takes the formatting in force when it arrives.
 */
#ifndef RICHTEXT_ABSTRACTRTFOUTPUT_H
#define RICHTEXT_ABSTRACTRTFOUTPUT_H

#include <QColor>
#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QString>
#include <QTextImageFormat>
#include <QVariant>

namespace RtfReader {

// One entry of a document's font table. family: 0 nil, 1 roman, 2 swiss, 3 modern,
// 4 script, 5 decor, 6 tech, 7 bidi.
struct FontTableRecord
{
    int family = 0;
    int pitch = 0;
    QString name;
};

// One entry of a document's style sheet; indents and margin in twips,
// layoutDirection 0 left to right, 1 right to left.
struct StyleSheetTableEntry
{
    QString styleName;
    int alignment = 0;
    int leftIndent = 0;
    int rightIndent = 0;
    int layoutDirection = 0;
    int topMargin = 0;
};

// The sink the reader's destinations drive. It keeps the document information
// itself; where text, formats, tables and pictures go is up to the subclass.
class AbstractRtfOutput
{
public:
    AbstractRtfOutput();
    // Virtual, so that deleting a subclass object through a pointer to this class runs the
    // subclass destructor.
    virtual ~AbstractRtfOutput();

    // The information accessors are virtual with a stored default: a subclass may override a
    // setter to react at once, but must then fill the member itself or call the base for the
    // getter to work.
    virtual QString author() const;
    virtual void setAuthor(const QString &author);
    virtual QString company() const;
    virtual void setCompany(const QString &company);
    virtual QString title() const;
    virtual void setTitle(const QString &title);
    virtual QString subject() const;
    virtual void setSubject(const QString &subject);
    virtual QString operatorName() const;
    virtual void setOperator(const QString &operatorName);
    virtual QString manager() const;
    virtual void setManager(const QString &manager);
    virtual QString comment() const;
    virtual void setComment(const QString &comment);
    virtual QString documentComment() const;
    virtual void setDocumentComment(const QString &documentComment);
    virtual QString keywords() const;
    virtual void setKeywords(const QString &keywords);
    virtual QString category() const;
    virtual void setCategory(const QString &category);
    virtual QString hLinkBase() const;
    virtual void setHLinkBase(const QString &hLinkBase);
    virtual QString generator() const;
    virtual void setGenerator(const QString &generator);

    virtual QDateTime created() const;
    virtual void setCreated(const QDateTime &created);
    virtual QDateTime revised() const;
    virtual void setRevised(const QDateTime &revised);
    virtual QDateTime printed() const;
    virtual void setPrinted(const QDateTime &printed);

    virtual int editMinutes() const;
    virtual void setEditMinutes(int minutes);
    virtual int numberOfPages() const;
    virtual void setNumberOfPages(int count);
    virtual int numberOfWords() const;
    virtual void setNumberOfWords(int count);
    virtual int numberOfCharacters() const;
    virtual void setNumberOfCharacters(int count);
    virtual int numberOfCharactersWithSpaces() const;
    virtual void setNumberOfCharactersWithSpaces(int count);
    virtual int version() const;
    virtual void setVersion(int version);
    virtual int internalVersion() const;
    virtual void setInternalVersion(int version);

    virtual void appendText(const QString &text) = 0;
    virtual void insertPar() = 0;
    virtual void insertTab() = 0;
    // Quotes, dashes and special spaces come as calls and not as text, which leaves the choice of
    // character to the subclass.
    virtual void insertLeftQuote() = 0;
    virtual void insertRightQuote() = 0;
    virtual void insertLeftDoubleQuote() = 0;
    virtual void insertRightDoubleQuote() = 0;
    virtual void insertEnDash() = 0;
    virtual void insertEmDash() = 0;
    virtual void insertEnSpace() = 0;
    virtual void insertEmSpace() = 0;
    virtual void insertBullet() = 0;
    virtual void resetParagraphFormat() = 0;
    virtual void setParagraphAlignmentLeft() = 0;
    virtual void setParagraphAlignmentCentred() = 0;
    virtual void setParagraphAlignmentJustified() = 0;
    virtual void setParagraphAlignmentRight() = 0;
    // A twip is a twentieth of a point, 1440 to the inch, so 720 means half an inch.
    virtual void setFirstLineIndent(int twips) = 0;
    virtual void setLeftIndent(int twips) = 0;
    virtual void setRightIndent(int twips) = 0;
    virtual void setFontItalic(bool on) = 0;
    virtual void setFontBold(bool on) = 0;
    virtual void setFontUnderline(bool on) = 0;
    // Whole points, unlike the lengths in twips: 12 here is as long as 240 twips.
    virtual void setFontPointSize(int points) = 0;
    virtual void setFontSuperscript() = 0;
    virtual void setFontSubscript() = 0;
    // Counts entries in the order appendToColourTable delivered them, starting from 0.
    virtual void setForegroundColour(int colourIndex) = 0;
    virtual void setHighlightColour(int colourIndex) = 0;
    virtual void setParagraphPatternBackgroundColour(int colourIndex) = 0;
    // Names the fontIndex given to insertFontTableEntry. It is a key and not a position, as RTF
    // font numbers may have gaps.
    virtual void setFont(int fontIndex) = 0;
    // RTF states the default font ahead of the font table, so the index can arrive before its
    // entry does.
    virtual void setDefaultFont(int fontIndex) = 0;
    virtual void setTextDirectionLeftToRight() = 0;
    virtual void setTextDirectionRightToLeft() = 0;
    virtual void resetCharacterProperties() = 0;
    virtual void insertImage(const QImage &image, const QTextImageFormat &format) = 0;
    virtual void setPageHeight(int twips) = 0;
    virtual void setPageWidth(int twips) = 0;
    virtual void setSpaceBefore(int twips) = 0;
    virtual void setSpaceAfter(int twips) = 0;
    // Carries no index, so a subclass must keep every entry, repeated colours included; dropping
    // one would shift all later numbers.
    virtual void appendToColourTable(const QColor &colour) = 0;
    virtual void insertFontTableEntry(FontTableRecord entry, int fontIndex) = 0;
    // The number comes before the entry here, the other way round from insertFontTableEntry.
    virtual void insertStyleSheetTableEntry(unsigned int styleNumber, StyleSheetTableEntry entry) = 0;
    // In RTF, formatting set inside a group ends with it. Groups nest, so a subclass needs a stack
    // of saved formats and not a single one.
    virtual void startGroup() = 0;
    virtual void endGroup() = 0;

    // Not virtual: a subclass cannot intercept it and reads m_userProperties instead.
    void setUserProperty(const QString &name, const QVariant &value);

protected:
    QString m_author;
    QString m_company;
    QString m_operatorName;
    QString m_title;
    QString m_subject;
    QString m_category;
    QString m_manager;
    QString m_comment;
    QString m_documentComment;
    QString m_keywords;
    QString m_hLinkBase;
    QDateTime m_created;
    QDateTime m_revised;
    QString m_generator;
    QDateTime m_printed;
    int m_editMinutes = 0;
    int m_numberOfPages = 0;
    int m_numberOfWords = 0;
    int m_numberOfCharacters = 0;
    int m_numberOfCharactersWithSpaces = 0;
    int m_version = 0;
    int m_internalVersion = 0;
    // A hash, so the order in which the properties were set is lost.
    QHash<QString, QVariant> m_userProperties;

private:
    // Forbids copying, which through this base would also slice off the subclass part.
    Q_DISABLE_COPY(AbstractRtfOutput)
};

} // namespace RtfReader

#endif
