// PDF files printed from hand-made pages, read back by poppler.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "ExportFixture.h"
#include "LVTException.h"
#include "LVTMetaData.h"
#include "LVTPageContainer.h"
#include "LVTPageExporter.h"
#include "LVTPageSetting.h"
#include "UrlCatcher.h"
#include "lvtengine/LVTPageContainerIntf.h"
#include "lvtengine/LVTPrevIntf.h"

using namespace exportfixture;

namespace {

// Returns what the program printed on standard output. A program that cannot start gives an empty
// string, so the text checks of the caller fail instead of hanging.
QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Three pages, each with a title row over a 3 x 4 body, from a definition
// in the given orientation.
struct Report {
    // Declared before the pages, so it is destroyed after the container that was given a pointer
    // to it.
    LVTComPtr<CLVTMetaData> definition{new CLVTMetaData(0)};
    LVTComPtr<CLVTPageContainer> pages = container(QStringLiteral("R"));

    explicit Report(int orientation)
    {
        definition->pageSetting()->setOrientation(orientation);
        pages->setMetaData(definition.get());
        for (int i = 0; i < 3; ++i) {
            ILVTPage* page = addPage(pages.get(), orientation);
            // This is the empty header grid that addPage() made first. Its row 0 and column 0 get
            // no size, so the title sits in cell 1,1.
            ILVTPrevMatrix2* title = page->matrix(0);
            title->setColCount(2);
            title->setRowCount(2);
            title->setColWidth(0, 0);
            title->setRowHeight(0, 0);
            title->setColWidth(1, 300);
            // One 18-pixel row from 20 ends at 38, clear of the body at 60. The title column is
            // 300 pixels wide, the same as three body columns of 100.
            title->setTop(20);
            title->setLeft(20);
            title->cell(1, 1)->setValue(QStringLiteral("Steel Bill page %1").arg(i + 1));
            ILVTPrevMatrix2* body = addBody(page, 3, 4);
            body->setTop(60);
            body->setLeft(20);
        }
    }

    // Exports through a new exporter and answers "true", "false" or the message raised. The count
    // of opened files is stored after the catch, so it is set on a failure as well.
    QString exportPages(const QString& provider, int* opened)
    {
        // Lives for the whole call, so a type that opens its file is counted and starts no viewer.
        UrlCatcher desktop;
        LVTComPtr<CLVTPageExporter> exporter(new CLVTPageExporter);
        exporter->setPageContainer(pages.get());
        QString result;
        try {
            result = exporter->exportPages(provider) ? QStringLiteral("true") : QStringLiteral("false");
        } catch (const LVTException& e) {
            result = e.message();
        }
        *opened = desktop.opened.size();
        return result;
    }
};

TEST(PdfWriter, TypesFoldersAndOpening)
{
    Report report(0);
    const struct {
        const char* provider;
        const char* file;
        int opened;
    } cases[] = {
        // Missing folders are made; without a type the file is not opened.
        {"provider=pdfwriter;path=%1/new/deeper/a.pdf", "new/deeper/a.pdf", 0},
        {"provider=pdfwriter;path=%1/a.pdf;type=new", "a.pdf", 0},
        {"provider=pdfwriter;path=%1/a.pdf;type=open", "a.pdf", 1},
        // "open" is compared with case; an empty type means open.
        {"provider=pdfwriter;path=%1/a.pdf;type=OPEN", "a.pdf", 0},
        {"provider=pdfwriter;path=%1/a.pdf;type=", "a.pdf", 1},
        {"provider=PdfWriter;path=%1/a.pdf;type=new;option=multi", "a.pdf", 0},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        // A value no export can give, so a count that was never stored fails the comparison.
        int opened = -1;
        EXPECT_EQ(report.exportPages(QString::fromUtf8(c.provider).replace("%1", dir.path()), &opened),
                  QStringLiteral("true"))
            << c.provider;
        EXPECT_EQ(opened, c.opened) << c.provider;
        EXPECT_TRUE(QFileInfo(dir.filePath(c.file)).isFile()) << c.provider;
    }

    // An output file that cannot be written is an error, and nothing is opened.
    QTemporaryDir dir;
    // A folder already holds the output name, so no file can be created there, although the parent
    // folder exists.
    ASSERT_TRUE(QDir(dir.path()).mkdir("taken.pdf"));
    int opened = -1;
    EXPECT_EQ(report.exportPages(QStringLiteral("provider=pdfwriter;path=%1/taken.pdf;type=open").arg(dir.path()), &opened),
              QStringLiteral("导出 PDF 文件时发生错误！"));
    EXPECT_EQ(opened, 0);
    // Here a plain file stands where a folder is needed, so the path cannot be made. The message
    // is about the folder this time, not about the PDF.
    QFile blocker(dir.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_EQ(report.exportPages(QStringLiteral("provider=pdfwriter;path=%1/file/a.pdf").arg(dir.path()), &opened),
              QStringLiteral("指定的文件夹路径不存在！"));
}

TEST(PdfWriter, PagesOrientationAndTextAsPopplerReadsThem)
{
    // The checks below depend on external programs, so the test is skipped where they are not
    // installed.
    if (QStandardPaths::findExecutable("pdfinfo").isEmpty())
        GTEST_SKIP() << "no poppler";
    for (int orientation : {0, 1}) {
        Report report(orientation);
        const QString pdf = buildFolder("export-pdf") + QStringLiteral("/report-%1.pdf").arg(orientation);
        // The build folder lasts from run to run, and an old report left there could pass for a
        // new one.
        QFile::remove(pdf);
        int opened = -1;
        ASSERT_EQ(report.exportPages(QStringLiteral("provider=pdfwriter;path=%1;type=new").arg(pdf), &opened),
                  QStringLiteral("true"));
        const QString info = run("pdfinfo", {pdf});
        EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+3\\n"))) << info.toStdString();
        // A4 is about 595.28 x 841.89 points. The patterns accept 595 or 596 and 841 or 842 to
        // allow for rounding, and the two sides change places in landscape.
        const char* size = orientation == 0 ? "59[56][.\\d]* x 84[12][.\\d]* pts \\(A4\\)" : "84[12][.\\d]* x 59[56][.\\d]* pts \\(A4\\)";
        EXPECT_TRUE(info.contains(QRegularExpression(QString::fromLatin1(size)))) << info.toStdString();
        const QString text = run("pdftotext", {pdf, "-"});
        EXPECT_TRUE(text.contains("Steel Bill page 1")) << text.toStdString();
        EXPECT_TRUE(text.contains("Steel Bill page 3")) << text.toStdString();
        // The last body cell: row 3 of 0 to 3, column 2 of 0 to 2.
        EXPECT_TRUE(text.contains("3,2")) << text.toStdString();
    }
    // The name has no extension because pdftoppm adds ".png" itself, and -singlefile keeps it from
    // adding a page number.
    const QString png = buildFolder("export-pdf") + "/report-page1";
    run("pdftoppm", {"-png", "-r", "80", "-f", "1", "-l", "1", "-singlefile",
                     buildFolder("export-pdf") + "/report-0.pdf", png});
    // A missing file has size 0, so this also fails when no picture was made.
    EXPECT_GT(QFileInfo(png + ".png").size(), 1000);
}

} // namespace
