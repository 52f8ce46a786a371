/*
 * Checks what a grid setting takes from its XML form and what it writes back. Tests parse small
 * documents built by the helpers below and read the resulting objects, or fill a setting in code
 * and inspect its text or a copy made through XML. A grid element holds columns, title and filter
 * rows and table settings, and the column count decides which cell indexes exist. Refused loads
 * must throw TBXException and leave the earlier description in place.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "CTBXExtPropDefs.h"
#include "GridSettingTestSupport.h"
#include "TBXColSettings.h"
#include "TBXCustomGridRules.h"
#include "TBXException.h"
#include "TBXExpandRowFieldSettings.h"
#include "TBXFieldSettings.h"
#include "TBXFilterRows.h"
#include "TBXRejectRule.h"
#include "TBXTableSettings.h"
#include "TBXTitleRows.h"

namespace {

// The parse check is non-fatal, so the load still runs after malformed text. Prefixes such as o:
// need no declaration, because setContent is called without namespace processing and keeps them in
// the tag name.
std::unique_ptr<TBXGridSetting> readXml(const QString& xml)
{
    QDomDocument document;
    EXPECT_TRUE(document.setContent(xml));
    auto s = newSetting();
    s->loadFromDocument(document);
    return s;
}

// One arg() call fills both places in a single pass, so a percent sign with a digit inside the
// inserted text is left alone; chained calls would scan it again.
QString grid(const QString& inner, const QString& attributes = QString())
{
    return QStringLiteral("<o:GridSetting %1>%2</o:GridSetting>").arg(attributes, inner);
}

const QString twoColumns = QStringLiteral(
    "<a:FixedCols>1</a:FixedCols><c:ColSettings><o:ColSetting/><o:ColSetting/></c:ColSettings>");

QString rulesXml(const QString& rules)
{
    return grid(twoColumns + QStringLiteral("<c:TableSettings><o:TableSetting><c:Rules>%1</c:Rules>"
                                            "</o:TableSetting></c:TableSettings>").arg(rules));
}

}

// A null error means the load must succeed. An empty grid list is refused with a different message
// when it has no child at all than when it holds just a comment, while a list nested in a list is
// accepted.
TEST(XmlForm, DocumentRoots)
{
    struct Case { const char* xml; const char* error; };
    const Case cases[] = {
        {"", "XML Node field cannot be null"},
        {"<c:GridSettings/>", "Invalid configuration file"},
        {"<c:GridSettings><!-- none --></c:GridSettings>", "XML Node field cannot be null"},
        {"<o:Other/>", "Invalid configuration file"},
        {"<c:GridSettings><c:GridSettings/></c:GridSettings>", nullptr},
        {"<C:GRIDSETTINGS><o:GridSetting Description=\"in\"/></C:GRIDSETTINGS>", nullptr},
    };
    for (const Case& c : cases) {
        QDomDocument document;
        // The result is ignored because the empty string cannot be parsed; loadFromDocument has to
        // cope with a document that has no root element.
        document.setContent(QString::fromUtf8(c.xml));
        auto s = newSetting();
        s->setDescription(QStringLiteral("before"));
        if (c.error) {
            try {
                s->loadFromDocument(document);
                // FAIL() returns from the whole test, so the remaining cases are not run once a
                // bad document has been accepted.
                FAIL() << c.xml;
            } catch (const TBXException& e) {
                EXPECT_EQ(e.message(), QLatin1String(c.error)) << c.xml;
            }
            EXPECT_EQ(s->description(), QStringLiteral("before"));
        } else {
            EXPECT_NO_THROW(s->loadFromDocument(document)) << c.xml;
        }
    }
    EXPECT_EQ(readXml(QStringLiteral("<c:GridSettings><o:GridSetting Description=\"in\"/></c:GridSettings>"))
                  ->description(),
              QStringLiteral("in"));
}

// Text that is not a number reads as 0, not as the default: ascImageIndex gives 0 for "x" where
// the absent descImageIndex gives -1. Flags accept true and TRUE, but "1" and empty text are
// false. With both Name and Description present, Name wins.
TEST(XmlForm, GridPropertiesAndValueForms)
{
    auto s = readXml(grid(QStringLiteral(
        "<A:FIXEDCOLS>abc</A:FIXEDCOLS><a:AscImageIndex>x</a:AscImageIndex>"
        "<a:ShowAsTree>true</a:ShowAsTree><a:RowSizing>TRUE</a:RowSizing><a:Editing>1</a:Editing>"
        "<a:CellFilling></a:CellFilling><a:InvalidValueLabel>bad!</a:InvalidValueLabel>"),
        QStringLiteral("Description=\"d\" Name=\"n\" Version=\"9\"")));
    EXPECT_EQ(s->fixedCols(), 0);
    EXPECT_EQ(s->ascImageIndex(), 0);
    EXPECT_EQ(s->descImageIndex(), -1);
    EXPECT_TRUE(s->flag(TBXCustomGridSetting::ShowAsTree));
    EXPECT_TRUE(s->flag(TBXCustomGridSetting::RowSizing));
    EXPECT_FALSE(s->flag(TBXCustomGridSetting::Editing));
    EXPECT_FALSE(s->flag(TBXCustomGridSetting::CellFilling));
    EXPECT_EQ(s->leftMargin(), 0);
    EXPECT_EQ(s->invalidValueLabel(), QStringLiteral("bad!"));
    EXPECT_EQ(s->description(), QStringLiteral("n"));

    // The value "n" taken from Name goes out as Description, and the version written is 2.2.5, not
    // the 9 that was read.
    const QString written = xmlOf(*s);
    EXPECT_TRUE(written.contains(QStringLiteral("Version=\"2.2.5\"")));
    EXPECT_TRUE(written.contains(QStringLiteral("Description=\"n\"")));
    EXPECT_FALSE(written.contains(QStringLiteral("Name=")));
}

// Zero is a real colour here, not a sign for unset, so it has to be written; treating it as empty
// would bring the default back on reading.
TEST(XmlForm, ColourZeroRoundTrips)
{
    auto s = newSetting();
    s->colSettings()->insertColumn(-1);
    s->setGridLineColor(0);
    s->setGridColor(0);
    s->setBoundLineColor(0);
    s->titleRows()->titleRow(0)->cell(0)->cellFormat()->ForeColor = 0;
    auto back = xmlCopy(*s);
    EXPECT_EQ(back->gridLineColor(), 0u);
    EXPECT_EQ(back->gridColor(), 0u);
    EXPECT_EQ(back->boundLineColor(), 0u);
    EXPECT_EQ(back->titleRows()->titleRow(0)->cell(0)->cellFormat()->ForeColor, 0u);

    auto defaults = xmlCopy(*newSetting());
    // The colour is unsigned, and the cast allows comparison with its signed decimal form. It is
    // not in the XML of a new setting, so the copy gets it from the defaults.
    EXPECT_EQ(qint32(defaults->gridLineColor()), -8553091);
    EXPECT_FALSE(xmlOf(*newSetting()).contains(QStringLiteral("a:GridLineColor")));
}

// Each format changes different members: FontStyle for the field, margin and image members for the
// title cell. If the writer overlooked one when deciding whether a format is still the default,
// the whole-object comparison would fail.
TEST(XmlForm, CellFormatsThatDifferAnywhereRoundTrip)
{
    auto s = newSetting();
    s->colSettings()->insertColumn(-1);
    s->colSettings()->insertColumn(-1);
    TBXTableSetting* t = s->tableSettings()->add(-1);
    TBXCellFormat* bold = t->fieldSettings()->fieldSetting(1)->cellFormat();
    bold->FontStyle = 1;
    TBXCellFormat* margins = s->titleRows()->titleRow(0)->cell(1)->cellFormat();
    margins->LeftMargin = 5;
    margins->ImageIndex = 3;
    margins->ImageLayout = 2;
    auto back = xmlCopy(*s);
    EXPECT_EQ(*back->tableSettings()->tableSetting(0)->fieldSettings()->fieldSetting(1)->cellFormat(), *bold);
    EXPECT_EQ(*back->titleRows()->titleRow(0)->cell(1)->cellFormat(), *margins);
}

// Alignment 0 must come back as 0 just like 3 and 1, in header and total rows alike.
TEST(XmlForm, HeaderCellAlignmentRoundTrips)
{
    auto s = newSetting();
    s->colSettings()->insertColumn(-1);
    s->colSettings()->insertColumn(-1);
    TBXTableSetting* t = s->tableSettings()->add(-1);
    TBXExpandRowFieldSettings* header = t->insertHeaderRow(-1);
    TBXExpandRowFieldSettings* total = t->insertTotalRow(-1);
    const int alignments[] = {0, 3, 1};
    for (int a : alignments) {
        header->cell(1)->cellFormat()->HorzAlignment = a;
        header->cell(1)->setValue(QStringLiteral("h"));
        total->cell(1)->cellFormat()->HorzAlignment = a;
        total->cell(1)->setValue(QStringLiteral("t"));
        auto back = xmlCopy(*s);
        TBXTableSetting* bt = back->tableSettings()->tableSetting(0);
        EXPECT_EQ(bt->headerRow(0)->cell(1)->cellFormat()->HorzAlignment, a);
        EXPECT_EQ(bt->totalRow(0)->cell(1)->cellFormat()->HorzAlignment, a);
    }
}

// An index outside the columns is skipped, neither clamped nor treated as an error: with two
// columns, 5 and -1 are dropped and 1 is kept, and cell 0 stays empty. When an index appears twice
// the later element wins, so field 1 ends with "b".
TEST(XmlForm, OutOfRangeIndexesAreSkipped)
{
    const QString cells = QStringLiteral(
        "<c:TitleRows><o:TitleRow><c:TitleCells>"
        "<o:TitleCell Index=\"5\" Caption=\"far\"/><o:TitleCell Index=\"-1\" Caption=\"neg\"/>"
        "<o:TitleCell Index=\"1\" Caption=\"ok\"/></c:TitleCells></o:TitleRow></c:TitleRows>"
        "<c:FilterRows><o:FilterRow><c:FilterCells><o:FilterCell Index=\"2\" Caption=\"x\"/>"
        "</c:FilterCells></o:FilterRow></c:FilterRows>"
        "<c:TableSettings><o:TableSetting><c:FieldSettings>"
        "<o:FieldSetting Index=\"9\" EditFieldName=\"x\"/><o:FieldSetting Index=\"1\" EditFieldName=\"a\"/>"
        "<o:FieldSetting Index=\"1\" EditFieldName=\"b\"/></c:FieldSettings>"
        "<c:HeaderRows><o:HeaderRow><c:FieldSettings><o:FieldSetting Index=\"2\" Value=\"v\"/>"
        "</c:FieldSettings></o:HeaderRow></c:HeaderRows></o:TableSetting></c:TableSettings>");
    auto s = readXml(grid(twoColumns + cells));
    EXPECT_EQ(s->titleRows()->titleRow(0)->cell(1)->caption(), QStringLiteral("ok"));
    EXPECT_EQ(s->titleRows()->titleRow(0)->cell(0)->caption(), QString());
    TBXTableSetting* t = s->tableSettings()->tableSetting(0);
    EXPECT_EQ(t->fieldSettings()->fieldSetting(1)->editFieldName(), QStringLiteral("b"));
    EXPECT_EQ(t->headerRow(0)->cell(0)->value(), QString());
}

// Type names match without regard to case, and a number works too: 3 gives grtBoundLine. The first
// three elements, whose type is missing, 25 or unknown, leave a single disabled grtFont rule
// between them; the other five follow in document order, which makes six.
TEST(XmlForm, RuleTypes)
{
    auto s = readXml(rulesXml(QStringLiteral(
        "<o:GridRule/>"
        "<o:GridRule RuleType=\"25\"/>"
        "<o:GridRule RuleType=\"grtNope\"/>"
        "<o:GridRule RuleType=\"3\" Enable=\"True\"/>"
        "<o:GridRule RuleType=\"GRTCLEARCELL\"/>"
        "<o:GridRule RuleType=\"grtClearCell\"><a:AllowClear>False</a:AllowClear></o:GridRule>"
        "<o:GridRule RuleType=\"grtRejectMove\"><a:IsMoveUp>True</a:IsMoveUp></o:GridRule>"
        "<o:GridRule RuleType=\"grtFont\"><a:BackColor>5</a:BackColor>"
        "<a:RecordCondition>  =a>1  </a:RecordCondition></o:GridRule>")));
    TBXCustomGridRules* rules = s->tableSettings()->tableSetting(0)->rules();
    ASSERT_EQ(rules->count(), 6);
    EXPECT_EQ(rules->rule(0)->ruleType(), grtFont);
    EXPECT_FALSE(rules->rule(0)->enabled());
    EXPECT_EQ(rules->rule(1)->ruleType(), grtBoundLine);
    EXPECT_TRUE(rules->rule(1)->enabled());
    EXPECT_TRUE(dynamic_cast<TBXClearCellRule*>(rules->rule(2))->allowClear());
    EXPECT_FALSE(dynamic_cast<TBXClearCellRule*>(rules->rule(3))->allowClear());
    EXPECT_EQ(dynamic_cast<TBXRejectMoveRule*>(rules->rule(4))->IsMoveUp, 0);
    EXPECT_EQ(rules->rule(5)->recordCondition(), QStringLiteral("=a>1"));

    // Of the two clear-cell rules only the one holding False writes AllowClear, since True is what
    // a rule without the element gets. The font rule's BackColor is not written back either.
    const QString written = xmlOf(*s);
    EXPECT_EQ(written.count(QStringLiteral("<a:AllowClear>")), 1);
    EXPECT_FALSE(written.contains(QStringLiteral("a:BackColor")));
}

// A new setting starts with one title row, so the insertion makes two. An empty title row is still
// written, but without a cell list, and a field with nothing but a cell identity does not bring a
// field list into the file.
TEST(XmlForm, WhatIsLeftOut)
{
    auto s = newSetting();
    s->titleRows()->insertRow(-1);
    s->colSettings()->insertColumn(-1);
    s->colSettings()->insertColumn(-1)->setAutoWrapType(cstSuitColWidth);
    s->titleRows()->titleRow(0)->cell(1)->setCaption(QStringLiteral("Len"));
    TBXTableSetting* t = s->tableSettings()->add(-1);
    TBXFieldSetting* f = t->fieldSettings()->fieldSetting(1);
    f->setCellIdentity(QStringLiteral("LEN|"));
    QString xml = xmlOf(*s);
    EXPECT_FALSE(xml.contains(QStringLiteral("c:FieldSettings")));
    EXPECT_EQ(xml.count(QStringLiteral("<o:TitleRow>")), 2);
    EXPECT_EQ(xml.count(QStringLiteral("c:TitleCells")), 2); // open and close of the one non-empty row
    EXPECT_TRUE(xml.contains(QStringLiteral("AutoWrapType=\"cstSuitColWidth\"")));
    EXPECT_FALSE(xml.contains(QStringLiteral("o:CellFormat")));

    // One changed property is enough to write the field, yet its identity is still left out.
    // Likewise a changed font size appears without the untouched alignment.
    f->setEditTextIsDisplayText(false);
    s->titleRows()->titleRow(1)->cell(0)->cellFormat()->FontSize = 12;
    xml = xmlOf(*s);
    EXPECT_TRUE(xml.contains(QStringLiteral("EditTextIsDisplayText=\"False\"")));
    EXPECT_FALSE(xml.contains(QStringLiteral("CellIdentity")));
    EXPECT_TRUE(xml.contains(QStringLiteral("FontSize=\"12\"")));
    EXPECT_FALSE(xml.contains(QStringLiteral("HorzAlignment")));
}

// The wrap type may be a name or a number, and an unknown name falls back to 0. A negative width
// becomes 0, the same as an absent one. The comment and the foreign element are not counted, which
// leaves three columns.
TEST(XmlForm, ColumnAttributes)
{
    auto s = readXml(grid(QStringLiteral(
        "<c:ColSettings><o:ColSetting AutoWrapType=\"CSTSUITCOLWIDTH\" DisplayWidth=\"-4\"/>"
        "<!-- between --><o:ColSetting AutoWrapType=\"2\" VisibleCondition=\"  =x \"/><o:Other/>"
        "<o:ColSetting AutoWrapType=\"odd\" DisplayWidth=\"60\"><c:ExtPropDefs>"
        "<o:ExtPropDef Code=\" u \" Value=\" mm \"/></c:ExtPropDefs></o:ColSetting></c:ColSettings>")));
    TBXColSettings* c = s->colSettings();
    ASSERT_EQ(c->count(), 3);
    EXPECT_EQ(c->column(0)->autoWrapType(), 2);
    EXPECT_EQ(c->column(0)->displayWidth(), 0);
    EXPECT_EQ(c->column(1)->autoWrapType(), 2);
    EXPECT_EQ(c->column(1)->displayWidth(), 0);
    EXPECT_EQ(c->column(1)->visibleCondition(), QStringLiteral("=x"));
    EXPECT_EQ(c->column(2)->autoWrapType(), 0);
    // Spaces count in the property value, so " mm " arrives whole, whereas the one after the code
    // u is dropped.
    EXPECT_EQ(c->column(2)->extPropDefs()->getText(), QStringLiteral(" | u= mm "));
}

// Every title or filter row holds a cell per column, so a small file of many
// empty columns and rows once took gigabytes; past the limits a file is
// refused, named, before anything is built or cleared.
TEST(XmlForm, FilesPastTheLimitsAreRefused)
{
    auto repeated = [](const char* item, int n) {
        QString s;
        for (int i = 0; i < n; ++i)
            s += QLatin1String(item);
        return s;
    };
    auto columns = [&](int n) { return "<c:ColSettings>" + repeated("<o:ColSetting/>", n) + "</c:ColSettings>"; };
    auto tables = [&](int n) { return "<c:TableSettings>" + repeated("<o:TableSetting/>", n) + "</c:TableSettings>"; };
    struct Case { const char* name; QString xml; QString error; };
    // The empty error marks the case that must load: exactly 4096 columns and 64 tables are still
    // allowed. The first case breaks the column and row limits together and must report the
    // columns. The header-row case uses 52 tables, under the table limit, so the row message is
    // the one it meets.
    const Case cases[] = {
        {"6000 columns and as many title rows",
         grid(columns(6000) + "<c:TitleRows>" + repeated("<o:TitleRow/>", 6000) + "</c:TitleRows>"),
         "The grid setting has more than 4096 columns"},
        {"filter rows", grid(columns(2) + "<c:FilterRows>" + repeated("<o:FilterRow/>", 257) + "</c:FilterRows>"),
         "The grid setting has more than 256 rows"},
        {"header rows of tables",
         grid(columns(2) + "<c:TableSettings>"
              + repeated("<o:TableSetting><c:HeaderRows><o:HeaderRow/><o:HeaderRow/><o:HeaderRow/><o:HeaderRow/>"
                         "</c:HeaderRows></o:TableSetting>", 52) + "</c:TableSettings>"),
         "The grid setting has more than 256 rows"},
        {"table settings", grid(columns(2) + tables(65)), "The grid setting has more than 64 table settings"},
        {"at the limits", grid(columns(4096) + tables(64)), QString()},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = dir.filePath(QStringLiteral("grid.xml"));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.xml.toUtf8());
        // Closing flushes the buffered text to disk before the loader opens the same path.
        f.close();
        auto s = newSetting();
        s->setDescription(QStringLiteral("before"));
        QString error;
        try {
            s->loadFromFile(file);
        } catch (const TBXException& e) {
            error = e.message();
        }
        if (c.error.isEmpty()) {
            EXPECT_EQ(error, QString());
            EXPECT_EQ(s->colSettings()->count(), 4096);
        } else {
            EXPECT_EQ(error, c.error + " (" + file + ")");
            EXPECT_EQ(s->description(), QStringLiteral("before"));
            // The same text must be refused as a document too, so the check cannot sit in the file
            // route alone. That route adds the path to the message, hence only the exception type
            // is compared here.
            QDomDocument document;
            document.setContent(c.xml);
            EXPECT_THROW(s->loadFromDocument(document), TBXException);
        }
    }
}
