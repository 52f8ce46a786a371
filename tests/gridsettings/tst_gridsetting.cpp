/*
 * Follows a grid setting through its life: default values, activation with listeners, the switch
 * between design and running state, loading, reloading and saving. A file name alone loads
 * nothing; setActive(true) reads the source, and from then on a new name or refresh() reads again.
 * Most load tests use the number of columns as evidence, since it shows whether content was read,
 * kept or replaced.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "GridSettingTestSupport.h"
#include "TBXColSettings.h"
#include "TBXException.h"
#include "TBXTitleRows.h"

namespace {

struct CountingListener : TBXGridSettingListener
{
    void gridSettingChanged(TBXCustomGridSetting*) override { ++calls; }
    int calls = 0;
};

void writeFile(const QString& path, const QByteArray& content)
{
    // The QFile closes when it leaves scope, so the content is on disk before the caller goes on.
    // A failed ASSERT leaves only this helper, not the test that called it.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// Holds two columns and the description "d"; a count of 2 in the tests below therefore means that
// this text was really loaded.
const QByteArray minimalXml =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<o:GridSetting Description=\"d\"><a:FixedCols>1</a:FixedCols>"
    "<c:ColSettings><o:ColSetting DisplayWidth=\"50\"/><o:ColSetting/></c:ColSettings>"
    "</o:GridSetting>";

}

TEST(GridSetting, Defaults)
{
    auto s = newSetting();
    EXPECT_EQ(s->fixedCols(), 1);
    EXPECT_EQ(s->leftMargin(), 2);
    EXPECT_EQ(s->bottomMargin(), 2);
    EXPECT_EQ(s->gridLineWidth(), 1);
    // Colours are compared as signed 32-bit numbers: -8553091 is 0xFF7D7D7D, -1 is 0xFFFFFFFF and
    // -16777216 is 0xFF000000.
    EXPECT_EQ(qint32(s->gridLineColor()), -8553091);
    EXPECT_EQ(qint32(s->gridColor()), -1);
    EXPECT_EQ(qint32(s->boundLineColor()), -16777216);
    EXPECT_EQ(s->invalidValueLabel(), QStringLiteral("! invalid value"));
    EXPECT_EQ(s->ascImageIndex(), -1);
    EXPECT_TRUE(s->totalRowAtFooter());
    EXPECT_FALSE(s->allowSort());
    EXPECT_TRUE(s->designState());
    EXPECT_FALSE(s->isActive());
    // Indexed by the flag's number, so the order must match the Flag enumeration, and the table
    // needs an entry for each number below FlagCount or the loop reads past its end.
    const bool on[] = {false, true, true, true, false, true, true, true, true, true, true, false,
                       true, true, false, true, false, false, true, true, true, false, true, false};
    for (int f = 0; f < TBXCustomGridSetting::FlagCount; ++f)
        EXPECT_EQ(s->flag(TBXCustomGridSetting::Flag(f)), on[f]) << f;
    EXPECT_EQ(s->titleRows()->count(), 1);
    EXPECT_EQ(s->titleRows()->titleRow(0)->rowHeight(), 20);
    EXPECT_EQ(s->defaultFileExt(), QStringLiteral("TBF"));
}

TEST(GridSetting, NameIsTheFileBaseName)
{
    auto s = newSetting();
    s->setFileName(QStringLiteral("/data/grids/Detail.tbf"));
    EXPECT_EQ(s->name(), QStringLiteral("Detail"));
    // Backslashes separate folders as well, and only the last extension is cut off, which leaves
    // "x.y".
    s->setFileName(QStringLiteral("C:\\grids\\x.y.tbf"));
    EXPECT_EQ(s->getName(), QStringLiteral("x.y"));
}

TEST(GridSetting, ActivationAndListeners)
{
    auto s = newSetting();
    CountingListener a, b;
    s->listeners() << &a << &b;
    s->colSettings()->insertColumn(-1);
    s->setActive(true); // empty source: nothing loaded, nothing cleared
    EXPECT_TRUE(s->isActive());
    EXPECT_TRUE(s->isLoaded());
    EXPECT_EQ(s->colSettings()->count(), 1);
    // One call for each of the two listeners. The count of a is still 1 at the end, so neither the
    // deactivation nor its repetition is reported.
    EXPECT_EQ(a.calls + b.calls, 2);
    s->setActive(false);
    EXPECT_FALSE(s->isActive());
    s->setActive(false);
    EXPECT_EQ(a.calls, 1);
}

TEST(GridSetting, ReferenceCount)
{
    auto* s = new TBXGridSetting;
    s->createSubObjects();
    // The count starts at zero, so the first addRef() returns 1. No delete follows the last
    // release(), and s is not touched again.
    EXPECT_EQ(s->addRef(), 1);
    EXPECT_EQ(s->addRef(), 2);
    EXPECT_EQ(s->release(), 1);
    EXPECT_EQ(s->release(), 0);
}

TEST(GridSetting, LeavingDesignNeedsADisplayableColumn)
{
    auto s = newSetting();
    // With the default of one fixed column, this single column is fixed and leaves nothing to
    // scroll. Column 1 is the first that can satisfy the check, and only while it is visible.
    s->colSettings()->insertColumn(-1);
    try {
        s->setDesignState(false);
        FAIL() << "no data column accepted";
    } catch (const TBXException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("No Non Fixed Column to Display"));
    }
    // A refused switch must leave the setting in design state, so that the columns can still be
    // corrected.
    EXPECT_TRUE(s->designState());
    s->colSettings()->insertColumn(-1)->setVisible(false);
    EXPECT_THROW(s->setDesignState(false), TBXException);
    s->colSettings()->column(1)->setVisible(true);
    s->setDesignState(false);
    EXPECT_FALSE(s->designState());
    // Conditions can be changed in design state only; the same setter succeeds once the setting is
    // switched back, and trims the text around "=a>1".
    EXPECT_THROW(s->colSettings()->column(1)->setVisibleCondition(QStringLiteral("x")), TBXException);
    s->setDesignState(true);
    s->colSettings()->column(1)->setVisibleCondition(QStringLiteral("  =a>1 "));
    EXPECT_EQ(s->colSettings()->column(1)->visibleCondition(), QStringLiteral("=a>1"));
    s->setDesignState(false);
    ASSERT_EQ(s->colSettings()->visibleGroups().size(), 1);
}

TEST(GridSetting, LoadFailuresNameTheFileAndKeepFlags)
{
    QTemporaryDir dir;
    const QString broken = dir.filePath(QStringLiteral("broken.tbf"));
    writeFile(broken, "<o:GridSetting><a:FixedCols>1</a:FixedCols>\n<unclosed>");
    const QString missing = dir.filePath(QStringLiteral("missing.tbf"));
    const QString wrongRoot = dir.filePath(QStringLiteral("wrong.tbf"));
    writeFile(wrongRoot, "<o:Other/>");

    for (const QString& file : {broken, missing, wrongRoot}) {
        auto s = newSetting();
        // This column exists before the load, so a count of 1 after the failure proves that the
        // old content was not cleared first.
        s->colSettings()->insertColumn(-1);
        s->setFileName(file);
        try {
            s->setActive(true);
            FAIL() << qPrintable(file);
        } catch (const TBXException& e) {
            EXPECT_TRUE(e.message().contains(file)) << qPrintable(e.message());
            if (file == broken) {
                EXPECT_TRUE(e.message().contains(QStringLiteral("line 2"))) << qPrintable(e.message());
            }
        }
        EXPECT_FALSE(s->isActive());
        EXPECT_FALSE(s->isLoaded());
        EXPECT_EQ(s->colSettings()->count(), 1) << "content kept";
    }
}

TEST(GridSetting, FailedReloadAfterRenameRetriesLater)
{
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("good.tbf"));
    writeFile(good, minimalXml);
    auto s = newSetting();
    s->setFileName(good);
    s->setActive(true);
    EXPECT_EQ(s->colSettings()->count(), 2);
    EXPECT_EQ(s->description(), QStringLiteral("d"));

    const QString later = dir.filePath(QStringLiteral("later.tbf"));
    s->setFileName(later); // missing: swallowed with a warning
    EXPECT_TRUE(s->isActive());
    // Active but not loaded is the state that lets reloadIfActive() try again once the file
    // exists.
    EXPECT_FALSE(s->isLoaded());
    writeFile(later, minimalXml);
    s->reloadIfActive();
    EXPECT_TRUE(s->isLoaded());
    EXPECT_EQ(s->colSettings()->count(), 2);
}

TEST(GridSetting, SameFileNameDoesNotReload)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("grid.tbf"));
    writeFile(path, minimalXml);
    auto s = newSetting();
    s->setFileName(path);
    EXPECT_FALSE(s->isActive()); // an inactive setting only keeps the name
    EXPECT_EQ(s->colSettings()->count(), 0);
    s->setActive(true);
    s->colSettings()->insertColumn(-1);
    s->setFileName(path);
    // Two columns from the file and one added by hand: setting the same name again reads nothing.
    // refresh() does read, which drops the added column and gives 2.
    EXPECT_EQ(s->colSettings()->count(), 3);
    s->refresh();
    EXPECT_EQ(s->colSettings()->count(), 2);
}

TEST(GridSetting, SaveFailureRaisesAndKeepsWhatWasThere)
{
    QTemporaryDir dir;
    auto s = newSetting();
    EXPECT_THROW(s->saveToFile(dir.filePath(QStringLiteral("no/such/folder/x.tbf"))), TBXException);

    // The target cannot be replaced: the save fails and the old content stays.
    const QString blocked = dir.filePath(QStringLiteral("blocked.tbf"));
    // A folder that bears the target's name and is not empty cannot be replaced by a file, which
    // forces the failure at the final step of the save.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("blocked.tbf")));
    writeFile(blocked + QStringLiteral("/inside"), minimalXml);
    EXPECT_THROW(s->saveToFile(blocked), TBXException);
    EXPECT_TRUE(QFile::exists(blocked + QStringLiteral("/inside")));

    const QString path = dir.filePath(QStringLiteral("keep.tbf"));
    writeFile(path, minimalXml);
    // s has no columns, so finding 0 after the reload, and not the 2 of minimalXml, shows that the
    // file was overwritten.
    s->saveToFile(path);
    auto t = newSetting();
    t->setFileName(path);
    t->setActive(true);
    EXPECT_EQ(t->colSettings()->count(), 0);
    // No temporary file may remain beside the result. The folder blocked.tbf is not listed,
    // because the filter takes files only.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("keep.tbf")});
}

TEST(GridSetting, XmlTextSource)
{
    auto s = newSetting();
    s->colSettings()->insertColumn(-1);
    s->colSettings()->insertColumn(-1);
    s->setDescription(QStringLiteral("kept as text"));
    // Stores the current state as text and makes that text the source, so the refresh() below
    // rebuilds both columns and the description without a file.
    s->storeXmlText();
    EXPECT_FALSE(s->sourceIsFile());
    EXPECT_TRUE(s->sourceText().contains(QStringLiteral("o:GridSetting")));
    s->refresh();
    EXPECT_EQ(s->colSettings()->count(), 2);
    EXPECT_EQ(s->description(), QStringLiteral("kept as text"));
}
