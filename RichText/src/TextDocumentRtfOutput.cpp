/*
 * Turns the reader's calls into edits at one QTextCursor of a QTextDocument. Character setters
 * change the top of a format stack and pass it to the cursor, so they affect text inserted
 * afterwards; startGroup copies the top and endGroup goes back to the one below. Paragraph setters
 * change one shared block format that no group saves or restores. Colours and fonts are looked up
 * by index in tables, so an entry has to be added before a setter refers to it.
 */
#include "TextDocumentRtfOutput.h"
#include "RtfLogging.h"

#include <QBrush>
#include <QDebug>
#include <QFont>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QVector>

namespace RtfReader {

namespace {

// A twip is 1/1440 inch and the result assumes 96 pixels to the inch, so 720 twips give 720 / 1440
// * 96 = 48. The floating-point divisor keeps fractions: 1 twip is about 0.067.
double twipsToPixels(int twips)
{
    return twips / 1440.0 * 96.0;
}

} // namespace

class TextDocumentRtfOutputPrivate
{
public:
    explicit TextDocumentRtfOutputPrivate(QTextDocument *doc)
        : cursor(new QTextCursor(doc)), document(doc)
    {
        QTextCharFormat initial;
        initial.setFontPointSize(12);
        // This bottom entry is what top() and applyCharFormat() rely on: last() needs a non-empty
        // stack, and endGroup leaves this one in place.
        charFormatStack.append(initial);
        // Text before any format word is already set in the initial format.
        cursor->setCharFormat(initial);
    }

    // The cursor belongs to this object; the document does not and is left alone.
    ~TextDocumentRtfOutputPrivate() { delete cursor; }

    QTextCharFormat &top() { return charFormatStack.last(); }
    void applyCharFormat() { cursor->setCharFormat(charFormatStack.last()); }
    // Formats the block the cursor stands in, so a paragraph word takes effect even when some of
    // the paragraph's text is already in.
    void applyBlockFormat() { cursor->setBlockFormat(paragraphFormat); }

    // Invalid (and logged) for an index outside the table.
    QColor colourAt(int index) const
    {
        // With 3 colours, 0 to 2 are valid; -1 or 3 gives an invalid QColor, which callers take as
        // a sign to leave the format alone.
        if (index >= 0 && index < colourTable.size())
            return colourTable.at(index);
        qCDebug(lcRtfReader) << "invalid colour at index:" << index;
        return QColor();
    }

    QTextCursor *cursor;
    QVector<QTextCharFormat> charFormatStack;
    QTextBlockFormat paragraphFormat;
    QList<QColor> colourTable;
    QHash<int, FontTableRecord> fontTable;
    int defaultFontIndex = 0;
    QHash<unsigned int, StyleSheetTableEntry> styleSheetTable;
    QTextDocument *document;
    // Turns true at the first successful setFont and stays so, which keeps startGroup from
    // applying the default font again.
    bool haveSetFont = false;
};

TextDocumentRtfOutput::TextDocumentRtfOutput(QTextDocument *document)
    : d(new TextDocumentRtfOutputPrivate(document))
{
}

TextDocumentRtfOutput::~TextDocumentRtfOutput() = default;

void TextDocumentRtfOutput::appendText(const QString &text)
{
    d->cursor->insertText(text);
}

void TextDocumentRtfOutput::insertPar()
{
    d->cursor->insertBlock();
}

void TextDocumentRtfOutput::insertTab()
{
    d->cursor->insertText(QStringLiteral("\t"));
}

void TextDocumentRtfOutput::insertLeftQuote()
{
    d->cursor->insertText(QString(QChar(0x2018)));
}

void TextDocumentRtfOutput::insertRightQuote()
{
    d->cursor->insertText(QString(QChar(0x2019)));
}

void TextDocumentRtfOutput::insertLeftDoubleQuote()
{
    d->cursor->insertText(QString(QChar(0x201C)));
}

void TextDocumentRtfOutput::insertRightDoubleQuote()
{
    d->cursor->insertText(QString(QChar(0x201D)));
}

void TextDocumentRtfOutput::insertEnDash()
{
    d->cursor->insertText(QString(QChar(0x2013)));
}

void TextDocumentRtfOutput::insertEmDash()
{
    d->cursor->insertText(QString(QChar(0x2014)));
}

void TextDocumentRtfOutput::insertEnSpace()
{
    d->cursor->insertText(QString(QChar(0x2002)));
}

void TextDocumentRtfOutput::insertEmSpace()
{
    d->cursor->insertText(QString(QChar(0x2003)));
}

void TextDocumentRtfOutput::insertBullet()
{
    d->cursor->insertText(QString(QChar(0x2022)));
}

void TextDocumentRtfOutput::resetParagraphFormat()
{
    // Spacing and background survive a paragraph reset on purpose.
    d->paragraphFormat.setAlignment(Qt::AlignLeft);
    d->paragraphFormat.setTextIndent(0);
    d->paragraphFormat.setLeftMargin(0);
    d->paragraphFormat.setRightMargin(0);
    d->applyBlockFormat();
}

void TextDocumentRtfOutput::setParagraphAlignmentLeft()
{
    d->paragraphFormat.setAlignment(Qt::AlignLeft);
    d->applyBlockFormat();
}

void TextDocumentRtfOutput::setParagraphAlignmentCentred()
{
    d->paragraphFormat.setAlignment(Qt::AlignHCenter);
    d->applyBlockFormat();
}

void TextDocumentRtfOutput::setParagraphAlignmentJustified()
{
    d->paragraphFormat.setAlignment(Qt::AlignJustify);
    d->applyBlockFormat();
}

void TextDocumentRtfOutput::setParagraphAlignmentRight()
{
    d->paragraphFormat.setAlignment(Qt::AlignRight);
    d->applyBlockFormat();
}

void TextDocumentRtfOutput::setFirstLineIndent(int twips)
{
    d->paragraphFormat.setTextIndent(twipsToPixels(twips));
    d->applyBlockFormat();
}

void TextDocumentRtfOutput::setLeftIndent(int twips)
{
    d->paragraphFormat.setLeftMargin(twipsToPixels(twips));
    d->applyBlockFormat();
}

void TextDocumentRtfOutput::setRightIndent(int twips)
{
    d->paragraphFormat.setRightMargin(twipsToPixels(twips));
    d->applyBlockFormat();
}

void TextDocumentRtfOutput::setSpaceBefore(int twips)
{
    d->paragraphFormat.setTopMargin(twipsToPixels(twips));
    d->applyBlockFormat();
}

void TextDocumentRtfOutput::setSpaceAfter(int twips)
{
    d->paragraphFormat.setBottomMargin(twipsToPixels(twips));
    d->applyBlockFormat();
}

void TextDocumentRtfOutput::setParagraphPatternBackgroundColour(int colourIndex)
{
    const QColor colour = d->colourAt(colourIndex);
    // Also true for a table entry that was itself added as an invalid colour; the earlier
    // background then stays.
    if (!colour.isValid())
        return;
    d->paragraphFormat.setBackground(QBrush(colour));
    d->applyBlockFormat();
}

void TextDocumentRtfOutput::setFontItalic(bool on)
{
    d->top().setFontItalic(on);
    d->applyCharFormat();
}

void TextDocumentRtfOutput::setFontBold(bool on)
{
    // Off sets Normal explicitly, since the format copied from the group outside may carry Bold.
    d->top().setFontWeight(on ? QFont::Bold : QFont::Normal);
    d->applyCharFormat();
}

void TextDocumentRtfOutput::setFontUnderline(bool on)
{
    d->top().setUnderlineStyle(on ? QTextCharFormat::SingleUnderline : QTextCharFormat::NoUnderline);
    d->applyCharFormat();
}

void TextDocumentRtfOutput::setFontPointSize(int points)
{
    d->top().setFontPointSize(points);
    d->applyCharFormat();
}

void TextDocumentRtfOutput::setFontSuperscript()
{
    d->top().setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    d->applyCharFormat();
}

void TextDocumentRtfOutput::setFontSubscript()
{
    d->top().setVerticalAlignment(QTextCharFormat::AlignSubScript);
    d->applyCharFormat();
}

void TextDocumentRtfOutput::setForegroundColour(int colourIndex)
{
    const QColor colour = d->colourAt(colourIndex);
    if (!colour.isValid())
        return;
    d->top().setForeground(QBrush(colour));
    d->applyCharFormat();
}

void TextDocumentRtfOutput::setHighlightColour(int colourIndex)
{
    const QColor colour = d->colourAt(colourIndex);
    if (!colour.isValid())
        return;
    d->top().setBackground(QBrush(colour));
    d->applyCharFormat();
}

void TextDocumentRtfOutput::setFont(int fontIndex)
{
    // Looks up by table key, not by position. An unknown index leaves both the format and
    // haveSetFont unchanged, so a default font whose entry arrives later is still tried at
    // following group starts.
    const auto it = d->fontTable.constFind(fontIndex);
    if (it == d->fontTable.constEnd()) {
        qCDebug(lcRtfReader) << "attempted to select fontIndex" << fontIndex << "not in the font table";
        return;
    }
    qCDebug(lcRtfReader) << "selecting font:" << it->name;
    d->top().setFontFamily(it->name);
    d->applyCharFormat();
    d->haveSetFont = true;
}

void TextDocumentRtfOutput::setDefaultFont(int fontIndex)
{
    // Only remembered, because the entry may not be in the font table yet; startGroup does the
    // lookup.
    d->defaultFontIndex = fontIndex;
}

void TextDocumentRtfOutput::setTextDirectionLeftToRight()
{
    d->top().setLayoutDirection(Qt::LeftToRight);
    d->applyCharFormat();
}

void TextDocumentRtfOutput::setTextDirectionRightToLeft()
{
    d->top().setLayoutDirection(Qt::RightToLeft);
    d->applyCharFormat();
}

void TextDocumentRtfOutput::resetCharacterProperties()
{
    QTextCharFormat &format = d->top();
    format.setFontPointSize(12);
    format.setFontWeight(QFont::Normal);
    format.setFontItalic(false);
    format.setUnderlineStyle(QTextCharFormat::NoUnderline);
    d->applyCharFormat();
}

void TextDocumentRtfOutput::insertImage(const QImage &image, const QTextImageFormat &format)
{
    // Only the size is taken from format, cut to whole pixels, so 99.8 becomes 99. Width and
    // height are scaled independently. A null source image or a size below 1 gives a null result,
    // which is caught below.
    const QImage scaled = image.scaled(int(format.width()), int(format.height()),
                                       Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (scaled.isNull()) {
        qCDebug(lcRtfReader) << "picture has no size or could not be read; not inserted";
        return;
    }
    d->cursor->insertImage(scaled);
}

void TextDocumentRtfOutput::setPageHeight(int twips)
{
    // The size is only logged, in twips and inches: 15840 twips show as 11. The document's page
    // size stays as it was.
    qCDebug(lcRtfReader) << "setPageHeight: " << twips << " (" << twips / 1440.0 << ")";
}

void TextDocumentRtfOutput::setPageWidth(int twips)
{
    qCDebug(lcRtfReader) << "setPageWidth: " << twips << " (" << twips / 1440.0 << ")";
}

void TextDocumentRtfOutput::appendToColourTable(const QColor &colour)
{
    d->colourTable.append(colour);
}

void TextDocumentRtfOutput::insertFontTableEntry(FontTableRecord entry, int fontIndex)
{
    // A second entry with the same index replaces the first; text already inserted keeps the
    // family name it was given.
    d->fontTable.insert(fontIndex, entry);
}

void TextDocumentRtfOutput::insertStyleSheetTableEntry(unsigned int styleNumber, StyleSheetTableEntry entry)
{
    qCDebug(lcRtfReader) << "inserting stylesheet entry:" << styleNumber << "with name:" << entry.styleName;
    d->styleSheetTable.insert(styleNumber, entry);
}

void TextDocumentRtfOutput::startGroup()
{
    // The default font lands on the first group start after its entry is known.
    if (!d->haveSetFont)
        setFont(d->defaultFontIndex);
    // Copied after the default font is set, so the group outside has that font too and keeps it
    // when this group ends.
    d->charFormatStack.append(d->top());
}

void TextDocumentRtfOutput::endGroup()
{
    // The bottom format stays even if more groups end than began, so top() still has an entry.
    if (d->charFormatStack.size() > 1)
        d->charFormatStack.removeLast();
    // The cursor holds the inner format until this call; without it, later text would go on in
    // that format.
    d->applyCharFormat();
}

} // namespace RtfReader
