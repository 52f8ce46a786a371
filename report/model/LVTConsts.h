/*
 * Supplies the report engine's shared names and texts in three forms: string lists with their
 * lookup functions, character constants fixed at compile time, and small inline functions that
 * return one literal each. LVTDataTypes.cpp builds its code-to-name table from the type texts, and
 * LVTMatrix.cpp raises its range, count and format errors with the grid and file texts. Texts
 * holding %s are patterns that need filling before they are shown; the others are final. Nothing
 * here changes after start-up, so calls may come in any order.
 */
#ifndef LVT_LVTCONSTS_H
#define LVT_LVTCONSTS_H

#include <QChar>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include "TBXZipContainer.h"

// The report engine's one constant set: key arrays, name tables and texts.
// Texts are functions returning UTF-16 literals, so no initialisation order matters.
namespace lvt {

// ---- Keys, name tables and start-up tables ----

// Key arrays are read and written by index: the index of a key is the property's
// number in its owner, so a key must never be inserted in the middle.
const QStringList& metaDataOptionKeys(); // document options, 27
// A new key belongs at the end: put in at index 5, it would push the keys from 5 on up by one, and
// each of them would then name its neighbour's property.
const QStringList& cellFormatKeys();     // cell format properties, 28
// Numbered from 0 on its own, so index 3 here and index 3 of cellFormatKeys() are unrelated
// properties.
const QStringList& cellOptionKeys();     // cell options, 8
// Position of a key, -1 when absent (case-sensitive).
int keyIndex(const QStringList& keys, const QString& key);

// Name tables, searched in order; their number is the position.
const QStringList& reportItemTypeNames(); // "Grid", "Table"
// Spelling and order both count: the name is what a search compares, and its position is the
// number that comes out.
const QStringList& pageKindNames();       // "SamePage" ... "OthersPage"
// This list and the two after it have separate numberings; a position found in one means nothing
// in another.
const QStringList& pageContainerAttribNames();
const QStringList& pageAttribNames();
const QStringList& pageBuilderAttribNames();

// The logical operator words of the filter normaliser, index = operator code,
// and the hash from word to code built from them at load.
const QStringList& logicalWords();
// Derived from logicalWords(), so a new word is added there, and its position becomes its code
// here.
const QHash<QString, int>& logicalWordCodes();
// Code of a lower-cased operator name, -1 when it is no logical word.
int logicalWordCode(const QString& name);

// The base library's version texts and their packed numbers (a << 16 | b << 8 | c).
const QStringList& baseVersionTexts();
// Packing makes versions comparable as plain numbers: 2.3.4 gives 131072 + 768 + 4 = 131844. The
// parts b and c must stay below 256, or they would spill into the part to their left and spoil the
// order.
const QVector<int>& baseVersionNumbers();

// The characters down to colonChar are compile-time constants, so they need no start-up order
// either; inline gives the program one definition however many sources include the header.
inline constexpr QChar quoteChar = QChar(u'\'');
inline constexpr QChar doubleQuoteChar = QChar(u'"');
inline constexpr QChar leftBracketChar = QChar(u'[');
inline constexpr QChar rightBracketChar = QChar(u']');
inline constexpr QChar backslashChar = QChar(u'\\');
inline constexpr QChar slashChar = QChar(u'/');
inline constexpr QChar colonChar = QChar(u':');
// The single entry of a packed template or page container.
using ::packedEntryName;



// ---- Engine texts ----
// Messages and names shown to users; cell messages carry their "Cell %s:" prefix.
// Fonts
inline QString txtDefaultFontName() { return QStringLiteral("宋体"); }

// Region kinds
inline QString txtRegionData() { return QStringLiteral("数据区"); }
// QStringLiteral lays the characters out at compile time, so a call copies no text and allocates
// nothing; calling again costs as little as keeping the result.
inline QString txtRegionPageTotal() { return QStringLiteral("页统计"); }
inline QString txtRegionTableTotal() { return QStringLiteral("表统计"); }

// Page kinds of page bands
inline QString txtPageEvery() { return QStringLiteral("每页"); }
// Odd and even split the pages by number, while 首页 and 非首页 split them into the first page and the
// rest, so two of these kinds can apply to the same page.
inline QString txtPageOdd() { return QStringLiteral("奇数页"); }
inline QString txtPageEven() { return QStringLiteral("偶数页"); }
inline QString txtPageFirst() { return QStringLiteral("首页"); }
inline QString txtPageNotFirst() { return QStringLiteral("非首页"); }

// Data types
inline QString txtTypeAuto() { return QStringLiteral("默认"); }
// The type texts are paired with report type codes in dataTypeNames(), this one with code 2. A new
// type text has no effect on display names until it gets a row there.
inline QString txtTypeInteger() { return QStringLiteral("整形"); }
inline QString txtTypeFloat() { return QStringLiteral("浮点"); }
inline QString txtTypeString() { return QStringLiteral("字符串"); }
inline QString txtTypeBoolean() { return QStringLiteral("布尔"); }
// The four lists from here on have codes 7 to 10; the date list, code 11, stands further down.
inline QString txtTypeIntegerList() { return QStringLiteral("整形列表"); }
inline QString txtTypeFloatList() { return QStringLiteral("浮点列表"); }
inline QString txtTypeStringList() { return QStringLiteral("字符串列表"); }
inline QString txtTypeBooleanList() { return QStringLiteral("布尔列表"); }
// Records take codes 100 to 104 in the order integer, float, string, boolean, date. The record
// lists and the groups below repeat that order from 105 and from 110.
inline QString txtTypeIntegerRecord() { return QStringLiteral("整形记录"); }
inline QString txtTypeFloatRecord() { return QStringLiteral("浮点记录"); }
inline QString txtTypeStringRecord() { return QStringLiteral("字符串记录"); }
inline QString txtTypeBooleanRecord() { return QStringLiteral("布尔记录"); }
inline QString txtTypeDateRecord() { return QStringLiteral("日期记录"); }
inline QString txtTypeIntegerRecordList() { return QStringLiteral("整形记录列表"); }
inline QString txtTypeFloatRecordList() { return QStringLiteral("浮点记录列表"); }
inline QString txtTypeStringRecordList() { return QStringLiteral("字符串记录列表"); }
inline QString txtTypeBooleanRecordList() { return QStringLiteral("布尔记录列表"); }
inline QString txtTypeDateRecordList() { return QStringLiteral("日期记录列表"); }
inline QString txtTypeIntegerGroup() { return QStringLiteral("整形组"); }
inline QString txtTypeFloatGroup() { return QStringLiteral("浮点组"); }
inline QString txtTypeStringGroup() { return QStringLiteral("字符串组"); }
inline QString txtTypeBooleanGroup() { return QStringLiteral("布尔组"); }
inline QString txtTypeDateGroup() { return QStringLiteral("日期组"); }
// An empty value has a type of its own, code 115, with 116 for its list; it is not the default
// type, which has code 1.
inline QString txtTypeNull() { return QStringLiteral("空"); }
inline QString txtTypeNullList() { return QStringLiteral("空列表"); }
// Dates have code 6 although their text stands after the groups. dataTypeNames() pairs by code, so
// the order of these functions has no effect.
inline QString txtTypeDate() { return QStringLiteral("日期"); }
inline QString txtTypeDateList() { return QStringLiteral("日期列表"); }
// Pictures, vector drawings and charts have codes 117 to 119 but no base of their own:
// baseDataType() turns 117 and 119 into string and 118 into blob.
inline QString txtTypePicture() { return QStringLiteral("图片"); }
inline QString txtTypeVector() { return QStringLiteral("矢量图"); }
inline QString txtTypeChart() { return QStringLiteral("统计图"); }

// System macros: code names and display names
inline QString txtMacroPageIndex() { return QStringLiteral("PageIndex"); }
// Macros come in pairs, a Latin code name and a Chinese caption. Rewording a caption leaves the
// code name alone, so the two must not be used in place of each other.
inline QString txtMacroPageIndexCaption() { return QStringLiteral("页码"); }
inline QString txtMacroPageCount() { return QStringLiteral("PageCount"); }
inline QString txtMacroPageCountCaption() { return QStringLiteral("总页数"); }
// Has the same spelling as txtValue() but is a separate literal, so changing one leaves the other
// as it is.
inline QString txtMacroValue() { return QStringLiteral("Value"); }
inline QString txtMacroValueCaption() { return QStringLiteral("当前值"); }
inline QString txtMacroDisplayValue() { return QStringLiteral("DispalyValue"); }
inline QString txtMacroDisplayValueCaption() { return QStringLiteral("显示值"); }
inline QString txtMacroRow() { return QStringLiteral("Row"); }
inline QString txtMacroRowCaption() { return QStringLiteral("行号"); }
inline QString txtMacroCol() { return QStringLiteral("Col"); }
inline QString txtMacroColCaption() { return QStringLiteral("列号"); }
inline QString txtMacroVisibleRow() { return QStringLiteral("VisibleRow"); }
inline QString txtMacroVisibleRowCaption() { return QStringLiteral("可见行号"); }
inline QString txtMacroDRow() { return QStringLiteral("DRow"); }
// 设计行 and 设计列 refer to the design grid, as against the plain 行号 and 列号 of Row and Col.
inline QString txtMacroDRowCaption() { return QStringLiteral("设计行"); }
inline QString txtMacroDCol() { return QStringLiteral("DCol"); }
inline QString txtMacroDColCaption() { return QStringLiteral("设计列"); }
inline QString txtMacroTableNumber() { return QStringLiteral("TableNumber"); }
inline QString txtMacroTableNumberCaption() { return QStringLiteral("列表序号"); }
inline QString txtMacroAutoRowLevel() { return QStringLiteral("AutoRowLevel"); }
inline QString txtMacroAutoRowLevelCaption() { return QStringLiteral("自动行级别"); }
inline QString txtMacroMasterRowLevel() { return QStringLiteral("MasterRowLevel"); }
inline QString txtMacroMasterRowLevelCaption() { return QStringLiteral("主格行级别"); }
inline QString txtMacroNumber() { return QStringLiteral("Number"); }
// txtNumberNeedsMaster() states the rule that goes with this caption: a 序号 cell must have a master
// cell.
inline QString txtMacroNumberCaption() { return QStringLiteral("序号"); }
inline QString txtMacroIsLastCell() { return QStringLiteral("IsLastCell"); }
inline QString txtMacroIsLastCellCaption() { return QStringLiteral("是最后单元格"); }
inline QString txtMacroTreeTotal() { return QStringLiteral("TreeTotal"); }
inline QString txtMacroTreeTotalCaption() { return QStringLiteral("树型汇总"); }
inline QString txtMacroRowVisible() { return QStringLiteral("RowVisible"); }
inline QString txtMacroRowVisibleCaption() { return QStringLiteral("行可见"); }
inline QString txtMacroColVisible() { return QStringLiteral("ColVisible"); }
inline QString txtMacroColVisibleCaption() { return QStringLiteral("列可见"); }

// Page and record variables of the spreadsheet writer
inline QString txtVarPageCount() { return QStringLiteral("总页数"); }
// These variables have a single Chinese text each instead of a code name and a caption, so
// rewording the text renames the variable.
inline QString txtVarPages() { return QStringLiteral("页数"); }
inline QString txtVarLargePages() { return QStringLiteral("大页数"); }
inline QString txtVarSmallPages() { return QStringLiteral("小页数"); }
// 行号 and 列号 are also the captions of the Row and Col macros. The literals are separate, so a
// reworded caption does not rename the variable.
inline QString txtVarRow() { return QStringLiteral("行号"); }
inline QString txtVarCol() { return QStringLiteral("列号"); }
inline QString txtVarRowCount() { return QStringLiteral("行数"); }
inline QString txtVarColCount() { return QStringLiteral("列数"); }
inline QString txtSheetName() { return QStringLiteral("工作表"); }

// Data store and schema
inline QString txtTableExists() { return QStringLiteral("已经存在表%s,报表定义中表名不能重复"); }
// Has no %s and can be shown as it stands; the element asked for is not part of the message.
inline QString txtElementOutOfRange() { return QStringLiteral("获取元素信息时发生访问越界！"); }
inline QString txtNullObject() { return QStringLiteral("不能访问一个为空的对象！"); }
inline QString txtSortFieldEmpty() { return QStringLiteral("排序字段名不能为空"); }
// The %s marks are printf-style. QString::arg() looks for marks such as %1 and would leave %s in
// the text, so the filling has to handle %s itself.
inline QString txtSortFieldInvalid() { return QStringLiteral("排序字段名[%s]非法"); }
// Gives the reason as well as the field: Blob and Table fields cannot be sorted.
inline QString txtSortFieldBlob() { return QStringLiteral("排序字段名[%s]非法，Blob和Table类型的字段不允许排序"); }

// Parameters
inline QString txtParamUndefined() { return QStringLiteral("参数[%s]没有定义"); }
// The one mark is the parameter; the two types that disagree are not named.
inline QString txtParamTypeMismatch() { return QStringLiteral("参数%s定义的数据类型和表达式的数据类型不一致"); }
inline QString txtParamRemoveSystem() { return QStringLiteral("不允许删除系统参数"); }
inline QString txtParamExists() { return QStringLiteral("不允许添加已经存在的参数名称: %s"); }
inline QString txtParamOutOfRange() { return QStringLiteral("参数%s越界"); }
// Unlike its neighbours this has no mark, so the parameter's name cannot be passed in.
inline QString txtParamUnassigned() { return QStringLiteral("参数没有赋值"); }

// Grids and cells
inline QString txtRowOutOfRange() { return QStringLiteral("获取行信息时发生存取访问越界！"); }
// CLVTMatrix raises this for a bad column index and for a column range that would leave the grid.
inline QString txtColOutOfRange() { return QStringLiteral("获取列信息时发生访问越界！"); }
// CLVTMatrix::setRowCount() raises this below zero; zero itself is accepted and gives a grid
// without rows.
inline QString txtRowCountNegative() { return QStringLiteral("行大小必须非负数"); }
inline QString txtColCountNegative() { return QStringLiteral("列大小必须非负数"); }
inline QString txtInvalidCellDataType() { return QStringLiteral("非法单元格数据类型"); }
inline QString txtNoSuchCell() { return QStringLiteral("不存在单元格%s。"); }
// 此单元格 points back to a cell already named, so this sentence needs one such as txtNoSuchCell() in
// front of it.
inline QString txtExtendDesignGrid() { return QStringLiteral("将设计网格大小扩充到此单元格。"); }
inline QString txtNumberNeedsMaster() { return QStringLiteral("序号单元格必须有主格"); }
// The three circular messages differ in the chain they report: master, left master or top master.
inline QString txtCellMasterCircular() { return QStringLiteral("Cell %s:主格循环引用"); }
inline QString txtCellLeftMasterCircular() { return QStringLiteral("Cell %s:左主格循环引用"); }
inline QString txtCellTopMasterCircular() { return QStringLiteral("Cell %s:上主格循环引用"); }
// A cell that is its own master is the shortest possible loop and has its own message.
inline QString txtCellMasterSelf() { return QStringLiteral("Cell %s:主格不能为单元格自身"); }

// Typed values
inline QString txtDataTypeMismatch() { return QStringLiteral("数据类型不匹配"); }
inline QString txtOperationNotAllowed() { return QStringLiteral("当前数据类型不允许该操作"); }
inline QString txtInvalidBoolean() { return QStringLiteral("非法布尔值"); }
inline QString txtInvalidCellExpr() { return QStringLiteral("非法单元格表达式"); }

// Expression parser
inline QString txtUnknownCell() { return QStringLiteral("不能识别的单元格: %s"); }
inline QString txtBadPositionParam() { return QStringLiteral("位置参数格式不正确"); }
inline QString txtOffsetOutOfRange() { return QStringLiteral("位移对象超出范围"); }
inline QString txtDisplayTypeMismatch() { return QStringLiteral("报表数据类型与显示控件支持数据类型不匹配"); }
inline QString txtUnknownSymbol() { return QStringLiteral("无法识别表达式符号"); }
inline QString txtNoMatchingValue() { return QStringLiteral("在当前宏、数据库中没有找到匹配的表达式值"); }
inline QString txtInvalidTotalField() { return QStringLiteral("非法的统计字段"); }
inline QString txtCellFieldNeedsSet() { return QStringLiteral("Cell %s:字段表达式后面表达式只能是集合表达式"); }
inline QString txtCellAddressNeedsMaster() { return QStringLiteral("Cell %s:地址后面表达式必须是当前单元格的主格"); }
inline QString txtCellNeedsOffset() { return QStringLiteral("Cell %s:单元格后面表达式必须是位移坐标或者集合"); }
inline QString txtCellSetNeedsArray() { return QStringLiteral("Cell %s:集合列表表达式后面只能是数组表达式"); }
// Two marks, the cell and then the expression. The braces in {-1} are plain text that %s filling
// leaves alone.
inline QString txtCellCompileError() { return QStringLiteral("Cell %s:表达式%s编译错误,可能表达式错误或者表达式循环引用,对于{-1}表达式请指定数据类型"); }
// In the cell messages with two marks the cell comes first, then the field, source, variable or
// expression. Swapped arguments would still give a readable sentence, but a false one.
inline QString txtCellNoField() { return QStringLiteral("Cell %s:不存在字段%s"); }
inline QString txtCellNoDataSource() { return QStringLiteral("Cell %s:数据源[%s]不存在"); }
// The hint about single quotes covers text typed without them, which is then taken for a variable
// name.
inline QString txtCellUnknownVariable() { return QStringLiteral("Cell %s:不支持变量 %s,如果是字符串需要添加单引号"); }
inline QString txtCellRangeNeedsCorners() { return QStringLiteral("Cell %s:单元格区域需要提供个左上角和右下角两个单元格"); }
inline QString txtCellAddressAlone() { return QStringLiteral("Cell %s:地址表达式必须独立存在"); }
inline QString txtCellRangeAlone() { return QStringLiteral("Cell %s:单元格区域表达式必须独立存在"); }
inline QString txtCellUnsupportedExpr() { return QStringLiteral("Cell %s:不支持的表达式：%s"); }
// The macro is written out here and not built from txtMacroValue(), so renaming the macro does not
// change this message.
inline QString txtCellValueMacro() { return QStringLiteral("Cell %s:值表达式不支持系统宏@value"); }
inline QString txtCellFilterBoolean() { return QStringLiteral("Cell %s:过滤表达式%s必须为Boolean类型"); }
inline QString txtCellArrayBoolean() { return QStringLiteral("Cell %s:数组表达式必须为Boolean类型"); }
inline QString txtCellBadVector() { return QStringLiteral("Cell %s:矢量图格式非法"); }
inline QString txtCellBadPicture() { return QStringLiteral("Cell %s:图片格式非法"); }
// 00 is literal text, not something to fill in; the one mark is the cell.
inline QString txtCellFieldCoord() { return QStringLiteral("Cell %s:字段的坐标表达式必须为00"); }

// Expansion
inline QString txtExtArrayFromOne() { return QStringLiteral("Extend Cell %s, Design Cell %s:数组下标从1开始"); }
// Expansion messages with a cell prefix name two cells, the expanded one first and then its design
// cell. Array positions count from 1, as txtExtArrayFromOne() says.
inline QString txtExtArrayOutOfRange() { return QStringLiteral("Extend Cell %s, Design Cell %s:数组取值越界"); }
// Three marks: expanded cell, design cell, expression.
inline QString txtExtCellFailed() { return QStringLiteral("Extend Cell %s, Design Cell %s:单元格表达式 %s 计算失败"); }
inline QString txtExtCircular() { return QStringLiteral("Extend Cell %s, Design Cell %s:发生循环计算"); }
// The third mark takes the text of the error; the literal ends in a space, which stays in the
// finished message.
inline QString txtExtError() { return QStringLiteral("Extend Cell %s, Design Cell %s:扩展错误:%s "); }
inline QString txtExtOutOfMemory() { return QStringLiteral("内存不足，报表无法展开"); }

// Attributes
inline QString txtNotAnInteger() { return QStringLiteral("不能转换成整数的字符串"); }

// Pages, files and export
inline QString txtAccessOutOfRange() { return QStringLiteral("存取访问越界！"); }
// CLVTMatrix::loadFromXML() raises this when the stored counts pass its limits, or claim far more
// places than the stored cells account for.
inline QString txtBadFileFormat() { return QStringLiteral("文件格式非法"); }
inline QString txtBadPictureFile() { return QStringLiteral("图片文件格式非法"); }
inline QString txtBadXml() { return QStringLiteral("XML 格式非法"); }
inline QString txtImportFailed() { return QStringLiteral("导入文件错误，请检查导入的文件！"); }
inline QString txtNoPageForInfo() { return QStringLiteral("无法向空页面添加页面信息！"); }
// The square brackets belong to the text, so the document's name is passed without them.
inline QString txtDocReadOnly() { return QStringLiteral("选择文档[%s]为只读，无法导出数据！"); }
inline QString txtFilePathMissing() { return QStringLiteral("指定的文件路径不存在！"); }
inline QString txtFolderPathMissing() { return QStringLiteral("指定的文件夹路径不存在！"); }
inline QString txtExcelExportFailed() { return QStringLiteral("导出 Excel 文件时发生错误！"); }
inline QString txtHtmlExportFailed() { return QStringLiteral("导出 Html 文件时发生错误！"); }
inline QString txtFileMissing() { return QStringLiteral("选择文件[%s]不存在！"); }
inline QString txtNoSheet() { return QStringLiteral("还没有选择工作表！"); }
// Differs from the next text in the kind of file alone, so a rewording belongs in both.
inline QString txtExcelFileOpen() { return QStringLiteral("Excel文件[%s]已经打开，无法写入！"); }
inline QString txtWordFileOpen() { return QStringLiteral("Word文件[%s]已经打开，无法写入！"); }
inline QString txtExcelReadFailed() { return QStringLiteral("读取文件[%s]时发生错误，可能是未知版本或错误的 Excel 文件格式！"); }
inline QString txtExcelNotInstalled() { return QStringLiteral("没有检测到 Excel 程序的安装位置！"); }
// The limits are written into the words of this text and the next two, not taken from a constant;
// a changed limit has to be edited in each text that states it.
inline QString txtExcelMaxCols() { return QStringLiteral("可以导出到 Excel 的最大列数为 255！"); }
inline QString txtExcelMaxRows() { return QStringLiteral("可以导出到 Excel 的最大行数为 65535！"); }
// Covers both limits in one message; 256 columns or 65536 rows are the first sizes beyond them.
inline QString txtExcelMaxRowsCols() { return QStringLiteral("可以导出到 Excel 的最大列数为 255，最大行数为 65535！"); }
inline QString txtExcelImportFailed() { return QStringLiteral("导入 Excel 文件时发生错误！"); }

// Document-level names and versions
inline QString txtReport() { return QStringLiteral("Report"); }
// Letter case matters in these names: QString's == respects it, so "version" would not equal this
// one.
inline QString txtVersion() { return QStringLiteral("Version"); }
inline QString txtEngineVersion() { return QStringLiteral("EngineVersion"); }
inline QString txtName() { return QStringLiteral("Name"); }
inline QString txtCanSort() { return QStringLiteral("CanSort"); }
inline QString txtDescription() { return QStringLiteral("Description"); }
inline QString txtDataSources() { return QStringLiteral("DataSources"); }
inline QString txtParameters() { return QStringLiteral("Parameters"); }
inline QString txtDetail() { return QStringLiteral("Detail"); }
inline QString txtOption() { return QStringLiteral("Option"); }
inline QString txtPageSetting() { return QStringLiteral("PageSetting"); }
inline QString txtRimSetting() { return QStringLiteral("RimSetting"); }
inline QString txtPages() { return QStringLiteral("Pages"); }
inline QString txtBackImage() { return QStringLiteral("BackImage"); }
inline QString txtBackText() { return QStringLiteral("BackText"); }
inline QString txtValue() { return QStringLiteral("Value"); }
inline QString txtImageOpacity() { return QStringLiteral("ImageOpacity"); }
inline QString txtFontName() { return QStringLiteral("FontName"); }
inline QString txtFontColor() { return QStringLiteral("FontColor"); }
inline QString txtFontOrientation() { return QStringLiteral("m_fontOrientation"); }
inline QString txtFontSize() { return QStringLiteral("FontSize"); }
inline QString txtTextOpacity() { return QStringLiteral("TextOpacity"); }
inline QString txtVersion400() { return QStringLiteral("4.0.0"); }
inline QString txtVersion410() { return QStringLiteral("4.1.0"); }
inline QString txtVersion100() { return QStringLiteral("1.0.0"); }
inline QString txtCannotUpgrade() { return QStringLiteral("数据格式无法升级！"); }
// Names two classes in plain text, so renaming either class does not update the message.
inline QString txtMetaSourceType() { return QStringLiteral("TLVTMetaDataStore添加的DataSource类型必须是TLVTMetaDataSource"); }



} // namespace lvt

#endif
