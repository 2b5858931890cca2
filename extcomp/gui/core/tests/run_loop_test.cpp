/*
 * Drives the root's loop on a clock that tests control, and checks what one pass does: poll the
 * input, run queued commands and timed objects, redraw an invalid area, then pause. The pause is
 * the tests' way in: its callback calls Quit, Pause or Resume between passes, and the number of
 * pauses shows how far the loop got. Loop bundles clock, input, tree and a timed object, while
 * Post queues work through the command handler. The rest covers the lifetime of the services that
 * a root creates and deletes. Only one root can exist at a time, so each test must drop its root
 * before making another.
 */
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_command.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_event_handler.h"
#include "extcomp/gui/core/gui_input_source.h"
#include "extcomp/gui/core/gui_localisation_handler.h"
#include "extcomp/gui/core/gui_properties.h"
#include "extcomp/gui/core/gui_resource_file_handler.h"
#include "extcomp/gui/core/gui_timer.h"
#include "extcomp/gui/core/tests/support/gui_test_tree.h"
#include "extcomp/gui/core/tests/support/recording_receiver.h"
#include "extcomp/gui/core/tests/support/scripted_input_source.h"
#include "extcomp/gui/core/tests/support/trace_recorder.h"
#include "platform/sync.h"

namespace {

// Which services exist, in the order the root creates them.
std::string Services()
{
    // Each service has a fixed place, so "TCEPRL" means all are there and "------" means none. A
    // partial result such as "-CEPRL" shows at once which one is gone.
    std::string s;
    s += CGUITimer::GetInstance() ? "T" : "-";
    s += CGUICommandHandler::GetInstance() ? "C" : "-";
    s += CGUIEventHandler::GetInstance() ? "E" : "-";
    s += CGUIProperties::GetInstance() ? "P" : "-";
    s += CGUIResourceFileHandler::GetInstance() ? "R" : "-";
    s += CGUILocalisationHandler::GetInstance() ? "L" : "-";
    return s;
}

// Adapts a callable to a command, so a test can write its work inline. It holds the callable by
// value, but what a lambda captures by reference must live until the command has run.
class OneShot : public CGUICommand {
public:
    explicit OneShot(std::function<void()> work) : CGUICommand(0), m_work(std::move(work)) {}
    void Do() override { m_work(); }

private:
    std::function<void()> m_work;
};

// Runs once as a queued command.
void Post(std::function<void()> work)
{
    // Removing the command straight after adding it does not cancel the run already queued: the
    // work still runs in the next pass, and then no more. The tests rely on this when they count
    // runs.
    auto* command = new OneShot(std::move(work));
    CGUICommandHandler::GetInstance()->AddCommand(command);
    CGUICommandHandler::GetInstance()->RemoveCommand(command);
}

// Counts the timer's calls. The count goes up before the throw, so a failing call is counted too.
// It throws an int, not a CGUIException, to check that the loop also turns foreign exceptions into
// its own error.
class Ticking : public CGUIObject {
public:
    void DoAnimate(int32_t) override
    {
        ++ticks;
        if (throws)
            throw 7;
    }
    int ticks = 0;
    bool throws = false;
};

// Counts drawings, including one that then fails, since the count goes up before the throw.
class Drawn : public RecordingObject {
public:
    using RecordingObject::RecordingObject;
    bool DoDraw() override
    {
        ++draws;
        if (throwOnDraw)
            throw CGUIException("drawing failed");
        return true;
    }
    int draws = 0;
    bool throwOnDraw = false;
};

// A clock, an input source and a tree whose root A (10,10)-(50,50) takes the focus.
struct Loop {
    // The root gives up the focus so that A is the one to get it. The first drawing uses up the
    // initial invalid area, so each test starts with draws at 1 and refreshes at 0. The interval
    // of 0 makes the timed object tick once in each unpaused pass.
    Loop()
    {
        tree.root->SetFocusable(false);
        a = new Drawn("A", &log, Px(10), Px(10), Px(40), Px(40), tree.root, 1);
        tree.Draw();
        tree.gfx.refreshes = 0;
        CGUITimer::GetInstance()->AddTimedObject(0, &ticking);
    }
    ~Loop()
    {
        // The object must leave the timer before the members are destroyed, as the timer would
        // keep a pointer to it. The timer is looked up again because the root may have deleted its
        // services by then.
        if (CGUITimer* timer = CGUITimer::GetInstance())
            timer->RemoveTimedObject(&ticking);
    }
    // Ends the loop after the given number of passes.
    void QuitAfter(int passes)
    {
        // Replaces the clock's callback, so a test uses either this or its own. Quit comes during
        // a pause, when the pass before it is complete. It counts pauses, which equals passes only
        // while no command posts another.
        clock.onSleep = [this, passes](int sleeps) {
            if (sleeps == passes)
                tree.root->Quit();
        };
    }

    // The clock comes first so that it is in place before the tree is built and outlives it. A
    // belongs to the tree and is not deleted here.
    DrivenClock clock;
    ScriptedInputSource input;
    GuiTestTree tree;
    ReceiverLog log;
    Drawn* a;
    Ticking ticking;
};

TEST(RunLoop, TheRootCreatesItsServicesAndTheExitOperationDeletesThem)
{
    EXPECT_EQ(Services(), "------");
    {
        CGUI root(0, 0, Px(320), Px(240), 0);
        EXPECT_EQ(Services(), "TCEPRL");
        EXPECT_TRUE(root.IsRunning());
        EXPECT_FALSE(root.IsPaused());
        // The first RemoveAllObjects takes the services but leaves this child in the root. The
        // second call checks that the operation can be repeated with no services left.
        new CGUIObject(0, 0, Px(10), Px(10), &root, 1);
        root.RemoveAllObjects();
        EXPECT_EQ(Services(), "------");
        EXPECT_EQ(root.GetNumberOfObjects(), 1u) << "the children stay";
        root.RemoveAllObjects();
    }
    EXPECT_EQ(CGUI::GetInstance(), nullptr);
}

TEST(RunLoop, ASecondRootIsRefusedAndTheFirstKeepsItsServices)
{
    TraceRecorder trace;
    CGUI first(0, 0, Px(320), Px(240), 0);
    CGUICommandHandler* commands = CGUICommandHandler::GetInstance();
    try {
        // The constructor throws, so this root's own destructor never runs. The checks below make
        // sure that the failed attempt has not replaced or deleted what the first root set up.
        CGUI second(0, 0, Px(320), Px(240), 0);
        FAIL() << "a second root was made";
    } catch (const CGUIException& e) {
        EXPECT_EQ(std::string(e.GetMessage().GetData()), "ERROR: Trying to create a second instance of CGUI!\n");
    }
    EXPECT_EQ(CGUI::GetInstance(), &first);
    EXPECT_EQ(CGUICommandHandler::GetInstance(), commands);
    EXPECT_EQ(Services(), "TCEPRL");
}

TEST(RunLoop, QuitInsideACommandFinishesThePass)
{
    Loop loop;
    loop.input.Key(CGUIEvent::kCharacter, 'x');
    // Quit takes effect at the end of the pass. Invalidate after it gives that same pass something
    // to draw, hence two drawings: one from the set-up and one here.
    Post([&] {
        loop.tree.root->Quit();
        loop.a->Invalidate();
    });
    EXPECT_FALSE(loop.tree.root->Run());
    // The last pass still ends with its pause of 10 ms.
    EXPECT_EQ(loop.clock.sleeps, 1);
    EXPECT_EQ(loop.clock.slept, 10u);
    EXPECT_EQ(loop.ticking.ticks, 1) << "the timers ran";
    EXPECT_EQ(loop.a->draws, 2) << "the screen was redrawn";
    EXPECT_EQ(loop.tree.gfx.refreshes, 1);
    EXPECT_FALSE(loop.tree.gfx.GetInvalidArea().valid);
}

TEST(RunLoop, InputThatComesWhilePausedIsThrownAway)
{
    Loop loop;
    loop.tree.handler->SetFocusedObject(loop.a);
    loop.a->consumes = {"DoUserEvent"};
    loop.log.userEvents = true;
    // Passes 1 to 3 are paused and take one key each, so the queue is empty when the loop resumes.
    // Passes 4 and 5 tick the timed object, which gives 2 ticks against 5 polls.
    for (int i = 0; i < 3; ++i)
        loop.input.Key(CGUIEvent::kEnter);
    loop.tree.root->Pause();
    loop.clock.onSleep = [&](int sleeps) {
        if (sleeps == 3)
            loop.tree.root->Resume();
        if (sleeps == 5)
            loop.tree.root->Quit();
    };
    loop.tree.root->Run();
    EXPECT_EQ(loop.input.polls, 5);
    EXPECT_EQ(loop.input.Pending(), 0u);
    EXPECT_TRUE(loop.log.lines.empty()) << "nothing was dispatched";
    EXPECT_EQ(loop.ticking.ticks, 2) << "timers run only after the resume";
}

TEST(RunLoop, APassWithoutAnEventRunsCommandsAndTimers)
{
    Loop loop;
    // With nothing focused, the pass has to find a focus itself, and A is the candidate.
    loop.tree.handler->SetFocusedObject(nullptr);
    int commandRuns = 0;
    Post([&] { ++commandRuns; });
    loop.QuitAfter(1);
    loop.tree.root->Run();
    EXPECT_EQ(loop.input.polls, 1);
    EXPECT_EQ(commandRuns, 1);
    EXPECT_EQ(loop.ticking.ticks, 1);
    EXPECT_EQ(loop.tree.Focused(), loop.a) << "the focus was given";
    // Taking the focus redraws A: that pass drew. An empty invalid area draws nothing.
    EXPECT_EQ(loop.a->draws, 2);
    EXPECT_EQ(loop.tree.gfx.refreshes, 1);
    // Quit before Run: not one pass.
    EXPECT_FALSE(loop.tree.root->Run());
    // The Quit from the first run still holds, so the second Run returns before polling and the
    // count stays at 1.
    EXPECT_EQ(loop.input.polls, 1);
}

// A command posted during a pass (a key's command posting the zoom it asks for) starts the next
// pass without the pause; commands that post one another for ever still leave a pause after
// eight such passes.
TEST(RunLoop, ACommandPostedDuringAPassStartsTheNextPassAtOnce)
{
    {
        // The inner scope ends this loop before the next one is built, since a second root would
        // be refused.
        Loop loop;
        std::string ran;
        Post([&] {
            ran += "key ";
            Post([&] { ran += "zoom "; });
        });
        loop.QuitAfter(1);
        loop.tree.root->Run();
        EXPECT_EQ(ran, "key zoom ");
        // Pass 1 runs "key" and finds "zoom" posted, so pass 2 follows without a pause. Only then
        // does the clock sleep, which is why two polls go with one sleep.
        EXPECT_EQ(loop.input.polls, 2) << "the zoom's pass came before the pause";
        EXPECT_EQ(loop.clock.sleeps, 1);
    }
    Loop loop;
    // The lambda posts itself by name, so each run leaves another command waiting and the loop
    // would never find the queue empty.
    std::function<void()> again = [&] { Post(again); };
    Post(again);
    loop.QuitAfter(2);
    loop.tree.root->Run();
    // One pass plus eight that follow without a pause make nine polls. Two pauses therefore mean
    // 18.
    EXPECT_EQ(loop.input.polls, 18) << "nine passes before each pause";
}

// A clock whose pause ends at once when the loop's wake event was set, as the system clock's does.
class WakingClock : public DrivenClock {
public:
    bool SleepUnlessWoken(plat::Event& wake, uint32_t milliseconds) override
    {
        ++pauses;
        if (duringPause)
            duringPause();
        // A wait of 0 ms tests the event without blocking. When it is set, Sleep is skipped, so no
        // time passes and onSleep is not called.
        if (plat::WaitForObject(&wake, 0) == plat::kWaitObject0) {
            ++woken;
            return true;
        }
        Sleep(milliseconds);
        return false;
    }
    int pauses = 0;
    int woken = 0;
    std::function<void()> duringPause;
};

// A command another thread posts (a hardware key's) ends the pause and runs at once; one that
// a command posts on the interface thread does not wake the pause.
TEST(RunLoop, ACommandAnotherThreadPostsEndsThePause)
{
    {
        Loop loop;
        WakingClock clock; // installed after the loop's own
        std::string ran;
        clock.duringPause = [&] {
            if (clock.pauses == 1)
                std::thread([&] { Post([&] { ran += "key " + std::to_string(clock.slept); }); }).join();
        };
        clock.onSleep = [&](int) { loop.tree.root->Quit(); }; // without a wake: the first pause runs out
        Post([&] { ran += "first "; });
        loop.tree.root->Run();
        EXPECT_EQ(clock.woken, 1);
        EXPECT_EQ(ran, "first key 0") << "the key's command ran before any time passed";
    }
    Loop loop;
    WakingClock clock;
    std::string ran;
    // The inner command is posted by the interface thread during a pass, so the next pass picks it
    // up before any pause. The single pause then finds no wake event set and runs out.
    Post([&] { Post([&] { ran += "zoom "; }); });
    clock.onSleep = [&](int) { loop.tree.root->Quit(); };
    loop.tree.root->Run();
    EXPECT_EQ(ran, "zoom ");
    EXPECT_EQ(clock.pauses, 1);
    EXPECT_EQ(clock.woken, 0);
}

TEST(RunLoop, AnEmptyInvalidAreaIsNeitherDrawnNorRefreshed)
{
    Loop loop;
    // With the focus already on A, the loop has none to give. Giving it would redraw A and spoil
    // the count.
    loop.tree.handler->SetFocusedObject(loop.a);
    loop.QuitAfter(3);
    loop.tree.root->Run();
    EXPECT_EQ(loop.ticking.ticks, 3);
    EXPECT_EQ(loop.a->draws, 1) << "only the set-up drawing";
    EXPECT_EQ(loop.tree.gfx.refreshes, 0);
}

TEST(RunLoop, AnExceptionEndsTheLoopWithTheStepThatFailed)
{
    struct Case {
        const char* what;
        std::function<void(Loop&)> arrange;
        const char* text;
        int sleeps; // passes finished before the failing one
    };
    // The loop replaces the original error with a text for the step that failed. The click needs
    // two passes, one for button down and one for button up, so one pause comes before the
    // failure. The other two fail in the first pass.
    const std::vector<Case> cases = {
        {"a click throws",
         [](Loop& l) {
             l.a->actOn = "DoClick";
             l.a->action = [] { throw CGUIException("ERROR: click failed.\n"); };
             l.input.Pointer(CGUIEvent::kLeftButtonDown, 20, 20);
             l.input.Pointer(CGUIEvent::kLeftButtonUp, 20, 20);
         },
         "ERROR: CGUI::Run: Problem with event handling.\n", 1},
        {"a timed object throws", [](Loop& l) { l.ticking.throws = true; },
         "ERROR: CGUI::Run: Problem with event handling.\n", 0},
        {"drawing throws",
         [](Loop& l) {
             l.a->throwOnDraw = true;
             l.a->Invalidate();
         },
         "ERROR: CGUI::Run: Problem with handle draw.\n", 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        TraceRecorder trace;
        Loop loop;
        k.arrange(loop);
        // Bounds the run, so a loop that swallows the exception still ends and reaches
        // ADD_FAILURE.
        loop.QuitAfter(5);
        try {
            loop.tree.root->Run();
            ADD_FAILURE() << "the loop went on";
        } catch (const CGUIException& e) {
            EXPECT_EQ(std::string(e.GetMessage().GetData()), k.text);
        }
        EXPECT_EQ(loop.clock.sleeps, k.sleeps) << "the failing pass ended the loop";
        ASSERT_FALSE(trace.texts.empty());
        EXPECT_EQ(trace.texts.back(), k.text);
    }
}

TEST(InputSource, DeleteInstanceDeletesTheCurrentSourceOnce)
{
    // Counts deletions through a reference because the object itself is gone when the test looks.
    struct Counted : CGUIInputSource {
        explicit Counted(int& deleted) : deleted(deleted) {}
        ~Counted() override { ++deleted; }
        std::unique_ptr<CGUIEvent> GetEvent() override { return nullptr; }
        int& deleted;
    };
    int deleted = 0;
    CGUIInputSource::SetCurrent(new Counted(deleted));
    CGUIInputSource::DeleteInstance();
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(CGUIInputSource::GetCurrent(), nullptr);
    // With no current source, a further call must do nothing; a second deletion would raise the
    // count to 2.
    CGUIInputSource::DeleteInstance();
    EXPECT_EQ(deleted, 1);
}

TEST(RunLoop, WithoutAnInputSourceEveryPassIsAPassWithoutAnEvent)
{
    // Loop is not used here because it brings an input source with it. Two passes of 10 ms each
    // give the 20 ms.
    DrivenClock clock;
    GuiTestTree tree;
    ASSERT_EQ(CGUIInputSource::GetCurrent(), nullptr);
    clock.onSleep = [&](int sleeps) {
        if (sleeps == 2)
            tree.root->Quit();
    };
    EXPECT_FALSE(tree.root->Run());
    EXPECT_EQ(clock.slept, 20u);
}

// The children go before the services, so a child that leaves a service on its way out finds
// it; after the exit operation it finds none and leaves it alone.
class ServiceUser : public CGUIObject {
public:
    ServiceUser(CGUICompositeObject* parent, std::vector<std::string>& seen)
        : CGUIObject(0, 0, Px(10), Px(10), parent, 0), m_seen(seen)
    {
        if (CGUITimer* timer = CGUITimer::GetInstance())
            timer->AddTimedObject(100, this);
    }
    ~ServiceUser() override
    {
        // Looked up at destruction and not kept from the constructor, since the timer may have
        // been deleted in between.
        CGUITimer* timer = CGUITimer::GetInstance();
        if (timer)
            timer->RemoveTimedObject(this);
        m_seen.push_back(Services() + (timer ? " left the timer" : ""));
    }

private:
    // The log lies outside the object, as it is written by the destructor and read after it. It
    // must outlive the root that deletes the child.
    std::vector<std::string>& m_seen;
};

TEST(RunLoop, DeletingARootWithChildren)
{
    RecordingGfxWrap gfx;
    CurrentGfxWrapScope current(&gfx);
    std::vector<std::string> seen;
    auto* root = new CGUI(0, 0, Px(320), Px(240), 0);
    new ServiceUser(root, seen);
    delete root;
    EXPECT_EQ(seen, (std::vector<std::string>{"TCEPRL left the timer"}));
    EXPECT_EQ(Services(), "------");

    seen.clear();
    root = new CGUI(0, 0, Px(320), Px(240), 0);
    new ServiceUser(root, seen);
    // The services go while the child lives on, so its destructor, run by the delete, sees none of
    // them.
    root->RemoveAllObjects();
    delete root;
    EXPECT_EQ(seen, (std::vector<std::string>{"------"}));
}

} // namespace
