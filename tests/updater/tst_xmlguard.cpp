/*
 * Compares the depth XmlGuard counts in a text with the depth of the tree TinyXML builds from it.
 * Short texts with awkward markup pin the exact count; very deep ones go through admit first, and
 * those it refuses are not parsed at all.
 */
#include <gtest/gtest.h>

#include <tinyxml.h>

#include "XmlDepthForms.h"
#include "XmlGuard.h"

// The guard before TinyXML counts depth as TinyXML reads: never less deep than the tree
// it builds, whatever text stands where TinyXML takes it for markup or for text.

namespace {

// The parse result is not looked at: broken text may still leave a partial tree, and its depth
// counts too.
int tinyDepth(const std::string& text)
{
    TiXmlDocument document;
    document.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
    return xmlforms::tinyElementDepth<TiXmlNode>(&document);
}

}

TEST(UpdaterXmlGuard, DepthIsCountedAsTinyXmlReadsTheText)
{
    // The root is level 1, so "<r><a><b/></a></r>" gives 3. Siblings don't add up, and tags inside
    // a comment or CDATA don't count.
    const struct
    {
        const char* name;
        const char* text;
        int depth;
    } cases[] = {
        {"plain", "<r><a><b/></a></r>", 3},
        {"self-closing with and without blanks", "<r><a/><a /><a b=\"1\"/><a b='1' /></r>", 2},
        {"quoted />", "<r><a b=\"/>\"><c/></a></r>", 3},
        {"quoted > in single quotes", "<r><a b='>'><c></c></a></r>", 3},
        {"unquoted value before />", "<r><a b=c/></r>", 2},
        {"comment holding tags", "<r><!-- </r></r> --><a><b/></a></r>", 3},
        {"CDATA holding tags", "<r><![CDATA[</r></r>]]><a><b/></a></r>", 3},
        {"instruction ending at its first >", "<?p a><r><a/></r>?>", 2},
        {"document type ending at its first >", "<!DOCTYPE r \"x>\"><r><a/></r>", 2},
        {"declaration with a quoted >", "<?xml version=\"1>\"?><r><a/></r>", 2},
        {"declaration whose quote hides a start tag's quote",
         "<?xml version=\"> <x y=\" ?><r><a><a/></a></r>", 3},
        {"unknown markup after <", "<r>< a><b/></r>", 2},
        {"declaration name running on in bytes past ASCII", "<?xml version\xC3\x81=\"1.0\"?><r><a/></r>", 2},
        {"a start tag that never ends", "<r><a b=/\"", 2},
        {"entities are not expanded", "<!DOCTYPE r [<!ENTITY o \"<a>\">]><r>&o;</r>", 1},
    };
    for (const auto& c : cases) {
        // The second argument, 16, lies well above the largest depth expected here, 3.
        const int depth = renova::XmlGuard::depth(c.text, 16);
        EXPECT_EQ(depth, c.depth) << c.name;
        EXPECT_LE(tinyDepth(c.text), depth) << c.name;
    }
}

TEST(UpdaterXmlGuard, DeepFormsNeverReachTinyXmlDeeperThanCounted)
{
    // The answer of an update server in every form; each is refused, or parses no
    // deeper than counted.
    for (const xmlforms::Form& form : xmlforms::deepForms("autoupdate", 40000)) {
        std::string utf8, reason;
        const QByteArray bytes = xmlforms::bytesOf(form);
        if (!renova::XmlGuard::admit(bytes.toStdString(), utf8, reason))
            continue;
        // What is parsed is the text admit handed back, not the bytes that went in.
        EXPECT_LE(tinyDepth(utf8), renova::XmlGuard::depth(utf8, 32)) << form.name;
    }
    std::string utf8, reason;
    // If the quoted "/>" were taken for the end of a self-closing tag, each element would seem
    // closed at once and the count would stay at 2 instead of passing 40000.
    const std::string attributes = "<autoupdate>" + QByteArray("<a b=\"/>\">").repeated(40000).toStdString();
    EXPECT_FALSE(renova::XmlGuard::admit(attributes, utf8, reason));
    EXPECT_EQ(reason, "the answer nests elements deeper than 32 levels");
}
