#ifndef TESTS_APP_ELEMENTS_ELEMENTFIXTURE_H
#define TESTS_APP_ELEMENTS_ELEMENTFIXTURE_H

#include "ProjectFixture.h"

#include <QTemporaryDir>

#include <memory>

#include "FakeUsageServer.h"
#include "STKTCUsageLog.h"

#include <QStringList>

#include "STKTCProject.h"
#include "TBLTable.h"

// Records the information boxes and answers the button choices from a script
// (an empty script presses the default button).
class ElementPrompt : public ScriptedPrompt
{
public:
    QStringList infos;
    QList<int> choices;
    QStringList choiceTexts;

    void information(QWidget*, const QString&, const QString& text) override { infos << text; }
    int choice(QWidget*, const QString&, const QString& text, const QStringList&, int defaultButton) override
    {
        choiceTexts << text;
        return choices.isEmpty() ? defaultButton : choices.takeFirst();
    }
};

// A project and a dictionary of two floors, a dozen element types in five
// groups, four structure types, components of two types, custom types,
// elements with detail rows, sub-rows and cell colours; the project is open.
class ElementTest : public ProjectTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    TBLTable table(const char* name);
    TBLTable sysTable(const char* name);
    // "Name" of the records of the filter, in order.
    QStringList names(const char* tableName, const QString& filter, const char* field = "Name");
    int count(const char* tableName, const QString& filter = QString());
    // The usage records sent since the project was opened, as "action data".
    QStringList usage() const;

    ElementPrompt elementPrompt;

private:
    QTemporaryDir m_config;
    QByteArray m_savedConfig;
    std::unique_ptr<FakeUsageServer> m_server;
    std::unique_ptr<STKTCUsageLog> m_usageLog;
};

#endif
