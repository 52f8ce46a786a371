/*
 * Makes small page containers by hand and reads back what exports wrote. A test starts with
 * container(), adds pages with addPage(), then fills grids through addGrid(), addBody(), setRow(),
 * setFormat() and merge(); buildPages() instead lets the real page builder fill a container. A
 * page's grids stand in the order of their addition, so addPage() has to come before addBody(). On
 * the reading side, readBook() hands a file to the dump script and returns its JSON.
 */
#include "ExportFixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include "CLVTDataStore.h"
#include "Converter.h"
#include "LVTCellFormat.h"
#include "LVTExtendMatrix.h"
#include "LVTMetaData.h"
#include "LVTPageBuilder.h"
#include "LVTPageContainer.h"
#include "LVTParameters.h"
#include "LVTPrevCellFormatAdapter.h"
#include "LVTSyntheticGrid.h"
#include "lvtengine/LVTPageContainerIntf.h"
#include "lvtengine/LVTPageIntf.h"
#include "lvtengine/LVTPrevIntf.h"

namespace exportfixture {

LVTComPtr<CLVTPageContainer> container(const QString& name)
{
    LVTComPtr<CLVTPageContainer> c(new CLVTPageContainer);
    c->setName(name);
    return c;
}

ILVTPage* addPage(CLVTPageContainer* container, int orientation)
{
    ILVTPage* page = container->addPage();
    page->pageSetting()->setOrientation(orientation);
    // These two grids take the first two places, header and then footer. A test can fetch the
    // header later as matrix(0), and a body added afterwards follows both.
    page->addMatrix();
    page->addMatrix();
    return page;
}

ILVTPrevMatrix2* addGrid(ILVTPage* page, int cols, int rows)
{
    ILVTPrevMatrix2* grid = page->addMatrix();
    grid->setColCount(cols);
    grid->setRowCount(rows);
    return grid;
}

ILVTPrevMatrix2* addBody(ILVTPage* page, int cols, int rows, const QString& prefix)
{
    ILVTPrevMatrix2* grid = addGrid(page, cols, rows);
    // cell() takes the column first, but the text names the row first: with prefix "p1:" the cell
    // at column 2, row 0 reads "p1:0,2".
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            grid->cell(c, r)->setValue(QStringLiteral("%1%2,%3").arg(prefix).arg(r).arg(c));
    return grid;
}

void setRow(ILVTPrevMatrix2* grid, int row, const QStringList& values, int dataType)
{
    for (int c = 0; c < values.size(); ++c) {
        grid->cell(c, row)->setValue(values.at(c));
        grid->cell(c, row)->setDataType(dataType);
    }
}

void setFormat(ILVTPrevMatrix2* grid, int firstCol, int lastCol, int firstRow, int lastRow,
               const std::function<void(ILVTCellFormat*)>& edit)
{
    CLVTCellFormat format;
    edit(&format);
    // Both ranges include their last index. The cells' format objects have to be preview adapters,
    // since the result of the cast is used unchecked.
    for (int r = firstRow; r <= lastRow; ++r)
        for (int c = firstCol; c <= lastCol; ++c)
            dynamic_cast<CLVTPrevCellFormatAdapter*>(grid->cell(c, r)->cellFormat())->assignFrom(&format);
}

void merge(ILVTPrevMatrix2* grid, int firstCol, int lastCol, int firstRow, int lastRow, int id)
{
    for (int r = firstRow; r <= lastRow; ++r)
        for (int c = firstCol; c <= lastCol; ++c)
            grid->cell(c, r)->setMergeId(id);
}

bool buildPages(const LVTSyntheticGrid& report, CLVTPageContainer* pages)
{
    // The caller owns pages. The builder is declared last, so its reference goes before the
    // parameters on the stack and the store do.
    LVTComPtr<CLVTDataStore> store(new CLVTDataStore);
    CLVTParameters parameters;
    LVTComPtr<CLVTPageBuilder> builder(new CLVTPageBuilder);
    builder->setMetaData(report.metaData());
    builder->setDataStore(store.get());
    builder->setParameters(&parameters);
    builder->setPageContainer(pages);
    return builder->buildPages(report.grid());
}

QJsonArray readBook(const QString& path)
{
    QFile script(QStringLiteral(STKT_EXPORT_TEST_DIR "/dump_xls.py"));
    if (!script.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "no dump script";
        return {};
    }
    // Starts as a failure, so a run that never sets the code is not taken for a good one.
    int exitCode = -1;
    const QString output = converter::runXlrd(QString::fromUtf8(script.readAll()), {path}, &exitCode);
    if (exitCode != 0) {
        ADD_FAILURE() << "xlrd: " << output.toStdString();
        return {};
    }
    // Output that is not a JSON array gives an empty array with no failure recorded, so callers
    // check the size before they index it.
    return QJsonDocument::fromJson(output.toUtf8()).array();
}

QByteArray head(const QString& path, int bytes)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.read(bytes) : QByteArray();
}

QString buildFolder(const QString& name)
{
    const QString path = QStringLiteral(STKT_BUILD_DIR "/") + name;
    QDir().mkpath(path);
    return path;
}

} // namespace exportfixture
