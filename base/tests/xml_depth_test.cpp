/*
 * Checks XmlDepthWithin, which works on the raw text and tells whether elements nest deeper than a
 * bound, also for text that is cut short or is not XML.
 */
#include "base/xml_depth.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Nested(size_t depth)
{
    std::string xml;
    for (size_t i = 0; i < depth; ++i)
        xml += "<a>";
    for (size_t i = 0; i < depth; ++i)
        xml += "</a>";
    return xml;
}

TEST(XmlDepthTest, CountsOnlyWhatOpensAnElement)
{
    // An empty element counts for the level it stands on: <c/> inside <s> is at level 2. In the
    // cut-short row <b counts as the third level although its '>' is missing.
    struct Case {
        const char* name;
        std::string xml;
        bool within; // at most 2 levels
    };
    const Case cases[] = {
        {"two levels", "<?xml version=\"1.0\"?><s><a x='<b>'>t</a><c/></s>", true},
        {"three levels", "<s><a><b/><c></c></a></s><d><e><f>", false},
        {"siblings do not add up", "<s><a></a><a></a><a></a></s>", true},
        {"comments and CDATA hide tags", "<s><!-- <a><b><c> --><![CDATA[<a><b><c>]]></s>", true},
        {"quoted '>' stays in the tag", "<s><a v=\"x>y\"><b v='/>'></b></a></s>", false},
        {"declarations open nothing", "<!DOCTYPE s><s><!x><? y ?><a/></s>", true},
        {"cut short", "<s><a><b", false},
        {"unterminated comment", "<s><!-- <a><b><c>", true},
        {"text only", "plain < text > here", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(XmlDepthWithin(c.xml, 2), c.within) << c.name;
}

TEST(XmlDepthTest, DefaultBoundSitsBetweenOurDocumentsAndAStackOverflow)
{
    // The bound itself is still accepted.
    EXPECT_TRUE(XmlDepthWithin(Nested(kXmlMaxDepth)));
    EXPECT_FALSE(XmlDepthWithin(Nested(kXmlMaxDepth + 1)));
    std::string flat = "<s>";
    // 200000 siblings never go below level 2, so each end has to take its level back.
    for (int i = 0; i < 100000; ++i)
        flat += "<a/><b></b>";
    EXPECT_TRUE(XmlDepthWithin(flat + "</s>"));
}

} // namespace
