#ifndef UPDATER_SRC_XMLGUARD_H
#define UPDATER_SRC_XMLGUARD_H

#include <string>

namespace renova {

// What the XML reader may be handed from a server: TinyXML recurses once per level and
// steps over UTF-8 sequences by their lead byte, so the text is bounded and made valid
// UTF-8 before it sees it.
struct XmlGuard
{
    static const size_t kMaxBytes = 1 << 20;
    static const int kMaxDepth = 32;

    // The text as valid UTF-8 in utf8: taken as it is when it is valid UTF-8, else read in
    // the ANSI code page. False, with the reason, for a text too large, too deep or neither.
    static bool admit(const std::string& text, std::string& utf8, std::string& reason);
    // How deep tags nest, counted from the raw text and never less than a parser sees;
    // stops counting past limit.
    static int depth(const std::string& text, int limit);
};

}

#endif
