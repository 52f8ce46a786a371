// The ten shipped reports over the totals of a million-row project: every figure
// is painted whole on the paper (screen and print paint the same paper), is
// whole in the PDF file, and is a number cell of its value in the workbook.

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QWidget>

#include <algorithm>

#include "Converter.h"
#include "LVTGridBackground.h"
#include "LVTPage.h"
#include "LVTPageContainer.h"
#include "LVTPaintedTexts.h"
#include "LVTPaper.h"
#include "LVTPrevCell.h"
#include "LVTPrevMatrix.h"
#include "ShippedReports.h"

using namespace shipped;

namespace {

// The whole text must be a figure: "-3", "1,234.50" and "0.000" are, while "10.9S", "1.5h", ".5"
// and an empty cell are not. Grades and times are thus never expected as figures.
bool isNumber(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("^-?\\d[\\d,]*(\\.\\d+)?$"));
    return number.match(text).hasMatch();
}

// The figures of each page's body grids, by page.
QVector<QStringList> figuresByPage(CLVTPageContainer* pages)
{
    QVector<QStringList> out;
    for (int p = 0; p < pages->pageCount(); ++p) {
        CLVTPage* page = pages->pageAt(p);
        QStringList figures;
        // The body grids start at index 2; the two grids before them are left out.
        for (int g = 2; g < page->matrixCount(); ++g) {
            CLVTPrevMatrix* grid = page->matrixAt(g);
            // Columns without width and rows without height are passed over, as nothing of them
            // can be seen on the paper. cellAt takes the column first, then the row.
            for (int r = 0; r < grid->rowCount(); ++r)
                for (int c = 0; c < grid->colCount(); ++c)
                    if (grid->colWidth(c) > 0 && grid->rowHeight(r) > 0 && isNumber(grid->cellAt(c, r)->value()))
                        figures << grid->cellAt(c, r)->value();
        }
        // A page without figures still adds an empty list, so the index in the result stays the
        // page index.
        out << figures;
    }
    return out;
}

// A program that fails, or takes longer than two minutes, gives an empty text. The callers look
// for figures in it, find none and fail.
QString output(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A report paginated over the million-row data and written by a provider into
// the folder a person may look at.
struct Exported {
    // The run is kept beside the path because the expected figures are read from its pages after
    // the file has been written.
    ReportRun run;
    QString path;
};

// A function that returns a value cannot use ASSERT, so both failures are only recorded here. The
// caller has to test run.ok() before it touches the pages, which may be missing.
Exported exported(const Report& report, const QString& provider, const char* suffix)
{
    Exported out{paginateMillion(report), buildFolder(QStringLiteral("content_reports/million")) + QLatin1Char('/')
                                              + QLatin1String(report.file).chopped(4) + QLatin1String(suffix)};
    if (!out.run.ok())
        ADD_FAILURE() << out.run.error.toStdString();
    else if (!exportPages(out.run.pages.get(), provider, out.path))
        ADD_FAILURE() << "not written: " << out.path.toStdString();
    return out;
}

const double kTotalWeight = 9050.0 * kMillionScale;

// The element weights sum to a million-row project's total, and the largest
// figures of every report are among those on its pages.
TEST(WholeFigures, TheFixtureCarriesAMillionRowTotal)
{
    // This test supports the others: if the scaled data did not reach the large total, whole
    // figures elsewhere would say little about width.
    const ReportRun types = paginateMillion(reports().last());
    ASSERT_TRUE(types.ok()) << types.error.toStdString();
    const QVector<QStringList> total = rowsLabelled(bodyRows(types.pages.get()), QStringLiteral("合计"));
    ASSERT_EQ(total.size(), 1);
    // The 'f' format is needed for large values, since the default keeps six significant digits
    // and would turn 1234567.89 into 1.23457e+06.
    EXPECT_EQ(total[0].value(2), QString::number(kTotalWeight, 'f', 2));
    EXPECT_EQ(total[0].value(3), QString::number(kTotalWeight / 1000, 'f', 3));
}

// The figures expected are read from the page cells, then the paper is painted onto a device that
// records texts, and the two are compared at every zoom and on every page.
TEST(WholeFigures, EveryFigureIsPaintedWholeOnItsPaper)
{
    const QString folder = buildFolder(QStringLiteral("content_reports/million"));
    for (const Report& r : reports()) {
        SCOPED_TRACE(r.file);
        const ReportRun run = paginateMillion(r);
        ASSERT_TRUE(run.ok()) << run.error.toStdString();
        const QVector<QStringList> figures = figuresByPage(run.pages.get());
        QWidget holder;
        holder.setAttribute(Qt::WA_DontShowOnScreen);
        CLVTPaper paper(new LVTGridBackground(&holder), &holder);
        paper.setPageContainer(run.pages.get());
        // Counts the comparisons, so a report on which no figure was found cannot pass.
        int checked = 0;
        // As shown, and zoomed out and in: fonts and widths round apart.
        for (const int zoom : {100, 75, 150}) {
            paper.setZoom(zoom);
            for (int p = 0; p < figures.size(); ++p) {
                paper.setPageIndex(p);
                // The device takes its size from the paper, so it is made only after zoom and page
                // have been set.
                LVTPaintedTexts device(paper.size());
                paper.render(&device);
                const QStringList painted = device.texts();
                // Digits followed directly by an ellipsis, such as "1234…", are a figure cut to
                // fit its column. A shortened label does not begin with digits and is let through.
                for (const QString& text : painted)
                    EXPECT_FALSE(QRegularExpression(QStringLiteral("^-?\\d[\\d,.]*…")).match(text).hasMatch())
                        << "zoom " << zoom << ", page " << p + 1 << ": " << text.toStdString();
                for (const QString& figure : figures[p]) {
                    // The recorded text must equal the figure as a whole, so one painted in two
                    // pieces fails.
                    EXPECT_TRUE(painted.contains(figure)) << "zoom " << zoom << ", page " << p + 1 << ": " << figure.toStdString();
                    ++checked;
                }
                // The picture is taken once, at 100 percent; otherwise the later zooms would
                // overwrite it.
                if (zoom == 100 && p == figures.size() - 1)
                    paper.grab().save(folder + QLatin1Char('/') + QLatin1String(r.file).chopped(4) + QStringLiteral("-last.png"));
            }
        }
        EXPECT_GT(checked, 0);
    }
}

TEST(WholeFigures, EveryFigureIsWholeInThePdfFile)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "needs pdftotext";
    for (const Report& r : reports()) {
        SCOPED_TRACE(r.file);
        const Exported out = exported(r, QStringLiteral("pdfwriter"), ".pdf");
        const ReportRun& run = out.run;
        const QString& pdf = out.path;
        ASSERT_TRUE(run.ok());
        const QVector<QStringList> figures = figuresByPage(run.pages.get());
        for (int p = 0; p < figures.size(); ++p) {
            const QString page = QString::number(p + 1);
            // pdftotext counts pages from 1, and the same number for -f and -l picks a single
            // page. The final dash sends the text to standard output, where output() reads it.
            const QString text = output(QStringLiteral("pdftotext"), {"-f", page, "-l", page, "-layout", pdf, "-"});
            // Splitting at white space makes every figure prove itself as a word of its own:
            // "234.50" is not found in "1234.50", nor a figure broken across two lines.
            const QStringList words = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
            for (const QString& figure : figures[p])
                EXPECT_TRUE(words.contains(figure)) << "page " << p + 1 << ": " << figure.toStdString();
            // U+2026 is the ellipsis. Here it may not appear anywhere on the page, in labels
            // either.
            EXPECT_FALSE(text.contains(QChar(0x2026))) << text.toStdString();
        }
    }
}

// Figures are read from the pages and searched by value among the number cells of all sheets, so a
// figure stored as text fails, while its position in the workbook is not compared.
TEST(WholeFigures, EveryFigureIsANumberCellThatShrinksToItsColumnInTheWorkbook)
{
    if (!converter::xlrdAvailable())
        GTEST_SKIP() << "needs xlrd";
    for (const Report& r : reports()) {
        SCOPED_TRACE(r.file);
        const Exported out = exported(r, QStringLiteral("excelwriter"), ".xls");
        const ReportRun& run = out.run;
        const QString& xls = out.path;
        ASSERT_TRUE(run.ok());
        int exitCode = -1;
        const QString dump
            = converter::runXlrd(QString::fromUtf8(readAll(QStringLiteral(XLS_DUMP_SCRIPT))), {xls}, &exitCode);
        ASSERT_EQ(exitCode, 0) << dump.toStdString();
        const QJsonArray book = QJsonDocument::fromJson(dump.toUtf8()).array();
        QVector<double> numbers;
        QMap<QString, QString> textAt;
        for (const QJsonValue& s : book) {
            const QJsonObject sheet = s.toObject();
            const QJsonObject fonts = sheet.value("fonts").toObject();
            for (const QJsonValue& c : sheet.value("cells").toArray()) {
                const QJsonArray cell = c.toArray();
                // Row and column are joined as "3,5", the same form as the keys of the fonts
                // object.
                const QString at = QStringLiteral("%1,%2").arg(cell.at(0).toInt()).arg(cell.at(1).toInt());
                if (cell.at(2).toString() == QLatin1String("number")) {
                    numbers << cell.at(3).toDouble();
                    // Format checks apply to the cells for which the dump lists a font entry.
                    if (fonts.contains(at)) {
                        const QJsonObject f = fonts.value(at).toObject();
                        EXPECT_TRUE(f.value("shrink").toBool()) << at.toStdString();
                        // Wrapping has to be off, because the spreadsheet program ignores
                        // shrinking to fit in a cell that wraps.
                        EXPECT_EQ(f.value("wrap").toInt(), 0) << at.toStdString();
                    }
                } else {
                    textAt.insert(at, cell.at(3).toString());
                }
            }
        }
        for (const QStringList& page : figuresByPage(run.pages.get()))
            for (const QString& figure : page) {
                const double value = QString(figure).remove(QLatin1Char(',')).toDouble();
                // The page shows a rounded text, but the cell may hold more digits. Half a unit of
                // the third decimal is allowed: 9.0496 is accepted for a printed 9.050, and 9.049
                // is not.
                const bool held = std::any_of(numbers.begin(), numbers.end(),
                                              [&](double n) { return qAbs(n - value) <= 0.0005; });
                EXPECT_TRUE(held) << figure.toStdString();
            }
    }
}

} // namespace
