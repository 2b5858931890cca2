/*
 * Drives the command queue through its whole cycle. A command registers itself as idle when it is
 * built, waits by priority once posted, works for one or more passes of Process, and then returns
 * to idle or is deleted if its removal was asked for. Probe commands write their runs and
 * deletions into one log, with a bar after each Pass, and the scripted tests compare that text.
 * Other tests post from threads of their own, directly or through the service slot, and check that
 * the runs stay on the processing thread. A test that deletes the handler creates a new one for
 * the teardown.
 */
#include "extcomp/gui/core/gui_command_handler.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/service_slot.h"
#include "extcomp/gui/core/gui_command.h"
#include "extcomp/gui/core/gui_exception.h"
#include "extcomp/gui/core/tests/support/trace_recorder.h"
#include "platform/thread.h"

namespace {

// A command that writes what happens to it into a shared log: its name for each Do, "~name"
// when it is deleted. It stays unfinished for its first steps - 1 runs.
class ProbeCommand : public CGUICommand {
public:
    ProbeCommand(std::string& log, std::string name, uint32_t priority, int steps = 1)
        : CGUICommand(priority), m_log(log), m_name(std::move(name)), m_steps(steps)
    {}
    // The hook runs after the name is logged, so deletions it sets off appear behind this one, as
    // in "~A ~B".
    ~ProbeCommand() override
    {
        m_log += "~" + m_name + " ";
        if (onDelete)
            onDelete();
    }
    // The hook comes before SetFinished, so what it posts meets a command that is still working.
    // The count of runs is not reset: with two steps the first run gives 1 >= 2, false, the second
    // ends the work, and a later run after a new post ends at once. A throwing command sets its
    // state first, so with five steps it throws while still marked unfinished.
    void Do() override
    {
        m_log += m_name + " ";
        if (onDo)
            onDo();
        SetFinished(++m_runs >= m_steps);
        if (throws)
            throw CGUIException(CTextString("failed"));
    }

    std::function<void()> onDo;
    std::function<void()> onDelete;
    bool throws = false;

private:
    std::string& m_log;
    std::string m_name;
    int m_steps;
    int m_runs = 0;
};

// The members are public because the scripts reach them through a CommandHandlerTest reference,
// which protected access would not allow from the derived test classes.
class CommandHandlerTest : public testing::Test {
public:
    void SetUp() override
    {
        CGUICommandHandler::CreateInstance();
        handler = CGUICommandHandler::GetInstance();
    }
    void TearDown() override { CGUICommandHandler::DeleteInstance(); }

    // The caller does not own the pointer: the base constructor registers the command with the
    // handler, which deletes it on removal or together with the rest.
    ProbeCommand* Make(const char* name, uint32_t priority = 0, int steps = 1)
    {
        return new ProbeCommand(log, name, priority, steps);
    }
    void Pass()
    {
        handler->Process();
        log += "| ";
    }
    void Note(const char* what, bool result) { log += std::string(what) + (result ? ":1 " : ":0 "); }
    // Posts the command from a thread of its own, as the navigation side does, and notes the
    // answer once that thread is done.
    void PostFromAnotherThread(const char* what, CGUICommand* command)
    {
        // The thread writes the result and the caller reads it after Join, so the plain bool needs
        // no lock. When called from a running Do, this holds up the pass until the post is
        // answered, so AddCommand must not wait for the pass to end.
        bool result = false;
        auto poster = plat::Thread::Start([&] {
            result = handler->AddCommand(command);
            return 0u;
        });
        ASSERT_TRUE(poster);
        ASSERT_TRUE(poster->Join(plat::kInfinite, nullptr));
        Note(what, result);
    }

    CGUICommandHandler* handler = nullptr;
    std::string log;
};

TEST_F(CommandHandlerTest, QueueLifecycle)
{
    struct Case {
        const char* name;
        std::function<void(CommandHandlerTest&)> script;
        const char* expected;
    };
    const Case cases[] = {
        {"priority 0 first, equal priorities in posting order",
         [](CommandHandlerTest& t) {
             auto* a = t.Make("A", 5);
             auto* b = t.Make("B", 0);
             auto* c = t.Make("C", 5);
             t.handler->AddCommand(a);
             t.handler->AddCommand(b);
             t.handler->AddCommand(c);
             t.Pass();
         },
         "B A C | "},
        {"priorities compare unsigned",
         [](CommandHandlerTest& t) {
             // Read as a signed number, 0xFFFFFFFF would be -1 and run before 1.
             t.handler->AddCommand(t.Make("High", 0xFFFFFFFFu));
             t.handler->AddCommand(t.Make("Low", 1));
             t.Pass();
         },
         "Low High | "},
        {"five unfinished commands: three work, two wait for a free place",
         [](CommandHandlerTest& t) {
             // Each command needs two passes. A, B and C finish in the second, but D and E get
             // their places in the third; the fifth pass finds nothing.
             for (const char* name : {"A", "B", "C", "D", "E"})
                 t.handler->AddCommand(t.Make(name, 0, 2));
             t.Pass();
             t.Pass();
             t.Pass();
             t.Pass();
             t.Pass();
         },
         "A B C | A B C | D E | D E | | "},
        {"posting twice before a pass runs once",
         [](CommandHandlerTest& t) {
             auto* a = t.Make("A");
             t.Note("add", t.handler->AddCommand(a));
             t.Note("add", t.handler->AddCommand(a));
             t.Pass();
             t.Pass();
         },
         "add:1 add:0 A | | "},
        {"a command posting itself while working is not queued again; afterwards it can be",
         [](CommandHandlerTest& t) {
             auto* a = t.Make("A");
             // This post comes from the processing thread itself and is refused because the
             // command is working. The same post from another thread is accepted, as the next
             // cases show.
             a->onDo = [&t, a] { t.Note("self", t.handler->AddCommand(a)); };
             t.handler->AddCommand(a);
             t.Pass();
             t.Note("add", t.handler->AddCommand(a));
             t.Pass();
         },
         "A self:0 | add:1 A self:0 | "},
        // The Do may have read the state before the other thread changed it and posted: a
        // refused post would leave what it filled stale.
        {"posted by another thread while working, after its Do in the pass: runs once more",
         [](CommandHandlerTest& t) {
             auto* a = t.Make("A");
             auto* b = t.Make("B");
             // A has done its Do but still counts as working while B runs in the same pass, so the
             // post is kept and A runs in the next one.
             b->onDo = [&t, a] { t.PostFromAnotherThread("other", a); };
             t.handler->AddCommand(a);
             t.handler->AddCommand(b);
             t.Pass();
             t.Pass();
             t.Pass();
         },
         "A B other:1 | A | | "},
        {"posted by another thread during its own Do: runs once more",
         [](CommandHandlerTest& t) {
             auto* a = t.Make("A");
             a->onDo = [&t, a] {
                 // In the first run the log is "A ", 2 characters, and the post is made. In the
                 // second it is longer than 4, which ends the chain; without this condition each
                 // run of A would post it again.
                 if (t.log.size() < 4)
                     t.PostFromAnotherThread("other", a);
             };
             t.handler->AddCommand(a);
             t.Pass();
             t.Pass();
             t.Pass();
         },
         "A other:1 | A | | "},
        {"posted by another thread while working over several passes: once more after the last",
         [](CommandHandlerTest& t) {
             auto* a = t.Make("A", 0, 2);
             t.handler->AddCommand(a);
             t.Pass();
             // Both posts are accepted and fold into one further run. It comes after the second
             // step has completed the work, and it ends at once, since the run count is then 3
             // against 2 steps.
             t.PostFromAnotherThread("other", a);
             t.PostFromAnotherThread("other", a);
             t.Pass();
             t.Pass();
             t.Pass();
         },
         "A | other:1 other:1 A | A | | "},
        {"posted by another thread while working, then removed: deleted when it completes",
         [](CommandHandlerTest& t) {
             auto* a = t.Make("A", 0, 2);
             t.handler->AddCommand(a);
             t.Pass();
             t.PostFromAnotherThread("other", a);
             // The removal wins over the post noted before it: A is deleted on completion and does
             // not run again.
             t.handler->RemoveCommand(a);
             t.Pass();
             t.Pass();
         },
         "A | other:1 A ~A | | "},
        {"removed right after posting: runs once, deleted in the same pass",
         [](CommandHandlerTest& t) {
             auto* a = t.Make("A");
             t.handler->AddCommand(a);
             t.handler->RemoveCommand(a);
             t.Pass();
             t.Pass();
         },
         "A ~A | | "},
        {"removing an idle command deletes it at once",
         [](CommandHandlerTest& t) {
             t.handler->RemoveCommand(t.Make("A"));
             t.Pass();
         },
         "~A | "},
        {"posting a command whose removal is pending fails",
         [](CommandHandlerTest& t) {
             auto* a = t.Make("A");
             t.handler->AddCommand(a);
             t.handler->RemoveCommand(a);
             t.Note("add", t.handler->AddCommand(a));
             t.Pass();
         },
         "add:0 A ~A | "},
        {"a command removed while it works over several passes is deleted when it completes",
         [](CommandHandlerTest& t) {
             auto* a = t.Make("A", 0, 3);
             t.handler->AddCommand(a);
             t.Pass();
             t.handler->RemoveCommand(a);
             t.Pass();
             t.Pass();
         },
         "A | A | A ~A | "},
        {"a command that throws counts as finished; the others of the pass still run",
         [](CommandHandlerTest& t) {
             // The exception in the first run ends the work despite the five steps; the accepted
             // post afterwards shows that A is idle again.
             auto* a = t.Make("A", 0, 5);
             a->throws = true;
             t.handler->AddCommand(a);
             t.handler->AddCommand(t.Make("B"));
             t.Pass();
             t.Note("add", t.handler->AddCommand(a));
         },
         "A B | add:1 "},
        {"a pass with nothing posted runs nothing",
         [](CommandHandlerTest& t) {
             t.Make("A");
             t.Pass();
         },
         "| "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cleanup of the previous case logs its deletions, so the log is emptied before a
        // script and compared before the cleanup.
        log.clear();
        c.script(*this);
        EXPECT_EQ(log, c.expected);
        handler->DeleteAllCommands();
        EXPECT_EQ(handler->GetIdleCount() + handler->GetWaitingCount() + handler->GetWorkingCount() +
                      handler->GetCompletedCount(),
                  0u);
    }
}

// The walk shows the waiting queue in running order and changes nothing: the commands still
// run in that order, and working or idle ones are not listed.
TEST_F(CommandHandlerTest, WaitingCommandsAreListedInRunningOrderWithoutLeavingTheQueue)
{
    auto* late = Make("Late", 7);
    auto* early = Make("Early", 1);
    auto* idle = Make("Idle");
    auto* again = Make("Again", 0, 2);
    handler->AddCommand(late);
    handler->AddCommand(early);
    EXPECT_EQ(handler->GetWaitingCommands(), (std::vector<CGUICommand*>{early, late}));
    EXPECT_EQ(handler->GetWaitingCount(), 2u);
    Pass();
    EXPECT_EQ(log, "Early Late | ");
    EXPECT_TRUE(handler->GetWaitingCommands().empty());

    handler->AddCommand(again);
    Pass();
    // Unfinished, it works on: it is not waiting.
    EXPECT_TRUE(handler->GetWaitingCommands().empty());
    EXPECT_EQ(handler->GetWorkingCount(), 1u);
    handler->RemoveCommand(idle);
}

TEST_F(CommandHandlerTest, ThrowingCommandIsReportedWithItsNumberAndReturnsToIdle)
{
    TraceRecorder trace;
    auto* a = Make("A");
    a->throws = true;
    handler->AddCommand(a);
    handler->Process();
    ASSERT_EQ(trace.texts.size(), 1u);
    // The number in the message is the command's address as a signed decimal.
    EXPECT_EQ(trace.texts[0], "ERROR: CGUICommandHandler::Process: An exception happened when calling the command #" +
                                  std::to_string(reinterpret_cast<intptr_t>(a)) + " ()::Do().\n");
    EXPECT_EQ(handler->GetIdleCount(), 1u);
    EXPECT_EQ(handler->GetWorkingCount(), 0u);
}

TEST_F(CommandHandlerTest, RegistrationRefusals)
{
    auto* a = Make("A");
    // The base constructor has already registered the command, so another registration is refused,
    // whether it is idle or waiting.
    EXPECT_FALSE(handler->RegisterCommand(a)) << "already idle";
    handler->AddCommand(a);
    EXPECT_FALSE(handler->RegisterCommand(a)) << "already waiting";
    EXPECT_FALSE(handler->AddCommand(static_cast<CGUICommand*>(nullptr)));
    // A null pointer is accepted but not stored, as the counts below show.
    EXPECT_TRUE(handler->RegisterCommand(nullptr));
    EXPECT_EQ(handler->GetIdleCount(), 0u);
    EXPECT_EQ(handler->GetWaitingCount(), 1u);
    EXPECT_EQ(handler->GetWorkingLimit(), 3u);
    EXPECT_EQ(handler->GetCompletedLimit(), 0u);

    CGUICommandHandler::DeleteInstance();
    EXPECT_EQ(log, "~A ");
    TraceRecorder trace;
    // The base constructor throws, so the probe's destructor does not run and no "~B" is logged.
    EXPECT_THROW(Make("B"), CGUIException) << "a command nobody would delete";
    EXPECT_EQ(trace.texts.size(), 1u);
    CGUICommandHandler::CreateInstance();
    handler = CGUICommandHandler::GetInstance();
}

// Each command is taken out of its queue before it is deleted, so destructors that remove
// commands deleted before them, or still queued, never reach a freed or twice-deleted one.
TEST_F(CommandHandlerTest, DeleteAllCommandsSurvivesDestructorsThatRemoveCommands)
{
    auto* a = Make("A");
    auto* b = Make("B");
    auto* c = Make("C");
    auto* d = Make("D");
    auto* w = Make("W", 0, 2);
    handler->AddCommand(d);
    handler->AddCommand(w);
    // D finishes in its one step and goes back to idle behind A, B and C, which were registered
    // earlier and not posted; W has a second step left.
    handler->Process(); // D back in idle... W still working
    auto* x = Make("X");
    handler->AddCommand(x); // waiting
    log.clear();
    a->onDelete = [this, b] { handler->RemoveCommand(b); }; // B still idle: deleted now, once
    // A is already freed when C goes, so its pointer may be compared with the queued ones but not
    // followed.
    c->onDelete = [this, a, x] {
        handler->RemoveCommand(a); // deleted before C
        handler->RemoveCommand(x); // still waiting: only flagged
    };
    d->onDelete = [this] { Make("E"); }; // registered while the walk runs
    handler->DeleteAllCommands();
    // Idle commands go first, then waiting, then working ones. E joins the idle queue while it is
    // being emptied, so it goes before X, and X goes in its own turn although C asked for its
    // removal earlier.
    EXPECT_EQ(log, "~A ~B ~C ~D ~E ~X ~W ");
    EXPECT_EQ(handler->GetIdleCount() + handler->GetWaitingCount() + handler->GetWorkingCount() +
                  handler->GetCompletedCount(),
              0u);
}

// What code below the framework posts: counts its runs and where they happen.
struct InterfaceProbe : IGuiCommand {
    // A thread ID of 0 turns the thread check off.
    InterfaceProbe(std::atomic<int>& runs, std::atomic<int>& deleted, uint32_t thread = 0)
        : m_runs(runs), m_deleted(deleted), m_thread(thread)
    {}
    ~InterfaceProbe() override { ++m_deleted; }
    void Do() override
    {
        ++m_runs;
        ranOn = plat::CurrentThreadId();
        if (m_thread && ranOn != m_thread)
            ++wrongThread;
    }
    std::atomic<int>& m_runs;
    std::atomic<int>& m_deleted;
    uint32_t m_thread;
    uint32_t ranOn = 0;
    // Static, because the handler deletes a probe after its run and a test can no longer ask the
    // object. Being shared, it has to be reset before a test relies on it.
    static inline std::atomic<int> wrongThread{0};
};

TEST_F(CommandHandlerTest, InterfaceCommandFromAnotherThreadRunsOnceOnTheInterfaceThread)
{
    std::atomic<int> runs{0};
    std::atomic<int> deleted{0};
    InterfaceProbe::wrongThread = 0;
    const uint32_t interfaceThread = plat::CurrentThreadId();
    auto poster = plat::Thread::Start([&] {
        auto slot = ServiceSlot<IGuiCommandHandler>::Get();
        if (!slot)
            return 1u;
        slot->AddCommand(std::make_unique<InterfaceProbe>(runs, deleted, interfaceThread));
        return 0u;
    });
    ASSERT_TRUE(poster);
    uint32_t exitCode = 9;
    ASSERT_TRUE(poster->Join(plat::kInfinite, &exitCode));
    EXPECT_EQ(exitCode, 0u) << "the handler is installed in the slot";
    EXPECT_EQ(runs, 0);
    handler->Process();
    handler->Process();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(deleted, 1) << "a one-shot command is deleted after its run";
    EXPECT_EQ(InterfaceProbe::wrongThread, 0);
    EXPECT_EQ(handler->GetIdleCount(), 0u);

    // A holder from before the handler's deletion keeps it alive, but posts are dropped.
    auto held = ServiceSlot<IGuiCommandHandler>::Get();
    handler->AddCommand(Make("Queued"));
    // Deleting the handler raises the count from 1 to 2 for this waiting probe. The later post
    // through held reaches a handler that takes nothing more, so that probe is destroyed at once:
    // 3 deleted, still 1 run.
    held->AddCommand(std::make_unique<InterfaceProbe>(runs, deleted));
    CGUICommandHandler::DeleteInstance();
    EXPECT_EQ(deleted, 2) << "deleted unrun with the handler's commands";
    EXPECT_EQ(log, "~Queued ");
    EXPECT_EQ(ServiceSlot<IGuiCommandHandler>::Get(), nullptr);
    held->AddCommand(std::make_unique<InterfaceProbe>(runs, deleted));
    EXPECT_EQ(deleted, 3);
    EXPECT_EQ(runs, 1);
    held.reset();
    CGUICommandHandler::CreateInstance();
    handler = CGUICommandHandler::GetInstance();
}

// The loop starts its next pass without its pause once a command was posted, by a running
// command or by another thread: the next step of a key's commands runs at once.
TEST_F(CommandHandlerTest, EveryPostIsNotedOnceForTheNextPass)
{
    EXPECT_FALSE(handler->TakePosted()) << "nothing posted";
    ProbeCommand* first = Make("First");
    ProbeCommand* second = Make("Second");
    first->onDo = [&] { handler->AddCommand(second); };
    handler->AddCommand(first);
    // TakePosted reads the note and clears it, so a second call without a post in between gives
    // false.
    EXPECT_TRUE(handler->TakePosted());
    EXPECT_FALSE(handler->TakePosted()) << "noted once";
    Pass();
    EXPECT_TRUE(handler->TakePosted()) << "posted by the command's Do";
    Pass();
    EXPECT_FALSE(handler->TakePosted()) << "running a command is no post";

    std::atomic<int> runs{0};
    std::atomic<int> deleted{0};
    auto poster = plat::Thread::Start([&] {
        auto slot = ServiceSlot<IGuiCommandHandler>::Get();
        if (!slot)
            return 1u;
        slot->AddCommand(std::make_unique<InterfaceProbe>(runs, deleted));
        return 0u;
    });
    ASSERT_TRUE(poster);
    ASSERT_TRUE(poster->Join(plat::kInfinite, nullptr));
    EXPECT_TRUE(handler->TakePosted());
    Pass();
    EXPECT_EQ(runs, 1);
    // The last pass runs the interface probe, which does not write into this log, so just the bar
    // appears.
    EXPECT_EQ(log, "First | Second | | ");
}

// Counts every command's life; a command run twice or on another thread is counted too.
struct Census {
    std::atomic<int> built{0};
    std::atomic<int> deleted{0};
    std::atomic<int> runs{0};
    std::atomic<int> faults{0};
};

class CensusCommand : public CGUICommand {
public:
    CensusCommand(Census& census, uint32_t interfaceThread)
        : CGUICommand(0), m_census(census), m_interfaceThread(interfaceThread)
    {
        ++m_census.built;
    }
    ~CensusCommand() override { ++m_census.deleted; }
    void Do() override
    {
        ++m_census.runs;
        // A second run and a run on a foreign thread both count as faults. The flag is a plain
        // bool, as Do is expected on one thread.
        if (m_ran || plat::CurrentThreadId() != m_interfaceThread)
            ++m_census.faults;
        m_ran = true;
    }

private:
    Census& m_census;
    uint32_t m_interfaceThread;
    bool m_ran = false;
};

struct CensusProbe : IGuiCommand {
    CensusProbe(Census& census, uint32_t interfaceThread) : m_census(census), m_interfaceThread(interfaceThread)
    {
        ++m_census.built;
    }
    ~CensusProbe() override { ++m_census.deleted; }
    void Do() override
    {
        ++m_census.runs;
        if (m_ran || plat::CurrentThreadId() != m_interfaceThread)
            ++m_census.faults;
        m_ran = true;
    }
    Census& m_census;
    uint32_t m_interfaceThread;
    bool m_ran = false;
};

TEST_F(CommandHandlerTest, ThreadsPostAndRemoveWhileTheInterfaceProcessesAndDeletesAll)
{
    constexpr int kThreads = 4;
    constexpr int kRounds = 300;
    const uint32_t interfaceThread = plat::CurrentThreadId();
    Census census;

    // Phase one: one-shot commands of both kinds while the interface thread processes.
    std::atomic<int> running{kThreads};
    std::vector<std::shared_ptr<plat::Thread>> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.push_back(plat::Thread::Start([&] {
            for (int i = 0; i < kRounds; ++i) {
                auto* command = new CensusCommand(census, interfaceThread);
                CGUICommandHandler::GetInstance()->AddCommand(command);
                // The removal can meet the command waiting, working or already back in idle. It is
                // deleted after its run in the first two cases and at once in the third, so it
                // runs once and goes once whatever the timing.
                CGUICommandHandler::GetInstance()->RemoveCommand(command);
                if (auto slot = ServiceSlot<IGuiCommandHandler>::Get())
                    slot->AddCommand(std::make_unique<CensusProbe>(census, interfaceThread));
            }
            --running;
            return 0u;
        }));
    }
    while (running > 0)
        handler->Process();
    for (auto& thread : threads)
        thread->Join();
    // Three a pass: what the threads left waiting needs a pass per three.
    while (handler->GetWaitingCount() + handler->GetWorkingCount() > 0)
        handler->Process();
    // Two commands a round make 2 * 4 * 300 = 2400, and each has to run and be deleted once.
    EXPECT_EQ(census.built, 2 * kThreads * kRounds);
    EXPECT_EQ(census.runs, census.built);
    EXPECT_EQ(census.deleted, census.built);
    EXPECT_EQ(census.faults, 0);

    // Phase two: posts through the interface and posts and removals of commands that the
    // interface thread deletes meanwhile. Only pointers of queued commands are followed.
    std::vector<CGUICommand*> kept;
    for (int t = 0; t < kThreads; ++t)
        kept.push_back(new CensusCommand(census, interfaceThread));
    threads.clear();
    // Set before the threads start, so that the loop below cannot see 0 too early and stop
    // processing.
    running = kThreads;
    for (int t = 0; t < kThreads; ++t) {
        // Each thread gets its own copy of the pointer: the variable ends with each turn of the
        // loop, so a capture by reference would dangle.
        CGUICommand* own = kept[t];
        threads.push_back(plat::Thread::Start([&, own] {
            for (int i = 0; i < kRounds; ++i) {
                if (auto slot = ServiceSlot<IGuiCommandHandler>::Get())
                    slot->AddCommand(std::make_unique<CensusProbe>(census, interfaceThread));
                CGUICommandHandler::GetInstance()->AddCommand(own);
                if (i == kRounds / 2)
                    CGUICommandHandler::GetInstance()->RemoveCommand(own);
            }
            --running;
            return 0u;
        }));
    }
    while (running > 0) {
        handler->Process();
        // Clearing after each pass removes a kept command before a second pass could run it, which
        // would count as a fault.
        handler->DeleteAllCommands();
    }
    for (auto& thread : threads)
        thread->Join();
    // What was posted after the last clearing goes here. By then 2400 + 4 + 1200 = 3604 commands
    // have been built; those deleted while still waiting had no run, so the runs may be fewer.
    CGUICommandHandler::DeleteInstance();
    EXPECT_EQ(census.deleted, census.built);
    EXPECT_LE(census.runs, census.built);
    EXPECT_EQ(census.faults, 0);
    CGUICommandHandler::CreateInstance();
    handler = CGUICommandHandler::GetInstance();
}

} // namespace
