// The dictionary update of a project opened through the open command.
#include <gtest/gtest.h>

#include "MainFormFixture.h"
#include "STKTCDataUpdater.h"
#include "STKTCMainForm.h"
#include "STKTCProject.h"
#include "TBLEngineRoot.h"
#include "TBLEngineUtils.h"
#include "TBLModel.h"
#include "TBLRecord.h"
#include "TBLTable.h"

// A row saved without its type name gets it on the open, and the update runs
// once for the open, not again after the table page that the load built ran it.
TEST_F(MainFormTest, AnOpenedProjectIsUpdatedOnce)
{
    const QString path = makeProjectFile(QStringLiteral("untyped.stkt"));
    int detailId = 0;
    {
        const TBLModel model = tbl::getEngine().createModel(1);
        TBLModelStorage(model).loadFromFile(path, 0, 0);
        const TBLTable elements = model.findTable(QStringLiteral("Element"), QStringLiteral("DB"));
        const TBLTable details = model.findTable(QStringLiteral("Detail"), QStringLiteral("DB"));
        const TBLRecord e = elements.newRecord();
        e.setAsInteger(QStringLiteral("FloorID"), 1);
        e.setAsInteger(QStringLiteral("ElementType"), 1);
        e.setAsString(QStringLiteral("Name"), QStringLiteral("GZ-1"));
        elements.append(e);
        const TBLRecord d = details.newRecord();
        d.setAsInteger(QStringLiteral("ElementID"), e.id());
        d.setAsString(QStringLiteral("Name"), QStringLiteral("加劲板12"));
        details.append(d);
        detailId = d.id();
        TBLModelStorage(model).saveToFile(path, 1, 1);
    }
    STKTCMainForm& w = mainForm();
    prompt.openNames << path;
    const int before = STKTCDataUpdater::runCount();
    w.getProject()->open();
    ASSERT_TRUE(w.getProject()->isLoaded());
    EXPECT_EQ(STKTCDataUpdater::runCount(), before + 1);
    const TBLRecord row = w.getProject()->getProjectModel()
                              .findTable(QStringLiteral("Detail"), QStringLiteral("DB"))
                              .recordByID(detailId);
    ASSERT_FALSE(row.isNull());
    EXPECT_EQ(row.asString(QStringLiteral("DetailTypeName")), QStringLiteral("加劲板"));
}
