#ifndef TABRIXSHOWNTEXT_H
#define TABRIXSHOWNTEXT_H

#include <QRect>
#include <QString>

class QFontMetrics;

// A cell shows a line or two of its text, however long the text is: laying out
// and eliding the whole of a text of millions of characters on every paint
// stops the window. Only the part of a text its rectangle can show is laid out.

// The most characters (UTF-16 units) a text can have and be laid out whole in
// the rectangle: several times what its lines could hold at the narrowest
// glyph of the font, and never less than a fixed floor, so every text a cell
// shows today in full is still laid out whole.
int shownCellTextBound(const QRect &rect, const QFontMetrics &metrics);

// The text as a cell in the rectangle lays it out: the text itself when within
// the bound, else its beginning, and with keepEnd its end after that, each cut
// between graphemes (no surrogate pair or combining mark is split). The end is
// kept where the end of the text shows: eliding at the left or in the middle,
// or aligning a line that does not fit to the right.
QString shownCellText(const QString &text, const QRect &rect, const QFontMetrics &metrics, bool keepEnd = false);

#endif
