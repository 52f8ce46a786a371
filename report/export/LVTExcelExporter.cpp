/*
 * Exports a page container through the spreadsheet writer. Values of the provider string become
 * writer settings, then the writer produces the file. The HTML kind inherits this whole path and
 * changes only its names and the type used by default.
 */
#include "LVTExcelExporter.h"

#include "LVTExportContext.h"
#include "LVTXLSWriter.h"
#include "lvtengine/LVTComPtr.h"

QString CLVTExcelExporter::usage() const
{
    return QStringLiteral("provider=excelwriter; path={%s}; option={ignore|single|multi|general}; "
                          "type={append|new|open|safelyappend}; method={nexcel|xlsrw}");
}

QString CLVTExcelExporter::providerName() const
{
    return QStringLiteral("excelwriter");
}

bool CLVTExcelExporter::doExport()
{
    CLVTXLSWriter* writer = new CLVTXLSWriter(pageContainer());
    ILVTXLSWriter* face = nullptr;
    if (writer->QueryInterface(IID_ILVTXLSWriter, reinterpret_cast<void**>(&face)) != S_OK || !face) {
        // A failed query left no reference that could free the writer, so it is deleted by hand.
        delete writer;
        return false;
    }
    // The query's reference is the only one: the writer goes when held does.
    const auto held = LVTComPtr<ILVTXLSWriter>::adopt(face);
    // Option and type must be set before exportFile, which is given only the path.
    face->setOption(context()->option());
    face->setType(context()->value(QStringLiteral("type")), defaultType());
    return face->exportFile(context()->value(QStringLiteral("path")));
}

QString CLVTExcelExporter::className() const
{
    return QStringLiteral("CLVTExcelExporter");
}

int CLVTExcelExporter::defaultType() const
{
    return CLVTXLSWriter::TypeOpen;
}

QString CLVTHtmlExporter::usage() const
{
    return QStringLiteral("provider=htmlwriter; path={%s}; option={ignore|single|multi|general}; "
                          "type={htm|ole}; method={nexcel|xlsrw}");
}

QString CLVTHtmlExporter::providerName() const
{
    return QStringLiteral("htmlwriter");
}

QString CLVTHtmlExporter::className() const
{
    return QStringLiteral("CLVTHtmlExporter");
}

int CLVTHtmlExporter::defaultType() const
{
    return CLVTXLSWriter::TypeHtm;
}
