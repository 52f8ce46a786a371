// The shipped templates as files: where they lie, what the model makes of them,
// what reportcheck refuses, and the report tables the test data stands in for.

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include "LVTBand.h"
#include "LVTMetaData.h"
#include "LVTPageSetting.h"
#include "LVTRegion.h"
#include "LVTTableDesignMatrix.h"
#include "ShippedReports.h"

using namespace shipped;

namespace {

// The result is the program's own exit code, or -1 when it could not be started, ran longer than a
// minute or crashed. No caller expects -1, so these cases fail whatever the test wanted. In the
// first two cases output is left untouched.
int runProgram(const QString& program, const QStringList& args, QString* output = nullptr)
{
    QProcess p;
    // Messages on the error channel land in the same text as normal output, so callers need not
    // know which one a program uses.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForFinished(60000))
        return -1;
    if (output)
        *output = QString::fromUtf8(p.readAll());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// ASSERT_TRUE needs a function that returns nothing. Its failure leaves only this helper, and the
// calling test continues.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

TEST(ShippedTemplates, TheTenLieInTheProgramFolderAsCommittedAndCarryTheirPageTitles)
{
    for (const Report& r : reports()) {
        SCOPED_TRACE(r.file);
        const QByteArray committed = readAll(QStringLiteral(CONTENT_SOURCE_DIR "/report/") + QLatin1String(r.file));
        // Two empty readings would compare equal below, so the committed file must have content
        // first.
        ASSERT_FALSE(committed.isEmpty());
        EXPECT_EQ(readAll(templatePath(r)), committed);

        LVTComPtr<CLVTMetaData> meta(new CLVTMetaData(0));
        meta->loadFromFile(templatePath(r));
        // The name becomes the page container's name, and so the sheet name of every export.
        EXPECT_EQ(meta->getName(), QString::fromUtf8(r.title));
        EXPECT_EQ(meta->pageSetting()->getOrientation(), r.landscape ? 1 : 0);
        EXPECT_EQ(meta->pageSetting()->getPaperNum(), 9);
        // The cast gives null when the first matrix of the detail band is of another kind; the
        // assertion then stops the test before the grid is used.
        auto* grid = dynamic_cast<CLVTTableDesignMatrix*>(meta->detailBand()->firstItemMatrix());
        ASSERT_NE(grid, nullptr);
        ASSERT_GE(grid->regionCount(), 1);
        // This setting of the template goes with the captions that the page tests look for on
        // every page of the long lists.
        EXPECT_TRUE(grid->region(0)->titleRepeatOnEachPage());
        EXPECT_EQ(meta->detailBand()->itemCount(), 1);
    }
}

// Each case changes one thing in a template that passes, so the exit code can be laid to that
// change alone. A refusal must also name the file at the start of its message.
TEST(ShippedTemplates, ReportcheckPassesTheModelsFormAndRefusesWhatTheModelWouldChange)
{
    const QByteArray good = readAll(templatePath(reports().first()));
    struct Case {
        const char* what;
        // The text searched for must occur in the first shipped template. An empty one leaves the
        // file as it is.
        QByteArray from, to;
        int exitCode;
    };
    const QVector<Case> cases = {
        {"unchanged", "", "", 0},
        // The DOM writes attributes in hash order: their order is no change.
        {"attributes reordered", "Version=\"1.0.0\" EngineVersion=\"4.1.0\"", "EngineVersion=\"4.1.0\" Version=\"1.0.0\"", 0},
        {"page macro by its alias", "@PageIndex", "@页码", 1},
        {"a default written", "<TableHeader RowCount=\"1\"", "<TableHeader Visible=\"True\" RowCount=\"1\"", 1},
        {"an attribute the model drops", "<Option ", "<Option Colour=\"red\" ", 1},
        {"indentation", "\n    <Detail>", "\n  <Detail>", 1},
        {"not XML", "</Report>", "</Repor", 1},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray text = good;
        if (!c.from.isEmpty()) {
            // If the template is later edited so that this text is gone, the test stops here and
            // does not check an unchanged file by mistake.
            ASSERT_TRUE(text.contains(c.from));
            // Replacing by position changes the first occurrence only, where replacing by text
            // would change them all.
            text.replace(text.indexOf(c.from), c.from.size(), c.to);
        }
        const QString path = dir.filePath(QStringLiteral("t.lvt"));
        writeAll(path, text);
        QString output;
        EXPECT_EQ(runProgram(QStringLiteral(REPORTCHECK_PROGRAM), {path}, &output), c.exitCode) << output.toStdString();
        if (c.exitCode != 0) {
            EXPECT_TRUE(output.startsWith(path + QStringLiteral(": "))) << output.toStdString();
        }
    }
    // All ten shipped files at once, as the build checks them.
    QStringList all;
    for (const Report& r : reports())
        all << templatePath(r);
    QString output;
    EXPECT_EQ(runProgram(QStringLiteral(REPORTCHECK_PROGRAM), all, &output), 0) << output.toStdString();
    // --save writes the model's form, which reportcheck passes.
    const QString saved = dir.filePath(QStringLiteral("saved.lvt"));
    // The file to write comes before the template to read. The saved file is then checked by a
    // separate run, so the program must accept its own output.
    ASSERT_EQ(runProgram(QStringLiteral(REPORTCHECK_PROGRAM), {QStringLiteral("--save"), saved, templatePath(reports().first())}), 0);
    EXPECT_EQ(runProgram(QStringLiteral(REPORTCHECK_PROGRAM), {saved}), 0);
}

// The report data type the data source gives a field of the report database.
int reportType(int engineType)
{
    // The three engine types listed have a report type. Another one becomes -1, which then stands
    // in the field's text and shows in the comparison.
    switch (engineType) {
    case 0: return 4;
    case 2: return 2;
    case 7: return 3;
    default: return -1;
    }
}

// Both descriptions are flattened to one line per table, with name, caption and then the fields,
// and the two lists are compared. The order of tables and of fields therefore counts, not only
// their presence.
TEST(ShippedTemplates, TheTestDataHasTheTablesFieldsAndCaptionsOfTheShippedReportDatabase)
{
    QTemporaryDir dir;
    const QString dumped = dir.filePath(QStringLiteral("Report.json"));
    QString output;
    ASSERT_EQ(runProgram(QStringLiteral(TBLBUILD_PROGRAM),
                         {QStringLiteral("dump"), QStringLiteral(STKT_BIN_DIR "/report/Report.tbl"), dumped}, &output),
              0)
        << output.toStdString();
    QStringList shipped;
    // Only the first database of the dump is read.
    for (const QJsonValue& t : QJsonDocument::fromJson(readAll(dumped)).object().value("databases").toArray().at(0)
                                   .toObject().value("tables").toArray()) {
        const QJsonObject table = t.toObject();
        QStringList fields;
        for (const QJsonValue& f : table.value("schema").toObject().value("fields").toArray()) {
            const QJsonObject o = f.toObject();
            // A field of engine type 2 and field type 0 ends in "2 key"; with another field type
            // it ends in "2 data".
            fields << QStringLiteral("%1 %2 %3 %4").arg(o.value("name").toString(), o.value("displayName").toString())
                          .arg(reportType(o.value("dataType").toInt()))
                          .arg(o.value("fieldType").toInt() == 0 ? "key" : "data");
        }
        shipped << table.value("name").toString() + QLatin1Char(' ') + table.value("caption").toString() + ": "
                       + fields.join(QStringLiteral(", "));
    }
    QStringList fixture;
    for (const QJsonValue& t : QJsonDocument::fromJson(readAll(dataPath())).object().value("tables").toArray()) {
        const QJsonObject table = t.toObject();
        QStringList fields;
        for (const QJsonValue& f : table.value("columns").toArray()) {
            const QJsonObject o = f.toObject();
            // Columns in the test data may leave out type and kind. A missing type counts as 4 and
            // a missing kind as 2, which makes the column "data", so the text has the same form as
            // the one built from the dump.
            fields << QStringLiteral("%1 %2 %3 %4").arg(o.value("name").toString(), o.value("caption").toString())
                          .arg(o.value("type").toInt(4))
                          .arg(o.value("kind").toInt(2) == 0 ? "key" : "data");
        }
        fixture << table.value("name").toString() + QLatin1Char(' ') + table.value("caption").toString() + ": "
                       + fields.join(QStringLiteral(", "));
    }
    EXPECT_EQ(fixture, shipped);
    // Two empty lists would be equal too; the fixed number rules that out.
    EXPECT_EQ(shipped.size(), 9);
}

} // namespace
