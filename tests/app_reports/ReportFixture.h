#ifndef TESTS_APP_REPORTS_REPORTFIXTURE_H
#define TESTS_APP_REPORTS_REPORTFIXTURE_H

#include <QTemporaryDir>
#include <QVariantList>

#include "ProjectFixture.h"
#include "TBLModel.h"
#include "TBLTable.h"

// A project of three floors (Orders 0, 2 and 1), seven elements and twenty-two
// details, a dictionary with a panel type and a doubled description, and the
// shipped report database; floor 3 is the one left out.
class ReportDataTest : public ::testing::Test
{
protected:
    void SetUp() override;

    // Runs the nine steps for the floors; the report model is saved to reportFile.
    void build(const QList<int>& floors = {1, 2});
    // The saved report database read back: each row as its fields' values, text,
    // integer or double by the field's kind, the record ID left out.
    QList<QVariantList> rows(const QString& table);
    static TBLModel loadModel(const QString& file);

    QTemporaryDir dir;
    TBLModel project;
    TBLModel sysInfo;
    TBLModel report;
    QString reportFile;
    int saves = 0;
    QList<QPair<QString, QString>> usage;
};

#endif
