/*
 * Checks the user's data folder over program starts: a first start makes the folders and copies in
 * the program's table files byte for byte, and a later start leaves a copy the user has changed
 * alone. Each project() after a resetProject() stands for a new start.
 */
#include "ProjectFixture.h"

#include <QDir>
#include <QFileInfo>

#include "STKTCProject.h"
#include "TBLModel.h"
#include "TBLRecord.h"
#include "TBLTable.h"

using ProjectFolders = ProjectTest;

TEST_F(ProjectFolders, FirstStartMakesTheFoldersAndCopiesTheProgramFiles)
{
    // Must come before project(), whose first call makes the folders.
    ASSERT_FALSE(QFileInfo::exists(docs("STKT")));
    project();
    for (const char* folder : {"STKT", "STKT/report", "STKT/backup", "STKT/prj", "STKT/log"})
        EXPECT_TRUE(QFileInfo(docs(folder)).isDir()) << folder;
    for (const char* file : {"UserInfo.tbl", "ProjData.tbl", "report/Report.tbl"})
        EXPECT_EQ(readBytes(docs(QStringLiteral("STKT/") + file)), readBytes(programFile(file))) << file;
    EXPECT_FALSE(project().isLoaded());
    EXPECT_TRUE(project().getProjectModel().isNull());
    EXPECT_EQ(project().closeChoice(), 1);
    EXPECT_EQ(project().getReportFilePath(), docs("STKT/report/Report.tbl"));
}

TEST_F(ProjectFolders, SecondStartKeepsTheUsersCopies)
{
    project();
    const TBLTable recent = project().getUserInfoModel().findTable("projectOpenInfo", "DB");
    ASSERT_FALSE(recent.isNull());
    const TBLRecord row = recent.newRecord();
    row.setAsString("path", "/somewhere/a.stkt");
    recent.append(row);
    resetProject();  // the destructor writes the user database
    const QByteArray mine = readBytes(docs("STKT/UserInfo.tbl"));
    // Without a real difference from the program's file, the last comparison could not tell a kept
    // copy from a fresh one.
    ASSERT_NE(mine, readBytes(programFile("UserInfo.tbl")));

    project();
    EXPECT_EQ(project().getUserInfoModel().findTable("projectOpenInfo", "DB").recordCount(), 1);
    resetProject();
    EXPECT_EQ(readBytes(docs("STKT/UserInfo.tbl")), mine);
}
