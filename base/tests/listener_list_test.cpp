#include "base/listener_list.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "base/tests/wait_until.h"

namespace {

using Log = std::vector<std::string>;

struct Recorder : ListenerTarget {
    Recorder(Log* log, std::string name) : log(log), name(std::move(name)) {}
    void OnEvent()
    {
        log->push_back(name);
        if (action)
            action();
    }
    void OnOther() { log->push_back(name + "+"); }

    Log* log;
    std::string name;
    std::function<void()> action;
};

// A slot with its list, deleted at the end of the test.
struct Source {
    Source() { ListenerList::Create(slot); }
    ~Source() { ListenerList::Delete(slot); }
    ListenerSlot slot;
};

std::atomic<int> g_connectorsDestroyed{0};
struct CountingConnector : ListenerConnector {
    using ListenerConnector::ListenerConnector;
    ~CountingConnector() override { ++g_connectorsDestroyed; }
};

struct IValue {
    virtual ~IValue() = default;
    virtual int Get() const = 0;
};
struct Value : IValue {
    int Get() const override { return 5; }
};
struct Position {
    int id;
};

struct FormsTarget : ListenerTarget {
    void OnNothing() { log.push_back("nothing"); }
    void OnFlag(bool flag) { log.push_back(flag ? "flag 1" : "flag 0"); }
    void OnWord(const Position* position) { log.push_back("word " + std::to_string(position->id)); }
    void OnWordAndFlag(const Position* position, bool flag)
    {
        log.push_back("word " + std::to_string(position->id) + (flag ? " flag 1" : " flag 0"));
    }
    void OnShared(six::IntfPtr<IValue> value)
    {
        if (!value) {
            log.push_back("shared none");
            return;
        }
        log.push_back("shared " + std::to_string(value->Get()) + " refs " +
                      std::to_string(value.GetHolder()->GetRef().UseCount()));
    }
    Log log;
};

TEST(ListenerListTest, EachEventFormReachesItsMember)
{
    Source nothing, flag, word, wordAndFlag, shared;
    FormsTarget target;
    ASSERT_TRUE(ConnectListener(nothing.slot, &target, &FormsTarget::OnNothing));
    ASSERT_TRUE(ConnectListener(flag.slot, &target, &FormsTarget::OnFlag));
    ASSERT_TRUE(ConnectListener(flag.slot, &target, &FormsTarget::OnNothing)); // drops the flag
    ASSERT_TRUE(ConnectListener(word.slot, &target, &FormsTarget::OnWord));
    ASSERT_TRUE(ConnectListener(wordAndFlag.slot, &target, &FormsTarget::OnWordAndFlag));
    ASSERT_TRUE(ConnectListener(shared.slot, &target, &FormsTarget::OnShared));

    Position position{3};
    NotifyListeners(nothing.slot);
    NotifyListeners(flag.slot, true);
    NotifyListeners(word.slot, static_cast<const Position*>(&position));
    NotifyListeners(wordAndFlag.slot, WordAndFlag<const Position*>{&position, false});
    six::IntfPtr<IValue> value(six::RefCntPtr<Value>(new Value));
    NotifyListeners(shared.slot, value.GetHolder());
    NotifyListeners(shared.slot, static_cast<six::IntfHolder<IValue>*>(nullptr));
    // The member's clone was released when it returned.
    EXPECT_EQ(value.GetHolder()->GetRef().UseCount(), 1);

    EXPECT_EQ(target.log,
              (Log{"nothing", "flag 1", "nothing", "word 3", "word 3 flag 0", "shared 5 refs 2", "shared none"}));
    EXPECT_EQ(target.ConnectorCount(), 6u);
    DisconnectListener(flag.slot, &target);
    EXPECT_EQ(flag.slot.list->ConnectorCount(), 0u);
    EXPECT_EQ(target.ConnectorCount(), 4u);
}

TEST(ListenerListTest, EmptyNotifyCallsNothingAndEndsThePass)
{
    Source source;
    NotifyListeners(source.slot, true);
    EXPECT_FALSE(source.slot.list->IsNotifying());
    ListenerSlot noList; // creation failed: nothing happens
    NotifyListeners(noList, true);
    Log log;
    Recorder target(&log, "a");
    EXPECT_FALSE(ConnectListener(noList, &target, &Recorder::OnEvent));
    EXPECT_EQ(target.ConnectorCount(), 0u);
}

TEST(ListenerListTest, RemovalDuringAPass)
{
    // Later connector removed by an earlier one: still called in this pass, then gone.
    {
        Source source;
        Log log;
        Recorder a(&log, "a"), b(&log, "b");
        ConnectListener(source.slot, &a, &Recorder::OnEvent);
        ConnectListener(source.slot, &b, &Recorder::OnEvent);
        a.action = [&] { DisconnectListener(source.slot, &b); };
        NotifyListeners(source.slot);
        EXPECT_EQ(log, (Log{"a", "b"}));
        EXPECT_EQ(source.slot.list->ConnectorCount(), 1u);
        EXPECT_EQ(b.ConnectorCount(), 0u);
        NotifyListeners(source.slot);
        EXPECT_EQ(log, (Log{"a", "b", "a"}));
    }
    // Earlier connector removed by a later one: nothing more for it.
    {
        Source source;
        Log log;
        Recorder a(&log, "a"), b(&log, "b");
        ConnectListener(source.slot, &a, &Recorder::OnEvent);
        ConnectListener(source.slot, &b, &Recorder::OnEvent);
        b.action = [&] { DisconnectListener(source.slot, &a); };
        NotifyListeners(source.slot);
        NotifyListeners(source.slot);
        EXPECT_EQ(log, (Log{"a", "b", "b"}));
    }
}

TEST(ListenerListTest, ConnectorAddedDuringAPassGetsThatEvent)
{
    Source source;
    Log log;
    Recorder a(&log, "a"), b(&log, "b");
    ConnectListener(source.slot, &a, &Recorder::OnEvent);
    bool added = false;
    a.action = [&] {
        if (!std::exchange(added, true))
            ConnectListener(source.slot, &b, &Recorder::OnEvent);
    };
    NotifyListeners(source.slot);
    EXPECT_EQ(log, (Log{"a", "b"}));
}

TEST(ListenerListTest, RemoveListenerTakesEveryConnectorOfTheTarget)
{
    Source source;
    Log log;
    Recorder a(&log, "a"), b(&log, "b");
    ConnectListener(source.slot, &a, &Recorder::OnEvent);
    ConnectListener(source.slot, &b, &Recorder::OnEvent);
    ConnectListener(source.slot, &a, &Recorder::OnOther);
    DisconnectListener(source.slot, &a);
    DisconnectListener(source.slot, &a); // nothing left: nothing happens
    NotifyListeners(source.slot);
    EXPECT_EQ(log, (Log{"b"}));
    EXPECT_EQ(a.ConnectorCount(), 0u);
    EXPECT_EQ(b.ConnectorCount(), 1u);
}

TEST(ListenerListTest, DeleteLeavesNoConnectorInAnyTarget)
{
    Log log;
    Recorder a(&log, "a"), b(&log, "b");
    Source other;
    ConnectListener(other.slot, &a, &Recorder::OnEvent);
    {
        Source source;
        ConnectListener(source.slot, &a, &Recorder::OnEvent);
        ConnectListener(source.slot, &b, &Recorder::OnEvent);
        EXPECT_EQ(a.ConnectorCount(), 2u);
    }
    EXPECT_EQ(a.ConnectorCount(), 1u);
    EXPECT_EQ(b.ConnectorCount(), 0u);
}

TEST(ListenerListTest, SecondRemovalInOnePassDestroysOnce)
{
    g_connectorsDestroyed = 0;
    Source source;
    Log log;
    Recorder a(&log, "a"), b(&log, "b");
    ConnectListener(source.slot, &a, &Recorder::OnEvent);
    new CountingConnector(source.slot.list, &b);
    a.action = [&] {
        DisconnectListener(source.slot, &b);
        DisconnectListener(source.slot, &b);
    };
    NotifyListeners(source.slot);
    EXPECT_EQ(g_connectorsDestroyed, 1);
    EXPECT_EQ(source.slot.list->ConnectorCount(), 1u);
}

TEST(ListenerListTest, NestedPassKeepsRemovedConnectorsUntilTheOuterPassEnds)
{
    g_connectorsDestroyed = 0;
    Source source;
    Log log;
    Recorder a(&log, "a"), b(&log, "b");
    ConnectListener(source.slot, &a, &Recorder::OnEvent);
    new CountingConnector(source.slot.list, &b);
    int depth = 0;
    a.action = [&] {
        if (++depth > 1)
            return;
        DisconnectListener(source.slot, &b);
        NotifyListeners(source.slot); // inner pass ends while the outer walk stands on a
        EXPECT_EQ(g_connectorsDestroyed, 0);
    };
    NotifyListeners(source.slot);
    EXPECT_EQ(g_connectorsDestroyed, 1);
    EXPECT_EQ(log, (Log{"a", "a"}));
}

TEST(ListenerListTest, DetachFromListDuringAPassIsSkippedAndOwnedByTheCaller)
{
    g_connectorsDestroyed = 0;
    Source source;
    Log log;
    Recorder a(&log, "a"), b(&log, "b");
    ConnectListener(source.slot, &a, &Recorder::OnEvent);
    auto* connector = new CountingConnector(source.slot.list, &b);
    a.action = [&] {
        connector->DetachFromList();
        connector->DetachFromTarget();
        delete connector;
    };
    NotifyListeners(source.slot);
    EXPECT_EQ(g_connectorsDestroyed, 1);
    EXPECT_EQ(source.slot.list->ConnectorCount(), 1u);
    EXPECT_EQ(b.ConnectorCount(), 0u);
}

TEST(ListenerListTest, DestroyedTargetLeavesNoConnectorBehind)
{
    Source source;
    Log log;
    Recorder a(&log, "a");
    auto gone = std::make_unique<Recorder>(&log, "gone");
    ConnectListener(source.slot, gone.get(), &Recorder::OnEvent);
    ConnectListener(source.slot, &a, &Recorder::OnEvent);
    gone.reset();
    EXPECT_EQ(source.slot.list->ConnectorCount(), 1u);
    NotifyListeners(source.slot);
    EXPECT_EQ(log, (Log{"a"}));
}

TEST(ListenerListTest, TargetDestroyedDuringAPassOnAnotherThreadIsNotCalled)
{
    Source source;
    Log log, goneLog;
    Recorder first(&log, "first");
    auto gone = std::make_unique<Recorder>(&goneLog, "gone");
    ConnectListener(source.slot, &first, &Recorder::OnEvent);
    ConnectListener(source.slot, gone.get(), &Recorder::OnEvent);
    std::promise<void> entered, release;
    first.action = [&] {
        entered.set_value();
        release.get_future().wait();
    };
    std::thread notifier([&] { NotifyListeners(source.slot); });
    entered.get_future().wait();
    gone.reset(); // the pass stands on "first"; the removal waits for its end
    EXPECT_EQ(source.slot.list->ConnectorCount(), 2u);
    release.set_value();
    notifier.join();
    EXPECT_TRUE(goneLog.empty());
    EXPECT_EQ(source.slot.list->ConnectorCount(), 1u);
}

TEST(ListenerListTest, TargetDestructionWaitsForItsMemberOnAnotherThread)
{
    struct Slow : ListenerTarget {
        ~Slow() { DisconnectAll(); }
        void OnEvent()
        {
            entered.set_value();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            done = true;
        }
        std::promise<void> entered;
        bool done = false;
    };
    Source source;
    auto slow = std::make_unique<Slow>();
    ConnectListener(source.slot, slow.get(), &Slow::OnEvent);
    std::future<void> entered = slow->entered.get_future();
    bool doneBeforeDestroyed = false;
    std::thread notifier([&] { NotifyListeners(source.slot); });
    entered.wait();
    {
        Slow* raw = slow.get();
        raw->DisconnectAll();
        doneBeforeDestroyed = raw->done;
        slow.reset();
    }
    notifier.join();
    EXPECT_TRUE(doneBeforeDestroyed);
    EXPECT_EQ(source.slot.list->ConnectorCount(), 0u);
}

// Notifications from worker threads while other threads wire, unwire and destroy targets.
TEST(ListenerListTest, ConcurrentNotifyConnectAndDisconnect)
{
    struct Counter : ListenerTarget {
        ~Counter() { DisconnectAll(); }
        void OnEvent(int value)
        {
            EXPECT_EQ(alive, 0x600D);
            sum += value;
        }
        int alive = 0x600D;
        std::atomic<int> sum{0};
    };
    Source source;
    Counter steady;
    ConnectListener(source.slot, &steady, &Counter::OnEvent);
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t) {
        threads.emplace_back([&] {
            while (!stop)
                NotifyListeners(source.slot, 1);
        });
    }
    threads.emplace_back([&] {
        Counter wired;
        while (!stop) {
            ConnectListener(source.slot, &wired, &Counter::OnEvent);
            DisconnectListener(source.slot, &wired);
        }
    });
    threads.emplace_back([&] {
        while (!stop) {
            auto shortLived = std::make_unique<Counter>();
            ConnectListener(source.slot, shortLived.get(), &Counter::OnEvent);
            std::this_thread::yield();
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // A loaded machine may not have run a notifier yet.
    WaitUntil([&] { return steady.sum.load() > 0; });
    stop = true;
    for (auto& thread : threads)
        thread.join();
    EXPECT_GT(steady.sum.load(), 0);
    EXPECT_EQ(source.slot.list->ConnectorCount(), 1u);
}

} // namespace
