/*
 * Holds a batch scope on the project's command log as long as it lives; the project must not be
 * null.
 */
#include "STKTCEditBatch.h"

#include "STKTCCommandLog.h"
#include "STKTCProject.h"

STKTCEditBatch::STKTCEditBatch(STKTCProject* project)
    : m_project(project), m_batch(STKTCCommandLog::instance(project->getProjectModel(), false))
{
}

void STKTCEditBatch::record()
{
    m_project->setModified();
}
