#include "STKTCEditBatch.h"

#include "STKTCCommandLog.h"
#include "STKTCProject.h"

STKTCEditBatch::STKTCEditBatch(STKTCProject* project)
    : m_project(project), m_log(STKTCCommandLog::instance(project->getProjectModel(), false))
{
    m_log->beginBatch();
}

STKTCEditBatch::~STKTCEditBatch()
{
    m_log->endBatch();
    m_log->setBatchUndo(true);
}

void STKTCEditBatch::record()
{
    m_project->setModified();
}
