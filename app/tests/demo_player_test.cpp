// The device key source and the demo player it starts, on a headless window with the clock
// driven by hand and the application core's key queue faked.
#include <gtest/gtest.h>

#include <deque>
#include <memory>

#include "app/builders.h"
#include "app/controls/demo_player.h"
#include "app/device_key_source.h"
#include "app/tests/app_fixture.h"
#include "base/service_slot.h"
#include "extcomp/gui/core/gui_command.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_timer.h"
#include "extcomp/gui/core/tests/support/gui_test_tree.h"
#include "extcomp/gui/core/tests/support/scripted_input_source.h"
#include "platform/window.h"

namespace {

// Hands out the codes a test puts into it, oldest first, one per call. Once empty it answers
// kEmptyQueue on every call, which the source takes as "no key" and not as a key code.
class FakeKeyQueue : public IHardwareKeyQueue {
public:
    int32_t PopKey() override
    {
        if (codes.empty())
            return CDeviceKeySource::kEmptyQueue;
        const int32_t code = codes.front();
        codes.pop_front();
        return code;
    }
    std::deque<int32_t> codes;
};

// Stands in for the fillers until they exist: counts how many were built.
class FillerStandIn : public CGUICommand {
public:
    FillerStandIn() : CGUICommand(0) {}
    // Does nothing, so no frame ever arrives by itself: the picture changes only when a test calls
    // SetFrame.
    void Do() override {}
};

// The queue, the builders, the frame source and the player state are shared by the whole process,
// while the counters and the clock belong to the fixture. SetUp ties the two together and TearDown
// must untie them.
class DemoTest : public testing::Test {
protected:
    void SetUp() override
    {
        ServiceSlot<IHardwareKeyQueue>::InstallObject(keys);
        GetAppBuilders().demoPlayerInitialFillerCmd.Install([this](int32_t id) {
            EXPECT_EQ(id, 588);
            ++initialFillers;
            return new FillerStandIn();
        });
        GetAppBuilders().demoPlayerFillerCmd.Install([this](int32_t id) {
            EXPECT_EQ(id, 588);
            ++frameFillers;
            return new FillerStandIn();
        });
        // Reads the two members at the moment of the call, so a test can change firstImage before
        // Start. An image of 0 reports that there is no frame.
        CNavDemoPlayer::SetFirstFrameSource([this](int32_t& frameTime, int32_t& imageId) {
            frameTime = firstFrameTime;
            imageId = firstImage;
            return firstImage != 0;
        });
        source = CDeviceKeySource::Create(window);
    }
    // The installed functions capture this fixture, so they must be gone before it is destroyed or
    // a later test would call into a dead object. The source goes first, while the window and the
    // key queue still exist.
    void TearDown() override
    {
        CGUIInputSource::DeleteInstance();
        ServiceSlot<IHardwareKeyQueue>::Clear();
        GetAppBuilders().demoPlayerInitialFillerCmd.Install(nullptr);
        GetAppBuilders().demoPlayerFillerCmd.Install(nullptr);
        CNavDemoPlayer::SetFirstFrameSource(nullptr);
        CDeviceKeySource::SetAnimationQuery(nullptr);
    }

    // Returns the one player and builds it only if there is none. Building runs the initial filler
    // builder once. The pointer does not own the player; a test needing a fresh one in the same
    // run deletes it first.
    CNavDemoPlayer* Player()
    {
        CNavDemoPlayer* player = GetModalOverlay(0, 0, Px(320), Px(240), tree.root, 588);
        player->SetPassive(false);
        return player;
    }
    // Idle polls of the source after this many milliseconds without input.
    void IdleFor(uint64_t milliseconds)
    {
        // The clock jumps in one step and the source is polled once. The poll that starts the demo
        // returns no event either, so this helper also serves for that case.
        clock.now += milliseconds;
        EXPECT_EQ(source->GetEvent(), nullptr);
    }
    // Runs the timers but not the command handler. Fillers are therefore counted when they are
    // built, and posted commands stay waiting.
    void Tick(uint64_t milliseconds)
    {
        clock.now += milliseconds;
        CGUITimer::GetInstance()->Process();
    }
    static bool Shown() { return GetDemoPlayerState().shown; }

    DrivenClock clock{1000};
    GuiTestTree tree;
    plat::HeadlessWindow window{320, 240};
    std::shared_ptr<FakeKeyQueue> keys = std::make_shared<FakeKeyQueue>();
    TraceRecorder trace;
    CDeviceKeySource* source = nullptr;
    int initialFillers = 0;
    int frameFillers = 0;
    int32_t firstFrameTime = 100;
    int32_t firstImage = 7;
};

// Codes 0 to 4 become key-down events carrying the two values of their row. The others are taken
// from the queue and yield nothing.
TEST_F(DemoTest, HardwareCodesBecomeKeyEventsOrAreUsedUp)
{
    struct Case {
        int32_t code;
        bool event;
        int32_t virtualKey;
        int32_t keyCode;
    };
    const Case cases[] = {
        {0, true, 38, 3}, {1, true, 40, 2},  {2, true, 39, 5},  {3, true, 37, 4},  {4, true, 13, 1},
        {5, false, 0, 0}, {21, false, 0, 0}, {23, false, 0, 0}, {25, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        keys->codes = {c.code};
        // Time moves on before each key, so the input time compared below can only come from this
        // key and not from the one before.
        clock.now += 50;
        const std::unique_ptr<CGUIEvent> event = source->GetEvent();
        ASSERT_EQ(event != nullptr, c.event);
        if (!c.event)
            continue;
        EXPECT_EQ(event->GetType(), CGUIEvent::kKeyDown);
        EXPECT_EQ(event->GetFirstValue(), c.virtualKey);
        EXPECT_EQ(event->GetSecondValue(), c.keyCode);
        EXPECT_EQ(source->GetLastInputTime(), clock.now);
    }
}

// Code 5 gives no event, yet it still ends the pass: the pointer move already waiting in the
// window is delivered only by the next poll.
TEST_F(DemoTest, AUsedUpCodeReadsNoWindowEventInItsPassAndAnEmptyQueueFallsThrough)
{
    plat::WindowEvent move;
    move.type = plat::WindowEvent::PointerMove;
    move.x = 5;
    move.y = 6;
    window.Push(move);
    keys->codes = {5};
    EXPECT_EQ(source->GetEvent(), nullptr);
    // The queue now answers 24: the window's event comes through.
    clock.now += 30;
    const std::unique_ptr<CGUIEvent> event = source->GetEvent();
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->GetType(), CGUIEvent::kPointerMove);
    EXPECT_EQ(source->GetLastInputTime(), clock.now);
}

TEST_F(DemoTest, WithoutAKeyQueueTheWindowEventsStillCome)
{
    // The slot is emptied after SetUp has built the source, so the poll must manage without a
    // queue and go on to the window.
    ServiceSlot<IHardwareKeyQueue>::Clear();
    plat::WindowEvent move;
    move.type = plat::WindowEvent::PointerMove;
    window.Push(move);
    EXPECT_NE(source->GetEvent(), nullptr);
}

TEST_F(DemoTest, CreateMakesOneSourceAndMakesItCurrent)
{
    EXPECT_EQ(CGUIInputSource::GetCurrent(), source);
    plat::HeadlessWindow other(320, 240);
    // A second call returns the existing source, even for a different window.
    EXPECT_EQ(CDeviceKeySource::Create(other), source);
}

// The span must be exceeded, not just reached: 60000 ms of idling does nothing and 60001 starts
// the demo, with the elapsed time at the end of the trace. Starting counts as input, so another
// 60000 ms after Stop is again one too few.
TEST_F(DemoTest, InactivityBeyondTheSpanStartsTheDemoOnceAndRestartsTheInterval)
{
    CNavDemoPlayer* player = Player();
    EXPECT_EQ(initialFillers, 1);
    // With a player present the arguments are ignored, even the null parent and the other id.
    EXPECT_EQ(GetModalOverlay(0, 0, 1, 1, nullptr, 1), player);
    GetDemoPlayerState().inactivityTimeSpan = 60000;
    source->RestartInactivity();

    IdleFor(60000);
    EXPECT_FALSE(Shown());
    IdleFor(1);
    EXPECT_TRUE(Shown());
    EXPECT_EQ(source->GetLastInputTime(), clock.now);
    ASSERT_FALSE(trace.texts.empty());
    EXPECT_NE(trace.texts.back().find("60001\n"), std::string::npos);

    player->Stop();
    IdleFor(60000);
    EXPECT_FALSE(Shown());
}

TEST_F(DemoTest, InactivityDoesNotStartTheDemoWhileSomethingHoldsItOff)
{
    enum Hold { kStartAnimationFirst, kWaitAnimationRunning, kSpanZero, kBlocked, kShown };
    for (Hold hold : {kStartAnimationFirst, kWaitAnimationRunning, kSpanZero, kBlocked, kShown}) {
        SCOPED_TRACE(hold);
        // Each case deletes its objects at its end: the root starts without children.
        std::unique_ptr<TestObject> animation;
        // Object 378 has to be created before the player so that it comes ahead of it under the
        // root. Object 379 is created after the player and counts through the animation query
        // instead.
        if (hold == kStartAnimationFirst)
            animation = std::make_unique<TestObject>(0, 0, Px(10), Px(10), tree.root, 378);
        CNavDemoPlayer* player = Player();
        GetDemoPlayerState().inactivityTimeSpan = hold == kSpanZero ? 0 : 1000;
        if (hold == kWaitAnimationRunning) {
            animation = std::make_unique<TestObject>(0, 0, Px(10), Px(10), tree.root, 379);
            CDeviceKeySource::SetAnimationQuery([](CGUIObject& object) { return object.GetID() == 379; });
        }
        if (hold == kBlocked)
            player->SetBlocked(true);
        // Only the flag is set, without Start, so the player itself stays invisible. This is why
        // the check below asks for visibility and not Shown().
        if (hold == kShown)
            GetDemoPlayerState().shown = true;
        source->RestartInactivity();

        IdleFor(5000);
        EXPECT_TRUE(player->IsInvisible());
        // While the demo is held off, the idle poll restarts the interval, so the demo does not
        // start the moment the hold ends. A span of zero is left out of this check.
        if (hold != kSpanZero)
            EXPECT_EQ(source->GetLastInputTime(), clock.now);

        // The flag and the query outlive the objects of a case and are put back by hand. Deleting
        // the player clears the current pointer, so the next Player() builds a new one.
        GetDemoPlayerState().shown = false;
        CDeviceKeySource::SetAnimationQuery(nullptr);
        animation.reset();
        delete player;
        EXPECT_EQ(GetDemoPlayerState().current, nullptr);
    }
}

// The 4000 ms spent blocked must not count as inactivity: unblocking sets the input time to now.
TEST_F(DemoTest, UnblockingRestartsTheInactivityInterval)
{
    CNavDemoPlayer* player = Player();
    player->SetBlocked(true);
    EXPECT_TRUE(GetDemoPlayerState().blocked);
    clock.now += 4000;
    player->SetBlocked(false);
    EXPECT_FALSE(GetDemoPlayerState().blocked);
    EXPECT_EQ(source->GetLastInputTime(), clock.now);
}

// A modal popup with a button that has the focus, as a dialog on the screen.
struct Popup {
    // The second child gets the focus, so a true restore can be told from a dialog focusing its
    // first child. The pointers own nothing; the objects hang in the tree. The dialog must stay
    // declared before the children, since members are initialised in that order and both take it
    // as parent.
    explicit Popup(GuiTestTree& tree)
        : dialog(new CGUICompositeObject(0, 0, Px(200), Px(100), tree.root, 40)),
          button(new TestObject(0, 0, Px(50), Px(20), dialog, 41)),
          other(new TestObject(0, Px(30), Px(50), Px(20), dialog, 42))
    {
        tree.handler->SetModalDialog(dialog);
        tree.handler->SetFocusedObject(other);
    }
    CGUICompositeObject* dialog;
    TestObject* button;
    TestObject* other;
};

TEST_F(DemoTest, StartReleasesAndStopRestoresTheModalDialogAndTheFocus)
{
    Popup popup(tree);
    CNavDemoPlayer* player = Player();
    player->Start();
    EXPECT_TRUE(Shown());
    EXPECT_FALSE(player->IsInvisible());
    EXPECT_EQ(tree.handler->GetModalDialog(), nullptr);
    EXPECT_EQ(tree.Focused(), player);
    EXPECT_EQ(player->GetImageId(), 7);

    // A second start changes nothing.
    tree.handler->SetFocusedObject(popup.button);
    // If the second Start asked for a first frame again, the image would change from 7 to 9.
    firstImage = 9;
    player->Start();
    EXPECT_EQ(player->GetImageId(), 7);
    tree.handler->SetFocusedObject(player);

    // The command handler is not run in this test, so the command posted by Stop is still waiting
    // and raises the count by exactly one.
    const uint32_t waiting = CGUICommandHandler::GetInstance()->GetWaitingCount();
    player->Stop();
    EXPECT_FALSE(Shown());
    EXPECT_TRUE(player->IsInvisible());
    EXPECT_EQ(player->GetImageId(), 0);
    EXPECT_EQ(tree.handler->GetModalDialog(), popup.dialog);
    EXPECT_EQ(tree.Focused(), popup.other);
    // The stop command that rewinds the sequence.
    EXPECT_EQ(CGUICommandHandler::GetInstance()->GetWaitingCount(), waiting + 1);
}

TEST_F(DemoTest, TheFirstEventEndsTheDemoAndNeverReachesTheDialog)
{
    Popup popup(tree);
    CNavDemoPlayer* player = Player();
    player->Start();
    CGUIKeyEvent enter(CGUIEvent::kKeyDown, 13, CGUIEvent::kEnter);
    tree.handler->HandleEvent(&enter);
    EXPECT_FALSE(Shown());
    // Neither button was even asked to take the focus, which shows that the key ended at the
    // player.
    EXPECT_EQ(popup.other->focusTries + popup.button->focusTries, 0);
    EXPECT_EQ(tree.Focused(), popup.other);

    // Hidden, the player still takes every event offered to it.
    CGUIKeyEvent again(CGUIEvent::kKeyDown, 13, CGUIEvent::kEnter);
    EXPECT_TRUE(player->DoUserEvent(again));
}

// The first frame lasts 100 ms. SetFrame(300, 7) repeats the image, so the next filler still comes
// after 100 ms. SetFrame(300, 8) brings a new image and its 300 ms: nothing after 100, the third
// filler after 200 more. After Stop no filler is built.
TEST_F(DemoTest, TheSameImageKeepsTheTimerIntervalAndANewOneTakesTheNewFrameTime)
{
    CNavDemoPlayer* player = Player();
    player->Start();
    Tick(100);
    EXPECT_EQ(frameFillers, 1);
    player->SetFrame(300, 7);
    Tick(100);
    EXPECT_EQ(frameFillers, 2);
    player->SetFrame(300, 8);
    Tick(100);
    EXPECT_EQ(frameFillers, 2);
    Tick(200);
    EXPECT_EQ(frameFillers, 3);
    player->Stop();
    Tick(1000);
    EXPECT_EQ(frameFillers, 3);
}

// Start shows the player even without a frame. The first draw finds no image, stops the demo and
// still reports success.
TEST_F(DemoTest, AFrameWithoutImageStopsTheDemoAtItsFirstDraw)
{
    firstImage = 0;
    CNavDemoPlayer* player = Player();
    player->Start();
    EXPECT_TRUE(Shown());
    EXPECT_TRUE(player->DoDraw());
    EXPECT_FALSE(Shown());
}

TEST_F(DemoTest, AFrameIsDrawnOverTheWholeScreen)
{
    // The overlay is made small and off the corner on purpose, so a blit of 320 x 240 cannot come
    // from its own geometry.
    CNavDemoPlayer* player = GetModalOverlay(Px(10), Px(10), Px(20), Px(20), tree.root, 588);
    player->Start();
    tree.gfx.calls.clear();
    EXPECT_TRUE(player->DoDraw());
    bool whole = false;
    // The name must stand at the start of the call, and the space after 7 keeps an id such as 70
    // from matching. Width and height are looked for as a neighbouring pair.
    for (const std::string& call : tree.gfx.calls)
        if (call.rfind("BlitImage 7 ", 0) == 0 &&
            call.find(std::to_string(Px(320)) + " " + std::to_string(Px(240))) != std::string::npos)
            whole = true;
    EXPECT_TRUE(whole);
}

TEST_F(DemoTest, StopRestoresNeitherAPopupNorAFocusDeletedDuringTheDemo)
{
    {
        Popup popup(tree);
        CNavDemoPlayer* player = Player();
        player->Start();
        // Closed by a timer or a command meanwhile.
        delete popup.dialog;
        // A new object may take the freed address; it must not become modal.
        TestObject* newcomer = new TestObject(0, 0, Px(10), Px(10), tree.root, 43);
        player->Stop();
        EXPECT_EQ(tree.handler->GetModalDialog(), nullptr);
        EXPECT_NE(tree.Focused(), newcomer);
        delete newcomer;
        delete player;
    }
    {
        Popup popup(tree);
        CNavDemoPlayer* player = Player();
        player->Start();
        // Only the focused child goes this time, so the dialog must become modal again while its
        // old focus is dropped.
        delete popup.other;
        player->Stop();
        EXPECT_EQ(tree.handler->GetModalDialog(), popup.dialog);
        // Whatever the dialog gives the focus to, never the deleted object.
        EXPECT_TRUE(tree.Focused() == nullptr || tree.Focused() == popup.button);
        delete popup.dialog;
        delete player;
    }
}

} // namespace
