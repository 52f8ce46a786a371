// Cell painting probed at a few pixels, text elision, and a sample grid of every
// cell kind written to itemmodels_sample.png for a reviewer to look at.

#include "GridTestView.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <gtest/gtest.h>

namespace {

// Cells are painted through a delegate into off-screen images, and the tests then compare single
// pixels, whole images or elided strings. PaintFixture joins a view, a model and the delegate:
// set() writes a value into column 1, option() builds the style option, and the delegate draws
// from both. The text tests go through paintText(), which loads one TextCase into row 0 and paints
// it. Running many cases through one fixture and comparing them with a first or a fresh paint
// shows whether the delegate carries anything from one cell to the next. The grid test paints
// labelled rows into one picture and saves it.
class PaintDelegate : public TabrixDefaultItemDelegate
{
public:
    using TabrixDefaultItemDelegate::TabrixDefaultItemDelegate;
    // Only column 1 looks its style up by row; a row without an entry, and any other column, gets
    // style 2.
    int editStyle(const QModelIndex &index, bool &) override
    {
        return index.column() == 1 ? styles.value(index.row(), 2) : 2;
    }
    // Style by row number for column 1. It stays empty except in the sample grid, so the other
    // tests paint with style 2.
    QMap<int, int> styles;
};

struct PaintFixture
{
    // Sixteen rows leave room for the 15 rows of the sample grid; set() and option() address cells
    // by these row numbers.
    PaintFixture() : model(16, 2)
    {
        view.setModel(&model);
        view.setItemDelegate(&delegate);
        view.resize(400, 400);
    }
    // Builds the option by hand, as no view is painting. The index in it and the one given to
    // paint() must name the same cell.
    QStyleOptionViewItem option(const QRect &rect, int row, int column = 1)
    {
        QStyleOptionViewItem opt;
        // Must come before the assignments below: initFrom() also sets the rectangle and the state
        // from the widget, and would overwrite the cell's own rectangle.
        opt.initFrom(&view);
        opt.widget = &view;
        opt.rect = rect;
        opt.index = model.index(row, column);
        opt.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        opt.decorationSize = QSize(16, 16);
        opt.showDecorationSelected = true;
        // Added with |= to keep the state flags that initFrom() took from the view.
        opt.state |= QStyle::State_Enabled | QStyle::State_Active;
        return opt;
    }
    // The image is by default larger than the cells the tests ask for, so paint that leaves the
    // cell shows on the white around it. The extra state flags are added last, on top of those
    // from option().
    QImage paintCell(int row, const QRect &rect, QSize size = QSize(80, 40), QStyle::State extra = {})
    {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        QStyleOptionViewItem opt = option(rect, row);
        opt.state |= extra;
        delegate.paint(&painter, opt, model.index(row, 1));
        return image;
    }
    // An invalid QVariant clears the role, which paintText() uses to remove what an earlier case
    // left in the cell.
    void set(int row, const QVariant &value, int role = Qt::DisplayRole)
    {
        model.setData(model.index(row, 1), value, role);
    }

    GridTestView view;
    QStandardItemModel model;
    // Declared after the view, so the view is complete when the delegate's constructor receives it
    // and outlives the delegate on destruction.
    PaintDelegate delegate{&view};
};

// Texts for the text paths: fitting, wrapped, elided, several lines, none.
struct TextCase
{
    const char *name;
    QString text;
    QRect rect;
    // Qt alignment flags as an int, the form in which they are stored under TextAlignmentRole.
    int alignment;
    // 0 keeps the view's font and clears the font role.
    int pointSize;
    // An invalid colour means no foreground role at all.
    QColor foreground;
};

// Later tests pick cases by position: 0, 5, 7 and 8 from the front, and the five "plain ..."
// variants as the sixth to second from the end. Adding or moving a case means checking those
// indexes.
std::vector<TextCase> textCases()
{
    const QString longText = QString::fromUtf8("钢结构工程量清单 with a long text that does not fit in the cell");
    const int left = Qt::AlignLeft | Qt::AlignVCenter;
    return {
        {"plain", "plate 12", QRect(0, 0, 120, 24), left, 0, QColor()},
        {"empty", "", QRect(0, 0, 120, 24), left, 0, QColor()},
        {"right", "1234.56", QRect(0, 0, 120, 24), Qt::AlignRight | Qt::AlignVCenter, 0, QColor()},
        {"centre", "centred", QRect(0, 0, 120, 24), Qt::AlignCenter, 0, QColor()},
        {"coloured", "red text", QRect(0, 0, 120, 24), left, 0, QColor(200, 0, 0)},
        {"larger font", "plate 12", QRect(0, 0, 120, 30), left, 16, QColor()},
        {"elided", longText, QRect(0, 0, 120, 24), left, 0, QColor()},
        {"wrapped", "two words", QRect(0, 0, 50, 44), left, 0, QColor()},
        {"wrapped in a low cell", "two short words", QRect(0, 0, 50, 16), left, 0, QColor()},
        {"one long word", "Aaaaaaaaaaaaaaaaaaaaaaaaaa", QRect(0, 0, 60, 40), left, 0, QColor()},
        {"lines", "first\nsecond\nthird", QRect(0, 0, 120, 60), left, 0, QColor()},
        {"lines cut", "first\nsecond line that is long\nthird", QRect(0, 0, 70, 30), Qt::AlignRight, 0, QColor()},
        // The same text as "plain" in another alignment, box or font: a layout kept
        // for one must not serve another.
        {"plain right", "plate 12", QRect(0, 0, 120, 24), Qt::AlignRight | Qt::AlignVCenter, 0, QColor()},
        {"plain narrow", "plate 12", QRect(0, 0, 40, 40), left, 0, QColor()},
        {"plain too narrow", "plate 12", QRect(0, 0, 40, 16), left, 0, QColor()},
        {"plain smaller", "plate 12", QRect(0, 0, 120, 24), left, 7, QColor()},
        {"plain in lines", "plate\n12", QRect(0, 0, 120, 44), left, 0, QColor()},
        {"mixed", QString::fromUtf8("钢梁 HW200*200*8*12"), QRect(0, 0, 160, 24), Qt::AlignCenter, 0, QColor()},
    };
}

// Each call writes all four roles of the same cell, clearing those the case does not use, so a
// shared fixture differs from a fresh one only in what the delegate and view remember. The image
// has exactly the size of the cell.
QImage paintText(PaintFixture &f, const TextCase &c)
{
    f.set(0, c.text);
    f.set(0, c.alignment, Qt::TextAlignmentRole);
    f.set(0, c.foreground.isValid() ? QVariant(c.foreground) : QVariant(), Qt::ForegroundRole);
    QFont font = f.view.font();
    if (c.pointSize > 0)
        font.setPointSize(c.pointSize);
    // The font reaches the delegate through the model alone; the option built below does not carry
    // it.
    f.set(0, c.pointSize > 0 ? QVariant(font) : QVariant(), Qt::FontRole);
    QImage image(c.rect.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QStyleOptionViewItem opt = f.option(c.rect, 0);
    // A fresh option elides in the middle, so the right side has to be asked for.
    opt.textElideMode = Qt::ElideRight;
    f.delegate.paint(&painter, opt, f.model.index(0, 1));
    return image;
}

// QColor drops the alpha of the pixel, so results compare directly with opaque colours.
QColor at(const QImage &image, int x, int y)
{
    return QColor(image.pixel(x, y));
}

} // namespace

TEST(CellPaint, SwatchBackgroundAndSelection)
{
    PaintFixture f;
    f.set(1, QColor(Qt::red));
    QImage image = f.paintCell(1, QRect(0, 0, 60, 20));
    EXPECT_EQ(at(image, 30, 10), QColor(Qt::red));
    // The swatch is inset: near the cell's corner the background still shows.
    EXPECT_EQ(at(image, 2, 2), QColor(Qt::white));

    f.set(2, "text");
    image = f.paintCell(2, QRect(0, 0, 60, 20), QSize(80, 40), QStyle::State_Selected);
    // Probed in the top right corner, away from the left-aligned text, so only the selection
    // background is read.
    EXPECT_EQ(at(image, 58, 1), QColor(234, 241, 247));
    f.delegate.setUseBlendColor(true);
    image = f.paintCell(2, QRect(0, 0, 60, 20), QSize(80, 40), QStyle::State_Selected);
    // White darkened by 108 has channels of 255 * 100 / 108, about 236. The checks allow a
    // difference of 1 for rounding.
    const QColor blended = QColor(Qt::white).darker(108);
    EXPECT_NEAR(at(image, 58, 1).red(), blended.red(), 1);
    EXPECT_NEAR(at(image, 58, 1).blue(), blended.blue(), 1);
}

TEST(CellPaint, ImagesStayInsideTheirCell)
{
    PaintFixture f;
    QImage picture(100, 100, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    f.set(3, picture);
    f.set(3, int(Qt::AlignCenter), Qt::TextAlignmentRole);
    // KeepAspect has to stay last, because its handler is still connected for the checks after the
    // loop.
    for (auto mode : {TabrixDefaultItemDelegate::Unscaled, TabrixDefaultItemDelegate::KeepAspectByExpanding,
                      TabrixDefaultItemDelegate::KeepAspect}) {
        SCOPED_TRACE(int(mode));
        // Drops the handler of the previous turn, so that a single lambda answers for the current
        // mode.
        QObject::disconnect(&f.delegate, &TabrixDefaultItemDelegate::onQueryImageAspectRatioMode, nullptr, nullptr);
        QObject::connect(&f.delegate, &TabrixDefaultItemDelegate::onQueryImageAspectRatioMode,
                         [mode](QModelIndex, TabrixDefaultItemDelegate::GAspectRatioMode &answer) { answer = mode; });
        const QImage image = f.paintCell(3, QRect(10, 10, 40, 20));
        EXPECT_EQ(at(image, 30, 20), QColor(Qt::blue));
        // The cell covers x 10 to 49 and y 10 to 29; there is one point beyond each side. The 100
        // pixel picture is larger than the cell in both directions, so drawing it unclipped would
        // colour them.
        for (QPoint outside : {QPoint(5, 20), QPoint(55, 20), QPoint(30, 5), QPoint(30, 35)})
            EXPECT_EQ(at(image, outside.x(), outside.y()), QColor(Qt::white));
    }
    // Kept in proportion and centred: an 18 pixel square in the middle of the cell.
    const QImage image = f.paintCell(3, QRect(10, 10, 40, 20));
    // The square covers x 21 to 38, as 10 + (40 - 18) / 2 = 21: 15 lies in the cell beside it, 22
    // just within it.
    EXPECT_EQ(at(image, 15, 20), QColor(Qt::white));
    EXPECT_EQ(at(image, 22, 20), QColor(Qt::blue));
}

TEST(CellPaint, LongMixedTextElidesToTwoLines)
{
    PaintFixture f;
    QStyleOptionViewItem opt = f.option(QRect(0, 0, 120, 40), 0);
    // initFrom() took the metrics from the view; they are made again from the option's own font so
    // that measuring and eliding agree.
    opt.fontMetrics = QFontMetrics(opt.font);
    opt.textElideMode = Qt::ElideRight;
    const QFontMetrics &m = opt.fontMetrics;
    const QString text = QString::fromUtf8("钢结构 steel members 工程量 take-off 清单 with many 构件 rows to list");
    // Wide enough for a few words and two lines high, so the text has to wrap and then be cut.
    const QRect rect(0, 0, m.horizontalAdvance("steel members w"), m.height() * 2);

    int used = 0;
    const QString elided = f.delegate.elideToLines(text, 2, rect, opt, used);
    EXPECT_EQ(used, 2);
    EXPECT_TRUE(elided.endsWith(QChar(0x2026)));
    // Takes off the closing ellipsis and compares at most the first five characters left, so this
    // checks only how the text begins.
    EXPECT_TRUE(text.startsWith(elided.left(elided.size() - 1).section(QChar(0x2026), 0, 0).left(5)));
    EXPECT_LT(elided.size(), text.size());

    struct Case
    {
        QString text;
        int maxLines;
        QString expected;
        // Lines reported through the last argument; an empty text still counts as one.
        int lines;
    };
    const int w = rect.width();
    // In the long case the first line takes w / advance whole letters and the rest is elided to
    // the same width. With w = 100 and an advance of 7 that is 14 letters, then the other 26
    // elided. The two parts are joined with no line break between them.
    const std::vector<Case> cases = {
        {"fits", 3, "fits", 1},
        {"", 3, "", 1},
        // A word wider than the cell is cut inside the word on the first line.
        {QString(40, 'x'), 2, QString(w / m.horizontalAdvance('x'), 'x') + m.elidedText(QString(40, 'x').mid(w / m.horizontalAdvance('x')), Qt::ElideRight, w), 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(f.delegate.elideToLines(c.text, c.maxLines, rect, opt, used), c.expected);
        EXPECT_EQ(used, c.lines);
    }
    // A character wider than the cell gives an empty line.
    EXPECT_EQ(f.delegate.elideToLines(QString::fromUtf8("钢"), 2, QRect(0, 0, 2, 40), opt, used),
              m.elidedText(QString::fromUtf8("钢"), Qt::ElideRight, 2));
    // The first line takes no character and the elided remainder stands on the second, hence two.
    EXPECT_EQ(used, 2);
}

TEST(CellPaint, SampleGridOfEveryCellKind)
{
    PaintFixture f;
    f.view.setHighlightMode(4);
    using T = TabrixDefaultItemDelegate;
    QMap<int, T::GDataType> types;
    QImage picture(24, 16, QImage::Format_RGB32);
    picture.fill(QColor(70, 130, 180));
    // The temporary painter ends with this statement, so the picture is finished before it is
    // copied into the rows.
    QPainter(&picture).fillRect(4, 4, 8, 8, Qt::yellow);
    const QString rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Sans;}}\\f0 plain {\\b bold} {\\i italic}}";
    struct Row
    {
        const char *label;
        QVariant value;
        int style;
        T::GDataType type;
    };
    // The order matters: the checks below name row 7 (diameter), row 9 (rtf) and row 13 (link),
    // and the roles set after the loop belong to row 14 (diagonals). The unknown check is a null
    // QVariant of type bool, neither true nor false.
    const std::vector<Row> rows = {
        {"check on", true, 7, T::OrdinaryData},
        {"check off", false, 7, T::OrdinaryData},
        {"check unknown", QVariant(QVariant::Bool), 7, T::OrdinaryData},
        {"image", picture, 9, T::OrdinaryData},
        {"colour", QColor(200, 60, 60), 12, T::OrdinaryData},
        {"line width", 2.0, 13, T::OrdinaryData},
        {"elided", QString::fromUtf8("钢结构工程量清单 with a long text that does not fit"), 2, T::OrdinaryData},
        {"diameter", QString::fromUtf8("2ΦB12+ΦC8 ΦE16"), 2, T::DiameterText},
        {"units", QString("12.5m2 / 3M3 #8"), 2, T::ExponentText},
        {"rtf", rtf.toLatin1(), 2, T::RtfText},
        {"ellipsis", QString("button edit"), 4, T::OrdinaryData},
        {"drop-down", QString("combo"), 15, T::OrdinaryData},
        {"spin", 42, 14, T::OrdinaryData},
        {"link", QString("open drawing"), 2, T::LinkText},
        {"diagonals", QString("cross"), 2, T::OrdinaryData},
    };
    for (int r = 0; r < int(rows.size()); ++r) {
        f.model.setData(f.model.index(r, 0), rows[r].label);
        f.set(r, rows[r].value);
        f.delegate.styles[r] = rows[r].style;
        types[r] = rows[r].type;
    }
    f.set(14, 1, 265);
    f.set(14, 2, 266);
    // The label column is left unanswered and keeps the delegate's own type. The map is captured
    // by reference, so it must live as long as cells are painted.
    QObject::connect(&f.delegate, &T::onQueryIndexDataType,
                     [&](QModelIndex index, T::GDataType &type) {
                         if (index.column() == 1)
                             type = types.value(index.row());
                     });

    const int rowHeight = 26, labelWidth = 90, cellWidth = 160;
    QImage image(labelWidth + cellWidth, rowHeight * int(rows.size()), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int r = 0; r < int(rows.size()); ++r) {
        for (int c = 0; c < 2; ++c) {
            // Labels fill x 0 to 89 and samples x 90 to 249. Row r starts at r * 26, so row 7
            // covers y 182 to 207.
            const QRect rect(c ? labelWidth : 0, r * rowHeight, c ? cellWidth : labelWidth, rowHeight);
            QStyleOptionViewItem opt = f.option(rect, r, c);
            opt.textElideMode = Qt::ElideRight;
            // The frame of the cell before left the pen grey, so it is set back for each cell.
            painter.setPen(Qt::black);
            f.delegate.paint(&painter, opt, f.model.index(r, c));
            painter.setPen(QColor(200, 200, 200));
            // An outline one pixel wide is drawn one pixel past the rectangle's right and bottom
            // edges; the adjustment keeps it inside the cell.
            painter.drawRect(rect.adjusted(0, 0, -1, -1));
        }
    }
    // Painting must be over before the image is saved and its pixels are read.
    painter.end();
    EXPECT_TRUE(image.save("itemmodels_sample.png"));

    // The symbol row shows dark icon pixels; the link row is blue.
    auto dark = [&](int row) {
        // Starts right of the labels, whose black text would otherwise count. The grey frame, at
        // 200, is far above the limit of 60.
        for (int x = labelWidth; x < image.width(); ++x)
            for (int y = row * rowHeight; y < (row + 1) * rowHeight; ++y)
                if (qGray(image.pixel(x, y)) < 60)
                    return true;
        return false;
    };
    EXPECT_TRUE(dark(7));
    EXPECT_TRUE(dark(9));
    bool blue = false;
    // Looks for one pixel of pure blue in the link row; blended edge pixels do not count.
    for (int x = labelWidth; x < image.width() && !blue; ++x)
        for (int y = 13 * rowHeight; y < 14 * rowHeight && !blue; ++y)
            blue = QColor(image.pixel(x, y)) == QColor(Qt::blue);
    EXPECT_TRUE(blue);
}

// A text taller than its cell is drawn as its alignment says: a top flag added to a
// centred or bottom alignment moves nothing, so the text is not measured for one.
TEST(CellPaint, ATopFlagMovesNoText)
{
    PaintFixture f;
    // Copied, because the height and alignment are changed below.
    for (TextCase c : textCases()) {
        for (int height : {8, 14, 24, 44}) {
            SCOPED_TRACE(std::string(c.name) + " in a cell " + std::to_string(height) + " high");
            c.rect.setHeight(height);
            const QImage aligned = paintText(f, c);
            c.alignment |= Qt::AlignTop;
            EXPECT_EQ(paintText(f, c), aligned);
            // Restores the alignment for the next height. This works because no case has the top
            // flag to begin with.
            c.alignment &= ~Qt::AlignTop;
        }
    }
}

// The delegate's one text layout serves every cell: a cell paints the same after
// any other cell as on its own.
TEST(CellPaint, TextCellsPaintTheSameAfterAnyOtherCell)
{
    const std::vector<TextCase> cases = textCases();
    std::vector<QImage> alone;
    for (const TextCase &c : cases) {
        // A new fixture for each case, so its delegate has painted nothing before.
        PaintFixture fresh;
        alone.push_back(paintText(fresh, c));
    }
    PaintFixture shared;
    for (std::size_t before = 0; before < cases.size(); ++before) {
        for (std::size_t i = 0; i < cases.size(); ++i) {
            SCOPED_TRACE(std::string(cases[i].name) + " after " + cases[before].name);
            // The result is dropped; the call only leaves the delegate in the state that the
            // earlier cell produces. With 18 cases this covers 324 ordered pairs, each case after
            // itself included.
            paintText(shared, cases[before]);
            EXPECT_EQ(paintText(shared, cases[i]), alone[i]);
        }
    }
    // The cases differ from each other, so a stale layout would show.
    EXPECT_NE(alone[0], alone[5]);
    EXPECT_NE(alone[7], alone[8]);
}

// A text that fits is laid out once and drawn from the kept layout after: the
// second paint of a cell, and its paint after every other cell, look as its first.
TEST(CellPaint, AKeptTextLayoutDrawsAsTheFirstPaint)
{
    const std::vector<TextCase> cases = textCases();
    for (const TextCase &c : cases) {
        SCOPED_TRACE(c.name);
        PaintFixture f;
        const QImage first = paintText(f, c);
        EXPECT_EQ(paintText(f, c), first);
        for (const TextCase &other : cases)
            paintText(f, other);
        EXPECT_EQ(paintText(f, c), first);
    }
    // The variants of one text differ, so a layout kept for the wrong one would show.
    PaintFixture f;
    const QImage plain = paintText(f, cases[0]);
    // These are positions 12 to 16 of the 18 cases, from "plain right" to "plain in lines"; the
    // last one, "mixed", holds another text.
    for (std::size_t i = cases.size() - 6; i < cases.size() - 1; ++i) {
        SCOPED_TRACE(cases[i].name);
        const QImage variant = paintText(f, cases[i]);
        // "plain right" and "plain smaller" share the 120 by 24 box of "plain", so their pixels
        // must differ; the other three already differ in image size.
        EXPECT_TRUE(variant.size() != plain.size() || variant != plain);
    }
}
