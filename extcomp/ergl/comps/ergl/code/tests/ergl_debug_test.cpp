/*
 * Checks the text of the last report: the "DP: " prefix of debug prints, and the file name and
 * line set beforehand for assertions and reports. The source position is shared state, so it must
 * be set before the call that prints it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "extcomp/ergl/comps/ergl/code/ergl_debug.h"

namespace {

TEST(ErglDebug, AssertPrintsOnlyWhenTheConditionFails)
{
    // A known last line, so that a passing assertion can be seen to print nothing.
    eRGL_DebugPrint("marker");
    eRGL_SetSourcePosition("c:\\ergl\\code\\ergl_bitmap", 67);
    eRGL_Assert(true, "bitmap not locked");
    EXPECT_STREQ(eRGL_LastReport(), "DP: marker");

    // The position set above still applies, since the passing assertion did not use it up.
    eRGL_Assert(false, "bitmap not locked");
    EXPECT_STREQ(eRGL_LastReport(), "ergl_bitmap(67) Assert: bitmap not locked");
}

TEST(ErglDebug, LineFormats)
{
    struct Case {
        const char* path;
        int32_t line;
        const char* expected;
    } cases[] = {
        {"/src/ergl/ergl_screen", 425, "ergl_screen(425) illegal bufferindex 9"},
        {"ergl", 86, "ergl(86) illegal bufferindex 9"},
        {"a\\b/ergl_pocket", 236, "ergl_pocket(236) illegal bufferindex 9"}, // '/' wins
    };
    for (const Case& c : cases) {
        eRGL_SetSourcePosition(c.path, c.line);
        eRGL_Report("illegal bufferindex %d", 9);
        EXPECT_STREQ(eRGL_LastReport(), c.expected);
    }
    // The message's own leading space is kept, hence two spaces.
    eRGL_REPORT_AT("ergl_bitmap", 263, " Blit not implemented");
    EXPECT_STREQ(eRGL_LastReport(), "ergl_bitmap(263)  Blit not implemented");
    eRGL_DebugPrint("%s %d", "texture", 3);
    EXPECT_STREQ(eRGL_LastReport(), "DP: texture 3");
}

TEST(ErglDebug, OverlongTextIsCutToTheBuffer)
{
    const std::string longText(3000, 'x');
    eRGL_REPORT_AT("ergl", 1, "%s", longText.c_str());
    const std::string line = eRGL_LastReport();
    // One byte of the buffer is taken by the terminating zero.
    EXPECT_EQ(line.size(), static_cast<size_t>(eRGL_ReportBufferSize - 1));
    EXPECT_EQ(line.rfind("ergl(1) xxx", 0), 0u);
}

} // namespace
