/*
 * Exports a paged report to a workbook that is opened, newly saved or appended to, as the type
 * says. exportFile prepares the target and the first sheet, then writeBook walks the pages, sets
 * up sheets and stacks the body grids below each other through one shared grid writer. The option
 * decides when a new sheet starts, whether column widths are set again and whether page breaks are
 * added. The workbook is built in memory and saved as the last step, and failures on the way are
 * turned into export errors. Type and option must be set before exportFile to have an effect.
 */
#include "LVTXLSWriter.h"

#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QUrl>
#include <exception>
#include <new>

#include "LVTException.h"
#include "LVTPageContainer.h"
#include "LVTQueryFace.h"
#include "LVTXLSBook.h"
#include "LVTXLSFormatCache.h"
#include "LVTXLSGrid.h"
#include "LVTXLSPagePaper.h"
#include "LVTXLSSheetSetup.h"
#include "TBXFileUtils.h"
#include "libxl.h"
#include "lvtengine/LVTPageContainerIntf.h"
#include "lvtengine/LVTPrevIntf.h"

namespace {
constexpr int MaxBodyCols = 255;
constexpr int MaxBodyRows = 65535;
} // namespace

// Holds the book with the format cache and grid writer that work on it. The grid writer's current
// sheet is the one being filled, so whoever changes sheets must also tell the grid writer.
class CLVTXLSWriterPrivate
{
public:
    explicit CLVTXLSWriterPrivate(CLVTPageContainer* c)
        : container(c)
        , book(xlCreateBookW())
        , formats(new CLVTXLSFormatCache(book))
        , grid(new CLVTXLSGrid(book, formats.get()))
    {
        // Without a container the base name stays empty and writeBook finds no pages.
        if (container)
            baseName = container->name();
        ensureSheet();
    }
    ~CLVTXLSWriterPrivate()
    {
        // Grid writer and format cache keep plain pointers to the book, so they go before it is
        // released.
        grid.reset();
        formats.reset();
        book->release();
    }

    libxl::Sheet* ensureSheet()
    {
        // Takes the book's last sheet, or adds one to a book that has none.
        libxl::Sheet* sheet = book->sheetCount() > 0 ? book->getSheet(book->sheetCount() - 1) : nullptr;
        if (!sheet)
            sheet = book->addSheet(L"");
        grid->setSheet(sheet);
        return sheet;
    }
    libxl::Sheet* addSheet()
    {
        libxl::Sheet* sheet = book->addSheet(L"");
        LVTXLSBook::check(book, sheet != nullptr);
        return sheet;
    }
    void setUp(libxl::Sheet* sheet, ILVTPage* page)
    {
        // Only with one sheet per page do the page number texts stay as printed; elsewhere they
        // become fields.
        CLVTXLSSheetSetup::apply(book, sheet, page, baseName, option == CLVTXLSWriter::OptionMulti);
        grid->setSheet(sheet);
    }
    void writeBook(const QString& path);
    // Runs the write; any failure on the way becomes an export error naming its reason.
    void writeReplacingErrors(const QString& path);

    int option = CLVTXLSWriter::OptionGeneral;
    int type = CLVTXLSWriter::TypeOpen;
    CLVTPageContainer* container;
    QString baseName;
    // Must stay declared before formats and grid: members are initialised in this order, and both
    // are built from the book pointer.
    libxl::Book* book;
    std::unique_ptr<CLVTXLSFormatCache> formats;
    std::unique_ptr<CLVTXLSGrid> grid;
    // Set only for "safelyappend"; exportFile then wants a backup beside the file before it
    // appends.
    bool keepBackup = false;
};

void CLVTXLSWriterPrivate::writeBook(const QString& path)
{
    // The next free row of the current sheet, counted from 0.
    int rowOffset = 0;
    int breakRow = 1;
    const int pages = container ? container->pageCount() : 0;
    for (int i = 0; i < pages; ++i) {
        ILVTPage* page = container->page(i);
        // Lives for one turn of the loop. The picture function below refers to it and is used only
        // while a grid is being written.
        CLVTXLSPagePaper paper(container, i);
        // The first page uses the sheet the grid writer already holds, which is the newly added
        // one when appending.
        if (i == 0) {
            setUp(grid->sheet(), page);
        } else if (option == CLVTXLSWriter::OptionMulti) {
            setUp(addSheet(), page);
            rowOffset = 0;
        }
        int pageRows = 0;
        // With "ignore" the widths come from the first page alone; otherwise each body grid sets
        // them again.
        const bool setColumns = !(option == CLVTXLSWriter::OptionIgnore && i > 0);
        // Grids 0 and 1 are header and footer, which the sheet setup handles.
        for (int j = 2; j < page->matrixCount(); ++j) {
            ILVTPrevMatrix2* body = page->matrix(j);
            const int rows = body->rowCount();
            // Refused whole: a sheet is never written with rows or columns dropped.
            if (body->colCount() > MaxBodyCols || rows > MaxBodyRows)
                LVTException::raise(LVTXLSBook::limitError());
            const auto pictures = [&paper, j](int col, int row) { return paper.grab(j, col, row); };
            // A grid is not split over two sheets. At offset 65000 a grid of 600 rows would reach
            // 65600, so it starts a new sheet at row 0 and the offset becomes 600.
            if (rowOffset + rows >= MaxBodyRows) {
                setUp(addSheet(), page);
                grid->write(body, 0, setColumns, pictures);
                rowOffset = rows;
            } else {
                grid->write(body, rowOffset, setColumns, pictures);
                rowOffset += rows;
            }
            if (option == CLVTXLSWriter::OptionGeneral)
                pageRows += rows;
        }
        if (option == CLVTXLSWriter::OptionGeneral) {
            breakRow += pageRows;
            // A layout hint only: past the sheet's last row the book declines it.
            grid->sheet()->setHorPageBreak(breakRow, true);
        }
    }
    // Nothing is written to the path before this point, so an earlier failure leaves an existing
    // file as it was.
    LVTXLSBook::check(book, book->save(path.toStdWString().c_str()));
}

void CLVTXLSWriterPrivate::writeReplacingErrors(const QString& path)
{
    // The order of the handlers matters: bad_alloc is itself a std::exception and would lose its
    // own message if that handler came first.
    try {
        writeBook(path);
    } catch (const TBXException&) {
        throw;
    } catch (const std::bad_alloc&) {
        LVTException::raise(LVTXLSBook::exportError(QStringLiteral("内存不足")));
    } catch (const std::exception& e) {
        qDebug() << "spreadsheet export:" << e.what();
        LVTException::raise(LVTXLSBook::exportError(QStringLiteral("程序内部错误")));
    }
}

CLVTXLSWriter::CLVTXLSWriter(CLVTPageContainer* container)
    : d(new CLVTXLSWriterPrivate(container))
{
}

CLVTXLSWriter::~CLVTXLSWriter() = default;

HRESULT CLVTXLSWriter::queryInterface(REFIID iid, void** out)
{
    // Answers for the writer's own interface first and leaves all others to the base class.
    if (lvtQueryFace(iid, IID_ILVTXLSWriter, static_cast<ILVTXLSWriter*>(this), out))
        return S_OK;
    return GInterfaceObject::queryInterface(iid, out);
}

void CLVTXLSWriter::setType(const QString& type, int defaultType)
{
    static const struct {
        const char* name;
        int code;
    } types[] = {{"open", TypeOpen}, {"new", TypeNew},  {"append", TypeAppend},
                 {"safelyappend", TypeAppend}, {"htm", TypeHtm}, {"ole", TypeOle}};
    // Both values are reset first, so an unknown name yields the default type and no backup
    // request is left from an earlier call.
    d->type = defaultType;
    d->keepBackup = false;
    for (const auto& t : types) {
        if (type.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0) {
            d->type = t.code;
            // Both append names share one code, so only the name tells whether a backup is wanted.
            d->keepBackup = qstrcmp(t.name, "safelyappend") == 0;
            break;
        }
    }
}

void CLVTXLSWriter::setOption(const QString& option)
{
    // Case is ignored, and an empty or unknown text means the general option.
    if (option.compare(QLatin1String("ignore"), Qt::CaseInsensitive) == 0)
        d->option = OptionIgnore;
    else if (option.compare(QLatin1String("single"), Qt::CaseInsensitive) == 0)
        d->option = OptionSingle;
    else if (option.compare(QLatin1String("multi"), Qt::CaseInsensitive) == 0)
        d->option = OptionMulti;
    else
        d->option = OptionGeneral;
}

int CLVTXLSWriter::type() const
{
    return d->type;
}

int CLVTXLSWriter::option() const
{
    return d->option;
}

bool CLVTXLSWriter::exportFile(const QString& path)
{
    switch (d->type) {
    case TypeOpen: {
        QTemporaryFile file(QDir::tempPath() + QStringLiteral("/rpt_XXXXXX.xls"));
        if (!file.open())
            LVTException::raise(LVTXLSBook::exportError(QStringLiteral("无法在临时文件夹中创建文件")));
        // The file stays for the program that opens it.
        file.setAutoRemove(false);
        // The name is taken while the file is open, then the file is closed so that the book can
        // save under that name.
        const QString target = file.fileName();
        file.close();
        try {
            d->writeReplacingErrors(target);
        } catch (...) {
            // Automatic removal is off by now, so a failed export must delete its file here before
            // the error goes on.
            QFile::remove(target);
            throw;
        }
        QDesktopServices::openUrl(QUrl::fromLocalFile(target));
        return true;
    }
    case TypeNew:
        // Only the folder must exist; the file itself may be new.
        if (!QFileInfo(path).absoluteDir().exists())
            LVTException::raise(QStringLiteral("指定的文件路径不存在！"));
        d->writeReplacingErrors(path);
        return true;
    case TypeAppend: {
        if (!fileExists(path))
            raiseLVTException(QStringLiteral("选择文件[%s]不存在！"), path);
        // Loading comes before any writing because the new sheet is added to the loaded book and
        // the whole book is saved back to the same path.
        if (!d->book->load(path.toStdWString().c_str()))
            raiseLVTException(QStringLiteral("读取文件[%s]时发生错误，可能是未知版本或错误的 Excel 文件格式！"), path);
        // An earlier copy is kept; a copy that cannot be made stops the append
        // before the file is touched.
        const QString backup = path + QStringLiteral(".bak");
        if (d->keepBackup && !fileExists(backup) && !copyFile(path, backup, true))
            LVTException::raise(LVTXLSBook::exportError(QStringLiteral("无法创建备份文件 %1").arg(backup)));
        // writeBook starts on the grid writer's sheet, so the new one must be set after the load.
        // Otherwise the grid writer would still point to the sheet chosen before it.
        d->grid->setSheet(d->addSheet());
        d->writeReplacingErrors(path);
        return true;
    }
    default:
        // Htm and ole name formats this writer does not produce.
        return false;
    }
}
