#include "STKTCElementGuard.h"

#include <QtGlobal>

#include <exception>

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
