#ifndef TESTS_APP_TABLEPAGE_TABLEPAGEFIXTURE_H
#define TESTS_APP_TABLEPAGE_TABLEPAGEFIXTURE_H

#include <functional>

#include "ProjectFixture.h"
#include "STKTCRecordingMainForm.h"
#include "STKTCProject.h"
#include "TBLRecord.h"
#include "TBLTable.h"

// Answers the next modal window that opens, from inside its event loop.
void answerModal(std::function<void(QWidget*)> answer);

// A new project over a fixture template: floors of Orders 3, 2, 1, -1 and 0 named
// "3", "2", "1", "-1" and "0", no elements; the full ProjectInfo and ProInfoSel
// of the shipped template; four structure types; an empty hideHeader.
class TablePageTest : public ProjectTest
{
protected:
    void SetUp() override;
    void TearDown() override;
    // Whether the project is opened with its pages.
    virtual bool withPages() const { return false; }

    TBLTable table(const char* name);
    TBLTable userTable(const char* name);
    // Replaces the floors by (name, Order) pairs, in this table order.
    void setFloors(const QList<QPair<QString, int>>& floors);
    int floorId(const QString& name);
    QString floorName(int order);
    // The project's element made by ::addElement, its edits settled.
    int addElement(int floorId, const QString& name, const QList<int>& rows = {1}, int type = 1,
                   const QString& typeName = QStringLiteral("钢柱"));
    QList<TBLRecord> elementsOn(int floorId, const QString& name = QString());
    QList<TBLRecord> detailsOf(int elementId);
    // Drops the fixture's pending edits, so that they are no part of the next command.
    void settle();
    QList<TBLRecord> all(const char* name, const QString& filter = QString());

    // The broadcasts of the project's opening.
    QList<STKTCRecordingMainForm::Notice> loadNotices;
};

#endif
