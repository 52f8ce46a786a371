#ifndef UPDATER_SRC_WINDOWMESSAGES_H
#define UPDATER_SRC_WINDOWMESSAGES_H

#include <cstdint>
#include <string>

namespace renova {

// Messages of the update window.
enum WindowMessage : int {
    MsgProgress = 1025,         // posted: wParam percent
    MsgStatusOrFailure = 1026,  // posted with wParam 1 and lParam a string id: failure; sent with a text: status
    MsgDeclined = 1027,
    MsgInstalling = 1028,
    MsgDone = 1029,
    MsgShow = 1034,
    MsgError = 2025,            // wParam: error code
    MsgPackageComplete = 2026,  // sent with the package path
    MsgTaskStarted = 2030,      // wParam: task id
    MsgNotOnServer = 2032,      // wParam 1: the server answered, but its answer was refused
};

// Message-box flags, as the system lays them out.
enum BoxFlags : unsigned {
    MB_OK = 0x0, MB_OKCANCEL = 0x1, MB_ABORTRETRYIGNORE = 0x2, MB_YESNOCANCEL = 0x3, MB_YESNO = 0x4,
    MB_RETRYCANCEL = 0x5, MB_ICONHAND = 0x10, MB_ICONQUESTION = 0x20, MB_ICONEXCLAMATION = 0x30, MB_ICONASTERISK = 0x40,
};
enum BoxResult : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };

// Ids in the program's string table that the work names.
enum StringId : int {
    StrTitle = 102,
    StrDownloadStarting = 103,
    StrUnpacking = 106,
    StrReadyToInstall = 108,
    StrConfigNotParsed = 114,
    StrConfigNotFetched = 115,
    StrUnknownDownloadError = 116,
    StrUpdateFailed = 117,
    StrConfigNotStored = 119,
};

// The program's string table.
std::wstring loadString(int id);

}

#endif
