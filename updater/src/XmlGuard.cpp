#include "XmlGuard.h"

#include <QTextCodec>

#include <algorithm>

namespace renova {

namespace {

bool validUtf8(const std::string& text)
{
    QTextCodec::ConverterState state;
    QTextCodec::codecForName("UTF-8")->toUnicode(text.data(), int(text.size()), &state);
    return state.invalidChars == 0 && state.remainingChars == 0;
}

bool startsAt(const std::string& text, size_t at, const char* prefix)
{
    return text.compare(at, std::char_traits<char>::length(prefix), prefix) == 0;
}

}

int XmlGuard::depth(const std::string& text, int limit)
{
    // Every tag ends at its first '>', quotes or not: that never hides a tag from the count.
    int level = 0, deepest = 0;
    size_t at = 0;
    while ((at = text.find('<', at)) != std::string::npos) {
        size_t end;
        if (startsAt(text, at, "<!--"))
            end = text.find("-->", at + 4);
        else if (startsAt(text, at, "<![CDATA["))
            end = text.find("]]>", at + 9);
        else
            end = text.find('>', at + 1);
        if (end == std::string::npos)
            break;
        const char kind = at + 1 < text.size() ? text[at + 1] : '\0';
        if (kind == '/') {
            --level;
        } else if (kind != '!' && kind != '?' && text[end - 1] != '/') {
            deepest = std::max(deepest, ++level);
            if (deepest > limit)
                break;
        }
        at = end + 1;
    }
    return deepest;
}

bool XmlGuard::admit(const std::string& text, std::string& utf8, std::string& reason)
{
    if (text.size() > kMaxBytes) {
        reason = "the answer has " + std::to_string(text.size()) + " bytes, more than the 1 MiB an update description may have";
        return false;
    }
    if (validUtf8(text)) {
        utf8 = text;
    } else {
        // Only a text that reads back to its own bytes is text of the code page.
        QTextCodec* codec = QTextCodec::codecForName("GBK");
        const QString read = codec->toUnicode(text.data(), int(text.size()));
        if (codec->fromUnicode(read) != QByteArray::fromStdString(text)) {
            reason = "the answer is neither UTF-8 nor text of the ANSI code page";
            return false;
        }
        utf8 = read.toUtf8().toStdString();
    }
    if (depth(utf8, kMaxDepth) > kMaxDepth) {
        reason = "the answer nests elements deeper than " + std::to_string(kMaxDepth) + " levels";
        return false;
    }
    return true;
}

}
