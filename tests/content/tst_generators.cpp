/*
 * Runs the content generators and the tblbuild tool as child processes and compares what they
 * write with the committed sources. The first test regenerates everything into a temporary folder,
 * the second dumps shipped tables back to JSON, and the third hands tblbuild a project template
 * with one formula spoiled. Generated files are compared byte for byte, tables as parsed JSON, so
 * there the layout of the text does not count.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "ContentFixture.h"

using namespace content;

namespace {

// A file that cannot be opened gives a marker text, so a missing file does not compare equal to an
// empty one.
QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

// Text that is not JSON, the marker of bytesOf included, gives an empty object.
QJsonObject jsonOf(const QString& path)
{
    return QJsonDocument::fromJson(bytesOf(path)).object();
}

// ASSERT_TRUE needs a void function and leaves only this one; the caller goes on. The file closes
// when f goes out of scope, so a tool started afterwards reads the whole text.
void writeJson(const QString& path, const QJsonObject& o)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QJsonDocument(o).toJson());
}

// Files below folder, relative to it.
QStringList filesBelow(const QString& folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        out.append(QDir(folder).relativeFilePath(it.next()));
    // QDirIterator promises no order.
    out.sort();
    return out;
}

} // namespace

TEST(ContentGenerators, RerunGivesTheCommittedFilesByteForByte)
{
    QTemporaryDir out;
    // The drawings come first: they fix the field positions the dictionary reads.
    for (const char* script : {"make_images.py", "make_sections.py", "make_templates.py", "make_reports.py", "make_grid.py",
                               "make_help.py"}) {
        QString error;
        // All scripts write to one folder, so a later one can read what an earlier one made. A
        // failed script therefore ends the test.
        ASSERT_EQ(run(QStringLiteral(PYTHON_PROGRAM), {sourcePath(QStringLiteral("gen/") + script), out.path()}, &error), 0)
            << script << ": " << error.toStdString();
    }
    const QStringList made = filesBelow(out.path());
    // A lower bound, since the loop below would pass on an empty list.
    EXPECT_GT(made.size(), 60);
    for (const QString& name : made)
        EXPECT_EQ(bytesOf(out.filePath(name)), bytesOf(sourcePath(name))) << name.toStdString();
    // Nothing committed beside the generated pictures.
    for (const QString& name : filesBelow(sourcePath(QStringLiteral("images"))))
        EXPECT_TRUE(made.contains(QStringLiteral("images/") + name)) << name.toStdString();
}

TEST(ContentGenerators, DumpOfEachShippedDatabaseEqualsItsSource)
{
    const QVector<QPair<QString, QString>> files = {
        {QStringLiteral("SysInfo.tbl"), sourcePath(QStringLiteral("sysinfo/SysInfo.json"))},
        {QStringLiteral("ProjData.tbl"), QStringLiteral(CONTENT_PROJDATA_JSON)},
        {QStringLiteral("UserInfo.tbl"), sourcePath(QStringLiteral("userinfo/UserInfo.json"))},
        {QStringLiteral("report/Report.tbl"), sourcePath(QStringLiteral("report/Report.json"))},
    };
    QTemporaryDir dir;
    for (const auto& f : files) {
        // baseName drops folder and suffix: report/Report.tbl is dumped to Report.json directly in
        // the temporary folder.
        const QString dumped = dir.filePath(QFileInfo(f.first).baseName() + QStringLiteral(".json"));
        QString error;
        ASSERT_EQ(run(QStringLiteral(TBLBUILD_PROGRAM), {QStringLiteral("dump"), binPath(f.first), dumped}, &error), 0)
            << error.toStdString();
        EXPECT_EQ(jsonOf(dumped), jsonOf(f.second)) << f.first.toStdString();
    }
    // The template carries the program version, not the placeholder.
    EXPECT_FALSE(bytesOf(QStringLiteral(CONTENT_PROJDATA_JSON)).contains("@STKT_VERSION@"));
}

namespace {

// The project template with one text of one field replaced.
QJsonObject projectWith(const QString& tableName, const QString& fieldName, const QString& key, const QString& text)
{
    // Qt's JSON values are copies, so each level taken out here must be put back into its parent,
    // from the field up to the model, or the edit is lost. When no table or field matches, the
    // template comes back unchanged.
    QJsonObject model = jsonOf(QStringLiteral(CONTENT_PROJDATA_JSON));
    QJsonArray dbs = model.value("databases").toArray();
    QJsonObject db = dbs.at(0).toObject();
    QJsonArray tables = db.value("tables").toArray();
    for (int i = 0; i < tables.size(); ++i) {
        QJsonObject t = tables.at(i).toObject();
        if (t.value("name").toString() != tableName)
            continue;
        QJsonObject schema = t.value("schema").toObject();
        QJsonArray fields = schema.value("fields").toArray();
        for (int j = 0; j < fields.size(); ++j) {
            QJsonObject f = fields.at(j).toObject();
            if (f.value("name").toString() != fieldName)
                continue;
            if (key == "expressionTexts") {
                f.insert("expressionKind", 2);
                QJsonArray texts = f.value(key).toArray();
                // Replaces the sixth text; operator[] does not grow the array, so the field must
                // already have that many.
                texts[5] = text;
                f.insert(key, texts);
            } else {
                f.insert(key, text);
            }
            fields[j] = f;
        }
        schema.insert("fields", fields);
        t.insert("schema", schema);
        tables[i] = t;
    }
    db.insert("tables", tables);
    dbs[0] = db;
    model.insert("databases", dbs);
    return model;
}

} // namespace

TEST(ContentGenerators, TblbuildRefusesBrokenFormulasAndMissingTargets)
{
    struct Case {
        const char* table;
        const char* field;
        const char* key;
        const char* text;
    };
    const Case cases[] = {
        {"SectionCalculate", "WH_TF", "derivedText", "Str(t1) + '*' + Str(Bx)"}, // misspelt field
        {"SectionCalculate", "UpLenth", "derivedText", "Trunc(Sqrt(L*L)"},         // unbalanced
        {"SectionCalculate", "HD_P", "derivedText", "Strr(t)"},                   // unknown function
        {"Detail", "Size", "expressionTexts", "Lenght * 2"},                       // display formula
        {"Detail", "ElementID", "derivedText", "Elements"},                        // missing table
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        const QString json = dir.filePath(QStringLiteral("bad.json"));
        const QString tbl = dir.filePath(QStringLiteral("bad.tbl"));
        // The same two file names serve each case; WriteOnly truncates the JSON of the case
        // before.
        writeJson(json, projectWith(c.table, c.field, c.key, c.text));
        QString error;
        EXPECT_EQ(run(QStringLiteral(TBLBUILD_PROGRAM), {QStringLiteral("build"), json, tbl}, &error), 1) << c.text;
        // The message must name the spoiled place, such as "table [SectionCalculate] field
        // [WH_TF]", so a refusal for another reason does not pass.
        EXPECT_TRUE(error.contains(QStringLiteral("table [%1] field [%2]").arg(c.table, c.field))) << error.toStdString();
        EXPECT_FALSE(QFile::exists(tbl));
    }
    // The unchanged template builds.
    writeJson(dir.filePath(QStringLiteral("good.json")), jsonOf(QStringLiteral(CONTENT_PROJDATA_JSON)));
    // The counter-check: the same write and build without the edit succeeds, so the refusals above
    // come from the spoiled formulas.
    EXPECT_EQ(run(QStringLiteral(TBLBUILD_PROGRAM),
                  {QStringLiteral("build"), dir.filePath(QStringLiteral("good.json")), dir.filePath(QStringLiteral("good.tbl"))}),
              0);
}
