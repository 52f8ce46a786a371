/*
 * Builds four sample containers and writes them as workbooks. Each builder function returns a
 * fresh container that shows one group of features: several pages, typed cells, a printed header
 * and footer, or symbols and pictures. write() sends a container through the spreadsheet writer
 * and turns the outcome into a string, and writeAll() chains four such calls into one folder.
 */
#include "XlsBooks.h"

#include <QBuffer>
#include <QDir>
#include <QImage>

#include "ExportFixture.h"
#include "LVTException.h"
#include "LVTPageContainer.h"
#include "LVTXLSWriter.h"
#include "lvtengine/LVTFormatIntf.h"
#include "lvtengine/LVTPageContainerIntf.h"
#include "lvtengine/LVTPageIntf.h"
#include "lvtengine/LVTPrevIntf.h"

using namespace exportfixture;

namespace xlsbooks {

// Writes the container with the type and option; answers the error message, empty on success.
QString write(CLVTPageContainer* c, const QString& path, const QString& type, const QString& option)
{
    // Three outcomes share the one string: empty for success, "false" when the writer declines
    // without raising, and otherwise the message of the exception.
    CLVTXLSWriter writer(c);
    writer.setType(type, CLVTXLSWriter::TypeOpen);
    writer.setOption(option);
    try {
        return writer.exportFile(path) ? QString() : QStringLiteral("false");
    } catch (const LVTException& e) {
        return e.message();
    }
}

LVTComPtr<CLVTPageContainer> threePages()
{
    auto c = container(QStringLiteral("清单"));
    for (int i = 0; i < 3; ++i) {
        // Row counts grow with the page, 2, 3 and 4, so the last page ends with the cell "p2:3,2".
        ILVTPrevMatrix2* body = addBody(addPage(c.get()), 3, 2 + i, QStringLiteral("p%1:").arg(i));
        if (i == 1)
            for (int col = 0; col < 3; ++col)
                body->setColWidth(col, 40);
    }
    return c;
}

LVTComPtr<CLVTPageContainer> numbers()
{
    auto c = container(QString());
    ILVTPrevMatrix2* body = addGrid(addPage(c.get()), 5, 3);
    // The rows mix values that read as numbers with ones that do not: "abc" under the integer
    // type, "0.5.1" and an empty string under the floating type, and "123" under the text type.
    setRow(body, 0, {"1,234", "0123", "abc", "0", "-12"}, 2);
    setRow(body, 1, {"0.5", "1,234.25", "0.5.1", "1e3", ""}, 3);
    setRow(body, 2, {"123", "0.5", "", "x", "y"}, 1);
    return c;
}

LVTComPtr<CLVTPageContainer> headedPage()
{
    auto c = container(QStringLiteral("Bill"));
    // The page is taken straight from the container because its header and footer need contents of
    // their own. They are still added before the body, which keeps the usual order of grids.
    ILVTPage* page = c->addPage();
    ILVTPageSetting* s = page->pageSetting();
    s->setOrientation(1);
    s->setBindSide(1);
    s->setBindLineSpace(48);
    s->setPageMarginLeft(96);
    s->setPageMarginTop(48);
    s->setPageMarginRight(96);
    s->setPageMarginBottom(48);
    // Row 0 and column 0 of a page grid are its hidden heading.
    ILVTPrevMatrix2* header = page->addMatrix();
    header->setColCount(4);
    header->setRowCount(2);
    header->setColWidth(0, 0);
    header->setRowHeight(0, 0);
    // The merge and the format cover columns 1 to 3 of row 1, while the text goes into the first
    // cell of that area.
    merge(header, 1, 3, 1, 1, 1);
    setFormat(header, 1, 3, 1, 1, [](ILVTCellFormat* f) {
        f->setFontName(QStringLiteral("黑体"));
        f->setFontSize(14);
        f->setFontIsBold(true);
    });
    header->cell(1, 1)->setValue(QStringLiteral("工程量清单"));
    ILVTPrevMatrix2* footer = page->addMatrix();
    footer->setColCount(3);
    footer->setRowCount(2);
    footer->setColWidth(0, 0);
    footer->setRowHeight(0, 0);
    setFormat(footer, 1, 2, 1, 1, [](ILVTCellFormat* f) { f->setFontName(QStringLiteral("宋体")); });
    footer->cell(1, 1)->setValue(QStringLiteral("第2页 共9页"));
    // A column of width 0 is hidden in the sheet.
    addBody(page, 2, 2)->setColWidth(1, 0);
    return c;
}

LVTComPtr<CLVTPageContainer> pictures()
{
    auto c = container(QStringLiteral("图片"));
    ILVTPrevMatrix2* body = addBody(addPage(c.get()), 2, 3);
    // The loop variable serves as a row index here: rows 1 and 2 become 40 pixels high, so the
    // merged picture area is 80 pixels high.
    for (int col = 0; col < 2; ++col)
        body->setRowHeight(col + 1, 40);
    body->cell(1, 0)->setValue(QStringLiteral("√"));
    setFormat(body, 1, 1, 0, 0, [](ILVTCellFormat* f) { f->setHandleSymbol(true); });
    merge(body, 0, 1, 1, 2, 5);
    QImage red(60, 30, QImage::Format_RGB32);
    red.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    // QBuffer writes directly into png, so the encoded bytes can be used below without closing the
    // buffer.
    buffer.open(QIODevice::WriteOnly);
    red.save(&buffer, "PNG");
    body->cell(0, 1)->setDataType(118);
    // The picture travels as text in the cell: a type and file name, "=", then the PNG bytes in
    // base64.
    body->cell(0, 1)->setBackImage(QStringLiteral("png;red.png=") + QString::fromLatin1(png.toBase64()));
    return c;
}

bool writeAll(const QString& folder)
{
    // The chain stops at the first book that fails, so books after it are not written.
    const QDir dir(folder);
    return write(numbers().get(), dir.filePath("numbers.xls"), "new").isEmpty()
           && write(threePages().get(), dir.filePath("multi.xls"), "new", "multi").isEmpty()
           && write(headedPage().get(), dir.filePath("headed.xls"), "new").isEmpty()
           && write(pictures().get(), dir.filePath("pictures.xls"), "new").isEmpty();
}

} // namespace xlsbooks
