#include "LVTPdfWriter.h"

#include <QDesktopServices>
#include <QPainter>
#include <QPrinter>
#include <QUrl>

#include "LVTComPtr.h"
#include "LVTException.h"
#include "LVTExportContext.h"
#include "LVTPageContainer.h"
#include "LVTPaper.h"
#include "LVTTableView.h"
#include "TBXAtomicFile.h"
#include "TBXFileUtils.h"
#include "lvtengine/LVTMetaDataIntf.h"
#include "lvtengine/LVTPageIntf.h"

namespace {

// Views stand 15 pixels into the paper, which the printed page leaves out.
constexpr int PaperInset = 15;
constexpr int BodyGrid = 2;
constexpr int BandBelowBody = 149;

[[noreturn]] void raisePdfError()
{
    LVTException::raise(QStringLiteral("导出 PDF 文件时发生错误！"));
}

// Sets the flag for one render and clears it also when painting throws.
struct PdfRendering {
    PdfRendering() { LVTTableView::setPdfRendering(true); }
    ~PdfRendering() { LVTTableView::setPdfRendering(false); }
};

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
    QPrinter printer(QPrinter::ScreenResolution);
    CLVTPageContainer* container = pageContainer();
    const auto metaData = LVTComPtr<ILVTMetaData2>::adopt(container ? container->metaData() : nullptr);
    if (metaData) {
        const auto setting = LVTComPtr<ILVTPageSetting>::adopt(metaData->getPageSetting());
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
        if (b > 0 && !printer.newPage())
            raisePdfError();
        paper()->setPageIndex(b);
        const QVector<LVTTableView*>& views = paper()->views();
        for (int g = views.size() - 1; g >= 0; --g) {
            LVTTableView* view = views.at(g);
            if (!view)
                continue;
            view->show();
            const QRect region = view->rect();
            const QPoint at = view->pos();
            painter.translate(at.x() - PaperInset, at.y() - PaperInset);
            {
                PdfRendering rendering;
                view->paintTo(painter, QRegion(region));
            }
            if (g == BodyGrid) {
                const QRect frame = region.adjusted(0, 0, -2, -2);
                painter.drawRect(frame);
                painter.eraseRect(QRect(QPoint(region.left(), region.bottom()),
                                        QPoint(frame.right(), region.bottom() + BandBelowBody)));
            }
            painter.translate(PaperInset - at.x(), PaperInset - at.y());
        }
    }
    if (!painter.end() || printer.printerState() == QPrinter::Error)
        raisePdfError();
}
