#ifndef PLATFORM_WIN_WINPATH_H
#define PLATFORM_WIN_WINPATH_H

#include <string>

namespace win {

// Shell path helpers on native "/" paths; "\" counts as a separator too.

// A scheme of two or more letters, digits, "+", "-" or ".", then ":".
bool PathIsURLW(const std::wstring& text);

// Drops the last element; answers whether anything was removed.
bool PathRemoveFileSpecW(std::wstring& path);

// Appends more as a further element with one separator between.
bool PathAppendW(std::wstring& path, const std::wstring& more);

bool PathFileExistsW(const std::wstring& path);

// The local 8-bit form of a wide path, for the file system calls.
std::string nativePath(const std::wstring& path);

}

#endif
