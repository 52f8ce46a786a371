/*
 * Sets up what a project test needs: table files in a temporary program folder, a separate
 * documents folder, a prompt that answers from lists and a main form that stands in for the
 * window. The tables are described as JSON, from single tables up to whole models, and an external
 * program turns each model into a file. SetUp() writes the files and points the global folders and
 * prompt at the test's own before it makes the form. The project itself is made on the first call
 * of project(), and TearDown() releases it before the form it was given.
 */
#include "ProjectFixture.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>

#include "STKTCAppFolders.h"
#include "STKTCProject.h"
#include "TestDetailGrid.h"
#include "win/WinVersion.h"
#include "TestWait.h"

// The text is noted first, then the hook runs, and only then is an answer taken, so the hook can
// still add or change the answers.
STKTCPrompt::Answer ScriptedPrompt::question(QWidget*, const QString&, const QString& text, const QStringList&)
{
    questions << text;
    // The hook is emptied before it is called, so it runs for one question only, even if it raises
    // another question itself.
    if (duringQuestion)
        std::exchange(duringQuestion, nullptr)();
    // A question the test did not plan for gets Cancel: with answers holding just No, the first
    // question gets No and the second Cancel.
    return answers.isEmpty() ? Cancel : answers.takeFirst();
}

// With no name left it returns an empty string, as a file dialog does when the user cancels. Open
// and save dialogs note their start in the same list, in the order they are asked for.
QString ScriptedPrompt::openFileName(QWidget*, const QString&, const QString& folder, const QString&)
{
    dialogStarts << folder;
    return openNames.isEmpty() ? QString() : openNames.takeFirst();
}

QString ScriptedPrompt::saveFileName(QWidget*, const QString&, const QString& start, const QString&)
{
    dialogStarts << start;
    return saveNames.isEmpty() ? QString() : saveNames.takeFirst();
}

// Records are plain arrays without names, so their values must follow the order of the fields: {2,
// "第1层", 1} fills FloorID, Name and Order.
QJsonObject tableJson(const QString& name, const QList<FieldDef>& fields, const QJsonArray& records, int kind)
{
    QJsonArray fs;
    for (const FieldDef& f : fields)
        fs.append(QJsonObject{{"name", f.name}, {"fieldType", f.fieldType}, {"dataType", f.dataType}});
    return QJsonObject{{"name", name}, {"kind", kind}, {"schema", QJsonObject{{"fields", fs}}}, {"records", records}};
}

// Each pair is a database's name and its finished tables; the pairs keep their order in the model.
QJsonObject modelJson(int kind, const QList<QPair<QString, QJsonArray>>& databases)
{
    QJsonArray dbs;
    for (const auto& db : databases)
        dbs.append(QJsonObject{{"name", db.first}, {"caption", ""}, {"tables", db.second}});
    return QJsonObject{{"modelKind", kind}, {"databases", dbs}};
}

// Works in step with the caller: when it returns without a failure the table file is built and the
// JSON beside it is gone. A failed ASSERT leaves only this function, and one after the JSON is
// written leaves that file behind.
void buildTbl(const QJsonObject& model, const QString& file)
{
    const QString json = file + QStringLiteral(".json");
    QDir().mkpath(QFileInfo(file).path());
    QFile out(json);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(QJsonDocument(model).toJson());
    // Closed before the builder starts, so that the whole text is on disk when the builder reads
    // it.
    out.close();
    QProcess p;
    // Its error output, a sanitizer's report too, goes to the test's.
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QStringLiteral(TBLBUILD_PROGRAM), {QStringLiteral("build"), json, file});
    ASSERT_TRUE(p.waitForFinished(testwait::deadlineMs()));
    ASSERT_EQ(p.exitCode(), 0);
    QFile::remove(json);
}

namespace {
// The first two go in the second place of a field definition, the other three in the third. data
// and integer are both 2, so the compiler won't notice a swap.
constexpr int key = 0, data = 2, text = 0, integer = 2, real = 7;
}

// Rows refer to each other by ID: Parent in ProInfoSel holds a ProjectInfoID as text, so "19"
// belongs to 工程螺栓等级 and "4" to 涂装. Change such IDs in both tables.
QJsonArray projectTables(const QString& version)
{
    return QJsonArray{
        tableJson("Version", {{"VersionID", key, integer}, {"Version", data, text}}, QJsonArray{QJsonArray{1, version}}),
        tableJson("Floor", {{"FloorID", key, integer}, {"Name", data, text}, {"Order", data, integer}},
                  QJsonArray{QJsonArray{1, "基础层", 0}, QJsonArray{2, "第1层", 1}}),
        tableJson("Element", {{"ElementID", key, integer}, {"FloorID", data, integer}, {"ElementType", data, integer},
                              {"Name", data, text}, {"ElementTypeName", data, text}},
                  QJsonArray()),
        tableJson("Detail", {{"DetailID", key, integer}, {"ElementID", data, integer}, {"pID", data, integer},
                             {"Name", data, text}, {"DetailTypeName", data, text}, {"Length", data, real},
                             {"Weight", data, real}, {"Area", data, real}, {"KmPerM", data, real},
                             {"M2PerM", data, real}},
                  QJsonArray()),
        tableJson("CellColor", {{"CellColorID", key, integer}, {"RecordID", data, integer},
                                {"RecordType", data, integer}},
                  QJsonArray()),
        tableJson("ProjectInfo", {{"ProjectInfoID", key, integer}, {"Type", data, text}, {"Value", data, text},
                                  {"Name", data, text}},
                  QJsonArray{QJsonArray{4, "1", "", "涂装"}, QJsonArray{5, "1", "", "防火"},
                             QJsonArray{19, "1", "", "工程螺栓等级"}}),
        tableJson("ProInfoSel", {{"ProInfoSelID", key, integer}, {"Parent", data, text}, {"Name", data, text},
                                 {"Value", data, text}},
                  QJsonArray{QJsonArray{1, "19", "BoltLevel", "旧等级"}, QJsonArray{2, "4", "BottomPaint", "不做"}}),
        tableJson("UpdataManager", {{"UpdataManagerID", key, integer}, {"Type", data, text},
                                    {"oldValue", data, text}, {"newValue", data, text}},
                  QJsonArray{QJsonArray{1, "DetailTypeName", "高强螺栓", "螺栓"},
                             QJsonArray{2, "DetailTypeName", "普通螺栓", "螺栓"},
                             QJsonArray{3, "BoltLevel", "", "六角高强HS10.9"},
                             QJsonArray{4, "BoltLevel", "", "普通C级4.6"}}),
        tableJson("DetailComponentDict", {{"DetailComponentDictID", key, integer}, {"Description", data, text}},
                  QJsonArray{QJsonArray{1, "高强螺栓"}, QJsonArray{2, "钢板"}}),
    };
}

QJsonObject projectJson(const QString& version)
{
    return modelJson(1, {{QStringLiteral("DB"), projectTables(version)}});
}

// The one UIState row holds a JSON null for its tool bar state, and the list of opened projects
// starts empty.
QJsonObject userJson()
{
    return modelJson(
        0, {{QStringLiteral("DB"),
             QJsonArray{tableJson("UIState", {{"UIStateID", key, integer}, {"ToolBarState", data, 12}},
                                  QJsonArray{QJsonArray{1, QJsonValue()}}),
                        tableJson("projectOpenInfo",
                                  {{"projectOpenInfoID", key, integer}, {"path", data, text}, {"date", data, text}},
                                  QJsonArray())}}});
}

// A file that cannot be opened gives the same empty result as an empty file, so two missing files
// would compare equal.
QByteArray readBytes(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// SetUp() writes this version into ProjData.tbl, so the template follows the program's version
// without a number to keep up to date here.
QString programVersion()
{
    return win::programFileVersion();
}

void ProjectTest::SetUp()
{
    // Set before the first buildTbl(), since the child processes inherit this environment.
    qputenv("TBLEngine", TBLENGINE_LIBRARY);
    ASSERT_TRUE(program.isValid() && documents.isValid());
    buildTbl(projectJson(programVersion()), programFile("ProjData.tbl"));
    buildTbl(userJson(), programFile("UserInfo.tbl"));
    buildTbl(modelJson(0, {{QStringLiteral("DB"), QJsonArray()}}), programFile("SysInfo.tbl"));
    buildTbl(modelJson(0, {{QStringLiteral("DB"), QJsonArray()}}), programFile("report/Report.tbl"));
    ASSERT_TRUE(writeTestDetailGrid(program.path()));
    STKTCAppFolders::setProgramFolder(program.path());
    STKTCAppFolders::setDocumentsFolder(documents.path() + QStringLiteral("/Documents"));
    STKTCPrompt::setInstance(&prompt);
    // Made last, when the folders, the files and the prompt are all in place.
    mainForm.reset(new STKTCRecordingMainForm());
}

void ProjectTest::TearDown()
{
    // Each child is waited for after the kill, so that it has ended before the project and the
    // form go.
    for (auto& child : children) {
        child->kill();
        child->waitForFinished(testwait::deadlineMs());
    }
    // The pages go while their project is still there.
    if (mainForm && !mainForm->pages.isEmpty())
        mainForm->closePages();
    m_project.reset();
    mainForm.reset();
    STKTCPrompt::setInstance(nullptr);
    STKTCAppFolders::reset();
}

// Made on first use, so a test can still change files or answers before the project exists. After
// resetProject() the next call makes a fresh one.
STKTCProject& ProjectTest::project()
{
    if (!m_project) {
        m_project.reset(new STKTCProject(mainForm.get()));
        mainForm->setProject(m_project.get());
    }
    return *m_project;
}

// Pages are closed only for a loaded project and while it still exists. The form's pointer is then
// cleared, so it does not keep the address of the deleted project.
void ProjectTest::resetProject()
{
    if (m_project && m_project->isLoaded())
        mainForm->closePages();
    m_project.reset();
    mainForm->setProject(nullptr);
}

// Returns once the saver has reported its save and is still running. The process belongs to
// children and is killed in TearDown(), so the caller must not delete it.
QProcess* ProjectTest::startSaver(const QString& mode, const QString& file)
{
    children.emplace_back(new QProcess);
    QProcess* child = children.back().get();
    child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
#ifdef SAVER_PROGRAM
    child->start(QStringLiteral(SAVER_PROGRAM), {program.path(), docs("").chopped(1), file, mode});
#else
    // Only the project suite builds the saver; the others share this fixture without it.
    ADD_FAILURE() << "no saver program in this suite";
#endif
    // Also stops when the process has ended, so a saver that fails early does not use up the whole
    // deadline.
    const bool said = testwait::waitFor("the saver to say it saved", [&] {
        child->waitForReadyRead(200);
        return child->readAllStandardOutput().contains("saved") || child->state() == QProcess::NotRunning;
    });
    // Tells the two ways out of the wait apart: a saver that has already exited fails here, even
    // if it did report its save.
    EXPECT_TRUE(said && child->state() == QProcess::Running) << mode.toStdString();
    return child;
}
