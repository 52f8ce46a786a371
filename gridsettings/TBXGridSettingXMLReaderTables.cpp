// Columns, table settings, field settings and header and total rows of the XML form.
#include "TBXGridSettingXMLReader.h"

#include "CTBXExtPropDefs.h"
#include "TBXColSettings.h"
#include "TBXConsts.h"
#include "TBXExpandRowFieldSettings.h"
#include "TBXFieldSettings.h"
#include "TBXGridSetting.h"
#include "TBXGridSettingXMLNames.h"
#include "TBXTableSettings.h"
#include "TBXXmlUtils.h"

namespace {

// Columns below fixedCols() are the fixed ones: with a count of 2, columns 0 and 1 qualify and
// column 2 does not. The answer picks the default alignment both when cells are read and when they
// are written, so the grid's fixed column count has to be in place before its tables are read.
bool isFixedColumn(TBXGridSetting* setting, int index)
{
    return index < setting->fixedCols();
}

// Strips outer white space only, so " Qty " is stored as "Qty". An absent attribute gives an empty
// text. Where outer spaces have to survive, the readers below call readStrAttribute directly
// instead.
QString trimmedAttribute(const QDomElement& e, const char* name)
{
    return readStrAttribute(e, QLatin1String(name), QString()).trimmed();
}

}

// Replaces the columns rather than merging: the old ones are cleared before the section is looked
// up, so a grid without it ends up with none. Column elements carry no index, so their order in
// the document is what ties them to columns.
void TBXGridSettingXMLReader::readColumns(const QDomElement& grid, TBXColSettings* columns)
{
    columns->clear();
    const QDomElement list = findChildElement(grid, xmlColSettings);
    if (list.isNull())
        return;
    for (QDomElement e = list.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (!xmlNameIs(e, xmlColSetting))
            continue;
        TBXColSetting* column = columns->insertColumn(-1);
        column->setWidth(readIntAttribute(e, QStringLiteral("DisplayWidth"), 0));
        bool known = true;
        const QString wrap = readStrAttribute(e, QStringLiteral("AutoWrapType"), QString());
        column->setAutoWrapType(xmlEnumValue(wrap, gridSizeTypeNames(), &known));
        // An unknown wrap name costs a warning, not the column: the remaining attributes are still
        // read. The text is held in its own variable so that the message can quote it.
        if (!known)
            qWarning("Grid setting: unknown AutoWrapType \"%s\" read as cstFixed", qUtf8Printable(wrap));
        column->setIdentity(readStrAttribute(e, QStringLiteral("Identity"), QString()));
        column->setExtData(readStrAttribute(e, QStringLiteral("ExtData"), QString()));
        column->setVisibleCondition(trimmedAttribute(e, "VisibleCondition"));
        readExtPropDefs(e, column->extPropDefs());
    }
}

void TBXGridSettingXMLReader::writeColumns(QDomElement& grid, TBXColSettings* columns)
{
    if (columns->count() == 0)
        return;
    QDomElement list = addChildElement(grid, xmlColSettings);
    // A column that holds nothing but defaults still gets its element, because position is its
    // only identity. If only the third of three columns has a width of 80, two elements must still
    // come before it, or the width would come back on the first column.
    for (int i = 0; i < columns->count(); ++i) {
        const TBXColSetting* column = columns->column(i);
        QDomElement e = addChildElement(list, xmlColSetting);
        // The last argument is the same fallback that readColumns passes for this attribute. The
        // two have to change together, or a value left out here would come back as a different
        // one.
        writeIntAttribute(e, QStringLiteral("DisplayWidth"), column->displayWidth(), 0);
        if (column->autoWrapType() != cstFixed)
            e.setAttribute(QStringLiteral("AutoWrapType"),
                           xmlEnumName(column->autoWrapType(), gridSizeTypeNames()));
        writeStrAttribute(e, QStringLiteral("Identity"), column->identity(), QString());
        writeStrAttribute(e, QStringLiteral("ExtData"), column->extData(), QString());
        writeStrAttribute(e, QStringLiteral("VisibleCondition"), column->visibleCondition(), QString());
        writeExtPropDefs(e, column->extPropDefs());
    }
}

// Rebuilds the tables from nothing, so readTable gets a newly added table. That matters further
// down: readExpandRows inserts rows without clearing earlier ones, and would double them on a
// table that was filled before.
void TBXGridSettingXMLReader::readTables(const QDomElement& grid, TBXTableSettings* tables)
{
    tables->clear();
    const QDomElement list = findChildElement(grid, xmlTableSettings);
    if (list.isNull())
        return;
    for (QDomElement e = list.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (xmlNameIs(e, xmlTableSetting))
            readTable(e, tables->add(-1));
    }
}

void TBXGridSettingXMLReader::writeTables(QDomElement& grid, TBXTableSettings* tables)
{
    if (tables->count() == 0)
        return;
    QDomElement list = addChildElement(grid, xmlTableSettings);
    for (int i = 0; i < tables->count(); ++i) {
        QDomElement e = addChildElement(list, xmlTableSetting);
        writeTable(e, tables->tableSetting(i));
    }
}

// The simple properties are child elements with an "a:" prefix, whereas columns and fields keep
// theirs in attributes. A missing child falls back to the default that writeTable passes for the
// same name. The last step but one runs readExpandRows twice, with true for header rows and false
// for total rows.
void TBXGridSettingXMLReader::readTable(const QDomElement& e, TBXTableSetting* t)
{
    t->setCustomDataSource(readChildBool(e, QStringLiteral("a:CustomDataSource"), false));
    t->setMasterViewName(readChildText(e, QStringLiteral("a:MasterViewName"), QString()));
    t->setSelfFieldName(readChildText(e, QStringLiteral("a:SelfFieldName"), QString()));
    t->setMasterFieldName(readChildText(e, QStringLiteral("a:MasterFieldName"), QString()));
    t->setPrimaryKeyFieldName(readChildText(e, QStringLiteral("a:PrimaryKeyFieldName"), QString()));
    t->setParentKeyFieldName(readChildText(e, QStringLiteral("a:ParentKeyFieldName"), QString()));
    t->setIsTree(readChildBool(e, QStringLiteral("a:IsTree"), false));
    t->setIsTreeWithMasterView(readChildBool(e, QStringLiteral("a:IsTreeWithMasterView"), false));
    t->setTotalStyle(readChildInt(e, QStringLiteral("a:TotalStyle"), 0));
    t->setRefTableName(readChildText(e, QStringLiteral("a:RefTableName"), QString()));
    t->setRefDatabaseName(readChildText(e, QStringLiteral("a:RefDatabaseName"), QString()));
    t->setDefRowHeight(readChildInt(e, QStringLiteral("a:DefRowHeight"), 0));

    readFieldSettings(e, t);
    readRules(e, t->rules());
    readExpandRows(e, t, true);
    readExpandRows(e, t, false);
    readExtPropDefs(e, t->extPropDefs());
}

// Mirrors readTable name for name and default for default. The names are separate literals on both
// sides, so a spelling changed in just one of them still compiles, but the property is lost on the
// next load.
void TBXGridSettingXMLReader::writeTable(QDomElement& e, TBXTableSetting* t)
{
    writeChildBool(e, QStringLiteral("a:CustomDataSource"), t->customDataSource(), false);
    writeChildText(e, QStringLiteral("a:MasterViewName"), t->masterViewName(), QString());
    writeChildText(e, QStringLiteral("a:SelfFieldName"), t->selfFieldName(), QString());
    writeChildText(e, QStringLiteral("a:MasterFieldName"), t->masterFieldName(), QString());
    writeChildText(e, QStringLiteral("a:PrimaryKeyFieldName"), t->primaryKeyFieldName(), QString());
    writeChildText(e, QStringLiteral("a:ParentKeyFieldName"), t->parentKeyFieldName(), QString());
    writeChildBool(e, QStringLiteral("a:IsTree"), t->isTree(), false);
    writeChildBool(e, QStringLiteral("a:IsTreeWithMasterView"), t->isTreeWithMasterView(), false);
    writeChildInt(e, QStringLiteral("a:TotalStyle"), t->totalStyle(), 0);
    writeChildText(e, QStringLiteral("a:RefTableName"), t->refTableName(), QString());
    writeChildText(e, QStringLiteral("a:RefDatabaseName"), t->refDatabaseName(), QString());
    writeChildInt(e, QStringLiteral("a:DefRowHeight"), t->defRowHeight(), 0);

    writeFieldSettings(e, t);
    writeRules(e, t->rules());
    writeExpandRows(e, t, true);
    writeExpandRows(e, t, false);
    writeExtPropDefs(e, t->extPropDefs());
}

// Fills fields that already exist: the loop sets values by index and adds no field, so the field
// count has to be right beforehand. Fields that no element mentions keep what they held.
void TBXGridSettingXMLReader::readFieldSettings(const QDomElement& table, TBXTableSetting* t)
{
    const QDomElement list = findChildElement(table, xmlFieldSettings);
    if (list.isNull() || !list.hasChildNodes())
        return;
    TBXFieldSettings* fields = t->fieldSettings();
    for (QDomElement e = list.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (!xmlNameIs(e, xmlFieldSetting))
            continue;
        // An element without an index is taken as index 0. If two elements share an index, the
        // later one wins outright, since its missing attributes also set their defaults over the
        // earlier values.
        const int index = readIntAttribute(e, xmlIndex, 0);
        if (!xmlIndexInRange(index, fields->count(), xmlFieldSetting))
            continue;
        TBXFieldSetting* f = fields->fieldSetting(index);
        f->setMergeID(readIntAttribute(e, QStringLiteral("MergeID"), 0));
        f->setEditFieldName(trimmedAttribute(e, "EditFieldName"));
        f->setDisplayExpr(trimmedAttribute(e, "DisplayExpr"));
        f->setSaveFieldName(trimmedAttribute(e, "SaveFieldName"));
        f->setSaveRule(trimmedAttribute(e, "SaveRule"));
        // This text and ExtData are read untrimmed, so a display string made of spaces is kept.
        f->setNullValDisplayStr(readStrAttribute(e, QStringLiteral("NullValDisplayStr"), QString()));
        f->setExtData(readStrAttribute(e, QStringLiteral("ExtData"), QString()));
        f->setEditTextIsDisplayText(readBoolAttribute(e, QStringLiteral("EditTextIsDisplayText"), true));
        f->setEditorName(trimmedAttribute(e, "EditorName"));
        f->setCellIdentity(trimmedAttribute(e, "CellIdentity"));
        // With one fixed column, field 0 is read with 3 and 3, field 1 with 0 and -1. The first
        // number has to equal the alignment that writeFieldSettings hands to writeCellFormat for
        // the same column, as it stands in for what was left out there.
        const bool fixed = isFixedColumn(t->gridSetting(), index);
        readCellFormat(e, f->cellFormat(), fixed ? 3 : 0, fixed ? 3 : -1);
        readExtPropDefs(e, f->extPropDefs());
    }
}

// Writes a sparse list. Blank fields are skipped, so the index is set on each element
// unconditionally, even when it is 0: if only field 3 of 6 holds anything, the list has one
// element, with index 3.
void TBXGridSettingXMLReader::writeFieldSettings(QDomElement& table, TBXTableSetting* t)
{
    QDomElement list = addChildElement(table, xmlFieldSettings);
    TBXFieldSettings* fields = t->fieldSettings();
    for (int i = 0; i < fields->count(); ++i) {
        const TBXFieldSetting* f = fields->fieldSetting(i);
        if (f->isBlank())
            continue;
        QDomElement e = addChildElement(list, xmlFieldSetting);
        e.setAttribute(xmlIndex, i);
        writeIntAttribute(e, QStringLiteral("MergeID"), f->mergeID(), 0);
        writeStrAttribute(e, QStringLiteral("EditFieldName"), f->editFieldName(), QString());
        writeStrAttribute(e, QStringLiteral("DisplayExpr"), f->displayExpr(), QString());
        writeStrAttribute(e, QStringLiteral("SaveFieldName"), f->saveFieldName(), QString());
        writeStrAttribute(e, QStringLiteral("SaveRule"), f->saveRule(), QString());
        writeStrAttribute(e, QStringLiteral("NullValDisplayStr"), f->nullValDisplayStr(), QString());
        writeStrAttribute(e, QStringLiteral("ExtData"), f->extData(), QString());
        writeBoolAttribute(e, QStringLiteral("EditTextIsDisplayText"), f->editTextIsDisplayText(), true);
        writeStrAttribute(e, QStringLiteral("EditorName"), f->editorName(), QString());
        if (!f->identityIsDefault())
            e.setAttribute(QStringLiteral("CellIdentity"), f->cellIdentity());
        writeCellFormat(e, f->cellFormat(), isFixedColumn(t->gridSetting(), i) ? 3 : 0);
        writeExtPropDefs(e, f->extPropDefs());
    }
    // The list is attached before it is known whether a field needs it, and taken out again if all
    // were blank. QDomElement is a handle to a shared node, so children added through this
    // variable land in the document, and removeChild gets that same node.
    if (!list.hasChildNodes())
        table.removeChild(list);
}

// Inserts one row per matching element, even one without cells, so the number of rows and their
// heights survive a round trip. The row has to exist before its cells are read, because it
// supplies the count for the index check.
void TBXGridSettingXMLReader::readExpandRows(const QDomElement& table, TBXTableSetting* t, bool header)
{
    const QDomElement list = findChildElement(table, header ? xmlHeaderRows : xmlTotalRows);
    if (list.isNull())
        return;
    const QString rowName = header ? xmlHeaderRow : xmlTotalRow;
    for (QDomElement r = list.firstChildElement(); !r.isNull(); r = r.nextSiblingElement()) {
        if (!xmlNameIs(r, rowName))
            continue;
        TBXExpandRowFieldSettings* row = header ? t->insertHeaderRow(-1) : t->insertTotalRow(-1);
        row->setRowHeight(readChildInt(r, xmlRowHeight, 0));
        // The row may have no cell list. Calling firstChildElement() on a null element returns
        // another null element, so the loop then ends at once and the row keeps just its height.
        const QDomElement cells = findChildElement(r, xmlFieldSettings);
        for (QDomElement e = cells.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
            if (!xmlNameIs(e, xmlFieldSetting))
                continue;
            const int index = readIntAttribute(e, xmlIndex, 0);
            if (!xmlIndexInRange(index, row->count(), rowName))
                continue;
            TBXExpandRowFieldSetting* cell = row->cell(index);
            cell->setMergeID(readIntAttribute(e, QStringLiteral("MergeID"), 0));
            cell->setValue(readStrAttribute(e, QStringLiteral("Value"), QString()));
            // A header cell's alignment is restored to what the writer left out.
            const bool fixed = isFixedColumn(t->gridSetting(), index);
            // Header cells use 3 in fixed and other columns alike. Total cells follow the rule of
            // the fields: with one fixed column, total cell 0 is read with 3 and 3, total cell 1
            // with 0 and -1.
            if (header)
                readCellFormat(e, cell->cellFormat(), 3, 3);
            else
                readCellFormat(e, cell->cellFormat(), fixed ? 3 : 0, fixed ? 3 : -1);
        }
    }
}

// Rows are matched by order and cells by index. So a row element is written even if its cells are
// all blank, since dropping it would move later rows up, while a blank cell can be left out
// without shifting its neighbours.
void TBXGridSettingXMLReader::writeExpandRows(QDomElement& table, TBXTableSetting* t, bool header)
{
    const int rowCount = header ? t->headerRowCount() : t->totalRowCount();
    if (rowCount == 0)
        return;
    QDomElement list = addChildElement(table, header ? xmlHeaderRows : xmlTotalRows);
    for (int r = 0; r < rowCount; ++r) {
        TBXExpandRowFieldSettings* row = header ? t->headerRow(r) : t->totalRow(r);
        QDomElement re = addChildElement(list, header ? xmlHeaderRow : xmlTotalRow);
        writeChildInt(re, xmlRowHeight, row->rowHeight(), 0);
        QDomElement cells = addChildElement(re, xmlFieldSettings);
        for (int i = 0; i < row->count(); ++i) {
            const TBXExpandRowFieldSetting* cell = row->cell(i);
            if (cell->isBlank())
                continue;
            QDomElement e = addChildElement(cells, xmlFieldSetting);
            e.setAttribute(xmlIndex, i);
            writeIntAttribute(e, QStringLiteral("MergeID"), cell->mergeID(), 0);
            writeStrAttribute(e, QStringLiteral("Value"), cell->value(), QString());
            // The conditional binds more loosely than ||, so this means (header or fixed) ? 3 : 0.
            // The result must stay equal to the first number that readExpandRows passes for the
            // same cell.
            const int alignment = header || isFixedColumn(t->gridSetting(), i) ? 3 : 0;
            writeCellFormat(e, cell->cellFormat(), alignment);
        }
        // Drops just the empty cell list; the row element stays and is read back as a row without
        // cells.
        if (!cells.hasChildNodes())
            re.removeChild(cells);
    }
}
