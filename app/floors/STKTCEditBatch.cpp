#include "STKTCEditBatch.h"

#include <QtGlobal>

#include <exception>

#include "STKTCCommandLog.h"
#include "STKTCProject.h"

STKTCEditBatch::STKTCEditBatch(STKTCProject* project)
    : m_project(project), m_log(STKTCCommandLog::instance(project->getProjectModel(), false))
{
    m_log->beginBatch();
}

STKTCEditBatch::~STKTCEditBatch()
{
    // Runs while an exception may be passing: one more would end the program.
    try {
        m_log->endBatch();
        m_log->setBatchUndo(true);
    } catch (const std::exception& e) {
        qWarning("the undo step could not be closed: %s", e.what());
    }
}

void STKTCEditBatch::record()
{
    m_project->setModified();
}
