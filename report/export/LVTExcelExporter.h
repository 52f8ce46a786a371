#ifndef LVT_LVTEXCELEXPORTER_H
#define LVT_LVTEXCELEXPORTER_H

#include "LVTBaseExport.h"

// "excelwriter": the spreadsheet writer with type open as its default.
class CLVTExcelExporter : public CLVTBaseExport
{
public:
    using CLVTBaseExport::CLVTBaseExport;

    QString usage() const override;
    QString providerName() const override;
    bool doExport() override;
    QString className() const override;

protected:
    // The writer's type code when "type" names none.
    virtual int defaultType() const;
};

// "htmlwriter": the same writer, but with type htm (write nothing) as default.
class CLVTHtmlExporter : public CLVTExcelExporter
{
public:
    using CLVTExcelExporter::CLVTExcelExporter;

    QString usage() const override;
    QString providerName() const override;
    QString className() const override;

protected:
    int defaultType() const override;
};

#endif
