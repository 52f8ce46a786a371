/*
 * Gives one named constant to each database, table, field and file text, so that code and stored
 * data meet on the same spelling. The constants are inline, so all source files that include this
 * share one object for each. A constant's name may differ from its text, and it is the text that
 * must match the stored data: changing it without converting existing projects cuts them off from
 * their own fields. STKSelComponentFrm.cpp writes several of these texts out as literals, so a
 * change here does not reach it.
 */
#ifndef APP_STKTDBCONSTS_H
#define APP_STKTDBCONSTS_H

#include <QString>

// Names of the engine databases, tables and fields the main program addresses, and the
// database files. They reach the engine unchanged; compare them by text only.
// Some texts appear more than once under separate names; any of them names the same field.

// Every model keeps its tables in one database of this name.
inline const QString dbName = QStringLiteral("DB");

// ---- Tables ----
inline const QString tableVersion = QStringLiteral("Version");
inline const QString tableUIState = QStringLiteral("UIState");
inline const QString tableCellColor = QStringLiteral("CellColor");
inline const QString tableFloor = QStringLiteral("Floor");
inline const QString tableElement = QStringLiteral("Element");
inline const QString tableDetail = QStringLiteral("Detail");
inline const QString tableElementReport = QStringLiteral("ElementReport");
inline const QString tablePanelReport = QStringLiteral("PanelReport");
inline const QString tableCustomElements = QStringLiteral("CustomElements");
inline const QString tableElementTypeGroupDict = QStringLiteral("ElementTypeGroupDict");
inline const QString tableElementTypeDict = QStringLiteral("ElementTypeDict");
// The component dialog makes one grid row from each record here that has the element's type.
inline const QString tableComponentTypeDict = QStringLiteral("ComponentTypeDict");
// The parts of those components, filtered by ComponentTypeID to fill a row and by ElementTypeID to
// save the check marks.
inline const QString tableDetailComponentDict = QStringLiteral("DetailComponentDict");
inline const QString tableInFormation = QStringLiteral("InFormation");
inline const QString tableSectionTypeGroupDict = QStringLiteral("SectionTypeGroupDict");
inline const QString tableSectionTypeDict = QStringLiteral("SectionTypeDict");
inline const QString tableSectionInfoDict = QStringLiteral("SectionInfoDict");
inline const QString tableProjectInfo = QStringLiteral("ProjectInfo");
// Shortened in the text too: "ProInfoSel", not "ProjectInfoSel".
inline const QString tableProInfoSel = QStringLiteral("ProInfoSel");
inline const QString tableBillType = QStringLiteral("BillType");
inline const QString tableStructType = QStringLiteral("StructType");
inline const QString tableConstName = QStringLiteral("ConstName");

// The report database's tables, rebuilt from the project by the report calculation.
inline const QString tableDetailReport = QStringLiteral("DetailReport");
inline const QString tableBoltReport = QStringLiteral("BoltReport");
inline const QString tablePaintReport = QStringLiteral("PaintReport");
inline const QString tableStudReport = QStringLiteral("StudReport");
inline const QString tableSummaryReport = QStringLiteral("SummaryReport");
// Unlike its neighbours the text has no "Report" at its end, and it equals that of
// fieldDetailType, so only the place of use tells table from field.
inline const QString tableDetailTypeReport = QStringLiteral("DetailType");
inline const QString tableFireproofReport = QStringLiteral("FireproofReport");

// ---- Fields ----
inline const QString fieldDetailID = QStringLiteral("DetailID");
inline const QString fieldPart = QStringLiteral("Part");
// For components and parts this is the text the component dialog shows in its cells.
inline const QString fieldDescription = QStringLiteral("Description");
inline const QString fieldGroupID = QStringLiteral("GroupID");
inline const QString fieldTypeID = QStringLiteral("TypeID");
inline const QString fieldShortCut = QStringLiteral("ShortCut");
// The number of the type. fieldElementType and fieldElementTypeName are separate fields with texts
// of their own.
inline const QString fieldElementTypeID = QStringLiteral("ElementTypeID");
inline const QString fieldComponentTypeID = QStringLiteral("ComponentTypeID");
// Holds a Qt::CheckState as a number: 0 unchecked, 1 partly checked, 2 checked. The component
// dialog reads and writes it without translation.
inline const QString fieldCheckStatus = QStringLiteral("CheckStatus");
inline const QString fieldOrder = QStringLiteral("Order");
inline const QString fieldValue = QStringLiteral("Value");
inline const QString fieldWeight = QStringLiteral("Weight");
inline const QString fieldSumWeight = QStringLiteral("SumWeight");
inline const QString fieldArea = QStringLiteral("Area");
inline const QString fieldSumArea = QStringLiteral("SumArea");
inline const QString fieldSize = QStringLiteral("Size");
inline const QString fieldLength = QStringLiteral("Length");
inline const QString fieldCount = QStringLiteral("Count");
inline const QString fieldCode = QStringLiteral("Code");
inline const QString fieldMeterial = QStringLiteral("Meterial");  // spelt so in every stored project
inline const QString fieldRemark = QStringLiteral("Remark");
// Begins with a small letter, unlike most field texts here.
inline const QString fieldIsChecked = QStringLiteral("isChecked");
inline const QString fieldElementID = QStringLiteral("ElementID");
inline const QString fieldFloorID = QStringLiteral("FloorID");
inline const QString fieldElementType = QStringLiteral("ElementType");
inline const QString fieldName = QStringLiteral("Name");
// Same text as fieldName; changing one of the two would split what is now a single field.
inline const QString fieldName2 = QStringLiteral("Name");
inline const QString fieldBill = QStringLiteral("Bill");
inline const QString fieldElementTypeName = QStringLiteral("ElementTypeName");
inline const QString fieldToolBarState = QStringLiteral("ToolBarState");
inline const QString fieldTableFrameState = QStringLiteral("TableFrameState");
inline const QString fieldInputTableState = QStringLiteral("InputTableState");
inline const QString fieldElementListState = QStringLiteral("ElementListState");
inline const QString fieldSectionTypeGroupID = QStringLiteral("SectionTypeGroupID");
// For a welded section this is stktcWeldTypeOffset plus the family's type: "HB" has type 6, so 12
// + 6 = 18.
inline const QString fieldSectionTypeID = QStringLiteral("SectionTypeID");
inline const QString fieldSmallIcon = QStringLiteral("SmallIcon");
inline const QString fieldBigIcon = QStringLiteral("BigIcon");
inline const QString fieldNorm = QStringLiteral("Norm");
inline const QString fieldWeightPerM = QStringLiteral("WeightPerM");
inline const QString fieldAreaOfPerMeter = QStringLiteral("AreaOfPerMeter");
inline const QString fieldSectionInfoDictID = QStringLiteral("SectionInfoDictID");
// The text starts with a small p although the constant's name does not.
inline const QString fieldPID = QStringLiteral("pID");
inline const QString fieldDetailTypeName = QStringLiteral("DetailTypeName");
inline const QString fieldFireproofTime = QStringLiteral("FireproofTime");
inline const QString fieldFireproofPaint = QStringLiteral("FireproofPaint");
// This and the next two carry a leading B in the stored text as well, so they are not the report's
// BottomPaint, MidPaint and TopPaint.
inline const QString fieldBBottomPaint = QStringLiteral("BBottomPaint");
inline const QString fieldBMidPaint = QStringLiteral("BMidPaint");
inline const QString fieldBTopPaint = QStringLiteral("BTopPaint");
// The text is plain "Index", without the "Const" of the constant's name.
inline const QString fieldConstIndex = QStringLiteral("Index");

// Fields of the report tables.
inline const QString fieldFloorOrder = QStringLiteral("FloorOrder");
// Equal in text to tableFloor, but here it names a column; the separate constant shows which is
// meant.
inline const QString fieldReportFloor = QStringLiteral("Floor");
inline const QString fieldReportType = QStringLiteral("Type");
// Not to be confused with fieldDetailTypeName, whose text is "DetailTypeName".
inline const QString fieldDetailType = QStringLiteral("DetailType");
inline const QString fieldReportElement = QStringLiteral("Element");
inline const QString fieldElementName = QStringLiteral("ElementName");
// Spelt correctly here, whereas projects store "Meterial": code that carries the value from a
// project to a report needs fieldMeterial on one side and this on the other.
inline const QString fieldMaterial = QStringLiteral("Material");
inline const QString fieldGrade = QStringLiteral("Grade");
inline const QString fieldReportSum = QStringLiteral("Sum");
inline const QString fieldElementCount = QStringLiteral("ElementCount");
inline const QString fieldStud = QStringLiteral("Stud");
inline const QString fieldBottomPaint = QStringLiteral("BottomPaint");
inline const QString fieldMidPaint = QStringLiteral("MidPaint");
inline const QString fieldTopPaint = QStringLiteral("TopPaint");

// Fields of the project information and its selection lists.
inline const QString fieldProjectInfoName = QStringLiteral("Name");
inline const QString fieldProjectInfoValue = QStringLiteral("Value");
inline const QString fieldProjectInfoRemark = QStringLiteral("Remark");
// Same text as fieldReportType, which is used with the report tables.
inline const QString fieldProjectInfoType = QStringLiteral("Type");
inline const QString fieldProjectInfoOwn = QStringLiteral("Own");
inline const QString fieldProjectInfoID = QStringLiteral("ProjectInfoID");
inline const QString fieldProInfoSelParent = QStringLiteral("Parent");
// Same text as fieldProjectInfoValue, used with the selection lists instead.
inline const QString fieldProInfoSelValue = QStringLiteral("Value");

// ---- Database files ----
// The system dictionary in the program folder.
inline const QString fileSysInfo = QStringLiteral("SysInfo.tbl");
// The empty project a new project starts from.
inline const QString fileProjData = QStringLiteral("ProjData.tbl");
// The working copy of the open project.
inline const QString fileProjData1 = QStringLiteral("ProjData1.tbl");

#endif
