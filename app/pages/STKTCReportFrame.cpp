/*
 * Gives the report pages their names and titles from the page number alone, and hides the table
 * tool bar when one is activated.
 */
#include "STKTCReportFrame.h"

#include <QCoreApplication>

#include "STKTCMainFormIntf.h"

namespace {

// Indexed by number - 1, so report 4 takes titles[3], "螺栓表".
const char* const titles[] = {"楼层构件汇总表", "零件规格汇总表", "零件材质汇总表", "螺栓表", "栓钉表",
                              "涂料表",         "防火表",         "面板表",         "清单列表", "构件汇总表"};

}

STKTCReportFrame::STKTCReportFrame(STKTCMainFormIntf* mainForm, int number)
    : QFrame(nullptr)
    , STKTCFrameIntf(mainForm)
    , m_number(number)
{
}

QString STKTCReportFrame::getFrameName()
{
    return QStringLiteral("stkSheetFrame") + QString::number(m_number);
}

QString STKTCReportFrame::getFrameTitle()
{
    return QCoreApplication::translate("page", titles[m_number - 1]);
}

void STKTCReportFrame::activate()
{
    if (m_mainForm)
        m_mainForm->setTableToolBarVisible(false);
}
