#ifndef TESTS_APP_SECTIONS_SECTIONFIXTURE_H
#define TESTS_APP_SECTIONS_SECTIONFIXTURE_H

#include "ProjectFixture.h"

#include <QMap>
#include <QStringList>
#include <QWidget>

#include "STKTCProject.h"
#include "STKTCSectionTarget.h"
#include "TBLTable.h"

class STKTCSectionPolyDlg;

// Records the section slots as text; the size classification answers from tables
// the test fills (as the detail calculator would).
class RecordingTarget : public STKTCSectionTarget
{
public:
    QStringList calls;
    int selectedId = 7;
    QMap<QString, int> hotRolled, weld, balls;
    QMap<QString, QString> completions;

    void setSteelPlate(QString size) override { calls << "setSteelPlate " + size; }
    void setHotRolledSteelSection(int id) override { calls << QStringLiteral("setHotRolledSteelSection %1").arg(id); }
    void setCustiomHotRolledSteelSection(int id) override { calls << QStringLiteral("setCustom %1").arg(id); }
    void removeSplitSteelPlate(int id) override { calls << QStringLiteral("removeSplit %1").arg(id); }
    void addRowWhenLastRecordEdited() override { calls << "addRow"; }
    void setCurrentSize(QString size) override { calls << "setCurrentSize " + size; }
    void addWeldSteelPlate(QString description, QString plate, int count, int type, int index, QStringList all,
                           int first, int second) override
    {
        calls << QStringLiteral("plate %1 %2 %3 %4 %5 [%6] %7 %8")
                     .arg(description, plate).arg(count).arg(type).arg(index).arg(all.join(',')).arg(first).arg(second);
    }
    void setBall(QString size, double weight, double area) override
    {
        calls << QStringLiteral("setBall %1 %2 %3").arg(size).arg(weight, 0, 'g', 9).arg(area, 0, 'g', 9);
    }
    void setPatternPlate(QString norm, double width, double weight) override
    {
        calls << QStringLiteral("setPatternPlate %1 %2 %3").arg(norm).arg(width).arg(weight);
    }
    int firstSelectedRecordId() override { return selectedId; }
    // The rows of each norm, as the input table would count them.
    QMap<QString, int> rowsOfNorm;
    int customSectionRowCount(const QString& norm) override { return rowsOfNorm.value(norm); }
    int refigureCustomSectionRows(const QString& norm, int id) override
    {
        calls << QStringLiteral("refigure %1 %2").arg(norm).arg(id);
        return rowsOfNorm.value(norm);
    }
    int getHotRolledType(QString size) override { return hotRolled.value(size, -1); }
    int getWeldSectionType(QString& size) override
    {
        const int type = weld.value(size, -1);
        size = completions.value(size, size);
        return type;
    }
    int getBallType(QString size) override { return balls.value(size, -1); }
};

class InfoPrompt : public ScriptedPrompt
{
public:
    QStringList infos;
    void information(QWidget*, const QString&, const QString& text) override { infos << text; }
    // The boxes of buttons asked, each answered with the next of choices (-1 when none is left).
    QStringList asked;
    QList<int> choices;
    int choice(QWidget*, const QString&, const QString& text, const QStringList&, int) override
    {
        asked << text;
        return choices.isEmpty() ? -1 : choices.takeFirst();
    }
};

// The shipped dictionary and pictures in a program folder of the test's own and a
// new project made from the shipped template.
class SectionTest : public ProjectTest
{
protected:
    void SetUp() override;

    TBLTable table(const char* name);
    TBLTable sysTable(const char* name);
    // A dialog over the recording target.
    STKTCSectionPolyDlg* dialog(int kind = 4, const QString& size = QString(), double area = 0);
    // Clicks the icon of a group at (row, column).
    void clickIcon(STKTCSectionPolyDlg* dlg, int group, int row, int column);
    // Saves a PNG of the widget under build/.
    void render(QWidget* widget, const QString& name);

    RecordingTarget target;
    InfoPrompt info;
    QWidget parentWidget;
};

#endif
