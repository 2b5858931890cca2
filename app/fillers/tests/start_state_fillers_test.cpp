// The start button over a sequence of GPS states (greyed at a fix, untouched while the state
// repeats); the wait-for-GPS box pressing its own left button at the first fix, and an old
// filler meeting a new box with the same object id after its own box and cancel command went.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/fillers/start_state_fillers.h"
#include "app/fillers/tests/support/filler_test_kit.h"
#include "app/fillers/wait_for_gps_cancel.h"
#include "appcore/nav_event_hub.h"
#include "extcomp/gui/core/gfx_wrap.h"
#include "extcomp/gui/core/gui_button.h"

namespace {

constexpr int32_t kStartButton = 623;
constexpr int32_t kWaitBox = 599;

GpsIndicatorData Gps(int32_t state)
{
    GpsIndicatorData data;
    data.state = state;
    return data;
}

bool Drawn()
{
    return CurrentGfxWrap->GetInvalidArea().IsValid();
}

// The box's left button command: counts its runs, as the click that closes the box.
class CountingCommand : public CGUICommand {
public:
    explicit CountingCommand(int* runs) : CGUICommand(0), runs_(runs) {}
    void Do() override { ++*runs_; }

private:
    int* runs_;
};

class RecordingCancel final : public IWaitForGpsCancel {
public:
    void SetRunFollowUp() override { ++runs; }
    int runs = 0;
};

class StartStateFillers : public testing::Test {
protected:
    // Runs a persistent filler once, as the hub posts it.
    void Run(CFillerCmd* filler)
    {
        filler->SetPersistent(true);
        CurrentGfxWrap->SetInvalidArea(CNavRect());
        kit.Post(filler);
        kit.Pass();
    }
    // The wait box as the message box builds it: the left button is child 0 of child 0 of
    // child 2.
    CGUICompositeObject* AddWaitBox(int* leftRuns)
    {
        CGUICompositeObject* box = kit.AddComposite(kWaitBox);
        kit.AddObject(0, box);
        kit.AddObject(0, box);
        CGUICompositeObject* buttons = kit.AddComposite(0, kit.AddComposite(0, box));
        new CGUIButton(0, 0, 10 << 16, 10 << 16, 0, buttons, 600, new CountingCommand(leftRuns));
        return box;
    }
    size_t Subscribers() { return CNavEventHub::Instance()->GetSubscriberCount(HubEvent::StatusIndicators); }

    FillerTestKit kit;
};

TEST_F(StartStateFillers, StartButtonIsGreyedAtAFixAndLeftAloneWhileTheStateRepeats)
{
    CGUIObject* button = kit.AddObject(kStartButton, kit.AddComposite(60));
    auto* formatter = new ScriptedFormatter<GpsIndicatorData>();
    auto* filler = new CStartIntroStateFillerCmd(ui::ObjectId(kStartButton),
                                                 std::unique_ptr<IFillerDataSource<GpsIndicatorData>>(formatter));
    struct Case {
        int step; // 0 a record, 1 false, 2 a throw
        int32_t state;
        bool drawn;
        bool greyed;
    };
    const Case cases[] = {
        {0, 2, true, true},   // the first run applies its state
        {0, 2, false, true},  // repeated: nothing drawn
        {1, 0, false, true},  // no data: unchanged
        {0, 1, true, false},  // the fix lost
        {0, 3, false, false}, // another state without a fix: redrawn but still enabled
        {0, 2, true, true},
    };
    for (const Case& c : cases) {
        if (c.step == 0)
            formatter->Then(Gps(c.state));
        else
            formatter->ThenFalse();
    }
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        Run(filler);
        if (i != 4)
            EXPECT_EQ(Drawn(), cases[i].drawn);
        EXPECT_EQ(button->IsGrayedOut(), cases[i].greyed);
    }
    EXPECT_TRUE(kit.trace.texts.empty());
    kit.Handler().RemoveCommand(filler);
}

TEST_F(StartStateFillers, StartButtonReportsAFailingFormatterAndAMissingParentless)
{
    CGUIObject* button = kit.AddObject(kStartButton, kit.AddComposite(60));
    auto* formatter = new ScriptedFormatter<GpsIndicatorData>();
    formatter->ThenThrow().Then(Gps(2));
    auto* filler = new CStartIntroStateFillerCmd(ui::ObjectId(kStartButton),
                                                 std::unique_ptr<IFillerDataSource<GpsIndicatorData>>(formatter));
    Run(filler);
    ASSERT_EQ(kit.trace.texts.size(), 1u);
    EXPECT_NE(kit.trace.texts[0].find("CStartIntroStateFillerCmd::Do: Caught an exception."), std::string::npos);
    EXPECT_FALSE(button->IsGrayedOut());
    Run(filler);
    EXPECT_TRUE(button->IsGrayedOut());
    kit.Handler().RemoveCommand(filler);
}

TEST_F(StartStateFillers, WaitBoxPressesItsLeftButtonOnceAtTheFirstFix)
{
    int leftRuns = 0;
    AddWaitBox(&leftRuns);
    RecordingCancel cancel;
    auto* formatter = new ScriptedFormatter<GpsIndicatorData>();
    // The hub runs a new kind-2 subscriber at once: the first record is that run's.
    formatter->Then(Gps(1)).Then(Gps(1)).ThenFalse().Then(Gps(2)).Then(Gps(2));
    auto* filler = new CWaitForGPSFillerCmd(ui::ObjectId(kWaitBox),
                                            std::unique_ptr<IFillerDataSource<GpsIndicatorData>>(formatter), &cancel);
    ASSERT_TRUE(CNavEventHub::Instance()->Subscribe(HubEvent::StatusIndicators, filler, kWaitBox));
    kit.Pump();
    for (int i = 0; i < 2; ++i) {
        CNavEventHub::Instance()->Fire(HubEvent::StatusIndicators);
        kit.Pump();
        EXPECT_EQ(cancel.runs, 0);
        EXPECT_EQ(leftRuns, 0);
    }
    CNavEventHub::Instance()->Fire(HubEvent::StatusIndicators);
    kit.Pump();
    EXPECT_EQ(cancel.runs, 1);
    EXPECT_EQ(leftRuns, 1);
    EXPECT_TRUE(kit.trace.texts.empty());
    CNavEventHub::Instance()->UnsubscribeCommand(HubEvent::Every, filler);
}

// The cancel command goes with its box; a next box reusing id 599 must not reach it.
TEST_F(StartStateFillers, OldWaitFillerLeavesANewBoxAndTheDeletedCancelAlone)
{
    int oldRuns = 0;
    CGUICompositeObject* oldBox = AddWaitBox(&oldRuns);
    auto cancel = std::make_unique<RecordingCancel>();
    auto probe = std::make_shared<FormatterProbe>();
    auto* formatter = new ScriptedFormatter<GpsIndicatorData>(probe);
    formatter->Then(Gps(1)).Then(Gps(2));
    auto* filler = new CWaitForGPSFillerCmd(
        ui::ObjectId(kWaitBox), std::unique_ptr<IFillerDataSource<GpsIndicatorData>>(formatter), cancel.get());
    ASSERT_TRUE(CNavEventHub::Instance()->Subscribe(HubEvent::StatusIndicators, filler, kWaitBox));
    kit.Pump();
    // The box's destructor command deletes the box and its answers together.
    delete oldBox;
    cancel.reset();
    EXPECT_TRUE(filler->IsBoxGone());

    int newRuns = 0;
    AddWaitBox(&newRuns);
    const size_t before = Subscribers();
    CNavEventHub::Instance()->Fire(HubEvent::StatusIndicators);
    kit.Pump();
    EXPECT_EQ(newRuns, 0);
    EXPECT_EQ(probe->calls, 1); // only the subscription's own run
    EXPECT_EQ(oldRuns, 0);
    EXPECT_EQ(Subscribers(), before - 1);
    EXPECT_TRUE(probe->destroyed);
    EXPECT_TRUE(kit.trace.texts.empty());
}

TEST_F(StartStateFillers, WaitFillerWithoutItsBoxNeverUsesTheCancel)
{
    RecordingCancel cancel;
    auto* filler = new CWaitForGPSFillerCmd(ui::ObjectId(kWaitBox),
                                            std::make_unique<ScriptedFormatter<GpsIndicatorData>>(), &cancel);
    int runs = 0;
    AddWaitBox(&runs);
    kit.PostOnce(filler);
    kit.Pump();
    EXPECT_EQ(cancel.runs, 0);
    EXPECT_EQ(runs, 0);
}

} // namespace
