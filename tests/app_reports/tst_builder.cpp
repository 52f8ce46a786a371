#include <QApplication>
#include <QFile>
#include <QProgressDialog>
#include <QTimer>

#include "ProjectFixture.h"
#include "ReportDataBuilder.h"
#include "STKTCProject.h"
#include "STKTCReportState.h"
#include "TBLEngineRoot.h"
#include "TBLEngineUtils.h"
#include "TBLRecord.h"
#include "TBLTable.h"

namespace {

class RecordingPrompt : public ScriptedPrompt
{
public:
    QStringList informations;
    void information(QWidget*, const QString&, const QString& text) override { informations << text; }
};

// The whole builder over an opened project and the shipped report database.
class ReportBuilderTest : public ProjectTest
{
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        QFile::remove(programFile("report/Report.tbl"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(STKT_BUILD_DIR "/bin/report/Report.tbl"), programFile("report/Report.tbl")));
        STKTCPrompt::setInstance(&recording);
        project().newProj();
        setReportsOutdated(true);
        const TBLTable elements = project().getProjectModel().findTable("Element", "DB");
        TBLRecord e = elements.newRecord();
        e.setAsInteger("FloorID", 2);
        e.setAsString("Name", "GZ1");
        elements.append(e);
    }

    int savedRows(const QString& table)
    {
        TBLModel model = tbl::getEngine().createModel(0);
        TBLModelStorage(model).loadFromFile(project().getReportFilePath(), 0, 0);
        return model.findTable(table, "DB").recordCount();
    }

    RecordingPrompt recording;
};

} // namespace

TEST_F(ReportBuilderTest, ARunSavesTheTablesAndClearsTheOutdatedMark)
{
    ReportDataBuilder(mainForm.get(), {1, 2});
    EXPECT_EQ(recording.informations, QStringList{"生成新报表成功!"});
    EXPECT_FALSE(reportsOutdated());
    EXPECT_EQ(savedRows("ElementReport"), 1);
}

TEST_F(ReportBuilderTest, ACancelledProgressKeepsTheMarkButNotTheOldTables)
{
    QTimer::singleShot(200, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QProgressDialog*>(w))
                dialog->cancel();
    });
    ReportDataBuilder(mainForm.get(), {2});
    EXPECT_EQ(recording.informations, QStringList{"您取消了生成新报表！"});
    EXPECT_TRUE(reportsOutdated());
    EXPECT_EQ(savedRows("ElementReport"), 1);
}

TEST_F(ReportBuilderTest, NoFloorsTouchesNothing)
{
    const QByteArray before = readBytes(project().getReportFilePath());
    ReportDataBuilder(mainForm.get(), {});
    EXPECT_EQ(readBytes(project().getReportFilePath()), before);
    EXPECT_TRUE(recording.informations.isEmpty());
    EXPECT_TRUE(reportsOutdated());
}
