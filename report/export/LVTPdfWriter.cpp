/*
 * Prints the container's pages into a PDF and can open the result on the desktop. doExport() makes
 * the target folder, has printPages() print under a temporary name and commits that file to the
 * requested path only afterwards. Failures of folder, printing or commit raise an exception, so
 * the opening is reached only after a complete print.
 */
#include "LVTPdfWriter.h"

#include <QDesktopServices>
#include <QPainter>
#include <QPrinter>
#include <QUrl>

#include "LVTException.h"
#include "LVTExportContext.h"
#include "LVTPageContainer.h"
#include "LVTPagePainter.h"
#include "TBXAtomicFile.h"
#include "TBXFileUtils.h"
#include "lvtengine/LVTComPtr.h"
#include "lvtengine/LVTMetaDataIntf.h"
#include "lvtengine/LVTPageIntf.h"

namespace {

// Views stand 15 pixels into the paper, which the printed page leaves out.
constexpr int PaperInset = 15;

[[noreturn]] void raisePdfError()
{
    LVTException::raise(QStringLiteral("导出 PDF 文件时发生错误！"));
}

} // namespace

QString CLVTPdfWriter::usage() const
{
    return QStringLiteral("provider=pdfwriter; path={%s}; type={new|open}");
}

QString CLVTPdfWriter::providerName() const
{
    return QStringLiteral("pdfwriter");
}

void CLVTPdfWriter::reset()
{
    m_type.clear();
}

bool CLVTPdfWriter::doExport()
{
    const QString path = context()->value(QStringLiteral("path"));
    m_type = context()->value(QStringLiteral("type"));
    if (m_type.isEmpty())
        m_type = QStringLiteral("open");
    const QString folder = extractFilePath(path);
    forceDirectories(folder);
    if (!directoryExists(folder))
        LVTException::raise(QStringLiteral("指定的文件夹路径不存在！"));
    // QPrinter takes only a name: it writes through the one the temporary opens under.
    TBXAtomicFile file(path);
    if (!file.open())
        raisePdfError();
    printPages(file.temporaryName());
    if (!file.commit())
        raisePdfError();
    // Only a file printed whole is handed to the desktop.
    if (m_type == QLatin1String("open"))
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    return true;
}

void CLVTPdfWriter::printPages(const QString& path)
{
    // Screen resolution makes the painter's units screen pixels, the unit PaperInset is given in.
    QPrinter printer(QPrinter::ScreenResolution);
    CLVTPageContainer* container = pageContainer();
    const auto metaData = LVTComPtr<ILVTMetaData2>::adopt(container ? container->metaData() : nullptr);
    if (metaData) {
        const auto setting = LVTComPtr<ILVTPageSetting>::adopt(metaData->getPageSetting());
        // Without page settings the value is -1, which matches neither case and leaves the
        // printer's default orientation.
        const int orientation = setting ? setting->getOrientation() : -1;
        if (orientation == 0)
            printer.setPageOrientation(QPageLayout::Portrait);
        else if (orientation == 1)
            printer.setPageOrientation(QPageLayout::Landscape);
    }
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);

    QPainter painter;
    if (!painter.begin(&printer))
        raisePdfError();
    const int pages = container ? container->pageCount() : 0;
    for (int b = 0; b < pages; ++b) {
        // The painter's begin() already opened the first page: three pages need two calls, and one
        // before page 0 would leave a blank sheet.
        if (b > 0 && !printer.newPage())
            raisePdfError();
        painter.translate(-PaperInset, -PaperInset);
        pagePainter().paint(painter, b);
        // The painter keeps its transform across pages; without this step the third page would be
        // shifted by 45 pixels instead of 15.
        painter.translate(PaperInset, PaperInset);
    }
    // Ending the painter finishes the file, so errors that surface only then are still caught
    // before the commit.
    if (!painter.end() || printer.printerState() == QPrinter::Error)
        raisePdfError();
}
