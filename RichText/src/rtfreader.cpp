/*
 * Drives the parsing of an RTF stream: checks the header, then sends each token to the destination
 * on top of a stack. Braces open and close entries on a second stack, which counts the
 * destinations a group has pushed so that they end with it. A word in the right place may switch
 * to a new destination; other words and text go to the current one. Callers open a device first
 * and then call parse.
 */
#include "rtfreader.h"
#include "RtfLogging.h"

#include "AbstractRtfOutput.h"
#include "ColorTableDestination.h"
#include "DocumentDestination.h"
#include "FontTableDestination.h"
#include "IgnoredDestination.h"
#include "InfoDestination.h"
#include "InfoTimeDestination.h"
#include "PcdataDestination.h"
#include "PictDestination.h"
#include "RtfControlWords.h"
#include "StyleSheetDestination.h"
#include "Tokenizer.h"
#include "UserPropsDestination.h"

#include <QDebug>
#include <QIODevice>
#include <QStringList>
#include <QVector>

#include <memory>

Q_LOGGING_CATEGORY(lcRtfReader, "stkt.rtfreader", QtInfoMsg)

namespace RtfReader {

namespace {

// Serves both as the request to makeDestination and as the mark changeDestination looks for on top
// of the stack.
const QString ignorableName = QStringLiteral("ignorable");

// Groups nest no deeper than this; deeper braces are read as if flat, so that
// hostile nesting costs neither stack nor time.
constexpr int maxGroupDepth = 1000;

struct GroupState
{
    // Destinations pushed while this group was open; all of them end with it.
    int destinationCount = 0;
    bool endsDocument = false;
};

} // namespace

class ReaderPrivate
{
public:
    explicit ReaderPrivate(Reader *reader) : q(reader) {}
    ~ReaderPrivate() { clearDestinations(); }

    bool parseFileHeader();
    bool headerFormatIsKnown(const QString &word, int value) const;
    void parseDocument();
    void handleWord(const Token &token);
    bool closeGroup();
    void changeDestination(const QString &word);
    Destination *makeDestination(const QString &word);
    void popDestination();
    void clearDestinations();

    Reader *q;
    QIODevice *device = nullptr;
    Tokenizer *tokenizer = nullptr;
    AbstractRtfOutput *output = nullptr;
    // Owns its objects. The document destination lies at the bottom until the document group
    // closes, so last() is valid throughout the parse loop.
    QVector<Destination *> destinationStack;
    QVector<GroupState> groupStack;
    bool destinationWordAllowed = false;
    bool ignorableDestinationPending = false;
    QString logIndent;
};

bool ReaderPrivate::parseFileHeader()
{
    Token first, second;
    // Both tokens are read before any check, and a failed check does not stop the others, so the
    // log names each mismatch. Input starting with {\rtf1 gives GroupStart, then the word rtf with
    // value 1, and passes.
    const bool haveFirst = tokenizer->nextToken(first);
    const bool haveSecond = tokenizer->nextToken(second);
    bool ok = true;
    if (!haveFirst || first.kind != GroupStart) {
        qCDebug(lcRtfReader) << "Not an RTF file";
        ok = false;
    }
    if (!haveSecond || second.kind != Word) {
        qCDebug(lcRtfReader) << "Not an RTF file - wrong document type";
        ok = false;
    }
    if (!haveSecond || !headerFormatIsKnown(second.text, second.value())) {
        qCDebug(lcRtfReader) << "Not a valid RTF file - unknown header";
        ok = false;
    }
    return ok;
}

bool ReaderPrivate::headerFormatIsKnown(const QString &word, int value) const
{
    if (word != QLatin1String("rtf")) {
        qCDebug(lcRtfReader) << "unknown / unexpected header token name:" << word;
        return false;
    }
    // A bare \rtf has an empty parameter, which reads as 0, and is refused too.
    if (value != 1) {
        qCDebug(lcRtfReader) << "unknown / unexpected header token value:" << value;
        return false;
    }
    return true;
}

void ReaderPrivate::parseDocument()
{
    // The header check has already consumed this group's brace, so its state is made by hand. The
    // output gets no startGroup for it, and closeGroup leaves out the matching endGroup.
    GroupState documentGroup;
    documentGroup.endsDocument = true;
    groupStack.append(documentGroup);
    destinationStack.append(makeDestination(QStringLiteral("rtf")));
    groupStack.last().destinationCount = 1;
    logIndent = QStringLiteral("\t");
    destinationWordAllowed = false;
    int flatGroups = 0;   // groups opened past the depth bound, not yet closed

    bool ended = false;
    while (!ended) {
        Token token;
        if (!tokenizer->nextToken(token)) {
            // Cut-off input: close what is open so every destination still delivers.
            qCDebug(lcRtfReader) << "input ends inside the document; closing" << groupStack.size() << "open groups";
            // The document's own group is closed here too, so both stacks end up empty.
            while (!groupStack.isEmpty())
                closeGroup();
            return;
        }
        switch (token.kind) {
        case GroupStart:
            // The document group counts as well: with 1000 entries on the stack the next brace
            // only raises flatGroups, and its contents go to the current group and destination.
            if (groupStack.size() >= maxGroupDepth) {
                ++flatGroups;
                break;
            }
            groupStack.append(GroupState());
            destinationWordAllowed = true;
            output->startGroup();
            logIndent.append(QLatin1Char('\t'));
            break;
        case GroupEnd:
            // Flat groups are the innermost ones, so closing braces use them up before a real
            // group is closed.
            if (flatGroups > 0) {
                --flatGroups;
                break;
            }
            ended = closeGroup();
            break;
        case Word:
            handleWord(token);
            break;
        case Text:
            destinationStack.last()->handlePlainText(token.text);
            break;
        }
    }
}

void ReaderPrivate::handleWord(const Token &token)
{
    if (!RtfControlWords::isKnownControlWord(token.text))
        qCDebug(lcRtfReader) << "*** Unrecognised control word (not in spec 1.9.1): " << token.text;

    // Take {\*\abc ...}: the star sets both flags, and abc, if it is no reader destination word,
    // opens the ignoring destination. A word that is one opens its own destination despite the
    // star.
    if (destinationWordAllowed) {
        if (isReaderDestinationWord(token.text)) {
            destinationWordAllowed = false;
            ignorableDestinationPending = false;
            changeDestination(token.text);
            return;
        }
        if (ignorableDestinationPending) {
            destinationWordAllowed = false;
            ignorableDestinationPending = false;
            qCDebug(lcRtfReader) << "ignorable destination word:" << token.text;
            changeDestination(ignorableName);
            return;
        }
    }
    // Another word uses up the chance, so a destination word right after it is handled as an
    // ordinary one.
    destinationWordAllowed = false;
    if (token.text == QLatin1String("*")) {
        destinationWordAllowed = true;
        ignorableDestinationPending = true;
    }
    destinationStack.last()->handleControlWord(token.text, token.hasValue, token.value());
}

// Returns true when the closed group was the document's own.
bool ReaderPrivate::closeGroup()
{
    logIndent.chop(1);
    const GroupState state = groupStack.takeLast();
    // The output's group ends first, so whatever a destination writes in finish() falls outside
    // it.
    if (!state.endsDocument)
        output->endGroup();
    for (int i = 0; i < state.destinationCount && !destinationStack.isEmpty(); ++i)
        popDestination();
    destinationWordAllowed = true;
    return state.endsDocument;
}

void ReaderPrivate::changeDestination(const QString &word)
{
    // Nothing is pushed, so the group's count stays as it is too; words and text keep going to the
    // ignoring destination until its group closes.
    if (destinationStack.last()->name() == ignorableName)
        return;   // nothing inside an ignored group comes back to life
    destinationStack.append(makeDestination(word));
    ++groupStack.last().destinationCount;

    if (!lcRtfReader().isDebugEnabled())
        return;
    QStringList names;
    for (const Destination *destination : qAsConst(destinationStack))
        names << destination->name();
    qCDebug(lcRtfReader).noquote() << logIndent + QStringLiteral("destinationStack after changeDestination (")
                       << names.join(QStringLiteral(", ")) << ")";
}

// Returns a new object that the caller puts on the stack, which then owns it. Words without a
// class of their own get the base Destination, so there is a result for any word.
Destination *ReaderPrivate::makeDestination(const QString &word)
{
    auto is = [&word](const char *name) { return word == QLatin1String(name); };
    if (is("rtf"))
        return new DocumentDestination(q, output, word);
    if (is("fonttbl"))
        return new FontTableDestination(q, output, word);
    if (is("colortbl"))
        return new ColorTableDestination(q, output, word);
    if (is("stylesheet"))
        return new StyleSheetDestination(q, output, word);
    if (is("pict"))
        return new PictDestination(q, output, word);
    if (is("info"))
        return new InfoDestination(q, output, word);
    if (is("author"))
        return new AuthorPcdataDestination(q, output, word);
    if (is("company"))
        return new CompanyPcdataDestination(q, output, word);
    if (is("operator"))
        return new OperatorPcdataDestination(q, output, word);
    if (is("comment"))
        return new CommentPcdataDestination(q, output, word);
    if (is("doccomm"))
        return new DocumentCommentPcdataDestination(q, output, word);
    if (is("title"))
        return new TitlePcdataDestination(q, output, word);
    if (is("subject"))
        return new SubjectPcdataDestination(q, output, word);
    if (is("manager"))
        return new ManagerPcdataDestination(q, output, word);
    if (is("category"))
        return new CategoryPcdataDestination(q, output, word);
    if (is("keywords"))
        return new KeywordsPcdataDestination(q, output, word);
    if (is("hlinkbase"))
        return new HLinkBasePcdataDestination(q, output, word);
    if (is("generator"))
        return new GeneratorPcdataDestination(q, output, word);
    if (is("creatim"))
        return new InfoCreatedTimeDestination(q, output, word);
    if (is("printim"))
        return new InfoPrintedTimeDestination(q, output, word);
    if (is("revtim"))
        return new InfoRevisedTimeDestination(q, output, word);
    if (is("userprops"))
        return new UserPropsDestination(q, output, word);
    if (word == ignorableName)
        return new IgnoredDestination(q, output, word);
    qCDebug(lcRtfReader) << "creating plain old Destination for" << word;
    return new Destination(q, output, word);
}

void ReaderPrivate::popDestination()
{
    Destination *destination = destinationStack.takeLast();
    // The object is already off the stack here, and finish() is the last call it gets before
    // deletion.
    destination->finish();
    delete destination;
}

// Deletes without calling finish(), so leftovers deliver nothing more. The normal end of a group
// goes through popDestination instead.
void ReaderPrivate::clearDestinations()
{
    qDeleteAll(destinationStack);
    destinationStack.clear();
    groupStack.clear();
}

Reader::Reader(QObject *parent)
    : QObject(parent), d(new ReaderPrivate(this))
{
}

Reader::~Reader() = default;

bool Reader::open(QIODevice *device)
{
    // Stored even when opening fails, replacing any earlier device; parse checks it again.
    d->device = device;
    if (!device)
        return false;
    return device->open(QIODevice::ReadOnly);
}

bool Reader::parse(AbstractRtfOutput *output)
{
    if (!d->device || !d->device->isOpen() || !output)
        return false;

    // A Reader can run more than one parse, so stacks and flags start fresh here. The output is
    // only borrowed.
    d->clearDestinations();
    d->output = output;
    d->destinationWordAllowed = false;
    d->ignorableDestinationPending = false;
    // Lives for this call only; d->tokenizer merely points to it and is cleared before it goes.
    std::unique_ptr<Tokenizer> tokenizer(new Tokenizer(d->device));
    d->tokenizer = tokenizer.get();
    if (d->parseFileHeader())
        d->parseDocument();
    d->tokenizer = nullptr;
    return true;
}

} // namespace RtfReader
