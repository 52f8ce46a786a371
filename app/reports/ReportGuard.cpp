/*
 * Runs the work and turns whatever it throws into a logged, non-empty message.
 */
#include "ReportGuard.h"

#include <QDebug>

#include <exception>

#include "TBXException.h"

QString runGuarded(const std::function<void()>& work)
{
    QString failure;
    try {
        work();
        return QString();
    } catch (const TBXException& e) {
        failure = e.message();
    } catch (const std::exception& e) {
        failure = QString::fromLocal8Bit(e.what());
    } catch (...) {
        failure = QStringLiteral("未知错误");
    }
    // An exception without a message would otherwise return the empty text, which callers read as
    // success.
    if (failure.isEmpty())
        failure = QStringLiteral("未知错误");
    qDebug().noquote() << "report failed:" << failure;
    return failure;
}
