#ifndef TESTS_APP_PROJECT_PROJECTFIXTURE_H
#define TESTS_APP_PROJECT_PROJECTFIXTURE_H

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "STKTCPrompt.h"
#include "STKTCRecordingMainForm.h"

class STKTCProject;

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

// Answers the project's questions and dialogs from scripts and records the warnings.
class ScriptedPrompt : public STKTCPrompt
{
public:
    QList<Answer> answers;
    QStringList openNames;
    QStringList saveNames;
    QStringList warnings;
    QStringList informations;
    QStringList questions;
    QStringList dialogStarts;
    // The boxes of choices shown, and the buttons pressed in them in turn (-1 when none is left).
    QStringList choices;
    QList<int> choiceAnswers;
    // The buttons of each box of choices and the one Return presses.
    QList<QStringList> choiceButtons;
    QList<int> choiceDefaults;

    Answer question(QWidget*, const QString&, const QString& text, const QStringList&) override;
    void warning(QWidget*, const QString&, const QString& text) override { warnings << text; }
    void information(QWidget*, const QString&, const QString& text) override { informations << text; }
    QString openFileName(QWidget*, const QString&, const QString& folder, const QString&) override;
    QString saveFileName(QWidget*, const QString&, const QString& start, const QString&) override;
    // Runs the program's own dialogs when set; otherwise they run as usual.
    std::function<int(QDialog*)> dialogs;
    int execDialog(QDialog* dialog) override { return dialogs ? dialogs(dialog) : STKTCPrompt::execDialog(dialog); }
    // Run inside a box of choices or a question, as a call its event loop lets in.
    std::function<void()> duringChoice;
    std::function<void()> duringQuestion;
    int choice(QWidget*, const QString&, const QString& text, const QStringList& buttons, int byDefault) override
    {
        choices << text;
        choiceButtons << buttons;
        choiceDefaults << byDefault;
        if (duringChoice)
            std::exchange(duringChoice, nullptr)();
        return choiceAnswers.isEmpty() ? -1 : choiceAnswers.takeFirst();
    }
};

// A field of a fixture table: name, field type, data type.
struct FieldDef {
    QString name;
    int fieldType;
    int dataType;
};

QJsonObject tableJson(const QString& name, const QList<FieldDef>& fields, const QJsonArray& records, int kind = 0);
QJsonObject modelJson(int kind, const QList<QPair<QString, QJsonArray>>& databases);
// Builds the file with tblbuild; fails the test when it cannot.
void buildTbl(const QJsonObject& model, const QString& file);

// The project template of the fixtures: Version, Floor, Element, Detail, CellColor,
// ProjectInfo, ProInfoSel, UpdataManager and DetailComponentDict in "DB".
QJsonArray projectTables(const QString& version);
QJsonObject projectJson(const QString& version);
QJsonObject userJson();
QByteArray readBytes(const QString& file);

// A program folder and a Documents folder of their own, a scripted prompt and a
// recording main window; the project is made on demand.
class ProjectTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    QString programFile(const QString& name) const { return program.path() + u'/' + name; }
    QString docs(const QString& name) const { return documents.path() + QStringLiteral("/Documents/") + name; }
    STKTCProject& project();
    void resetProject();
    // The saver child in one of its modes, once it has said "saved"; killed at the end.
    QProcess* startSaver(const QString& mode, const QString& file);

    QTemporaryDir program;
    QTemporaryDir documents;
    ScriptedPrompt prompt;
    std::unique_ptr<STKTCRecordingMainForm> mainForm;
    std::unique_ptr<STKTCProject> m_project;
    std::vector<std::unique_ptr<QProcess>> children;
};

QString programVersion();

#endif
