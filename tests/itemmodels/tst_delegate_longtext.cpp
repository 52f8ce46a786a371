// A cell's text of millions of characters: the delegate lays out only what the
// cell's rectangle can show, and shows exactly what it showed when it laid out
// the whole text.

#include "GridTestView.h"
#include "TabrixShownText.h"

#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <QTextBoundaryFinder>
#include <gtest/gtest.h>

namespace {

struct Cell
{
    Cell()
    {
        view.setModel(&model);
        view.setItemDelegate(&delegate);
    }
    QStyleOptionViewItem option(const QRect &rect, int pointSize = 0,
                                Qt::TextElideMode mode = Qt::ElideRight) const
    {
        QStyleOptionViewItem opt;
        opt.initFrom(&view);
        opt.widget = &view;
        if (pointSize > 0)
            opt.font.setPointSize(pointSize);
        opt.fontMetrics = QFontMetrics(opt.font);
        opt.rect = rect;
        opt.index = model.index(0, 0);
        opt.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        opt.decorationSize = QSize(16, 16);
        opt.showDecorationSelected = true;
        opt.textElideMode = mode;
        opt.state |= QStyle::State_Enabled | QStyle::State_Active;
        return opt;
    }
    QImage paint(const QString &text, const QStyleOptionViewItem &opt)
    {
        model.setData(model.index(0, 0), text);
        QImage image(opt.rect.size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        delegate.paint(&painter, opt, model.index(0, 0));
        return image;
    }
    // The text as the delegate elides it for the cell's text rectangle; the
    // delegate's layout holds a text with the same first line.
    QString elided(const QString &text, const QStyleOptionViewItem &opt)
    {
        paint(text.left(64), opt);
        const int margin = view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1;
        const QRect r = opt.rect.adjusted(margin, 0, -margin, 0);
        return text.contains(QLatin1Char('\n')) ? delegate.elideParagraphs(r, text, opt)
                                                : delegate.elideParagraph(r, text, opt);
    }

    GridTestView view;
    QStandardItemModel model{1, 1};
    TabrixDefaultItemDelegate delegate{&view};
};

QString repeated(const QString &unit, int length)
{
    QString text;
    text.reserve(length + unit.size());
    while (text.size() < length)
        text += unit;
    return text.left(length);
}

bool cutBetweenGraphemes(const QString &text, int at)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(at);
    return finder.isAtBoundary();
}

} // namespace

// A name of a million and of eight million characters, and a report's text of
// 8 Mi: each paint lays out a few thousand characters at most.
TEST(LongCellText, APaintLaysOutWhatTheCellShowsAlone)
{
    struct Case
    {
        const char *name;
        QString text;
        QRect rect;
        int wrapMode;
    };
    const std::vector<Case> cases = {
        {"a name of 1,000,000 characters", repeated(QString::fromUtf8("钢梁腹板加劲肋"), 1000000), QRect(0, 0, 120, 22), 4},
        {"a name of 8,000,000 characters", repeated(QString::fromUtf8("H型钢 HW200 "), 8000000), QRect(0, 0, 120, 22), 4},
        {"a report text of 8 Mi", repeated(QStringLiteral("Q235B plate "), 8 << 20), QRect(0, 0, 300, 60), 3},
        {"8 Mi of lines", repeated(QStringLiteral("row\n"), 8 << 20), QRect(0, 0, 300, 60), 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Cell cell;
        cell.delegate.setTextWrapMode(c.wrapMode);
        const QStyleOptionViewItem opt = cell.option(c.rect);
        const QImage image = cell.paint(c.text, opt);
        // A few thousand characters, and no more than the bound the cell's rectangle gives.
        EXPECT_GT(cell.delegate.longestLaidOutText(), 0);
        EXPECT_LE(cell.delegate.longestLaidOutText(), shownCellTextBound(c.rect, opt.fontMetrics));
        EXPECT_LE(cell.delegate.longestLaidOutText(), 4096);
        // What the cell shows is the text's beginning and an ellipsis.
        EXPECT_EQ(cell.paint(c.text.left(40000), opt), image);
        EXPECT_NE(cell.paint(QString(), opt), image);
    }
}

// The cut leaves the characters whole: no surrogate pair, combining mark or
// line break of two characters split; the end, where it shows, is kept too.
TEST(LongCellText, TheCutFallsBetweenCharacters)
{
    Cell cell;
    const QStyleOptionViewItem opt = cell.option(QRect(0, 0, 120, 22));
    const int bound = shownCellTextBound(opt.rect, opt.fontMetrics);
    const QString units[] = {
        QString::fromUtf8("\xF0\xA0\x80\x80"),                          // a character beyond the first plane
        QString::fromUtf8("e\xCC\x81\xCC\xA3"),                          // e with two combining marks
        QString::fromUtf8("\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x94\xA7"), // a joined pair of pictures
        QStringLiteral("a\r\n"),
    };
    for (const QString &unit : units) {
        for (int shift = 0; shift < unit.size(); ++shift) {
            const QString text = repeated(unit, 3 * bound + 1).mid(shift);
            SCOPED_TRACE(text.left(8).toStdString());
            const QString head = shownCellText(text, opt.rect, opt.fontMetrics);
            ASSERT_TRUE(text.startsWith(head));
            EXPECT_LE(head.size(), bound);
            EXPECT_GE(head.size(), bound - unit.size());
            EXPECT_TRUE(cutBetweenGraphemes(text, head.size()));
            const QString both = shownCellText(text, opt.rect, opt.fontMetrics, true);
            const QString tail = both.mid(head.size());
            ASSERT_TRUE(both.startsWith(head));
            ASSERT_TRUE(text.endsWith(tail));
            EXPECT_LE(tail.size(), bound);
            EXPECT_GE(tail.size(), bound - unit.size());
            EXPECT_TRUE(cutBetweenGraphemes(text, text.size() - tail.size()));
        }
    }
}

// Every text that fits its cell today is laid out whole, even one of the
// narrowest glyphs filling the cell, at every zoom of the font.
TEST(LongCellText, ATextThatFitsIsNeverCut)
{
    Cell cell;
    const QString glyphs[] = {QStringLiteral("i"), QStringLiteral("l."), QStringLiteral("i "), QStringLiteral("|"),
                              QString::fromUtf8("钢"), QString(QChar(0x2009)) + QLatin1Char('i')};
    for (int pointSize : {2, 4, 9, 18, 36}) {
        for (const QRect &rect : {QRect(0, 0, 120, 22), QRect(0, 0, 400, 200), QRect(0, 0, 1600, 900)}) {
            const QStyleOptionViewItem opt = cell.option(rect, pointSize);
            const QFontMetricsF metrics(opt.font);
            for (const QString &glyph : glyphs) {
                SCOPED_TRACE(QStringLiteral("%1 pt, %2 x %3, \"%4\"")
                                 .arg(pointSize).arg(rect.width()).arg(rect.height()).arg(glyph).toStdString());
                // As many lines of the glyph as the cell is high, each as wide as the cell.
                const int perLine = int(rect.width() / metrics.horizontalAdvance(glyph)) * glyph.size();
                const int lines = qMax(1, int(rect.height() / metrics.height()));
                QString text = repeated(glyph, perLine);
                for (int i = 1; i < lines; ++i)
                    text += QLatin1Char('\n') + repeated(glyph, perLine);
                EXPECT_EQ(shownCellText(text, rect, opt.fontMetrics), text);
            }
        }
    }
}

// A text longer than the bound is elided as its whole was: the same lines, the
// same ellipsis, in every elide mode, wrap mode and kind of text.
TEST(LongCellText, ALongTextElidesAsItsWhole)
{
    struct Case
    {
        const char *name;
        QString unit;
    };
    const std::vector<Case> cases = {
        {"words", QStringLiteral("plate 12 ")},
        {"one long word", QStringLiteral("x")},
        {"Chinese", QString::fromUtf8("钢梁腹板")},
        {"mixed", QString::fromUtf8("钢梁 HW200*200*8*12 ")},
        {"lines", QString::fromUtf8("第一行\n")},
        {"empty lines", QStringLiteral("\n")},
        {"marks", QString::fromUtf8("e\xCC\x81")},
        {"spaces", QStringLiteral("a      ")},
    };
    Cell cell;
    for (const Case &c : cases) {
        for (Qt::TextElideMode mode : {Qt::ElideRight, Qt::ElideLeft, Qt::ElideMiddle}) {
            for (const QRect &rect : {QRect(0, 0, 120, 22), QRect(0, 0, 90, 70), QRect(0, 0, 300, 60)}) {
                for (int wrap : {3, 4}) {
                    SCOPED_TRACE(QStringLiteral("%1, mode %2, %3 x %4, wrap %5")
                                     .arg(c.name).arg(int(mode)).arg(rect.width()).arg(rect.height()).arg(wrap)
                                     .toStdString());
                    cell.delegate.setTextWrapMode(wrap);
                    const QStyleOptionViewItem opt = cell.option(rect, 0, mode);
                    const QString text = repeated(c.unit, 20000);
                    const bool endShows = mode != Qt::ElideRight;
                    const QString shown = shownCellText(text, rect, opt.fontMetrics, endShows);
                    ASSERT_LT(shown.size(), text.size());
                    EXPECT_EQ(cell.elided(shown, opt), cell.elided(text, opt));
                }
            }
        }
    }
}

// Short texts are laid out whole: each paints as it did, elided by the same
// rules (the table of the delegate's own cases, and more lines).
TEST(LongCellText, AShortTextIsLaidOutWhole)
{
    const QString texts[] = {
        QStringLiteral("plate 12"),
        QString::fromUtf8("钢结构工程量清单 with a long text that does not fit in the cell"),
        QStringLiteral("first\nsecond line that is long\nthird"),
        QString(400, QLatin1Char('x')),
        repeated(QString::fromUtf8("钢梁 HW200 "), 1024),
    };
    for (const QString &text : texts) {
        Cell cell;
        for (const QRect &rect : {QRect(0, 0, 40, 16), QRect(0, 0, 120, 24), QRect(0, 0, 70, 30)}) {
            SCOPED_TRACE(text.left(20).toStdString());
            const QStyleOptionViewItem opt = cell.option(rect);
            EXPECT_EQ(shownCellText(text, rect, opt.fontMetrics), text);
            EXPECT_EQ(shownCellText(text, rect, opt.fontMetrics, true), text);
            cell.paint(text, opt);
            EXPECT_EQ(cell.delegate.longestLaidOutText(), text.size());
        }
    }
}

// A text drawn with diameter symbols is bounded alike: its beginning shows as
// before when aligned left; aligned right, its end is kept (where the whole
// text's end fell depended on how far its measure and its drawing drifted apart).
TEST(LongCellText, ASymbolTextLaysOutWhatTheCellShows)
{
    const QString text = repeated(QString::fromUtf8("2ΦB12+ΦC8 钢筋 "), 8000000);
    for (int alignment : {int(Qt::AlignLeft | Qt::AlignVCenter), int(Qt::AlignRight | Qt::AlignVCenter)}) {
        SCOPED_TRACE(alignment);
        Cell cell;
        QObject::connect(&cell.delegate, &TabrixDefaultItemDelegate::onQueryIndexDataType,
                         [](QModelIndex, TabrixDefaultItemDelegate::GDataType &type) {
                             type = TabrixDefaultItemDelegate::DiameterText;
                         });
        QStyleOptionViewItem opt = cell.option(QRect(0, 0, 160, 24));
        cell.model.setData(cell.model.index(0, 0), alignment, Qt::TextAlignmentRole);
        const QImage image = cell.paint(text, opt);
        EXPECT_GT(cell.delegate.longestLaidOutText(), 0);
        EXPECT_LE(cell.delegate.longestLaidOutText(), 2 * shownCellTextBound(opt.rect, opt.fontMetrics));
        if (alignment & Qt::AlignLeft)
            EXPECT_EQ(cell.paint(text.left(40000), opt), image);
        else
            EXPECT_GT(cell.delegate.longestLaidOutText(), shownCellTextBound(opt.rect, opt.fontMetrics));
        EXPECT_NE(cell.paint(QString(), opt), image);
    }
}
