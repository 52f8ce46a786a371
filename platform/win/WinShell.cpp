/*
 * Answers a few Windows shell and window calls through Qt; a caption drag is releaseCapture()
 * followed by sendSystemCommand().
 */
#include "WinShell.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QUrl>
#include <QWindow>

namespace win {

QString documentsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

bool shellOpenUrl(const QString& address)
{
    return QDesktopServices::openUrl(QUrl(address));
}

bool releaseCapture()
{
    if (QWindow* grabber = QGuiApplication::focusWindow())
        grabber->setMouseGrabEnabled(false);
    return true;
}

bool sendSystemCommand(QWindow* window, unsigned int command)
{
    // A null window and any command but the caption drag are refused before Qt is asked.
    if (!window || command != scDragMove)
        return false;
    return window->startSystemMove();
}

}
