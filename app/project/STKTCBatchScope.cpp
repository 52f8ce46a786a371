#include "STKTCBatchScope.h"

#include <QtGlobal>

#include <exception>

#include "STKTCCommandLog.h"

STKTCBatchScope::STKTCBatchScope(STKTCCommandLog* log)
{
    if (log && log->beginBatch())
        m_log = log;
}

STKTCBatchScope::~STKTCBatchScope()
{
    if (!m_log)
        return;
    // Runs while an exception may be passing: one more would end the program.
    try {
        m_log->endBatch();
        m_log->setBatchUndo(true);
    } catch (const std::exception& e) {
        qWarning("the undo step could not be closed: %s", e.what());
    }
}
