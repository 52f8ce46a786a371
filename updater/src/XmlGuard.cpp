/*
 * Admits an XML text in three steps: the size is checked on the raw bytes, the encoding is settled
 * to UTF-8, and the nesting is measured on that UTF-8 result. The first step that fails sets
 * reason and ends the check. A refusal for depth comes after utf8 was written, so only the return
 * value tells whether utf8 may be used.
 */
#include "XmlGuard.h"

#include "TBXXmlBounds.h"

#include <QTextCodec>

namespace renova {

namespace {

bool validUtf8(const std::string& text)
{
    QTextCodec::ConverterState state;
    QTextCodec::codecForName("UTF-8")->toUnicode(text.data(), int(text.size()), &state);
    // A sequence cut off at the end of the text shows only in remainingChars, so both counts must
    // be zero.
    return state.invalidChars == 0 && state.remainingChars == 0;
}

}

int XmlGuard::depth(const std::string& text, int limit)
{
    return tbx::xmlNestingDepth(text.data(), qint64(text.size()), limit);
}

bool XmlGuard::admit(const std::string& text, std::string& utf8, std::string& reason)
{
    // Checked first, which also keeps the later casts of the size to int in range.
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
    // Exactly 32 levels pass; 33 are refused.
    if (depth(utf8, kMaxDepth) > kMaxDepth) {
        reason = "the answer nests elements deeper than " + std::to_string(kMaxDepth) + " levels";
        return false;
    }
    return true;
}

}
