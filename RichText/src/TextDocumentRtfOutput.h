/*
 * Declares the output that writes into a QTextDocument, one override per kind of thing the reader
 * reports. What it keeps between calls sits in a private object, so this header needs neither the
 * cursor nor the table types. Calls act at the current end of what was written and depend on
 * earlier ones, so they have to come in the order of the input.
 */
#ifndef RICHTEXT_TEXTDOCUMENTRTFOUTPUT_H
#define RICHTEXT_TEXTDOCUMENTRTFOUTPUT_H

#include "AbstractRtfOutput.h"

#include <QScopedPointer>

class QTextDocument;

namespace RtfReader {

class TextDocumentRtfOutputPrivate;

// Writes what the reader finds into a QTextDocument. Character formats follow the
// RTF groups on a stack; the paragraph format carries over to new paragraphs.
class TextDocumentRtfOutput : public AbstractRtfOutput
{
public:
    explicit TextDocumentRtfOutput(QTextDocument *document);
    // Defined in the source file, because QScopedPointer needs the complete private type to delete
    // it.
    ~TextDocumentRtfOutput() override;

    void appendText(const QString &text) override;
    void insertPar() override;
    void insertTab() override;
    void insertLeftQuote() override;
    void insertRightQuote() override;
    void insertLeftDoubleQuote() override;
    void insertRightDoubleQuote() override;
    void insertEnDash() override;
    void insertEmDash() override;
    void insertEnSpace() override;
    void insertEmSpace() override;
    void insertBullet() override;
    void resetParagraphFormat() override;
    void setParagraphAlignmentLeft() override;
    void setParagraphAlignmentCentred() override;
    void setParagraphAlignmentJustified() override;
    void setParagraphAlignmentRight() override;
    // Indents and spacing come in twips, 1440 to the inch, and are converted to pixels at 96 to
    // the inch.
    void setFirstLineIndent(int twips) override;
    void setLeftIndent(int twips) override;
    void setRightIndent(int twips) override;
    void setFontItalic(bool on) override;
    void setFontBold(bool on) override;
    void setFontUnderline(bool on) override;
    void setFontPointSize(int points) override;
    void setFontSuperscript() override;
    void setFontSubscript() override;
    // Counts from 0 in the order of the appendToColourTable calls; an index outside the table
    // leaves the format unchanged.
    void setForegroundColour(int colourIndex) override;
    void setHighlightColour(int colourIndex) override;
    void setParagraphPatternBackgroundColour(int colourIndex) override;
    void setFont(int fontIndex) override;
    void setDefaultFont(int fontIndex) override;
    void setTextDirectionLeftToRight() override;
    void setTextDirectionRightToLeft() override;
    void resetCharacterProperties() override;
    // The image is scaled to the width and height in format; nothing else of format is used.
    void insertImage(const QImage &image, const QTextImageFormat &format) override;
    void setPageHeight(int twips) override;
    void setPageWidth(int twips) override;
    void setSpaceBefore(int twips) override;
    void setSpaceAfter(int twips) override;
    void appendToColourTable(const QColor &colour) override;
    void insertFontTableEntry(FontTableRecord entry, int fontIndex) override;
    void insertStyleSheetTableEntry(unsigned int styleNumber, StyleSheetTableEntry entry) override;
    // Pairs with endGroup: character changes made in between are undone there, paragraph changes
    // are not.
    void startGroup() override;
    void endGroup() override;

private:
    QScopedPointer<TextDocumentRtfOutputPrivate> d;
};

} // namespace RtfReader

#endif
