/*
 * Tests tables and their field settings: names, display texts, identity, the checks made by
 * prepare(), and cloning. The Known classes replace the factory for field settings, so prepare()
 * meets a fixed set of valid names: KnownGridSetting installs KnownColSettings, which creates a
 * KnownFieldSetting for each cell. The other tests use a plain setting. Several of them insert two
 * columns, because the first is fixed by default and the running state needs one that is not.
 */
#include <gtest/gtest.h>

#include <QSet>

#include "CTBXExtPropDefs.h"
#include "GridSettingTestSupport.h"
#include "TBXColSettings.h"
#include "TBXCustomGridRules.h"
#include "TBXExpandRowFieldSettings.h"
#include "TBXFieldSettings.h"
#include "TBXRejectRule.h"
#include "TBXTableSettings.h"
#include "TBXTitleRows.h"

namespace {

// Field names a stand-in engine table knows, to reach the checks through the factories.
class KnownFieldSetting : public TBXFieldSetting
{
public:
    using TBXFieldSetting::TBXFieldSetting;
    // Records each name it is asked for, so that a test can see what prepare() passed on and how
    // often; the list is mutable because the check is const.
    bool isValidFieldName(const QString& name) const override
    {
        checked << name;
        return name == QLatin1String("Len") || name == QLatin1String("Ref");
    }
    bool isValidRefFieldName(const QString& name) const override { return name == QLatin1String("Ref"); }
    mutable QStringList checked;
};

class KnownColSettings : public TBXColSettings
{
public:
    using TBXColSettings::TBXColSettings;
    // Field settings are created through the column list, so overriding this one factory is enough
    // to change their type in each table.
    TBXFieldSetting* createFieldSetting(TBXFieldSettings* owner) override
    {
        return new KnownFieldSetting(owner);
    }
};

class KnownGridSetting : public TBXGridSetting
{
public:
    void createSubObjects() override
    {
        // The base call must come first: it creates the rows and tables that are handed on in the
        // next line. Only the column list is exchanged, and this has to happen before columns are
        // inserted, since the new list starts empty.
        TBXGridSetting::createSubObjects();
        setSubObjects(new KnownColSettings(this), titleRows(), filterRows(), tableSettings());
    }
};

}

TEST(TableSetting, Names)
{
    auto s = newSetting();
    TBXTableSetting* t = s->tableSettings()->add(-1);
    t->setRefTableName(QStringLiteral("T"));
    // Without a database name the table name stands alone, with no leading dot.
    EXPECT_EQ(t->fullTableName(), QStringLiteral("T"));
    t->setRefDatabaseName(QStringLiteral("DB"));
    EXPECT_EQ(t->fullTableName(), QStringLiteral("DB.T"));
    EXPECT_EQ(t->defRowHeight(), 18);
    EXPECT_TRUE(t->isTree());
}

TEST(TableSettings, SetCountOnlyGrows)
{
    auto s = newSetting();
    s->colSettings()->insertColumn(-1);
    s->tableSettings()->setCount(3);
    EXPECT_EQ(s->tableSettings()->count(), 3);
    // A table added by setCount() also gets one field setting for each column that already exists.
    EXPECT_EQ(s->tableSettings()->tableSetting(2)->fieldSettings()->count(), 1);
    s->tableSettings()->setCount(1);
    EXPECT_EQ(s->tableSettings()->count(), 3);
}

TEST(FieldSetting, DisplayTexts)
{
    auto s = newSetting();
    s->colSettings()->insertColumn(-1);
    TBXFieldSetting* f = s->tableSettings()->add(-1)->fieldSettings()->fieldSetting(0);
    f->setEditFieldName(QStringLiteral("Len"));
    // With no display expression set, the edit field name takes its place, and displayExprText()
    // puts "=" in front of it.
    EXPECT_EQ(f->effectiveDisplayExpr(), QStringLiteral("Len"));
    EXPECT_EQ(f->displayExprText(), QStringLiteral("=Len"));
    EXPECT_TRUE(f->isEditTextDisplayText());
    f->setDisplayExpr(QStringLiteral("= A+B "));
    // The leading "=" and the spaces around the expression are dropped, so "= A+B " becomes "A+B".
    EXPECT_EQ(f->effectiveDisplayExpr(), QStringLiteral("A+B"));
    EXPECT_FALSE(f->isEditTextDisplayText());
    EXPECT_TRUE(f->isInFixedColumn());
    // The shown text follows whichever of the two names changed last.
    f->setEditFieldName(QStringLiteral("Width"));
    // A display expression stays in effect while it is set, so the change from Len to Width
    // becomes visible only after the expression is emptied.
    EXPECT_EQ(f->effectiveDisplayExpr(), QStringLiteral("A+B"));
    f->setDisplayExpr(QString());
    EXPECT_EQ(f->effectiveDisplayExpr(), QStringLiteral("Width"));
    f->setEditFieldName(QString());
    EXPECT_TRUE(f->effectiveDisplayExpr().isEmpty());
}

TEST(FieldSetting, IdentityFallsBackToTheMergedCaption)
{
    auto s = newSetting();
    s->colSettings()->insertColumn(-1);
    s->titleRows()->titleRow(0)->cell(0)->setCaption(QStringLiteral("Size"));
    TBXFieldSetting* f = s->tableSettings()->add(-1)->fieldSettings()->fieldSetting(0);
    EXPECT_EQ(f->identity(), QStringLiteral("Size"));
    // The comparison with the caption ignores case: "SIZE" still counts as the default for "Size"
    // and leaves the field blank, while "Other" does not.
    f->setCellIdentity(QStringLiteral("SIZE"));
    EXPECT_TRUE(f->identityIsDefault());
    EXPECT_TRUE(f->isBlank());
    f->setCellIdentity(QStringLiteral("Other"));
    EXPECT_FALSE(f->isBlank());
}

TEST(FieldSetting, PrepareChecksEditAndSaveNames)
{
    KnownGridSetting s;
    s.createSubObjects();
    s.colSettings()->insertColumn(-1);
    s.colSettings()->insertColumn(-1);
    TBXTableSetting* t = s.tableSettings()->add(-1);
    t->setRefTableName(QStringLiteral("Detail"));
    auto* f = dynamic_cast<KnownFieldSetting*>(t->fieldSettings()->fieldSetting(1));
    ASSERT_NE(f, nullptr);

    f->setEditFieldName(QStringLiteral("#Len"));
    f->prepare();
    // The "#" is removed before the name is checked. With no save name set, the same name is asked
    // for twice.
    EXPECT_EQ(f->checked, (QStringList{"Len", "Len"}));

    struct Case { const char* edit; const char* save; const char* message; };
    // Each case fails at a different check: an unknown edit name, a "&" name that is valid but not
    // as a reference, and an unknown save name behind a valid edit name. The messages are compared
    // letter for letter.
    const Case cases[] = {
        {"Bad", "", "Invalid Edit Field Name[Bad] of Table[Detail]"},
        {"&Len", "", "Table [Detail] has illegal field name [&Len]"},
        {"Len", "Nope", "Table[Detail] has a valide written field name[Nope]"},
    };
    for (const Case& c : cases) {
        f->setEditFieldName(QLatin1String(c.edit));
        f->setSaveFieldName(QLatin1String(c.save));
        try {
            f->prepare();
            FAIL() << c.edit;
        } catch (const TBXFieldSettingException& e) {
            EXPECT_EQ(e.message(), QLatin1String(c.message));
            // The exception carries the position as well as the text: the first table and the
            // second column, where f was taken from.
            EXPECT_EQ(e.tableIndex(), 0);
            EXPECT_EQ(e.columnIndex(), 1);
        }
    }
    // "&" sends the name to the reference check, which accepts Ref. The save name is emptied
    // because "Nope" from the last case would still fail.
    f->setEditFieldName(QStringLiteral("&Ref"));
    f->setSaveFieldName(QString());
    EXPECT_NO_THROW(f->prepare());
}

TEST(FieldSetting, DataTypeNeedsRunningState)
{
    auto s = newSetting();
    s->colSettings()->insertColumn(-1);
    s->colSettings()->insertColumn(-1);
    TBXTableSetting* t = s->tableSettings()->add(-1);
    // The data type can be read only in running state, whereas setters such as setRefTableName()
    // work only in design state; the refused call leaves the name empty.
    EXPECT_THROW(t->fieldSettings()->fieldSetting(0)->dataType(), TBXException);
    s->setDesignState(false);
    EXPECT_EQ(t->fieldSettings()->fieldSetting(0)->dataType(), 0);
    EXPECT_THROW(t->setRefTableName(QStringLiteral("x")), TBXException);
    EXPECT_EQ(t->refTableName(), QString());
}

TEST(TableSetting, CloneCopiesEverythingIncludingDefinitionsAndLongTexts)
{
    auto s = newSetting();
    s->colSettings()->insertColumn(-1);
    s->colSettings()->insertColumn(-1);
    TBXTableSetting* t = s->tableSettings()->add(-1);
    // 300 characters do not fit a one-byte length, which ends at 255, so a text that was cut on
    // the way to the copy would be noticed.
    const QString longText(300, QLatin1Char('x'));
    t->setRefTableName(QStringLiteral("Detail"));
    t->setMasterViewName(longText);
    t->setTotalStyle(4);
    t->fieldSettings()->fieldSetting(1)->setEditFieldName(longText);
    t->fieldSettings()->fieldSetting(1)->cellFormat()->FontStyle = 1;
    t->fieldSettings()->fieldSetting(1)->extPropDefs()->setText(QStringLiteral("Unit=mm"));
    t->extPropDefs()->setText(QStringLiteral("Kind=main|Level=2"));
    t->insertHeaderRow(-1)->cell(0)->setValue(QStringLiteral("Head"));
    t->insertTotalRow(-1)->cell(1)->setValue(QStringLiteral("=sum"));
    auto* rule = dynamic_cast<TBXRejectInsertRule*>(t->rules()->insert(-1, grtRejectInsert));
    rule->TableNames = longText;

    // The caller owns the clone. It is not entered in the setting's table list, whose count
    // therefore stays at 1.
    std::unique_ptr<TBXTableSetting> copy(t->clone());
    EXPECT_TRUE(copy->isCopy());
    EXPECT_EQ(s->tableSettings()->count(), 1);
    EXPECT_EQ(copy->masterViewName(), longText);
    EXPECT_EQ(copy->totalStyle(), 4);
    // The nested objects follow: fields with their formats and definitions, both kinds of expand
    // row, and the rules, each of which must arrive with its content.
    EXPECT_EQ(copy->fieldSettings()->fieldSetting(1)->editFieldName(), longText);
    EXPECT_EQ(copy->fieldSettings()->fieldSetting(1)->cellFormat()->FontStyle, 1);
    EXPECT_EQ(copy->fieldSettings()->fieldSetting(1)->extPropDefs()->getText(), QStringLiteral(" | Unit=mm"));
    EXPECT_EQ(copy->extPropDefs()->getText(), QStringLiteral(" | Kind=main | Level=2"));
    EXPECT_EQ(copy->headerRow(0)->cell(0)->value(), QStringLiteral("Head"));
    EXPECT_EQ(copy->totalRow(0)->cell(1)->value(), QStringLiteral("=sum"));
    ASSERT_EQ(copy->rules()->count(), 1);
    EXPECT_EQ(dynamic_cast<TBXRejectInsertRule*>(copy->rules()->rule(0))->TableNames, longText);
}
