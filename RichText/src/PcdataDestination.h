/*
 * Declares a text collector for information items and a family of small subclasses, one per item.
 * The collector gathers tokens in a protected string, and a subclass adds the finish() that hands
 * this string to one setter of the output. The collector itself keeps the empty finish() of
 * Destination, so used directly it would drop what it gathered.
 */
#ifndef RICHTEXT_PCDATADESTINATION_H
#define RICHTEXT_PCDATADESTINATION_H

#include "Destination.h"

namespace RtfReader {

// A text item of the information group; the collected text goes to the output on finish.
class PcdataDestination : public Destination
{
public:
    PcdataDestination(Reader *reader, AbstractRtfOutput *output, const QString &name);

    // Words inside an item are logged and leave the collected text as it is.
    void handleControlWord(const QString &word, bool hasValue, int value) override;
    // Appends rather than assigns, so the tokens "Caf" and "é" come out joined as "Café".
    void handlePlainText(const QString &text) override;

protected:
    // Protected because the finish() methods of the subclasses read it directly. Nothing clears
    // it, so an object serves a single group.
    QString m_collectedText;   // all text tokens of the group, in order
};

// The constructor passes its arguments to the base unchanged, here and in the classes below; what
// sets them apart is finish().
class AuthorPcdataDestination : public PcdataDestination
{
public:
    AuthorPcdataDestination(Reader *reader, AbstractRtfOutput *output, const QString &name)
        : PcdataDestination(reader, output, name) {}
    void finish() override;
};

class CompanyPcdataDestination : public PcdataDestination
{
public:
    CompanyPcdataDestination(Reader *reader, AbstractRtfOutput *output, const QString &name)
        : PcdataDestination(reader, output, name) {}
    void finish() override;
};

class OperatorPcdataDestination : public PcdataDestination
{
public:
    OperatorPcdataDestination(Reader *reader, AbstractRtfOutput *output, const QString &name)
        : PcdataDestination(reader, output, name) {}
    void finish() override;
};

class CommentPcdataDestination : public PcdataDestination
{
public:
    CommentPcdataDestination(Reader *reader, AbstractRtfOutput *output, const QString &name)
        : PcdataDestination(reader, output, name) {}
    void finish() override;
};

// Feeds setDocumentComment(), a different output field from the setComment() used by the class
// above.
class DocumentCommentPcdataDestination : public PcdataDestination
{
public:
    DocumentCommentPcdataDestination(Reader *reader, AbstractRtfOutput *output, const QString &name)
        : PcdataDestination(reader, output, name) {}
    void finish() override;
};

class TitlePcdataDestination : public PcdataDestination
{
public:
    TitlePcdataDestination(Reader *reader, AbstractRtfOutput *output, const QString &name)
        : PcdataDestination(reader, output, name) {}
    void finish() override;
};

class SubjectPcdataDestination : public PcdataDestination
{
public:
    SubjectPcdataDestination(Reader *reader, AbstractRtfOutput *output, const QString &name)
        : PcdataDestination(reader, output, name) {}
    void finish() override;
};

class ManagerPcdataDestination : public PcdataDestination
{
public:
    ManagerPcdataDestination(Reader *reader, AbstractRtfOutput *output, const QString &name)
        : PcdataDestination(reader, output, name) {}
    void finish() override;
};

class CategoryPcdataDestination : public PcdataDestination
{
public:
    CategoryPcdataDestination(Reader *reader, AbstractRtfOutput *output, const QString &name)
        : PcdataDestination(reader, output, name) {}
    void finish() override;
};

class KeywordsPcdataDestination : public PcdataDestination
{
public:
    KeywordsPcdataDestination(Reader *reader, AbstractRtfOutput *output, const QString &name)
        : PcdataDestination(reader, output, name) {}
    void finish() override;
};

// The text is passed on as it stands, without being parsed as an address.
class HLinkBasePcdataDestination : public PcdataDestination
{
public:
    HLinkBasePcdataDestination(Reader *reader, AbstractRtfOutput *output, const QString &name)
        : PcdataDestination(reader, output, name) {}
    void finish() override;
};

// Unlike its siblings it edits the text first: the final semicolon is removed, and a text that
// lacks one does not reach the output.
class GeneratorPcdataDestination : public PcdataDestination
{
public:
    GeneratorPcdataDestination(Reader *reader, AbstractRtfOutput *output, const QString &name)
        : PcdataDestination(reader, output, name) {}
    void finish() override;
};

} // namespace RtfReader

#endif
