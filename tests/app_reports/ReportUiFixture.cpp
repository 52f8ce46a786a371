/*
 * Prepares the report windows' tests: a new project, the fixture template in place of each
 * report's own, a small report database and a prompt that answers dialogs from a script. SetUp
 * lays these over ProjectTest's, and TearDown takes them off again before the base class cleans
 * up.
 */
#include "ReportUiFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>

#include "Converter.h"
#include "STKTCProject.h"
#include "STKTCReportFrame.h"
#include "STKTCReportPages.h"
#include "STKTCReportState.h"

// The old folder is stored in the initializer, before the body changes it.
EngineFolder::EngineFolder() : m_saved(QDir::currentPath())
{
    QDir::setCurrent(QFileInfo(QStringLiteral(LVTENGINE_LIBRARY)).path());
}

EngineFolder::~EngineFolder()
{
    QDir::setCurrent(m_saved);
}

void writeItemsDatabase(const QString& file, int rows)
{
    QJsonArray records;
    // Weight is three times the number, so row 170 reads "Part 170" and 510.
    for (int i = 1; i <= rows; ++i)
        records.append(QJsonArray{i, i, QStringLiteral("Part %1").arg(i), 3 * i});
    buildTbl(modelJson(0, {{QStringLiteral("DB"), QJsonArray{tableJson(QStringLiteral("Items"),
                                                                        {{"ItemsID", 0, 2}, {"ID", 2, 2},
                                                                         {"Name", 2, 0}, {"Weight", 2, 2}},
                                                                        records)}}}),
             file);
}

QString fixtureTemplate()
{
    return QStringLiteral(FIXTURE_TEMPLATE);
}

int ReportUiPrompt::execDialog(QDialog* dialog)
{
    // The print dialog is accepted without being shown, with its printer turned to the PDF file.
    if (auto* print = qobject_cast<QPrintDialog*>(dialog)) {
        ++printDialogs;
        print->printer()->setOutputFormat(QPrinter::PdfFormat);
        print->printer()->setOutputFileName(pdfFile);
        return QDialog::Accepted;
    }
    if (onDialog)
        onDialog(dialog);
    // The result is whatever the script left on the dialog; without a script nothing closes it.
    return dialog->result();
}

QString ReportUiPrompt::existingDirectory(QWidget*, const QString&, const QString& folder)
{
    folderStarts << folder;
    // An empty list answers like a cancelled dialog.
    return folders.isEmpty() ? QString() : folders.takeFirst();
}

int ReportUiPrompt::choice(QWidget*, const QString&, const QString& text, const QStringList&, int)
{
    choices << text;
    return choiceAnswer;
}

void ReportUiTest::SetUp()
{
    ProjectTest::SetUp();
    engineFolder.reset(new EngineFolder);
    STKTCPrompt::setInstance(&ui);
    project().newProj();
    installTemplates();
    // The path comes from the project, so newProj has to run first. At 45 rows to a page, 170 rows
    // take four pages, the last with 35.
    writeReportDatabase(170);
    setReportsOutdated(false);
}

void ReportUiTest::TearDown()
{
    setReportsOutdated(true);
    // The base prompt goes back in before ui is destroyed with the fixture.
    STKTCPrompt::setInstance(&prompt);
    engineFolder.reset();
    ProjectTest::TearDown();
}

void ReportUiTest::installTemplates()
{
    QDir().mkpath(programFile(QStringLiteral("report")));
    for (const STKTCReportPage& page : stktcReportPages) {
        const QString target = programFile(stktcReportTemplateFile(page));
        // QFile::copy does not overwrite, so an earlier copy has to go first.
        QFile::remove(target);
        ASSERT_TRUE(QFile::copy(fixtureTemplate(), target)) << target.toStdString();
    }
}
