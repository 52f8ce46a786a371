/*
 * Gives each section test a new project built on copies of the databases from the build folder,
 * plus short ways to its tables and dialog. SetUp also routes prompts to the recorder, which has
 * to happen before a test provokes a message.
 */
#include "SectionFixture.h"

#include <QDir>
#include <QFile>
#include <QTableWidget>

#include "STKTCProject.h"
#include "STKTCSectionPolyDlg.h"

void SectionTest::SetUp()
{
    ProjectTest::SetUp();
    const QString bin = QStringLiteral(STKT_BUILD_DIR "/bin/");
    for (const char* name : {"SysInfo.tbl", "ProjData.tbl"}) {
        // QFile::copy does not overwrite, so a file left there would make it fail.
        QFile::remove(programFile(name));
        ASSERT_TRUE(QFile::copy(bin + name, programFile(name))) << name;
    }
    ASSERT_TRUE(QFile::link(bin + "images", programFile("images")));
    STKTCPrompt::setInstance(&info);
    project().newProj();
    ASSERT_TRUE(project().isLoaded());
}

TBLTable SectionTest::table(const char* name)
{
    return project().getProjectModel().findTable(name, "DB");
}

TBLTable SectionTest::sysTable(const char* name)
{
    return project().getSysInfoModel().findTable(name, "DB");
}

STKTCSectionPolyDlg* SectionTest::dialog(int kind, const QString& size, double area)
{
    auto* dlg = new STKTCSectionPolyDlg(mainForm.get(), &parentWidget, kind, size, area, &target);
    // The tests own the dialog through a unique_ptr; deleting itself on close would free it twice.
    dlg->setAttribute(Qt::WA_DeleteOnClose, false);
    return dlg;
}

void SectionTest::clickIcon(STKTCSectionPolyDlg* dlg, int group, int row, int column)
{
    QTableWidget* t = dlg->groupTable(group);
    ASSERT_TRUE(t);
    t->setCurrentCell(row, column);
    dlg->clickSectionType(t->item(row, column));
}

void SectionTest::render(QWidget* widget, const QString& name)
{
    widget->show();
    widget->grab().save(QStringLiteral(STKT_BUILD_DIR "/") + name);
}
