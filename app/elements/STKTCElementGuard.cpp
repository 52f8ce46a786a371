#include "STKTCElementGuard.h"

#include <QtGlobal>

#include <exception>

#include "STKTCCommandLog.h"
#include "STKTCPrompt.h"
#include "TBXException.h"

void runGuarded(QWidget* parent, const std::function<void()>& body)
{
    QString message;
    try {
        body();
        return;
    } catch (const TBXException& e) {
        message = e.message();
    } catch (const std::exception& e) {
        message = QString::fromLocal8Bit(e.what());
    }
    // The engine's own text may be English: the user reads first what happened.
    STKTCPrompt::instance()->warning(parent, QStringLiteral("提示"),
                                     QStringLiteral("操作未能完成：%1").arg(message));
}

STKTCBatchScope::STKTCBatchScope(STKTCCommandLog* log)
    : m_log(log)
{
    if (m_log)
        m_log->beginBatch();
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
