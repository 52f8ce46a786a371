/*
 * Text, path and encoding helpers for the rest of the updater. Apart from the cached codec they
 * keep no state; replaceAll, toLower and split change an argument in place, while the path helpers
 * return new strings. Prefix and suffix tests share one comparison, and makeParentDirs works from
 * the top folder down so that each parent is tried before its child.
 */
#include "RenovaUtil.h"

#include <QDir>
#include <QFile>
#include <QTextCodec>

#include <cwctype>
#include <sys/stat.h>

namespace renova {

namespace {

QTextCodec* gbk()
{
    // Looked up once, at the first call; Qt owns the codec, so it must not be deleted.
    static QTextCodec* codec = QTextCodec::codecForName("GBK");
    return codec;
}

void makeFolder(const std::wstring& path)
{
    if (path.empty())
        return;
    ::mkdir(QFile::encodeName(QString::fromStdWString(path)).constData(), 0700);
}

bool sameText(std::wstring a, std::wstring b, bool ignoreCase)
{
    // Both strings are copies, so lowering them leaves the caller's text alone.
    if (ignoreCase) {
        toLower(a);
        toLower(b);
    }
    return a == b;
}

}

std::wstring toWide(const std::string& text)
{
    return gbk()->toUnicode(text.data(), int(text.size())).toStdWString();
}

std::string toNarrow(const std::wstring& text)
{
    return gbk()->fromUnicode(QString::fromStdWString(text)).toStdString();
}

// With separator "/", the text "/a//b/" gives an empty piece, "a" and "b", so the answer is 3.
// Without a separator a non-empty text comes back as one piece; an empty text gives 0.
int split(const std::wstring& text, const std::wstring& separator, std::vector<std::wstring>& list)
{
    list.clear();
    if (text.empty() || separator.empty()) {
        if (!text.empty())
            list.push_back(text);
        return int(list.size());
    }
    size_t pos = 0;
    if (text.compare(0, separator.size(), separator) == 0)
        list.push_back(std::wstring());
    while (pos < text.size()) {
        // At the very end of the text compare sees an empty rest and does not throw, so skipping a
        // trailing separator stops there.
        while (text.compare(pos, separator.size(), separator) == 0)
            pos += separator.size();
        if (pos >= text.size())
            break;
        size_t next = text.find(separator, pos);
        if (next == std::wstring::npos)
            next = text.size();
        list.push_back(text.substr(pos, next - pos));
        pos = next;
    }
    return int(list.size());
}

void replaceAll(std::wstring& text, const std::wstring& what, const std::wstring& with)
{
    if (what.empty())
        return;
    // The search resumes behind the inserted text; otherwise a replacement that contains the
    // searched text would be replaced forever.
    for (size_t pos = text.find(what); pos != std::wstring::npos; pos = text.find(what, pos + with.size()))
        text.replace(pos, what.size(), with);
}

bool startsWith(const std::wstring& text, const std::wstring& prefix, bool ignoreCase)
{
    return prefix.size() <= text.size() && sameText(text.substr(0, prefix.size()), prefix, ignoreCase);
}

bool endsWith(const std::wstring& text, const std::wstring& suffix, bool ignoreCase)
{
    // The length test must come first, because the subtraction would wrap around for a suffix
    // longer than the text.
    return suffix.size() <= text.size() && sameText(text.substr(text.size() - suffix.size()), suffix, ignoreCase);
}

void toLower(std::wstring& text)
{
    for (wchar_t& c : text)
        c = wchar_t(std::towlower(c));
}

std::wstring fileExtension(const std::wstring& path)
{
    const size_t slash = path.find_last_of(L"/\\");
    const size_t nameStart = slash == std::wstring::npos ? 0 : slash + 1;
    const size_t dot = path.rfind(L'.');
    // A dot before the name belongs to a folder: in "/a.b/file" the dot is at 2 and the name
    // starts at 5, so there is no extension.
    if (dot == std::wstring::npos || dot < nameStart)
        return std::wstring();
    return path.substr(dot);
}

std::wstring withTrailingSlash(const std::wstring& url)
{
    return url.empty() || endsWith(url, L"/", false) ? url : url + L"/";
}

void makeParentDirs(const std::wstring& path)
{
    const size_t last = path.find_last_of(L"/\\");
    if (last == std::wstring::npos)
        return;
    const std::wstring folder = path.substr(0, last);
    // Starting at index 1 skips a leading slash. For "/a/b/c.zip" the loop makes "/a" and the call
    // after it "/a/b".
    for (size_t pos = folder.find_first_of(L"/\\", 1); pos != std::wstring::npos; pos = folder.find_first_of(L"/\\", pos + 1))
        makeFolder(folder.substr(0, pos));
    makeFolder(folder);
}

void makeParentDirs(const std::string& path)
{
    makeParentDirs(toWide(path));
}

std::wstring expandEnvironmentPath(const std::wstring& path)
{
    std::wstring out;
    size_t pos = 0;
    while (pos < path.size()) {
        const size_t open = path.find(L'%', pos);
        const size_t close = open == std::wstring::npos ? std::wstring::npos : path.find(L'%', open + 1);
        // A percent sign without a partner is plain text, and the rest is copied as it stands.
        if (close == std::wstring::npos) {
            out.append(path, pos, std::wstring::npos);
            break;
        }
        out.append(path, pos, open - pos);
        const std::wstring name = path.substr(open + 1, close - open - 1);
        const QByteArray value = qgetenv(QString::fromStdWString(name).toLocal8Bit().constData());
        // An empty variable counts as unset. The value is appended without being scanned again, so
        // percent signs inside it stay.
        if (!name.empty() && !value.isEmpty()) {
            out += QString::fromLocal8Bit(value).toStdWString();
        } else if (name == L"TEMP" || name == L"TMP") {
            out += QDir::tempPath().toStdWString();
        } else {
            out.append(path, open, close - open + 1);
        }
        pos = close + 1;
    }
    return out;
}

std::wstring commandLineOf(const QStringList& arguments)
{
    QStringList parts;
    // The quotes enclose the whole argument, an option's name included.
    for (const QString& argument : arguments)
        parts << (argument.contains(QLatin1Char(' ')) ? QLatin1Char('"') + argument + QLatin1Char('"') : argument);
    return parts.join(QLatin1Char(' ')).toStdWString();
}

}
