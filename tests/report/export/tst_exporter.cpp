// Provider strings through the page exporter: which kind runs, with what
// option and type, and what it answers.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include "CLVTDataStore.h"
#include "ExportFixture.h"
#include "LVTException.h"
#include "LVTPageContainer.h"
#include "LVTMetaData.h"
#include "LVTPageBuilder.h"
#include "LVTPageExporter.h"
#include "LVTPageSetting.h"
#include "LVTSyntheticGrid.h"
#include "LVTMemoryData.h"
#include "UrlCatcher.h"
#include "lvtengine/LVTPageContainerIntf.h"

using namespace exportfixture;

namespace {

// What one export left behind, gathered so that a table row can be compared field by field.
struct Outcome {
    QString result; // "true", "false" or the message raised
    // Number of files the export asked the desktop to open.
    int opened = 0;
    // Names of the files and folders found in the target folder afterwards.
    QStringList files;
};

// Runs one export with the desktop replaced and folds its answer or its exception into a single
// result. The folder should be the one named in the provider string, since it is the one listed.
Outcome run(CLVTPageExporter* exporter, const QString& provider, const QString& folder)
{
    // Has to exist before the export starts, otherwise a type that opens its file would launch a
    // real application.
    UrlCatcher desktop;
    Outcome out;
    try {
        out.result = exporter->exportPages(provider) ? QStringLiteral("true") : QStringLiteral("false");
    } catch (const LVTException& e) {
        out.result = e.message();
    }
    out.opened = desktop.opened.size();
    // An opened file may be a temporary one outside the test's folder, which nothing else would
    // remove. Removal comes before the listing, so an opened file inside the folder would not
    // appear in it either.
    for (const QString& f : desktop.opened)
        QFile::remove(f);
    // Folders are listed too, so a missing folder created by the exporter would show up as an
    // unexpected name.
    out.files = QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    return out;
}

// Each row gives a provider string and the outcome expected from it. The same one-page container
// serves the whole table, while the exporter and the folder are new for each row.
TEST(PageExporter, ProviderStringsChooseKindTypeAndResult)
{
    auto pages = container(QStringLiteral("R"));
    addBody(addPage(pages.get()), 2, 2);
    const struct {
        const char* provider;
        const char* result;
        int opened;
        const char* file;
    } cases[] = {
        {"provider=excelwriter;path=%1/a.xls;type=new", "true", 0, "a.xls"},
        // Values without case, names with it.
        {"provider=ExcelWriter;path=%1/a.xls;type=NEW", "true", 0, "a.xls"},
        {"PROVIDER=excelwriter;path=%1/a.xls;type=new", "false", 0, ""},
        {"Provider=excelwriter;path=%1/a.xls;type=new", "false", 0, ""},
        {"", "false", 0, ""},
        {"provider=wordwriter;path=%1/a.xls;type=new", "false", 0, ""},
        // No type: a temporary file is opened and the path is not used.
        {"provider=excelwriter;path=%1/a.xls", "true", 1, ""},
        {" provider = excelwriter ; path = %1/b.xls ; type = new ", "true", 0, "b.xls"},
        {"provider=excelwriter;path=%1/a.xls;type=open;type=new", "true", 0, "a.xls"},
        {"provider=excelwriter;path=%1/a.xls;type=new;method=xlsrw", "true", 0, "a.xls"},
        // The HTML kind writes a spreadsheet for a spreadsheet type, and nothing otherwise.
        {"provider=htmlwriter;path=%1/a.xls;type=new", "true", 0, "a.xls"},
        {"provider=htmlwriter;path=%1/a.xls", "false", 0, ""},
        {"provider=htmlwriter;path=%1/a.xls;type=csv", "false", 0, ""},
        {"provider=htmlwriter;path=%1/a.xls;type=htm", "false", 0, ""},
        {"provider=htmlwriter;path=%1/a.xls;type=ole", "false", 0, ""},
        {"provider=excelwriter;path=%1/a.xls;type=ole", "false", 0, ""},
        // Braces are part of the value.
        {"provider=excelwriter;path={%1/a.xls};type=new", "指定的文件路径不存在！", 0, ""},
        {"provider=excelwriter;path=%1/no/a.xls;type=new", "指定的文件路径不存在！", 0, ""},
    };
    for (const auto& c : cases) {
        // A new folder per row keeps an "a.xls" from an earlier row from passing as the output of
        // this one.
        QTemporaryDir dir;
        LVTComPtr<CLVTPageExporter> exporter(new CLVTPageExporter);
        exporter->setPageContainer(pages.get());
        // "%1" becomes this row's folder, and strings without the marker, such as the empty one,
        // pass unchanged.
        const Outcome out = run(exporter.get(), QString::fromUtf8(c.provider).replace(QStringLiteral("%1"), dir.path()), dir.path());
        EXPECT_EQ(out.result, QString::fromUtf8(c.result)) << c.provider;
        EXPECT_EQ(out.opened, c.opened) << c.provider;
        // Joining an empty list gives an empty string, so "" in the table means that nothing was
        // left in the folder.
        EXPECT_EQ(out.files.join(','), QString::fromUtf8(c.file)) << c.provider;
    }
}

// Follows the container through the exporter's life: the one it starts with, one set by the
// caller, and none at all.
TEST(PageExporter, HoldsItsInputsWithReferences)
{
    LVTComPtr<CLVTPageExporter> exporter(new CLVTPageExporter);
    // Made with empty inputs of its own.
    ILVTPageContainer* own = exporter->pageContainer();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->pageCount(), 0);
    // The getter hands out a counted reference, so each non-null result is released once after its
    // checks.
    own->Release();
    EXPECT_NE(exporter->parameters(), nullptr);
    EXPECT_EQ(exporter->eventSink(), nullptr);

    auto pages = container(QStringLiteral("mine"));
    exporter->setPageContainer(pages.get());
    ILVTPageContainer* held = exporter->pageContainer();
    // The cast brings both sides to the same interface type, so the comparison is about the
    // identity of the object.
    EXPECT_EQ(held, static_cast<ILVTPageContainer*>(pages.get()));
    held->Release();
    exporter->setPageContainer(nullptr);
    EXPECT_EQ(exporter->pageContainer(), nullptr);
    // Without a container a type that writes nothing still answers false.
    EXPECT_FALSE(exporter->exportPages(QStringLiteral("provider=excelwriter;type=htm")));
}

} // namespace

namespace {

// Gives the exporter both a definition and ready pages with recognisable text, then checks which
// of the two reached the workbook.
TEST(PageExporter, OptionSingleLaysTheReportOutAgainOnOnePage)
{
    QTemporaryDir dir;
    // A detail design of two columns and one row.
    LVTSyntheticGrid design({80, 80}, 1);
    // A plain pointer into the design, which therefore has to outlive its use here.
    CLVTMetaData* definition = design.metaData();
    LVTComPtr<CLVTPageExporter> exporter(new CLVTPageExporter);
    exporter->setMetaData(definition);
    // The held pages are not the ones written.
    auto held = container(QStringLiteral("held"));
    // The prefix marks these cells, for example "held 1,0", so a single search for "held" finds
    // out whether they were written.
    addBody(addPage(held.get()), 2, 2, QStringLiteral("held "));
    exporter->setPageContainer(held.get());
    // The option is in capitals on purpose: its value is matched without regard to case.
    const Outcome out = run(exporter.get(),
                            QStringLiteral("provider=excelwriter;path=%1/single.xls;type=new;option=SINGLE").arg(dir.path()),
                            dir.path());
    EXPECT_EQ(out.result, QStringLiteral("true"));
    const QJsonArray book = readBook(dir.filePath("single.xls"));
    ASSERT_EQ(book.size(), 1);
    // Each dumped cell is an array whose element 3 is the value, and non-text values become empty
    // strings here.
    QStringList texts;
    for (const QJsonValue& cell : book.at(0).toObject().value("cells").toArray())
        texts << cell.toArray().at(3).toString();
    EXPECT_FALSE(texts.join('|').contains("held")) << "the held pages were written";
    // The definition the exporter holds keeps its paper.
    EXPECT_LT(definition->pageSetting()->getPaperHeight(), 100000);
}

} // namespace

namespace {

// The element list's table; once armed, the first read of a name aborts the
// report, as a user's cancel does through any page builder.
class AbortingName : public LVTMemoryFieldSchema
{
public:
    // Keeps a reference to the caller's flag, not a copy, so arming the table later also arms this
    // field.
    AbortingName(LVTMemoryDataSource* source, bool& armed)
        : LVTMemoryFieldSchema(source, 1, QStringLiteral("Name"), QString(), 4, 2, QString(), false), m_armed(armed)
    {
    }
    // Both read methods are overridden because a report may fetch the name as a string or as a
    // variant, and whichever comes first has to abort.
    QString asString(CLVTRecord* record) override
    {
        abortOnce();
        return LVTMemoryFieldSchema::asString(record);
    }
    QVariant asVariant(CLVTRecord* record) override
    {
        abortOnce();
        return LVTMemoryFieldSchema::asVariant(record);
    }

private:
    void abortOnce()
    {
        // The flag is cleared before the abort, so later reads pass through. It also tells the
        // test that a name was really read.
        if (m_armed) {
            m_armed = false;
            // A separate builder is enough, because the abort reaches the report that is running
            // in another one.
            LVTComPtr<CLVTPageBuilder> user(new CLVTPageBuilder);
            user->setAborted(true);
        }
    }
    bool& m_armed;
};

// Thirty rows of ID, Name and Weight, where the Name column can abort the report that reads it.
class AbortingItems : public LVTMemoryDataSource
{
public:
    AbortingItems() : LVTMemoryDataSource(QStringLiteral("Items"))
    {
        addColumn(QStringLiteral("ID"), 2, 0);
        // Goes between the two plain columns so that the row values line up: row 30 is 30, "Part
        // 30", 90.
        fieldSchemas().append(new AbortingName(this, armed));
        addColumn(QStringLiteral("Weight"), 2);
        for (int i = 1; i <= 30; ++i)
            addRow({i, QStringLiteral("Part %1").arg(i), i * 3});
    }
    // Initialised before the constructor body runs, so the field created there refers to a flag
    // that already holds false.
    bool armed = false;
};

// Runs the same definition and data three times, with no abort, a stale abort and an abort in
// mid-report. No pages are set, so the output has to come from the definition and the store.
TEST(PageExporter, OptionSingleAnswersFalseWhenItsReportIsAborted)
{
    LVTComPtr<CLVTMetaData> definition(new CLVTMetaData(0));
    definition->loadFromFile(QStringLiteral(STKT_PAGINATE_FIXTURES "/element_list.lvt"));
    LVTComPtr<CLVTDataStore> store(new CLVTDataStore);
    auto* items = new AbortingItems;
    store->addDataSource(items, items->name(), items->caption());
    // Gives up the creator's reference. The pointer stays usable in the loop because the store
    // keeps the table alive.
    items->Release();
    const struct {
        const char* when;
        const char* result;
        const char* file;
    } cases[] = {
        {"never", "true", "single.xls"},
        // A new build clears an abort left from an earlier report.
        {"before", "true", "single.xls"},
        {"during", "false", ""},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        LVTComPtr<CLVTPageExporter> exporter(new CLVTPageExporter);
        exporter->setMetaData(definition.get());
        exporter->setDataStore(store.get());
        // The temporary builder is gone by the end of the statement, but the abort it set remains
        // for the export to meet.
        if (qstrcmp(c.when, "before") == 0)
            LVTComPtr<CLVTPageBuilder>(new CLVTPageBuilder)->setAborted(true);
        items->armed = qstrcmp(c.when, "during") == 0;
        const Outcome out = run(exporter.get(),
                                QStringLiteral("provider=excelwriter;path=%1/single.xls;type=new;option=single").arg(dir.path()),
                                dir.path());
        EXPECT_EQ(out.result, QString::fromUtf8(c.result)) << c.when;
        EXPECT_EQ(out.files.join(','), QString::fromUtf8(c.file)) << c.when;
        EXPECT_EQ(out.opened, 0) << c.when;
        // False from the start in the first two cases. In the third it proves that the export got
        // as far as reading a name, so the false answer comes from the abort.
        EXPECT_FALSE(items->armed) << c.when;
        // The aborted case leaves no workbook to read.
        if (out.files.isEmpty())
            continue;
        // A written report holds every row on its one sheet.
        QStringList texts;
        // The first and the last part on a single sheet show that the list was not cut at a page's
        // end.
        const QJsonArray book = readBook(dir.filePath("single.xls"));
        ASSERT_EQ(book.size(), 1) << c.when;
        for (const QJsonValue& cell : book.at(0).toObject().value("cells").toArray())
            texts << cell.toArray().at(3).toString();
        EXPECT_TRUE(texts.contains(QStringLiteral("Part 1"))) << c.when;
        EXPECT_TRUE(texts.contains(QStringLiteral("Part 30"))) << c.when;
    }
    // The aborted report leaves the next one free to run.
    LVTComPtr<CLVTPageBuilder>(new CLVTPageBuilder);
}

} // namespace
