// The shipped templates written by the exporters, read back by poppler, xlrd and
// the spreadsheet program, and page 1 of each drawn on its paper for a reviewer.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWidget>
#include <QXmlStreamReader>

#include "Converter.h"
#include "LVTGridBackground.h"
#include "LVTPageContainer.h"
#include "LVTPaper.h"
#include "ShippedReports.h"

using namespace shipped;

namespace {

// Every report is paginated, written as a PDF and then judged by what pdfinfo prints, so page size
// and page count come from the finished file and not from the page container that produced it.
TEST(ShippedExports, PdfPagesAreLandscapeExactlyForTheWideReports)
{
    // GTEST_SKIP leaves the test at once, so a machine without pdfinfo reports a skip and not a
    // failure for each report.
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
        GTEST_SKIP() << "needs pdfinfo";
    const QString folder = buildFolder(QStringLiteral("content_reports/pdf"));
    for (const Report& r : reports()) {
        SCOPED_TRACE(r.file);
        const ReportRun run = paginate(r);
        ASSERT_TRUE(run.ok()) << run.error.toStdString();
        // chopped(4) takes off ".lvt", so ReportBolt.lvt is written as ReportBolt.pdf.
        const QString pdf = folder + QLatin1Char('/') + QLatin1String(r.file).chopped(4) + QStringLiteral(".pdf");
        ASSERT_TRUE(exportPages(run.pages.get(), QStringLiteral("pdfwriter"), pdf));
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {pdf});
        // False here also means that pdfinfo could not be started, and the assertion then stops
        // the test before empty output is parsed.
        ASSERT_TRUE(info.waitForFinished(60000));
        const QString out = QString::fromUtf8(info.readAllStandardOutput());
        // A4, 841.89 x 595.276 points across; the writer rounds to whole points.
        const QRegularExpressionMatch size
            = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts")).match(out);
        ASSERT_TRUE(size.hasMatch()) << out.toStdString();
        // The order of the two numbers decides the orientation: "842 x 595 pts" gives 842 across,
        // 0.11 from the landscape width, while the same sheet upright would give 595 and fail.
        const double across = size.captured(1).toDouble(), down = size.captured(2).toDouble();
        EXPECT_NEAR(across, r.landscape ? 841.89 : 595.276, 0.5) << out.toStdString();
        EXPECT_NEAR(down, r.landscape ? 595.276 : 841.89, 0.5) << out.toStdString();
        // The line break in the pattern ends the number, so an expected count of 1 does not match
        // "Pages: 12".
        EXPECT_TRUE(out.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(run.pages->pageCount()))))
            << out.toStdString();
    }
}

// The texts of the header and footer regions of every page style the
// spreadsheet program read, as "header|left|centre|right" and "footer|...",
// each trimmed; page numbers and counts read as &P and &N.
QStringList pageRegions(const QString& fods)
{
    QFile f(fods);
    // An unreadable file yields no regions, which leaves both flags of the calling test false and
    // so fails it.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QXmlStreamReader xml(&f);
    QStringList out;
    QString kind, region;
    // Text is gathered by region name. Text standing in no region goes under the empty key and is
    // joined to the centre when the header or footer closes.
    QMap<QString, QString> texts;
    // The reader is also at its end after a parse error, so a damaged file stops the loop and
    // returns the regions completed until then.
    while (!xml.atEnd()) {
        xml.readNext();
        // The comparison is by prefix and name together, "style:header" for example. Character
        // tokens have no name, so they are told apart by token type further down.
        const QString name = xml.qualifiedName().toString();
        if (xml.isStartElement()) {
            if (name == QLatin1String("style:header") || name == QLatin1String("style:footer")) {
                // Cutting "style:" leaves "header" or "footer". A filled kind also serves as the
                // flag that the reader is inside one of them; while it is empty, text of the
                // sheet's cells is passed over.
                kind = name.mid(6);
                texts.clear();
            } else if (!kind.isEmpty() && name.startsWith(QLatin1String("style:region-"))) {
                region = name.mid(13);
            } else if (!kind.isEmpty() && name == QLatin1String("text:page-number")) {
                texts[region] += QStringLiteral("&P");
                // The element holds a sample number as its text. Skipping to its end keeps that
                // number from being added behind the &P.
                xml.skipCurrentElement();
            } else if (!kind.isEmpty() && name == QLatin1String("text:page-count")) {
                texts[region] += QStringLiteral("&N");
                xml.skipCurrentElement();
            } else if (!kind.isEmpty() && name == QLatin1String("text:s")) {
                // A missing text:c reads as 0 and is raised to 1, since the element without a
                // count stands for one space; a count of 3 gives three spaces.
                const int count = xml.attributes().value(QStringLiteral("text:c")).toInt();
                texts[region] += QString(qMax(count, 1), QLatin1Char(' '));
            } else if (!kind.isEmpty() && name == QLatin1String("text:p") && !texts.value(region).isEmpty()) {
                // A paragraph after the first starts a new line in its region, so two lines of a
                // header do not run together.
                texts[region] += QLatin1Char('\n');
            }
        } else if (xml.isCharacters() && !kind.isEmpty()) {
            // Indentation between elements arrives as characters too, which is one reason the
            // parts are trimmed before they are joined.
            texts[region] += xml.text().toString();
        } else if (xml.isEndElement() && (name == QLatin1String("style:header") || name == QLatin1String("style:footer"))) {
            // Text in one section only may come as the whole footer, without regions.
            const QString centre = texts.value("center") + texts.value(QString());
            // Splitting at the bar gives fixed places: 0 the kind, 1 left, 2 centre, 3 right. An
            // empty region still keeps its place.
            out << QStringList{kind, texts.value("left").trimmed(), centre.trimmed(), texts.value("right").trimmed()}
                       .join('|');
            // Without this, the text after the header would go on being collected.
            kind.clear();
        } else if (xml.isEndElement() && name.startsWith(QLatin1String("style:region-"))) {
            region.clear();
        }
    }
    return out;
}

// One exported workbook is read in two independent ways: xlrd shows the raw header and footer
// codes, and a conversion to flat XML shows how the spreadsheet program understands them. The file
// is written before either skip, so it is there to look at even when both readers are absent.
TEST(ShippedExports, TheElementWorkbookNamesItsSheetAndCarriesTheTitleAndPageNumbers)
{
    const ReportRun run = paginate(reports().first());
    ASSERT_TRUE(run.ok()) << run.error.toStdString();
    const QString folder = buildFolder(QStringLiteral("content_reports/xls"));
    const QString xls = folder + QStringLiteral("/ReportElement.xls");
    ASSERT_TRUE(exportPages(run.pages.get(), QStringLiteral("excelwriter"), xls));

    // The file as xlrd reads it: the sheet name, the header and footer codes.
    if (!converter::xlrdAvailable())
        GTEST_SKIP() << "needs xlrd";
    // Starting at -1 keeps a run that sets no exit code from passing as a success.
    int exitCode = -1;
    const QString dump = converter::runXlrd(QString::fromUtf8(readAll(QStringLiteral(XLS_DUMP_SCRIPT))), {xls}, &exitCode);
    ASSERT_EQ(exitCode, 0) << dump.toStdString();
    const QJsonArray book = QJsonDocument::fromJson(dump.toUtf8()).array();
    // The element report runs over several pages, and all of them must land in a single sheet.
    ASSERT_EQ(book.size(), 1);
    const QJsonObject sheet = book.at(0).toObject();
    EXPECT_EQ(sheet.value("name").toString(), QStringLiteral("楼层构件汇总表"));
    const QString header = sheet.value("header").toString();
    // The code &C opens the centre part and &R the right one. "&Lx&Cy&Rz" gives "y"; a header
    // without &C gives an empty text, and both checks below fail.
    const QString centre = header.section(QStringLiteral("&C"), 1).section(QStringLiteral("&R"), 0, 0);
    // The space before the title must be present in the raw codes, while the check through the
    // spreadsheet program sees the text after trimming.
    EXPECT_TRUE(centre.contains(QStringLiteral(" 楼层构件汇总表"))) << header.toStdString();
    EXPECT_TRUE(centre.contains(QStringLiteral("加粗"))) << header.toStdString();
    EXPECT_TRUE(sheet.value("footer").toString().contains(QStringLiteral("第 &P 页 共 &N 页"))) << sheet.value("footer").toString().toStdString();
    EXPECT_FALSE(sheet.value("portrait").toBool());
    EXPECT_EQ(sheet.value("paper").toInt(), 9);

    // The same through the spreadsheet program's header regions.
    if (!converter::available())
        GTEST_SKIP() << "needs the spreadsheet program";
    QTemporaryDir out;
    ASSERT_TRUE(converter::convert({xls}, QStringLiteral("fods"), out.path()));
    // The converted file keeps the base name of the workbook and changes only the suffix.
    const QStringList regions = pageRegions(out.filePath(QStringLiteral("ReportElement.fods")));
    bool titled = false, numbered = false;
    // The flags are joined with "or" over all page styles, because the converted file may hold
    // other styles with other or empty headers; one fitting header and one fitting footer are
    // enough.
    for (const QString& r : regions) {
        const QStringList parts = r.split(QLatin1Char('|'));
        titled = titled || (parts[0] == QLatin1String("header") && parts[2].startsWith(QStringLiteral("楼层构件汇总表")));
        numbered = numbered || (parts[0] == QLatin1String("footer") && parts[2] == QStringLiteral("第 &P 页 共 &N 页"));
    }
    EXPECT_TRUE(titled) << regions.join('\n').toStdString();
    EXPECT_TRUE(numbered) << regions.join('\n').toStdString();
}

// Page 1 of every report on one sheet, and each first and last page on its own.
TEST(ShippedExports, ContactSheetOfTheFirstPages)
{
    const QString folder = buildFolder(QStringLiteral("content_reports"));
    // Five columns and two rows of 560 pixels make a sheet of 2800 x 1120, exactly enough for ten
    // reports. An eleventh would start at y = 1120, outside the image.
    const int cell = 560;
    QImage sheet(cell * 5, cell * 2, QImage::Format_RGB32);
    sheet.fill(Qt::lightGray);
    QPainter painter(&sheet);
    for (int i = 0; i < reports().size(); ++i) {
        const Report& r = reports().at(i);
        SCOPED_TRACE(r.file);
        const ReportRun run = paginate(r);
        ASSERT_TRUE(run.ok()) << run.error.toStdString();
        QWidget holder;
        holder.setAttribute(Qt::WA_DontShowOnScreen);
        // The paper is declared after its holder and after run, so it is destroyed first. It
        // leaves its parent before the parent deletes its children, and it never outlives the
        // pages it points to.
        CLVTPaper paper(new LVTGridBackground(&holder), &holder);
        paper.setPageContainer(run.pages.get());
        const QString base = folder + QLatin1Char('/') + QLatin1String(r.file).chopped(4);
        // The last page too, where the totals are.
        if (run.pages->pageCount() > 1) {
            paper.setPageIndex(run.pages->pageCount() - 1);
            EXPECT_TRUE(paper.grab().save(base + QStringLiteral("-last.png")));
        }
        // The index may still stand on the last page from the block above, and the contact sheet
        // needs the first.
        paper.setPageIndex(0);
        const QImage page = paper.grab().toImage();
        ASSERT_FALSE(page.isNull());
        page.save(base + QStringLiteral("-page1.png"));
        // Ten pixels less than the cell leave a margin of at least five on every side; the shorter
        // side of the page gets more.
        const QImage small = page.scaled(cell - 10, cell - 10, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        // Report 7 falls in column 2 and row 1, so its cell starts at (1120, 560), and half of the
        // unused width and height is added to centre it.
        painter.drawImage(QPoint((i % 5) * cell + (cell - small.width()) / 2, (i / 5) * cell + (cell - small.height()) / 2),
                          small);
    }
    // The painter has to let go of the image before it is saved.
    painter.end();
    EXPECT_TRUE(sheet.save(folder + QStringLiteral("/contact_sheet.png")));
}

} // namespace
