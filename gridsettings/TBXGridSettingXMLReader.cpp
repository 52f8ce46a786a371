/*
 * Converts a grid setting to and from its XML form. Reading goes through fixed steps: get the
 * document, find the grid element, check the limits, and then change the setting, so a document
 * refused by these checks leaves the setting as it was. Writing omits a value that equals its
 * default and reading puts that default back, so both directions have to name the same default for
 * a value. Errors leave as TBXException, with the source name added where one was passed in.
 */
#include "TBXGridSettingXMLReader.h"

#include "CTBXExtPropDefs.h"
#include "TBXAtomicFile.h"
#include "TBXCellFormat.h"
#include "TBXColSettings.h"
#include "TBXConsts.h"
#include "TBXException.h"
#include "TBXFilterRows.h"
#include "TBXGridSetting.h"
#include "TBXGridSettingXMLNames.h"
#include "TBXGridValueUtils.h"
#include "TBXTableSettings.h"
#include "TBXTitleRows.h"
#include "TBXXmlBounds.h"
#include "TBXXmlUtils.h"

TBXGridSettingXMLBaseReader::~TBXGridSettingXMLBaseReader() = default;

namespace {

// Ties one element name to one flag and its default. readGrid and writeGrid loop over the same
// table, so an entry added here is both read and written.
struct FlagEntry
{
    const char* name;
    TBXCustomGridSetting::Flag flag;
    // Used when the element is absent, so changing it alters what existing files mean.
    bool def;
};

// The switches written after the image indexes, in file order.
const FlagEntry fileFlags[] = {
    {"a:ShowAsTree", TBXCustomGridSetting::ShowAsTree, false},
    {"a:Editing", TBXCustomGridSetting::Editing, true},
    {"a:VertLine", TBXCustomGridSetting::VertLine, true},
    {"a:HorzLine", TBXCustomGridSetting::HorzLine, true},
    {"a:RowSizing", TBXCustomGridSetting::RowSizing, false},
    {"a:ColSizing", TBXCustomGridSetting::ColSizing, true},
    {"a:ColMoving", TBXCustomGridSetting::ColMoving, true},
    {"a:AlwaysShowEditor", TBXCustomGridSetting::AlwaysShowEditor, false},
    {"a:RangeSelect", TBXCustomGridSetting::RangeSelect, true},
    {"a:AllowSelectRow", TBXCustomGridSetting::AllowSelectRow, true},
    {"a:AllowSelectCol", TBXCustomGridSetting::AllowSelectCol, true},
    {"a:AllowSelectAll", TBXCustomGridSetting::AllowSelectAll, true},
    {"a:MultiSelection", TBXCustomGridSetting::MultiSelection, true},
    {"a:AutoThemeAdapt", TBXCustomGridSetting::AutoThemeAdapt, true},
    {"a:ReturnKeyAsTab", TBXCustomGridSetting::ReturnKeyAsTab, false},
    {"a:ShowFixedRow", TBXCustomGridSetting::ShowFixedRow, true},
    {"a:CellFilling", TBXCustomGridSetting::CellFilling, false},
    {"a:FixedCellEvent", TBXCustomGridSetting::FixedCellEvent, false},
    {"a:Allow3DStyle", TBXCustomGridSetting::Allow3DStyle, true},
    {"a:HideEditOnExit", TBXCustomGridSetting::HideEditOnExit, false},
    {"a:BorderStyle", TBXCustomGridSetting::BorderStyle, true},
    {"a:UseBlendColor", TBXCustomGridSetting::UseBlendColor, true},
    {"a:CellFillEditField", TBXCustomGridSetting::CellFillEditField, false},
};

// Colours are left out only when they equal what the reader restores.
constexpr int defaultGridLineColor = int(tbxColorGrey);
constexpr int defaultGridColor = int(tbxColorWhite);
constexpr int defaultBoundLineColor = int(tbxColorBlack);

// gridElement relies on this not returning: the lines after each call use the element that was
// just tested. The brackets are added only for a named source, so readDocument's messages carry no
// empty pair.
[[noreturn]] void raiseXml(const char* text, const QString& sourceName)
{
    QString message = tblTr(text);
    if (!sourceName.isEmpty())
        message += QStringLiteral(" (%1)").arg(sourceName);
    TBXException::raise(message, -1);
}

// The children of parent's list element listName that are named itemName.
int countItems(const QDomElement& parent, const QString& listName, const QString& itemName)
{
    // A missing list needs no test: the first child of a null QDomElement is null as well, so the
    // loop does not run and the count is 0.
    int n = 0;
    const QDomElement list = findChildElement(parent, listName);
    for (QDomElement e = list.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        n += xmlNameIs(e, itemName) ? 1 : 0;
    return n;
}

}

// Counts elements in the tree, before readGrid makes a column or row. A table setting counts as
// one row plus its header and total rows: 3 title rows, 1 filter row and two tables with one
// header and one total row each give 4 + 3 + 3 = 10 rows and 2 levels.
void TBXGridSettingXMLReader::checkLimits(const QDomElement& grid, const QString& sourceName)
{
    const char* what = nullptr;
    int limit = 0;
    int levels = 0;
    int rows = countItems(grid, xmlTitleRows, xmlTitleRow) + countItems(grid, xmlFilterRows, xmlFilterRow);
    const QDomElement tables = findChildElement(grid, xmlTableSettings);
    for (QDomElement t = tables.firstChildElement(); !t.isNull(); t = t.nextSiblingElement()) {
        if (!xmlNameIs(t, xmlTableSetting))
            continue;
        ++levels;
        rows += 1 + countItems(t, xmlHeaderRows, xmlHeaderRow) + countItems(t, xmlTotalRows, xmlTotalRow);
    }
    // One limit is reported, tested in the order columns, tables, rows. A count equal to its limit
    // passes: 4096 columns are accepted, 4097 are not.
    if (countItems(grid, xmlColSettings, xmlColSetting) > MaxColumns) {
        what = "The grid setting has more than %1 columns";
        limit = MaxColumns;
    } else if (levels > MaxLevels) {
        what = "The grid setting has more than %1 table settings";
        limit = MaxLevels;
    } else if (rows > MaxRows) {
        what = "The grid setting has more than %1 rows";
        limit = MaxRows;
    }
    if (!what)
        return;
    QString message = tbxTr(what).arg(limit);
    if (!sourceName.isEmpty())
        message += QStringLiteral(" (%1)").arg(sourceName);
    TBXException::raise(message, -1);
}

QDomElement TBXGridSettingXMLReader::gridElement(const QDomDocument& document)
{
    return gridElement(document, QString());
}

// Accepts three shapes: o:GridSetting as the root, inside one c:GridSettings, or inside two nested
// ones. In a wrapper the first child element is taken and its siblings are ignored.
QDomElement TBXGridSettingXMLReader::gridElement(const QDomDocument& document,
                                                 const QString& sourceName)
{
    const QDomElement root = document.documentElement();
    if (root.isNull())
        raiseXml("XML Node field cannot be null", sourceName);
    QDomElement grid = root;
    if (xmlNameIs(root, xmlGridSettings)) {
        // An empty outer wrapper is an error, unlike an empty inner one, which means there is
        // nothing to read.
        if (!root.hasChildNodes())
            raiseXml("Invalid configuration file", sourceName);
        grid = root.firstChildElement();
    }
    // Still null here when the outer wrapper holds text or comments but no element.
    if (grid.isNull())
        raiseXml("XML Node field cannot be null", sourceName);
    if (xmlNameIs(grid, xmlGridSettings)) {
        // The callers take the null element as a reason to return early, so the setting keeps its
        // old contents and is not cleared.
        if (!grid.hasChildNodes())
            return QDomElement();
        grid = grid.firstChildElement();
        if (grid.isNull())
            raiseXml("XML Node field cannot be null", sourceName);
    }
    if (!xmlNameIs(grid, xmlGridSetting))
        raiseXml("Invalid configuration file", sourceName);
    return grid;
}

QDomDocument TBXGridSettingXMLReader::loadFile(const QString& fileName)
{
    QString error;
    QDomDocument document = loadXmlDocument(fileName, &error);
    if (document.isNull())
        TBXException::raise(error, -1);
    return document;
}

QDomDocument TBXGridSettingXMLReader::parseText(const QString& xml)
{
    // The bounds are tested on the raw text, before setContent builds a tree from it. An empty
    // answer means the text is within them.
    const QString tooLarge = tbx::xmlBoundsViolation(xml);
    if (!tooLarge.isEmpty())
        TBXException::raise(tbxTr("The grid-setting text is not valid XML: %1").arg(tooLarge), -1);
    QDomDocument document;
    QString message;
    int line = 0;
    int column = 0;
    // The false switches namespace processing off, so a prefix is simply part of the tag name, as
    // xmlNameIs expects when it compares with names such as "o:GridSetting".
    if (!document.setContent(xml, false, &message, &line, &column)) {
        // The parser's message goes in last, so a percent sign followed by a digit inside it is
        // not taken for a placeholder by a later arg call.
        TBXException::raise(tbxTr("The grid-setting text is not valid XML (line %1, column %2): %3")
                                .arg(line)
                                .arg(column)
                                .arg(message),
                            -1);
    }
    return document;
}

void TBXGridSettingXMLReader::readDocument(const QDomDocument& document, TBXGridSetting* setting)
{
    const QDomElement grid = gridElement(document);
    if (grid.isNull())
        return;
    checkLimits(grid, QString());
    readGrid(grid, setting);
}

void TBXGridSettingXMLReader::readFile(const QString& fileName, TBXGridSetting* setting)
{
    const QDomDocument document = loadFile(fileName);
    const QDomElement grid = gridElement(document, fileName);
    if (grid.isNull())
        return;
    checkLimits(grid, fileName);
    readGrid(grid, setting);
}

void TBXGridSettingXMLReader::writeDocument(QDomDocument& document, TBXGridSetting* setting)
{
    QDomElement grid = document.documentElement();
    // A root element that is already there receives the attributes and children, whatever its
    // name. A new element is made only for a document without one.
    if (grid.isNull()) {
        grid = document.createElement(xmlGridSetting);
        document.appendChild(grid);
    }
    writeGrid(grid, setting);
}

void TBXGridSettingXMLReader::writeFile(const QString& fileName, TBXGridSetting* setting)
{
    QDomDocument document = createXmlDocument();
    writeDocument(document, setting);
    QString reason;
    // The two-argument form of arg fills both places in one pass, so a file name containing "%2"
    // is not replaced by the reason.
    if (!writeFileAtomically(fileName, xmlDocumentBytes(document, 4), &reason))
        TBXException::raise(tbxTr("Cannot write the file %1: %2").arg(fileName, reason), -1);
}

void TBXGridSettingXMLReader::readGrid(const QDomElement& grid, TBXGridSetting* s)
{
    s->setDesignState(true);
    s->setDescription(readStrAttribute(grid, QStringLiteral("Description"), QString()));
    s->setIdentity(readStrAttribute(grid, QStringLiteral("Identity"), QString()));
    s->setRemark(readStrAttribute(grid, QStringLiteral("Remark"), QString()));
    // Name is applied after Description and therefore wins: Description="A" with Name="B" gives
    // "B". writeGrid stores the result as Description and does not write Name.
    if (grid.hasAttribute(QStringLiteral("Name")))
        s->setDescription(grid.attribute(QStringLiteral("Name")));

    s->colSettings()->clear();

    // Has to be set before the filter rows are read, because readFilterRows asks the rows' owner
    // for fixedCols to choose the default alignment of a cell.
    s->setFixedCols(quint16(readChildInt(grid, QStringLiteral("a:FixedCols"), 0)));
    s->setFixedEditRows(quint16(readChildInt(grid, QStringLiteral("a:FixedEditRows"), 0)));
    s->setFixedEditCols(quint16(readChildInt(grid, QStringLiteral("a:FixedEditCols"), 0)));
    // The casts keep the low bits of a number too large for the type: a margin of 300 becomes 300
    // - 256 = 44.
    s->setLeftMargin(quint8(readChildInt(grid, QStringLiteral("a:LeftMargin"), 0)));
    s->setRightMargin(quint8(readChildInt(grid, QStringLiteral("a:RightMargin"), 0)));
    s->setTopMargin(quint8(readChildInt(grid, QStringLiteral("a:TopMargin"), 0)));
    s->setBottomMargin(quint8(readChildInt(grid, QStringLiteral("a:BottomMargin"), 0)));
    s->setInvalidValueLabel(readChildText(grid, QStringLiteral("a:InvalidValueLabel"), QString()));
    s->setGridLineWidth(quint8(readChildInt(grid, QStringLiteral("a:GridLineWidth"), 0)));
    // Colours pass through the XML as signed numbers. 0xFFFFFFFF is written as -1, and the cast
    // back to quint32 restores it.
    s->setGridLineColor(quint32(readChildInt(grid, QStringLiteral("a:GridLineColor"), defaultGridLineColor)));
    s->setGridColor(quint32(readChildInt(grid, QStringLiteral("a:GridColor"), defaultGridColor)));
    s->setBoundLineColor(quint32(readChildInt(grid, QStringLiteral("a:BoundLineColor"), defaultBoundLineColor)));
    s->setAllowSort(readChildBool(grid, QStringLiteral("a:AllowSort"), false));
    s->setFlag(TBXCustomGridSetting::AllowCopyPaste,
               readChildBool(grid, QStringLiteral("a:AllowCopyPaste"), true));
    s->setSortFieldNames(readChildText(grid, QStringLiteral("a:SortFieldNames"), QString()));
    s->setAscImageIndex(readChildInt(grid, QStringLiteral("a:AscImageIndex"), -1));
    s->setDescImageIndex(readChildInt(grid, QStringLiteral("a:DescImageIndex"), -1));
    for (const FlagEntry& f : fileFlags)
        s->setFlag(f.flag, readChildBool(grid, QLatin1String(f.name), f.def));
    s->setTotalRowAtFooter(readChildBool(grid, QStringLiteral("a:TotalRowAtFooter"), true));

    readExtPropDefs(grid, s->extPropDefs());
    // Columns come before title and filter rows. Those rows are sized to the columns when they are
    // added, and a cell whose Index lies outside its row is skipped, so reading rows first would
    // lose cells.
    readColumns(grid, s->colSettings());
    readTitleRows(grid, s->titleRows());
    readFilterRows(grid, s->filterRows());
    readTables(grid, s->tableSettings());
}

void TBXGridSettingXMLReader::writeGrid(QDomElement& grid, TBXGridSetting* s)
{
    // Declares the three prefixes used in the element names, which a namespace-aware parser needs
    // to accept the file.
    grid.setAttribute(QStringLiteral("xmlns:a"), QStringLiteral("attribute"));
    grid.setAttribute(QStringLiteral("xmlns:c"), QStringLiteral("collection"));
    grid.setAttribute(QStringLiteral("xmlns:o"), QStringLiteral("object"));
    // Written for information in the file; readGrid does not look at it.
    grid.setAttribute(QStringLiteral("Version"), TBXCustomGridSetting::version());
    writeStrAttribute(grid, QStringLiteral("Description"), s->description(), QString());
    writeStrAttribute(grid, QStringLiteral("Identity"), s->identity(), QString());
    writeStrAttribute(grid, QStringLiteral("Remark"), s->remark(), QString());

    writeChildInt(grid, QStringLiteral("a:FixedCols"), s->fixedCols(), 0);
    writeChildInt(grid, QStringLiteral("a:FixedEditRows"), s->fixedEditRows(), 0);
    writeChildInt(grid, QStringLiteral("a:FixedEditCols"), s->fixedEditCols(), 0);
    writeChildInt(grid, QStringLiteral("a:LeftMargin"), s->leftMargin(), 0);
    writeChildInt(grid, QStringLiteral("a:RightMargin"), s->rightMargin(), 0);
    writeChildInt(grid, QStringLiteral("a:TopMargin"), s->topMargin(), 0);
    writeChildInt(grid, QStringLiteral("a:BottomMargin"), s->bottomMargin(), 0);
    writeChildText(grid, QStringLiteral("a:InvalidValueLabel"), s->invalidValueLabel(), QString());
    writeChildInt(grid, QStringLiteral("a:GridLineWidth"), s->gridLineWidth(), 0);
    writeChildInt(grid, QStringLiteral("a:GridLineColor"), int(s->gridLineColor()), defaultGridLineColor);
    writeChildInt(grid, QStringLiteral("a:GridColor"), int(s->gridColor()), defaultGridColor);
    writeChildInt(grid, QStringLiteral("a:BoundLineColor"), int(s->boundLineColor()), defaultBoundLineColor);
    writeChildBool(grid, QStringLiteral("a:AllowSort"), s->allowSort(), false);
    writeChildBool(grid, QStringLiteral("a:AllowCopyPaste"), s->flag(TBXCustomGridSetting::AllowCopyPaste), true);
    writeChildText(grid, QStringLiteral("a:SortFieldNames"), s->sortFieldNames(), QString());
    writeChildInt(grid, QStringLiteral("a:AscImageIndex"), s->ascImageIndex(), -1);
    writeChildInt(grid, QStringLiteral("a:DescImageIndex"), s->descImageIndex(), -1);
    for (const FlagEntry& f : fileFlags)
        writeChildBool(grid, QLatin1String(f.name), s->flag(f.flag), f.def);
    writeChildBool(grid, QStringLiteral("a:TotalRowAtFooter"), s->totalRowAtFooter(), true);

    // The reader finds lists by name, so the order of calls in readGrid, not the order of elements
    // written here, makes sure columns exist before rows.
    writeExtPropDefs(grid, s->extPropDefs());
    writeColumns(grid, s->colSettings());
    writeTitleRows(grid, s->titleRows());
    writeFilterRows(grid, s->filterRows());
    writeTables(grid, s->tableSettings());
}

void TBXGridSettingXMLReader::readExtPropDefs(const QDomElement& parent, CTBXExtPropDefs* defs)
{
    const QDomElement list = findChildElement(parent, xmlExtPropDefs);
    if (list.isNull())
        return;
    // Cleared once a list has been found: an empty list leaves no definitions, while a missing one
    // keeps those already there.
    defs->clear();
    for (QDomElement e = list.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (!xmlNameIs(e, xmlExtPropDef))
            continue;
        CTBXExtPropDef* def = defs->insert(-1);
        def->setCode(readStrAttribute(e, QStringLiteral("Code"), QString()));
        def->setValue(readStrAttribute(e, QStringLiteral("Value"), QString()));
    }
}

void TBXGridSettingXMLReader::writeExtPropDefs(QDomElement& parent, const CTBXExtPropDefs* defs)
{
    if (defs->count() == 0)
        return;
    QDomElement list = addChildElement(parent, xmlExtPropDefs);
    for (int i = 0; i < defs->count(); ++i) {
        QDomElement e = addChildElement(list, xmlExtPropDef);
        writeStrAttribute(e, QStringLiteral("Code"), defs->item(i)->getCode(), QString());
        writeStrAttribute(e, QStringLiteral("Value"), defs->item(i)->getValue(), QString());
    }
}

// The two alignments cover different gaps. defaultAlignment applies when the format element exists
// but has no HorzAlignment; absentAlignment applies when the element itself is missing, and then
// no other member of the format is touched. With 0 and -1, a missing element changes nothing at
// all.
void TBXGridSettingXMLReader::readCellFormat(const QDomElement& parent, TBXCellFormat* f,
                                             int defaultAlignment, int absentAlignment)
{
    const QDomElement e = findChildElement(parent, xmlCellFormat);
    if (e.isNull()) {
        if (absentAlignment >= 0)
            f->HorzAlignment = absentAlignment;
        return;
    }
    // A freshly constructed format supplies the defaults, so most of them are kept in
    // TBXCellFormat and not repeated here.
    const TBXCellFormat d;
    auto readU8 = [&e](const char* name, quint8 def) {
        return quint8(readIntAttribute(e, QLatin1String(name), def));
    };
    f->FontName = readStrAttribute(e, QStringLiteral("FontName"), d.FontName);
    f->FontSize = readIntAttribute(e, QStringLiteral("FontSize"), d.FontSize);
    f->ForeColor = quint32(readIntAttribute(e, QStringLiteral("ForeColor"), int(d.ForeColor)));
    f->BackColor = quint32(readIntAttribute(e, QStringLiteral("BackColor"), int(d.BackColor)));
    f->FontStyle = readU8("FontStyle", d.FontStyle);
    // The line widths use a literal 0 as default here and in writeCellFormat; the two places must
    // stay equal.
    f->LeftLineWidth = readU8("LeftLineWidth", 0);
    f->TopLineWidth = readU8("TopLineWidth", 0);
    f->RightLineWidth = readU8("RightLineWidth", 0);
    f->BottomLineWidth = readU8("BottomLineWidth", 0);
    f->DiagonalWidth = readU8("DiagonalWidth", 0);
    f->AntiDiagonalWidth = readU8("AntiDiagonalWidth", 0);
    // With a default of 3, an alignment of 3 is left out by the writer and restored here, while 0
    // differs from the default and is written in full.
    f->HorzAlignment = readIntAttribute(e, QStringLiteral("HorzAlignment"), defaultAlignment);
    f->VertAlignment = readIntAttribute(e, QStringLiteral("VertAlignment"), 0);
    // Trimmed on reading only: writeCellFormat writes the string as it stands, and spaces around
    // it are gone after the next load.
    f->FormatStr = readStrAttribute(e, QStringLiteral("FormatStr"), QString()).trimmed();
    f->NullIsZero = readBoolAttribute(e, QStringLiteral("NullIsZero"), false);
    f->LeftMargin = readU8("LeftMargin", d.LeftMargin);
    f->RightMargin = readU8("RightMargin", d.RightMargin);
    f->TopMargin = readU8("TopMargin", d.TopMargin);
    f->BottomMargin = readU8("BottomMargin", d.BottomMargin);
    f->ImageIndex = readIntAttribute(e, QStringLiteral("ImageIndex"), d.ImageIndex);
    f->ImageLayout = readIntAttribute(e, QStringLiteral("ImageLayout"), d.ImageLayout);
}

void TBXGridSettingXMLReader::writeCellFormat(QDomElement& parent, const TBXCellFormat* f,
                                              int defaultAlignment)
{
    // No element at all for a default format, which sends the reader into its absent case. For
    // title cells that case sets the alignment to 3, so the omitted value comes back. The
    // alignment passed here has to match the one the reader passes for the same cell.
    if (f->isDefault(defaultAlignment))
        return;
    const TBXCellFormat d;
    QDomElement e = addChildElement(parent, xmlCellFormat);
    auto writeInt = [&e](const char* name, int value, int def) {
        writeIntAttribute(e, QLatin1String(name), value, def);
    };
    writeStrAttribute(e, QStringLiteral("FontName"), f->FontName, d.FontName);
    writeInt("FontSize", f->FontSize, d.FontSize);
    writeInt("ForeColor", int(f->ForeColor), int(d.ForeColor));
    writeInt("BackColor", int(f->BackColor), int(d.BackColor));
    writeInt("FontStyle", f->FontStyle, d.FontStyle);
    writeInt("LeftLineWidth", f->LeftLineWidth, 0);
    writeInt("TopLineWidth", f->TopLineWidth, 0);
    writeInt("RightLineWidth", f->RightLineWidth, 0);
    writeInt("BottomLineWidth", f->BottomLineWidth, 0);
    writeInt("DiagonalWidth", f->DiagonalWidth, 0);
    writeInt("AntiDiagonalWidth", f->AntiDiagonalWidth, 0);
    writeInt("HorzAlignment", f->HorzAlignment, defaultAlignment);
    writeInt("VertAlignment", f->VertAlignment, 0);
    writeStrAttribute(e, QStringLiteral("FormatStr"), f->FormatStr, QString());
    writeBoolAttribute(e, QStringLiteral("NullIsZero"), f->NullIsZero, false);
    writeInt("LeftMargin", f->LeftMargin, d.LeftMargin);
    writeInt("RightMargin", f->RightMargin, d.RightMargin);
    writeInt("TopMargin", f->TopMargin, d.TopMargin);
    writeInt("BottomMargin", f->BottomMargin, d.BottomMargin);
    writeInt("ImageIndex", f->ImageIndex, d.ImageIndex);
    writeInt("ImageLayout", f->ImageLayout, d.ImageLayout);
}
