#ifndef LIBXL_TEXT_H
#define LIBXL_TEXT_H

#include <string>

namespace libxl {

// Wide texts of the interface (UTF-32 here) to and from the UTF-16 of the file.
std::u16string toUtf16(const wchar_t* text);
std::wstring fromUtf16(const std::u16string& text);
bool allBelow256(const std::u16string& text);

} // namespace libxl

#endif
