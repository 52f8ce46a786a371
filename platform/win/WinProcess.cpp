/*
 * Starts programs detached through QProcess, unless a replacement function is set, which then
 * takes every start and decides the result.
 */
#include "WinProcess.h"

#include <QProcess>

namespace win {

namespace {
DetachedStarter& starter()
{
    static DetachedStarter s;
    return s;
}
}

bool startDetached(const QString& program, const QStringList& arguments)
{
    if (starter())
        return starter()(program, arguments);
    return QProcess::startDetached(program, arguments);
}

void setDetachedStarter(DetachedStarter s)
{
    starter() = std::move(s);
}

}
