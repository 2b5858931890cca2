// The demo player's initial filler: the inactivity time in milliseconds, 0 keeping the demo
// off, and a formatter answering false leaving the time as it was.
#include <gtest/gtest.h>

#include <memory>

#include "app/controls/demo_player.h"
#include "app/fillers/demo_fillers.h"
#include "app/fillers/tests/support/filler_test_kit.h"

namespace {

constexpr int32_t Px(int32_t pixels) { return pixels << 16; }

TEST(DemoFillers, TheInitialFillerSetsTheInactivityTime)
{
    FillerTestKit kit;
    new CNavDemoPlayer(0, 0, Px(320), Px(240), kit.Root(), CNavDemoPlayer::kObjectId);
    struct Case {
        bool given;
        int32_t milliseconds;
        int32_t expected;
    };
    for (const Case& c : {Case{true, 30000, 30000}, Case{false, 5, 30000}, Case{true, 0, 0}}) {
        auto* formatter = new ScriptedFormatter<int32_t>();
        if (c.given) formatter->Then(c.milliseconds);
        else formatter->ThenFalse();
        kit.PostOnce(new CDemoPlayerInitialFillerCmd(CNavDemoPlayer::kObjectId,
                                                     std::unique_ptr<IFillerDataSource<int32_t>>(formatter)));
        kit.Pump();
        EXPECT_EQ(GetDemoPlayerState().inactivityTimeSpan, c.expected);
    }
    EXPECT_TRUE(kit.trace.texts.empty());
}

} // namespace
