// The volume bar: clicks post the volume and mute commands and restart the countdown, the
// level stays within its steps, the segment stack, and the streams that make no working bar.
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "app/controls/countdown.h"
#include "app/controls/generic_button.h"
#include "app/controls/generic_button_toggle.h"
#include "app/controls/volume.h"
#include "app/tests/control_fixture.h"
#include "app/tests/search_line_xml.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_event_handler.h"
#include "extcomp/gui/core/gui_timer.h"
#include "navmgmt/device/sound_device_cmds.h"

namespace {

// Keeps what the bar posts instead of handing it to the navigation core.
class RecordingVolume : public CNavVolume {
public:
    using CNavVolume::CNavVolume;
    ~RecordingVolume() override
    {
        // Registered with the handler when built: it deletes them.
        for (CGUICommand* c : posted)
            CGUICommandHandler::GetInstance()->RemoveCommand(c);
    }
    // In posting order and not owned: a test can read the commands until the bar is destroyed.
    std::vector<CGUICommand*> posted;

protected:
    void Post(CGUICommand* command) override { posted.push_back(command); }
};

// The bar reaches two objects outside itself by id, the countdown (305) and the close button
// (154), so SetUp puts both into the tree.
class VolumeTest : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        // Louder and quieter 40 x 20, toggle 40 x 30, segments 30 x 8, background 36 x 100.
        for (int32_t id : {21, 26})
            tree->gfx.SetImageSize(id, 40, 20);
        tree->gfx.SetImageSize(31, 40, 30);
        tree->gfx.SetImageSize(41, 30, 8);
        tree->gfx.SetImageSize(42, 30, 8);
        tree->gfx.SetImageSize(40, 36, 100);
        // The final 5 is the countdown's length in seconds, the 5000 that CountdownRestarted looks
        // for.
        countdown = new CNavCountdown(0, 0, Px(50), Px(20), tree->root, nullptr, 305, nullptr, 1, 2, 5);
        close = new CNavGenericButton(0, 0, 0, 0, Px(20), Px(20), 0, 0, {.parent = tree->root, .id = 154});
        closeCommand = new CountingCommand();
        close->SetCommand(closeCommand);
    }
    void TearDown() override
    {
        // A restarted countdown is still entered in the timer, so it is taken out before the base
        // class clears up the tree.
        if (CGUITimer* timer = CGUITimer::GetInstance())
            timer->RemoveTimedObject(countdown);
        ControlTest::TearDown();
    }
    // No size is passed, since a bar built in code works it out from its images. The bar stands at
    // (100, 10) with a gap of 2 between segments.
    std::unique_ptr<RecordingVolume> Make(int16_t steps, int16_t level)
    {
        CNavVolume::ToggleImages toggle;
        toggle.background = {31, 32, 33, 34, 35, 36, 37};
        return std::make_unique<RecordingVolume>(
            Px(100), Px(10), tree->root, 9, steps, 40, CNavVolume::ButtonImages{21, 22, 23, 24, 25},
            CNavVolume::ButtonImages{26, 27, 28, 29, 30}, 41, 42, 2, level, toggle);
    }
    // A click on the child with that id, as the event handler hands it on.
    void ClickChild(CNavVolume& bar, int32_t id)
    {
        // The bar tells its children apart by the handler's pressed object, not by the
        // coordinates, so (0, 0) serves for each of them. The pointer is reset afterwards because
        // the child goes with the bar.
        tree->handler->SetPressedObject(bar.GetObjectByID(id));
        bar.DoClick(0, 0);
        tree->handler->SetPressedObject(nullptr);
    }
    // -1000 marks a command of another type; it lies well outside the -10 to 110 the tests expect.
    static int32_t VolumeOf(CGUICommand* c)
    {
        auto* volume = dynamic_cast<CSetVolumeCmd*>(c);
        return volume ? volume->GetVolume() : -1000;
    }
    bool CountdownRestarted()
    {
        // Needs both: the one entry shows that the countdown runs, the full 5000 ms that it began
        // anew.
        return CGUITimer::GetInstance()->GetEntryCount() == 1 && countdown->GetRemaining() == 5000;
    }

    CNavCountdown* countdown = nullptr;
    CNavGenericButton* close = nullptr;
    CountingCommand* closeCommand = nullptr;
};

TEST_F(VolumeTest, LouderAndQuieterPostWholeStepsAndRestartTheCountdown)
{
    // A step is 100 / steps in whole numbers, multiplied by the new level. With 7 steps that is
    // 14, so level 3 goes to 4 x 14 = 56 or 2 x 14 = 28; multiplying first would give 400 / 7 =
    // 57.
    struct Case {
        int16_t steps, level;
        int32_t child;
        int32_t volume;
    } cases[] = {
        {10, 3, 146, 40},
        {10, 3, 147, 20},
        {7, 3, 146, 56},
        {7, 3, 147, 28},
        // The set-volume command ignores 110 and -10; the countdown still restarts.
        {10, 10, 146, 110},
        {10, 0, 147, -10},
    };
    for (const Case& c : cases) {
        auto bar = Make(c.steps, c.level);
        // Time is taken off first, so a remaining 5000 can only come from the click.
        countdown->DoAnimate(Px(2)); // 3 s left
        ClickChild(*bar, c.child);
        ASSERT_EQ(bar->posted.size(), 1u) << c.steps << " " << c.level;
        EXPECT_EQ(VolumeOf(bar->posted[0]), c.volume) << c.steps << " " << c.level << " " << c.child;
        EXPECT_TRUE(CountdownRestarted());
        EXPECT_EQ(bar->GetLevel(), c.level); // the level follows the stored volume, not the click
        // Stopped so that the timer entry found in the next row comes from that row's own click.
        countdown->Stop();
    }
}

TEST_F(VolumeTest, TheMuteClickPostsTheToggleStateAndClicksTheCloseButtonWithoutTheCountdown)
{
    auto bar = Make(10, 3);
    // ClickChild calls only the bar and does not flip the toggle, so the state set here is the one
    // the mute command must carry.
    bar->SetMuteState(true);
    ClickChild(*bar, 148);
    ASSERT_EQ(bar->posted.size(), 1u);
    auto* mute = dynamic_cast<CSetMuteCmd*>(bar->posted[0]);
    ASSERT_NE(mute, nullptr);
    EXPECT_EQ(mute->GetMute(), 1);
    // The close button's command is queued by the click and runs only here.
    CGUICommandHandler::GetInstance()->Process();
    EXPECT_EQ(closeCommand->runs, 1);
    EXPECT_EQ(CGUITimer::GetInstance()->GetEntryCount(), 0u);

    // Another child, or none, does nothing.
    ClickChild(*bar, 9);
    // Id 9 is the bar's own, not one of its three buttons; the one command left is the mute from
    // above.
    EXPECT_EQ(bar->posted.size(), 1u);
}

TEST_F(VolumeTest, ACodeBuiltBarWithoutStepsIgnoresLouderAndQuieterButStillMutes)
{
    // With 0 or fewer steps there is no usable step size, so louder and quieter stop before they
    // post or touch the countdown. Mute needs no steps and still works.
    for (int16_t steps : std::initializer_list<int16_t>{0, -1}) {
        auto bar = Make(steps, 0);
        ClickChild(*bar, 146);
        ClickChild(*bar, 147);
        EXPECT_TRUE(bar->posted.empty()) << steps;
        EXPECT_EQ(CGUITimer::GetInstance()->GetEntryCount(), 0u);
        ClickChild(*bar, 148);
        EXPECT_EQ(bar->posted.size(), 1u) << steps;
    }
}

TEST_F(VolumeTest, AClickWithoutTheCountdownIsThrown)
{
    auto bar = Make(10, 3);
    delete countdown;
    // Cleared because TearDown passes this pointer to the timer.
    countdown = nullptr;
    // Set by hand instead of through ClickChild, whose reset after DoClick would be skipped by the
    // exception.
    tree->handler->SetPressedObject(bar->GetObjectByID(146));
    EXPECT_NE(Thrown([&] { bar->DoClick(0, 0); }).find("ID 305 (Volume Count Down)"), std::string::npos);
    tree->handler->SetPressedObject(nullptr);
    // The countdown is looked up before the command is posted, so a failed click changes no
    // volume.
    EXPECT_TRUE(bar->posted.empty());
}

TEST_F(VolumeTest, SetLevelKeepsTheLevelWithinTheSteps)
{
    auto bar = Make(10, 3);
    // Values out of range are ignored, not clamped: 11 leaves the level at 3 and does not make it
    // 10. Both ends, 0 and the number of steps, are valid.
    for (int16_t level : std::initializer_list<int16_t>{11, -1, 32767}) {
        bar->SetLevel(level);
        EXPECT_EQ(bar->GetLevel(), 3) << level;
    }
    bar->SetLevel(10);
    EXPECT_EQ(bar->GetLevel(), 10);
    bar->Increase();
    EXPECT_EQ(bar->GetLevel(), 10);
    bar->SetLevel(0);
    bar->Decrease();
    EXPECT_EQ(bar->GetLevel(), 0);
}

TEST_F(VolumeTest, TheCodeBuiltBarTakesTheSizeOfItsStackAndHoldsItsImagesOnce)
{
    {
        auto bar = Make(10, 3);
        // The width is that of the widest part, the 40 of the buttons against 36 for the
        // background and 30 for a segment.
        EXPECT_EQ(bar->GetWidth(), Px(40));
        // 20 + 20 + 30 + 10 x 8 + 9 x 2 + 7
        EXPECT_EQ(bar->GetHeight(), Px(175));
        for (int32_t id : {40, 41, 42})
            EXPECT_EQ(Uses(id), 1u) << id;
        EXPECT_EQ(Uses(26), 2u); // the bar and the quieter button
        EXPECT_EQ(bar->GetObjectByID(148), bar->GetToggle());
        EXPECT_FALSE(bar->IsFocusable());
    }
    // The inner block has destroyed the bar, so each image it or its buttons held must be free
    // again.
    for (int32_t id : {40, 26, 41, 42, 21, 31})
        EXPECT_EQ(Uses(id), 0u) << id;
}

TEST_F(VolumeTest, SegmentsStackUpwardsOnBelowTheLevelAndOffFromIt)
{
    // The two ends of the range: at 0 all four segments are off, at 4 all are on.
    for (int16_t level : std::initializer_list<int16_t>{0, 4}) {
        auto bar = Make(4, level);
        const std::vector<Blit> blits = Blits(*bar);
        ASSERT_EQ(blits.size(), 5u);
        // Background below the louder button.
        EXPECT_EQ(blits[0], (Blit{40, Px(100), Px(30), Px(36), Px(100)}));
        // Offset (4 x 8 + 3 x 2 - 100) / 2 = -31; bottom 10 + 20 + 20 + 30 + 32 + 18 + 7 - 20 - 2.
        const int32_t bottom = Px(10 + 127 - 20 - 2);
        // Segment 0 is the lowest, at 115 - (30 + 8 + 31) = 46; each next one is 8 + 2 = 10
        // higher, so the top one is at 16.
        for (int i = 0; i < 4; ++i) {
            const int32_t id = level == 4 ? 41 : 42;
            EXPECT_EQ(blits[1 + i], (Blit{id, Px(106), bottom - Px(30 + 8 + i * 10 + 31), Px(30), Px(8)})) << i;
        }
    }
}

// The children are taken by position: louder, quieter, then whatever is passed as third. Steps is
// text so that a test can also write values the bar must refuse.
std::string Volume(const std::string& steps, const std::string& third)
{
    return "<CNavVolume ClassVersion='1' Steps='" + steps +
           "' BackgroundImage='40' LouderNormal='21' LouderFocused='22' LouderPressed='23' LouderIcon='24' "
           "LouderIconPressed='25' QuieterNormal='26' QuieterFocused='27' QuieterPressed='28' QuieterIcon='29' "
           "QuieterIconPressed='30' OnImage='41' OffImage='42' SegmentGap='2' Level='3' CompositeVersion='1' " +
           Obj(At(10, 10, 40, 175), 9) + ">" + GenericButton(At(0, 0, 40, 20), 146) +
           GenericButton(At(0, 120, 40, 20), 147) + third + "</CNavVolume>";
}

std::string MuteToggle()
{
    return "<CNavGenericButtonToggle ClassVersion='1' OffNormal='31' Disabled='0' OnNormal='0' OnFocused='0' "
           "OnPressed='0' OffFocused='0' OffPressed='0' IconOff='0' IconDisabled='0' IconOn='0' IconOnPressed='0' "
           "IconOffPressed='0' IconX='0' IconY='0' " +
           Obj(At(0, 145, 40, 30), 148) + "/>";
}

TEST_F(VolumeTest, AStreamedBarTakesItsChildrenAndBarsWithoutStepsOrToggleAreRefused)
{
    std::unique_ptr<CGUIObject> dialog(Load(Compile(InDialog(Volume("10", MuteToggle())))));
    auto* bar = dynamic_cast<CNavVolume*>(dialog->GetObjectByID(9));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetSteps(), 10);
    EXPECT_EQ(bar->GetLevel(), 3);
    // The bar must use the streamed objects themselves and not build buttons of its own.
    EXPECT_EQ(bar->GetFirstChild(), dialog->GetObjectByID(146));
    EXPECT_EQ(bar->GetToggle(), dialog->GetObjectByID(148));
    EXPECT_EQ(Uses(40), 1u);
    dialog.reset();
    EXPECT_EQ(Uses(40), 0u);

    // The third row has the right id, 148, but a plain button, so the type is checked as well as
    // the presence; the fourth has no third child at all.
    const struct {
        std::string steps, third, reason;
    } refused[] = {
        {"0", MuteToggle(), "at least one step"},
        {"-1", MuteToggle(), "at least one step"},
        {"10", GenericButton(At(0, 145, 40, 30), 148), "mute toggle as child 2"},
        {"10", "", "mute toggle as child 2"},
    };
    for (const auto& r : refused) {
        // Emptied so that front() is the first message of this row.
        trace.texts.clear();
        EXPECT_NE(LoadFails(Compile(InDialog(Volume(r.steps, r.third)))), "") << r.steps;
        ASSERT_FALSE(trace.texts.empty());
        EXPECT_NE(trace.texts.front().find(r.reason), std::string::npos) << trace.texts.front();
        // A refused bar must also give back the background image it may already have taken.
        EXPECT_EQ(Uses(40), 0u);
    }
}

} // namespace
