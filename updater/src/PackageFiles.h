#ifndef UPDATER_SRC_PACKAGEFILES_H
#define UPDATER_SRC_PACKAGEFILES_H

#include <string>

namespace renova {

// 32 lowercase hex digits of the file; empty when it cannot be read.
std::wstring getFileMD5(const std::wstring& path);
bool checkFileMD5(const std::wstring& path, const std::wstring& expectedMd5);

// Finds a good copy among path, "name(1).ext", "name(2).ext" …: true with path set to it, or
// false with path set to the first free name.
bool compareFiles(std::wstring& path, const std::wstring& expectedMd5);

// Whether path lies in folder with no symbolic link from the folder down to it (the folder's
// own ancestors are not looked at).
bool isLinkFree(const std::wstring& folder, const std::wstring& path);

// Writes the text with CR LF line ends, never through a link.
bool writeTextFile(const std::string& text, const std::wstring& path);

}

#endif
