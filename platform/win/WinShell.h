#ifndef PLATFORM_WIN_WINSHELL_H
#define PLATFORM_WIN_WINSHELL_H

#include <QString>

class QWindow;

namespace win {

// The user's writable Documents folder, without a trailing separator.
QString documentsFolder();
// Opens the address with the desktop's default handler.
bool shellOpenUrl(const QString& address);
// Ends any mouse grab of the application; true when the caller may start a move.
bool releaseCapture();
// The caption-move system command (SC_MOVE + HTCAPTION): the window manager drags
// the window with the pressed mouse.
constexpr unsigned int scDragMove = 0xF012;
bool sendSystemCommand(QWindow* window, unsigned int command);

}

#endif
