#include "TabrixShownText.h"

#include <QFontMetrics>
#include <QTextBoundaryFinder>
#include <limits>

namespace {

// Texts up to this length are laid out whole in any cell, however small.
const int leastBound = 1024;
// Code units a line may hold besides its glyphs: combining marks, joiners.
const int unitsWithoutWidth = 32;
// How far on either side of a cut its grapheme is looked for.
const int graphemeReach = 64;

// The cut moved off the middle of a grapheme: back for the end of a beginning,
// on for the start of an end. Only the text around the cut is looked at.
int graphemeCut(const QString &text, int at, bool forwards)
{
    const int from = qMax(0, at - graphemeReach);
    const int to = qMin(text.size(), at + graphemeReach);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.constData() + from, to - from);
    finder.setPosition(at - from);
    if (finder.isAtBoundary())
        return at;
    const int found = forwards ? finder.toNextBoundary() : finder.toPreviousBoundary();
    // The window's own ends are no boundaries of the text.
    if (found > 0 && found < to - from)
        return from + found;
    // A grapheme longer than the reach is cut between its code points.
    if (text.at(at - 1).isHighSurrogate() && text.at(at).isLowSurrogate())
        return forwards ? at + 1 : at - 1;
    return at;
}

} // namespace

int shownCellTextBound(const QRect &rect, const QFontMetrics &metrics)
{
    const double lineHeight = qMax(1, metrics.height());
    // The narrowest glyph taken as an eighth of a line's height (an "i" is a
    // quarter), a line as half as high as the font's (fallback fonts differ).
    const double perLine = qMax(0, rect.width()) * 8 / lineHeight + unitsWithoutWidth;
    const double lines = qMax(0, rect.height()) * 2 / lineHeight + 2;
    const double bound = perLine * lines;
    if (bound >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return qMax(leastBound, int(bound));
}

QString shownCellText(const QString &text, const QRect &rect, const QFontMetrics &metrics, bool keepEnd)
{
    const qint64 bound = shownCellTextBound(rect, metrics);
    if (text.size() <= (keepEnd ? 2 * bound : bound))
        return text;
    const int head = graphemeCut(text, int(bound), false);
    if (!keepEnd)
        return text.left(head);
    const int tail = graphemeCut(text, text.size() - int(bound), true);
    return text.left(head) + text.midRef(tail);
}
