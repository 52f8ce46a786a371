/*
 * Checks the limits put on XML text before QDom parses it. tbx::measureXml() supplies depth and
 * counts, tbx::xmlText() decodes bytes, and tbx::xmlBoundsViolation() returns a reason for refusal
 * or an empty string. Depth is tested against small texts and against QDom's own tree, then
 * generated deep forms and very large texts are tried on both sides of the limits.
 */
#include <gtest/gtest.h>

#include <QDomDocument>

#include "TBXXmlBounds.h"
#include "XmlDepthForms.h"

// The count QDom's readers are guarded by: markup told apart from text as QDom tells
// it, never less deep than the tree QDom builds, and not deeper for forms that nest
// nothing.

namespace {

// Marks rows whose depth must merely exceed the limit passed in. No real depth is negative, so it
// can't clash with one.
constexpr int pastLimit = -1;

}

TEST(XmlBounds, DepthIsCountedAsQDomReadsTheText)
{
    // Depth includes the root: in "entity of two levels, twice" r is 1 and the two references open
    // four more, giving 5. Entities that refer to themselves, are external or can't be resolved
    // must come out past the limit, since their depth isn't known. Surplus closing tags don't push
    // the count below 0, so the last row still gives 2.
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
        {"a quote of the other kind in a value", "<r><a b='\"'><c/></a></r>", 3},
        {"instruction holding tags", "<r><?p </r></r>?><a><b/></a></r>", 3},
        {"instruction holding a quote", "<?p a=\"?><r><a/></r>", 2},
        {"comment holding tags", "<r><!-- </r></r> --><a><b/></a></r>", 3},
        {"CDATA holding tags", "<r><![CDATA[</r></r>]]><a><b/></a></r>", 3},
        {"document type holding ]>", "<!DOCTYPE r [<!ENTITY e \"</r>]>\">]><r><a><a/></a></r>", 3},
        {"document type holding > and [", "<!DOCTYPE r SYSTEM \"a>[\"><r><a/></r>", 2},
        {"comment holding ] in the subset", "<!DOCTYPE r [<!-- ] --><!ENTITY e \"x\">]><r><a/></r>", 2},
        {"entity of two levels, twice", "<!DOCTYPE r [<!ENTITY o \"<a><a>\">]><r>&o;&o;</a></a></a></a></r>", 5},
        {"entity through an entity", "<!DOCTYPE r [<!ENTITY o \"<a>\"><!ENTITY p \"&o;&o;\">]><r>&p;</a></a></r>", 3},
        {"entity opening by a character reference", "<!DOCTYPE r [<!ENTITY o \"&#60;a>\">]><r>&o;</a></r>", 2},
        {"predefined entities", "<r>&lt;a&gt;&amp;&#60;a&#x3E;</r>", 1},
        {"entity that refers to itself", "<!DOCTYPE r [<!ENTITY o \"&o;\">]><r>&o;</r>", pastLimit},
        {"external entity", "<!DOCTYPE r [<!ENTITY x SYSTEM \"x.xml\">]><r>&x;</r>", pastLimit},
        {"undeclared entity behind a document type", "<!DOCTYPE r SYSTEM \"r.dtd\"><r>&x;</r>", pastLimit},
        {"closing tags past the root", "</a></a></a><r><a/></r>", 2},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const int depth = tbx::measureXml(text, 16).depth;
        if (c.depth == pastLimit)
            EXPECT_GT(depth, 16) << c.name;
        else
            EXPECT_EQ(depth, c.depth) << c.name;
        QDomDocument document;
        // Text that QDom rejects has no tree to compare. For the rest the count may be too high
        // but not too low, or a deep tree would slip past the limit.
        if (document.setContent(text))
            EXPECT_LE(xmlforms::elementDepth(document), depth) << c.name;
    }
}

TEST(XmlBounds, DeepFormsAreRefusedAndBytesAreReadInTheirEncoding)
{
    for (const xmlforms::Form& form : xmlforms::deepForms("r", 25000)) {
        const QString text = tbx::xmlText(xmlforms::bytesOf(form));
        EXPECT_EQ(tbx::xmlBoundsViolation(text), QStringLiteral("elements nest deeper than 256 levels")) << form.name;
    }
    // 200 levels stay below the limit of 256, so the same forms must now pass. The check for "<"
    // shows that decoding leaves no byte order mark in front.
    for (const xmlforms::Form& form : xmlforms::deepForms("r", 200)) {
        const QString text = tbx::xmlText(xmlforms::bytesOf(form));
        EXPECT_TRUE(text.startsWith(QLatin1String("<"))) << form.name;
        EXPECT_EQ(tbx::xmlBoundsViolation(text), QString()) << form.name;
    }
    // The same character in three encodings. The UTF-16 bytes need their explicit length of 16, as
    // a plain literal would end at the first zero. The comparison looks at the end of the text
    // because the GBK form has a declaration in front.
    const struct
    {
        const char* name;
        QByteArray bytes;
    } encodings[] = {
        {"UTF-8 with its mark", "\xEF\xBB\xBF<r>\xE5\xAE\xBD</r>"},
        {"UTF-16 without a mark", QByteArray("<\0r\0>\0\xBD\x5B<\0/\0r\0>\0", 16)},
        {"GBK by its declaration", "<?xml version=\"1.0\" encoding=\"GBK\"?><r>\xBF\xED</r>"},
    };
    for (const auto& e : encodings)
        EXPECT_TRUE(tbx::xmlText(e.bytes).endsWith(QStringLiteral("<r>宽</r>"))) << e.name;
}

TEST(XmlBounds, TreesPastTheMemoryBudgetAreRefusedBeforeParsing)
{
    // An element with an attribute takes QDom about 860 bytes; a text of 10 bytes a piece
    // would take 300 MiB for 35 MiB of text.
    const int elements = 360000;
    const QString many = QStringLiteral("<r>") + QStringLiteral("<a b=\"1\"/>").repeated(elements) + QStringLiteral("</r>");
    // The tree is just two levels deep, so the refusal below comes from its size: 360,000 elements
    // at about 860 bytes are some 295 MiB.
    const tbx::XmlShape shape = tbx::measureXml(many, tbx::maxXmlDepth);
    // The extra element is the root, which has no attribute.
    EXPECT_EQ(shape.elements, elements + 1);
    EXPECT_EQ(shape.attributes, elements);
    EXPECT_EQ(tbx::xmlBoundsViolation(many), QStringLiteral("its tree would take more than 256 MiB"));
    // An entity of 4,000 characters referred to 100,000 times is 400 million characters.
    const QString laughs = QStringLiteral("<!DOCTYPE r [<!ENTITY x \"") + QString(4000, u'x') +
        QStringLiteral("\">]><r>") + QStringLiteral("&x;").repeated(100000) + QStringLiteral("</r>");
    EXPECT_EQ(tbx::xmlBoundsViolation(laughs), QStringLiteral("its tree would take more than 256 MiB"));
    // Half the elements take about 148 MiB and stay within the budget, so the limit doesn't refuse
    // large but harmless documents.
    EXPECT_EQ(tbx::xmlBoundsViolation(QStringLiteral("<r>") + QStringLiteral("<a b=\"1\"/>").repeated(elements / 2) +
                                      QStringLiteral("</r>")),
              QString());
}
