/*
 * Edits and tests wide-character paths in place, taking both slashes as separators. Only
 * nativePath turns backslashes into "/", just before a path goes to the system.
 */
#include "WinPath.h"

#include <QFile>
#include <QString>

#include <sys/stat.h>

namespace win {

namespace {

bool isSeparator(wchar_t c)
{
    return c == L'/' || c == L'\\';
}

bool isSchemeChar(wchar_t c)
{
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'+'
        || c == L'-' || c == L'.';
}

}

bool PathIsURLW(const std::wstring& text)
{
    const size_t colon = text.find(L':');
    if (colon == std::wstring::npos || colon < 2)
        return false;
    for (size_t i = 0; i < colon; ++i) {
        if (!isSchemeChar(text[i]))
            return false;
    }
    return true;
}

// "/a/b" becomes "/a", "/a" becomes "/", and "a" becomes empty; "/" and the empty path stay and
// give false.
bool PathRemoveFileSpecW(std::wstring& path)
{
    size_t end = path.size();
    // A trailing separator goes first, as the shell does.
    if (end > 1 && isSeparator(path[end - 1])) {
        path.erase(end - 1);
        return true;
    }
    size_t pos = end;
    while (pos > 0 && !isSeparator(path[pos - 1]))
        --pos;
    if (pos == 0) {
        const bool changed = !path.empty();
        path.clear();
        return changed;
    }
    // Keep a lone root separator.
    const size_t cut = (pos == 1) ? 1 : pos - 1;
    if (cut == end)
        return false;
    path.erase(cut);
    return true;
}

// Leading separators of more are dropped, so "a" and "/b" give "a/b". An empty more adds no
// separator.
bool PathAppendW(std::wstring& path, const std::wstring& more)
{
    size_t skip = 0;
    while (skip < more.size() && isSeparator(more[skip]))
        ++skip;
    if (!path.empty() && !isSeparator(path.back()) && skip < more.size())
        path += L'/';
    path.append(more, skip, std::wstring::npos);
    return true;
}

// Directories count as well.
bool PathFileExistsW(const std::wstring& path)
{
    if (path.empty())
        return false;
    struct stat st;
    return ::stat(nativePath(path).c_str(), &st) == 0;
}

std::string nativePath(const std::wstring& path)
{
    QString text = QString::fromStdWString(path);
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QFile::encodeName(text).toStdString();
}

}
