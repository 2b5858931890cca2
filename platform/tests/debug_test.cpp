/*
 * Checks that debug output obeys its environment variable each time it changes, and that wide and
 * narrow text both reach standard error as UTF-8.
 */
#include "platform/debug.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

TEST(Debug, WritesToStandardErrorOnlyWhenEnabled)
{
    struct Case {
        const char* value; // nullptr: unset
        bool enabled;
    };
    const Case cases[] = {{nullptr, false}, {"0", false}, {"1", true}, {"yes", true}};
    for (const Case& c : cases) {
        if (c.value)
            setenv("ORVANTA_DEBUG", c.value, 1);
        else
            unsetenv("ORVANTA_DEBUG");
        EXPECT_EQ(plat::DebugOutputEnabled(), c.enabled);
        testing::internal::CaptureStderr();
        // The euro sign goes in two ways, as U+20AC in the wide text and as the Windows-1252 byte
        // 0x80 in the narrow one, and must come out as E2 82 AC from both.
        plat::DebugOutputW(L"Caf\xE9 \x20AC\n");
        plat::DebugOutputA("Created AppFunctionality\x80\n");
        const std::string written = testing::internal::GetCapturedStderr();
        EXPECT_EQ(written, c.enabled ? "Caf\xC3\xA9 \xE2\x82\xAC\nCreated AppFunctionality\xE2\x82\xAC\n" : "")
            << (c.value ? c.value : "unset");
    }
    unsetenv("ORVANTA_DEBUG");
}

} // namespace
