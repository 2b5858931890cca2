// The demo player's initial filler: the inactivity time in milliseconds, 0 keeping the demo
// off, and a formatter answering false leaving the time as it was. The frame filler's slides
// on a driven clock: a new slide re-registers the timer at its frame time, the same one keeps
// the interval, and a slide handle above 32 bits is kept whole.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "app/builders.h"
#include "app/controls/demo_player.h"
#include "app/fillers/demo_fillers.h"
#include "app/fillers/tests/support/filler_test_kit.h"
#include "extcomp/gui/core/gui_timer.h"
#include "extcomp/gui/core/tests/support/scripted_input_source.h"

namespace {

constexpr int32_t Px(int32_t pixels)
{
    return pixels << 16;
}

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
        if (c.given)
            formatter->Then(c.milliseconds);
        else
            formatter->ThenFalse();
        kit.PostOnce(new CDemoPlayerInitialFillerCmd(CNavDemoPlayer::kObjectId,
                                                     std::unique_ptr<IFillerDataSource<int32_t>>(formatter)));
        kit.Pump();
        EXPECT_EQ(GetDemoPlayerState().inactivityTimeSpan, c.expected);
    }
    EXPECT_TRUE(kit.trace.texts.empty());
}

TEST(DemoFillers, TheFrameFillerHandsOnSlidesAndRetimesOnlyForANewOne)
{
    DrivenClock clock;
    FillerTestKit kit;
    auto* player = new CNavDemoPlayer(0, 0, Px(320), Px(240), kit.Root(), CNavDemoPlayer::kObjectId);
    // The timer's ticks: each posts the next frame filler, counted here.
    int ticks = 0;
    GetAppBuilders().demoPlayerFillerCmd.Install([&](int32_t) -> CGUICommand* {
        ++ticks;
        return nullptr;
    });
    auto tick = [&](uint32_t milliseconds) {
        clock.now += milliseconds;
        CGUITimer::GetInstance()->Process();
    };
    const uintptr_t high = static_cast<uintptr_t>(0x7f1234567890ull);
    const uintptr_t other = high + 0x100000000ull; // the same low 32 bits
    auto show = [&](int32_t frameTime, uintptr_t slide, bool given = true) {
        auto* formatter = new ScriptedFormatter<DemoFrameData>();
        if (given)
            formatter->Then(DemoFrameData{frameTime, slide});
        else
            formatter->ThenFalse();
        kit.PostOnce(new CDemoPlayerFillerCmd(CNavDemoPlayer::kObjectId,
                                              std::unique_ptr<IFillerDataSource<DemoFrameData>>(formatter)));
        kit.Pump();
    };

    show(300, high);
    EXPECT_EQ(player->GetSlide(), high);
    EXPECT_EQ(player->GetFrameTime(), 300);
    tick(299);
    EXPECT_EQ(ticks, 0);
    tick(1);
    EXPECT_EQ(ticks, 1);

    // The same slide: the new time is stored, the timer keeps 300.
    show(1000, high);
    EXPECT_EQ(player->GetFrameTime(), 1000);
    tick(300);
    EXPECT_EQ(ticks, 2);

    // A handle that differs only above 32 bits is a new slide, timed at its own frame time.
    show(1000, other);
    EXPECT_EQ(player->GetSlide(), other);
    tick(300);
    EXPECT_EQ(ticks, 2);
    tick(700);
    EXPECT_EQ(ticks, 3);

    // A formatter answering false changes nothing.
    show(50, high, false);
    EXPECT_EQ(player->GetSlide(), other);
    EXPECT_EQ(player->GetFrameTime(), 1000);
    EXPECT_TRUE(kit.trace.texts.empty());
    GetAppBuilders().demoPlayerFillerCmd.Install({});
}

} // namespace
