// Provider strings as the export context reads them.

#include <gtest/gtest.h>

#include "LVTExportContext.h"
#include "LVTXLSWriter.h"

namespace {

TEST(ExportContext, ReadsItemsAsTheExporterSeesThem)
{
    const struct {
        const char* text;
        const char* name;
        const char* value;
    } cases[] = {
        {"provider=excelwriter;path=/tmp/a.xls", "provider", "excelwriter"},
        {"provider=excelwriter;path=/tmp/a.xls", "path", "/tmp/a.xls"},
        // Names are exact: a name in capitals is another name, and a missing one reads as a blank.
        {"PROVIDER=excelwriter", "provider", " "},
        {"PROVIDER=excelwriter", "PROVIDER", "excelwriter"},
        {"", "provider", " "},
        // Blanks around names, "=" and values do not count.
        {"  provider =  pdfwriter ; type = open ", "type", "open"},
        // Line breaks separate items as ";" does, and the last of a name wins.
        {"provider=excelwriter\r\ntype=new\r\ntype=append", "type", "append"},
        {"type=new;type=open", "type", "open"},
        // Only the first "=" splits; braces are part of the value.
        {"path={/tmp/a=b.xls}", "path", "{/tmp/a=b.xls}"},
        // A part without "=" is its own name and value.
        {"single;x=1", "single", "single"},
        {"option=", "option", ""},
    };
    for (const auto& c : cases) {
        CLVTExportContext context(QString::fromUtf8(c.text));
        EXPECT_EQ(context.value(QString::fromUtf8(c.name)), QString::fromUtf8(c.value)) << c.text << " / " << c.name;
    }
    CLVTExportContext context(QStringLiteral("provider=HtmlWriter;option=Multi"));
    EXPECT_EQ(context.provider(), QStringLiteral("HtmlWriter"));
    EXPECT_EQ(context.option(), QStringLiteral("Multi"));
}

TEST(ExportContext, TypesAndOptionsOfTheSpreadsheetWriter)
{
    const struct {
        const char* type;
        int defaultType;
        int code;
    } types[] = {
        {"open", 3, CLVTXLSWriter::TypeOpen},     {"NEW", 0, CLVTXLSWriter::TypeNew},
        {"Append", 0, CLVTXLSWriter::TypeAppend}, {"safelyappend", 0, CLVTXLSWriter::TypeAppend},
        {"htm", 0, CLVTXLSWriter::TypeHtm},       {"OLE", 0, CLVTXLSWriter::TypeOle},
        {" ", 0, CLVTXLSWriter::TypeOpen},        {"xlsx", 3, CLVTXLSWriter::TypeHtm},
    };
    for (const auto& t : types) {
        CLVTXLSWriter writer(nullptr);
        writer.setType(QString::fromUtf8(t.type), t.defaultType);
        EXPECT_EQ(writer.type(), t.code) << t.type;
    }
    const struct {
        const char* option;
        int code;
    } options[] = {{"ignore", CLVTXLSWriter::OptionIgnore}, {"SINGLE", CLVTXLSWriter::OptionSingle},
                   {"Multi", CLVTXLSWriter::OptionMulti},   {"general", CLVTXLSWriter::OptionGeneral},
                   {" ", CLVTXLSWriter::OptionGeneral},     {"pages", CLVTXLSWriter::OptionGeneral}};
    for (const auto& o : options) {
        CLVTXLSWriter writer(nullptr);
        writer.setOption(QString::fromUtf8(o.option));
        EXPECT_EQ(writer.option(), o.code) << o.option;
    }
}

} // namespace
