#ifndef APP_STKTCREPORTPAGES_H
#define APP_STKTCREPORTPAGES_H

#include <QString>

#include <iterator>

#include "STKTDBConsts.h"
#include "STKTConsts.h"

// The report pages, one row each. The page, the page registry and the batch
// export all read this table, so an eleventh report is one row and its template.
struct STKTCReportPage
{
    int number;                 // 1.., the page's place among the reports
    const QString* frameName;   // what the main window calls the page
    const char* title;          // the page's tab and its message boxes
    const char* exportTitle;    // the batch export's list, which names some reports longer
    const char* templateFile;   // relative to the program folder, as the page writes it
    const QString* reportTable; // the report database's table its template shows
};

// Page 1 writes its template with "/", the others with "\": both name the same file.
inline constexpr STKTCReportPage stktcReportPages[] = {
    {1, &pageSheetFrame1, "楼层构件汇总表", "楼层构件汇总表", "report/ReportElement.lvt", &tableElementReport},
    {2, &pageSheetFrame2, "零件规格汇总表", "零件规格汇总表", "report\\ReportDetail.lvt", &tableDetailReport},
    {3, &pageSheetFrame3, "零件材质汇总表", "零件表材质汇总表", "report\\ReportDetailM.lvt", &tableDetailReport},
    {4, &pageSheetFrame4, "螺栓表", "螺栓汇总表", "report\\ReportBolt.lvt", &tableBoltReport},
    {5, &pageSheetFrame5, "栓钉表", "栓钉汇总表", "report\\ReportStud.lvt", &tableStudReport},
    {6, &pageSheetFrame6, "涂料表", "涂料汇总表", "report\\ReportPaint.lvt", &tablePaintReport},
    {7, &pageSheetFrame7, "防火表", "防火涂料汇总表", "report\\ReportFireproof.lvt", &tableFireproofReport},
    {8, &pageSheetFrame8, "面板表", "面板汇总表", "report\\ReportPanel.lvt", &tablePanelReport},
    {9, &pageSheetFrame9, "清单列表", "清单列表", "report\\ReportDetailType.lvt", &tableDetailTypeReport},
    {10, &pageSheetFrame10, "构件汇总表", "构件汇总表", "report\\ReportSummary.lvt", &tableSummaryReport},
};

inline constexpr int stktcReportPageCount = int(std::size(stktcReportPages));

// The page registry numbers report pages after the table page's block.
constexpr int stktcReportPageKind(int number)
{
    return 10 + number;
}

// The row of report page `number` (1..stktcReportPageCount).
const STKTCReportPage& stktcReportPage(int number);
// The template's file name with "/" only, relative to the program folder.
QString stktcReportTemplateFile(const STKTCReportPage& page);

#endif
