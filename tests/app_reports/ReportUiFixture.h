#ifndef TESTS_APP_REPORTS_REPORTUIFIXTURE_H
#define TESTS_APP_REPORTS_REPORTUIFIXTURE_H

#include <QDialog>
#include <QStringList>

#include <functional>

#include "ProjectFixture.h"
#include "ReportFiles.h"
#include "STKTCProject.h"

class QPrintDialog;

// The engine library found as the program would: by "LVTEngine.dll" against the
// program folder as current folder.
class EngineFolder
{
public:
    EngineFolder();
    ~EngineFolder();

private:
    QString m_saved;
};

// A report database of one table, Items(ID, Name, Weight), with the given rows;
// the fixture template lists it 45 to a page.
void writeItemsDatabase(const QString& file, int rows);
QString fixtureTemplate();

// Scripts the dialogs the report side runs: the print dialog prints to a PDF file,
// other dialogs are handed to the test, folders and choices come from lists.
class ReportUiPrompt : public ScriptedPrompt
{
public:
    QString pdfFile;
    int printDialogs = 0;
    std::function<void(QDialog*)> onDialog;
    QStringList folders;
    QStringList folderStarts;  // where each folder dialog started
    QStringList choices;  // the texts of the choice boxes, in order
    int choiceAnswer = -1;

    int execDialog(QDialog* dialog) override;
    QString existingDirectory(QWidget*, const QString&, const QString& folder) override;
    int choice(QWidget*, const QString&, const QString& text, const QStringList&, int) override;
};

// Folders of the program and the documents (ProjectTest), the fixture template as
// every report page's template, an Items database as the project's report
// database, the engine found by name and the scripted prompt.
class ReportUiTest : public ProjectTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the fixture template under every report's file name.
    void installTemplates();
    void writeReportDatabase(int rows) { writeItemsDatabase(project().getReportFilePath(), rows); }

    ReportUiPrompt ui;
    std::unique_ptr<EngineFolder> engineFolder;
};

#endif
