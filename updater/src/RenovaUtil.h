#ifndef UPDATER_SRC_RENOVAUTIL_H
#define UPDATER_SRC_RENOVAUTIL_H

#include <QStringList>

#include <string>
#include <vector>

namespace renova {

// GBK bytes to wide text and back; the process's locale is never touched.
std::wstring toWide(const std::string& text);
std::string toNarrow(const std::wstring& text);

// Cuts at each separator; a run counts as one, none at the end makes an empty piece,
// one at the very start makes an empty first piece. Answers the number of pieces.
int split(const std::wstring& text, const std::wstring& separator, std::vector<std::wstring>& list);
void replaceAll(std::wstring& text, const std::wstring& what, const std::wstring& with);
bool startsWith(const std::wstring& text, const std::wstring& prefix, bool ignoreCase);
bool endsWith(const std::wstring& text, const std::wstring& suffix, bool ignoreCase);
void toLower(std::wstring& text);
// The extension of the path's file name, dot included; empty without one.
std::wstring fileExtension(const std::wstring& path);
// The address followed by "/", unless it is empty or ends with one.
std::wstring withTrailingSlash(const std::wstring& url);
// Makes the folders up to the path's last separator, each with mode 0700; failures are ignored.
void makeParentDirs(const std::wstring& path);
void makeParentDirs(const std::string& path);
// %NAME% from the environment; unset names stay, except TEMP and TMP (the temporary folder).
std::wstring expandEnvironmentPath(const std::wstring& path);

// The command line of the arguments: joined with blanks, an argument with a blank in quotes.
std::wstring commandLineOf(const QStringList& arguments);

}

#endif
