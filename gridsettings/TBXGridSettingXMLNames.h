#ifndef GRIDSETTINGS_TBXGRIDSETTINGXMLNAMES_H
#define GRIDSETTINGS_TBXGRIDSETTINGXMLNAMES_H

#include <QDomElement>
#include <QString>
#include <QStringList>

// Element names of the grid-settings XML form, shared by its readers and writers.
inline const QString xmlGridSettings = QStringLiteral("c:GridSettings");
inline const QString xmlGridSetting = QStringLiteral("o:GridSetting");
inline const QString xmlExtPropDefs = QStringLiteral("c:ExtPropDefs");
inline const QString xmlExtPropDef = QStringLiteral("o:ExtPropDef");
inline const QString xmlCellFormat = QStringLiteral("o:CellFormat");
inline const QString xmlColSettings = QStringLiteral("c:ColSettings");
inline const QString xmlColSetting = QStringLiteral("o:ColSetting");
inline const QString xmlTableSettings = QStringLiteral("c:TableSettings");
inline const QString xmlTableSetting = QStringLiteral("o:TableSetting");
inline const QString xmlFieldSettings = QStringLiteral("c:FieldSettings");
inline const QString xmlFieldSetting = QStringLiteral("o:FieldSetting");
inline const QString xmlHeaderRows = QStringLiteral("c:HeaderRows");
inline const QString xmlHeaderRow = QStringLiteral("o:HeaderRow");
inline const QString xmlTotalRows = QStringLiteral("c:TotalRows");
inline const QString xmlTotalRow = QStringLiteral("o:TotalRow");
inline const QString xmlTitleRows = QStringLiteral("c:TitleRows");
inline const QString xmlTitleRow = QStringLiteral("o:TitleRow");
inline const QString xmlTitleCells = QStringLiteral("c:TitleCells");
inline const QString xmlTitleCell = QStringLiteral("o:TitleCell");
inline const QString xmlFilterRows = QStringLiteral("c:FilterRows");
inline const QString xmlFilterRow = QStringLiteral("o:FilterRow");
inline const QString xmlFilterCells = QStringLiteral("c:FilterCells");
inline const QString xmlFilterCell = QStringLiteral("o:FilterCell");
inline const QString xmlRules = QStringLiteral("c:Rules");
inline const QString xmlGridRule = QStringLiteral("o:GridRule");
inline const QString xmlRowHeight = QStringLiteral("a:RowHeight");
inline const QString xmlIndex = QStringLiteral("Index");

// Element names compare ignoring letter case.
inline bool xmlNameIs(const QDomElement& element, const QString& name)
{
    return element.nodeName().compare(name, Qt::CaseInsensitive) == 0;
}

// An enumeration written by name: empty text is 0, a decimal number is itself,
// otherwise the name's position ignoring case. known is false for a number
// outside the table or a name that is not in it (the result is then 0).
int xmlEnumValue(const QString& text, const QStringList& names, bool* known);
// The name at the value's position, or the number itself outside the table.
QString xmlEnumName(int value, const QStringList& names);

// An "Index" addressing one of count items; false (with a warning) outside them.
bool xmlIndexInRange(int index, int count, const QString& elementName);

#endif
