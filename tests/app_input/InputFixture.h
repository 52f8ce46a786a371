#ifndef TESTS_APP_INPUT_INPUTFIXTURE_H
#define TESTS_APP_INPUT_INPUTFIXTURE_H

#include <gtest/gtest.h>

#include <QColor>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

#include "STKTCCellColorStore.h"
#include "STKTCInputTableRows.h"
#include "STKTCPrompt.h"
#include "STKTCRecordingMainForm.h"
#include "STKTCTableDataManager.h"
#include "TBLRecord.h"
#include "TBLTable.h"

#include "STKTCProject.h"

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

// Records the messages and the dialogs instead of showing them.
class RecordingPrompt : public STKTCPrompt
{
public:
    QStringList messages;
    QStringList dialogs;
    // The colour dialog's answer (invalid: cancelled) and how often it was asked.
    QColor colour;
    int colourAsked = 0;
    // When set, answers the dialogs in place of a rejection, as a user would.
    std::function<int(QDialog*)> answer;

    void information(QWidget*, const QString&, const QString& text) override { messages << text; }
    void warning(QWidget*, const QString&, const QString& text) override { messages << text; }
    int execDialog(QDialog* dialog) override;
    QColor color(const QColor&, QWidget*, const QString&) override
    {
        ++colourAsked;
        return colour;
    }
};

// The row arithmetic with the table's own row command: a new detail row of the
// selected row's element right below it.
class TestRows : public STKTCInputTableRows
{
public:
    using STKTCInputTableRows::STKTCInputTableRows;
    void addRow(int kind) override;
    int addedRows = 0;
};

// A new project from the shipped template and dictionary, one element of type
// 钢柱 on floor 1 and the input table's row arithmetic showing that floor and type.
class InputTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The element GZ-1 of type 钢柱 on floor 1, at the end of the table.
    void addElement();
    TBLTable table(const QString& name) const;
    TBLTable sysTable(const QString& name) const;
    // A detail row of the element at the end of the table, selected.
    TBLRecord addDetail(const QString& typeName = QStringLiteral("柱身"));
    // An element of type 1 (钢柱) on the floor, appended to the table.
    TBLRecord newElement(int floorId, const QString& name, int count);
    // A user-defined section of the project.
    TBLRecord addCustomSection(const QString& norm, double weightPerM, double areaPerM);
    void select(const TBLRecord& rec) { rows->setSelectedRecords({rec}); }
    // What the table does when an editor of the Size, Length or Count column closes.
    void type(const TBLRecord& rec, int column, const QString& text);
    QString display(const TBLRecord& rec, const QString& field) const;
    QString lastStatus() const;

    QTemporaryDir program;
    QTemporaryDir documents;
    RecordingPrompt prompt;
    std::unique_ptr<STKTCRecordingMainForm> mainForm;
    std::unique_ptr<STKTCProject> project;
    std::unique_ptr<TestRows> rows;
    STKTCTableDataManager* calc = nullptr;
    TBLRecord element;
};

#endif
