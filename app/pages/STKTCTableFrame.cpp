#include "STKTCTableFrame.h"

#include <QCoreApplication>

#include "STKTCCommandLog.h"
#include "STKTCDataUpdater.h"
#include "STKTCMainFormIntf.h"
#include "STKTCProject.h"
#include "STKTCPrompt.h"
#include "STKTConsts.h"
#include "TBLRecord.h"
#include "TBLTable.h"
#include "TBXException.h"

STKTCTableFrame::STKTCTableFrame(STKTCMainFormIntf* mainForm)
    : QFrame(nullptr)
    , STKTCFrameIntf(mainForm)
{
}

void STKTCTableFrame::initFrame()
{
    STKTCProject* project = m_mainForm ? m_mainForm->getProject() : nullptr;
    if (!project || project->getProjectModel().isNull())
        return;
    const TBLModel model = project->getProjectModel();
    STKTCCommandLog* log = STKTCCommandLog::instance(model, true);
    QList<TBLRecord> records;
    for (const char* name : {"Element", "Detail"}) {
        const TBLTable table = model.findTable(QLatin1String(name), QStringLiteral("DB"));
        for (int i = 0; !table.isNull() && i < table.recordCount(); ++i)
            records.append(table.record(i));
    }
    // A grid that cannot be built is told; the project stays open without its table.
    try {
        log->startLog(records);
    } catch (const TBXException& e) {
        STKTCPrompt::instance()->warning(this, QCoreApplication::translate("page", "提示"), e.message());
    }
    STKTCDataUpdater updater(m_mainForm);
}

QString STKTCTableFrame::getFrameName()
{
    return pageTableFrame;
}

QString STKTCTableFrame::getFrameTitle()
{
    return QCoreApplication::translate("page", "明细表");
}

void STKTCTableFrame::activate()
{
    if (m_mainForm)
        m_mainForm->setTableToolBarVisible(true);
}
