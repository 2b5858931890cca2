/*
 * Drives AddressSearchImpl with scripted result lists and checks the signals it raises. MakeList
 * wraps a ScriptedList, the search pulls items from it or from a clone, and Recorder turns each
 * signal into a short string, so a test can compare a complete run with one expected sequence. An
 * asynchronous search signals from a worker thread, so tests wait for an event before they read
 * the record. A synchronous search signals inside StartSearch and ContinueSearch on the calling
 * thread. Pauses and stops are placed from the recorder's result hook or through the gate in
 * ListControl, which fixes where the worker stands when the test acts.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/service_slot.h"
#include "base/tests/fake_component_context.h"
#include "base/tests/wait_until.h"
#include "poi/address_search_list.h"
#include "poi/result_list.h"
#include "platform/sync.h"

namespace {

using namespace std::chrono_literals;

// What the lists of one test share with their clones on the worker thread.
struct ListControl {
    std::atomic<int> fetches{0};
    // The fetch of result number gateAt (1-based) waits for the gate.
    int gateAt = 0;
    // With gateAt left at 0 this wait is never reached, because a position is at least 1 when it
    // is compared.
    std::shared_ptr<plat::Event> gate = plat::Event::Create(true, false);
    // Set just before the wait, so a test that reads true knows the gated fetch has begun and
    // cannot finish until the gate opens.
    std::atomic<bool> atGate{false};
};

// Hands out `total` elements named "<tag>.<n>"; marks each one's position in the highlight
// mask and sets the next-character set to {'x'} when it has a result.
class ScriptedList : public ResultListImpl {
public:
    // The base class is initialised before the members, so tag.c_str() is read before the
    // parameter is moved from.
    ScriptedList(std::wstring tag, int total, std::shared_ptr<ListControl> control, bool searchable = true)
        : ResultListImpl(tag.c_str(), 1), tag(std::move(tag)), total(total), control(std::move(control)),
          searchable(searchable)
    {}
    // Rewinds and lets GetNext do the fetch, so the first result passes the same gate and
    // highlight code as later ones. An empty list leaves the next-character set without 'x'.
    void GetFirst(ResultItemPtr& out) override
    {
        ResetCounters();
        position = 0;
        GetNext(out);
        if (out)
            SearchEntryData().Set('x');
    }
    // With total 2 the calls give "<tag>.1", "<tag>.2" and then an empty pointer; position stays
    // at 2, so further calls stay empty too.
    void GetNext(ResultItemPtr& out) override
    {
        out.Reset();
        if (position >= total)
            return;
        ++position;
        ++control->fetches;
        if (position == control->gateAt) {
            control->atGate = true;
            plat::WaitForObject(control->gate.get(), plat::kInfinite);
        }
        out = CreateResultItem(kResultCity, 0);
        AsResultItemImpl(out)->SetName((tag + L"." + std::to_wstring(position)).c_str());
        // Without the clear, bits would pile up and the second result would be recorded as "@1@2"
        // instead of "@2".
        CurrentEntryData().Clear();
        CurrentEntryData().Set(static_cast<uint32_t>(position));
    }
    bool IsSearchable() override { return searchable; }
    // The copy takes over tag and position but shares the control block, so the gate and the
    // counters work whichever copy the search fetches from.
    six::RefCntPtr<IResultList> Clone() const override { return six::RefCntPtr<IResultList>(new ScriptedList(*this)); }

    std::wstring tag;
    int total;
    int position = 0;
    std::shared_ptr<ListControl> control;
    bool searchable;
};

AddressSearchListPtr MakeList(const std::wstring& tag, int total, std::shared_ptr<ListControl> control = nullptr,
                              bool searchable = true)
{
    // GetNext dereferences the control block unchecked, so a list without a shared one gets its
    // own.
    if (!control)
        control = std::make_shared<ListControl>();
    return AddressSearchListPtr(new AddressSearchResultList(
        six::RefCntPtr<IResultList>(new ScriptedList(tag, total, std::move(control), searchable))));
}

// Records the events as text: "S", "R:<name>@<highlighted position>", "N:<x or empty>", "F".
class Recorder : public ListenerTarget {
public:
    explicit Recorder(IAddressSearch& search)
    {
        ConnectListener(search.SearchStarted(), this, &Recorder::Started);
        ConnectListener(search.ResultFound(), this, &Recorder::Found);
        ConnectListener(search.SearchFinished(), this, &Recorder::Finished);
        ConnectListener(search.NextCharacterSet(), this, &Recorder::NextCharacters);
    }
    // Runs before the mutex and the event list are destroyed, so the signals are cut while the
    // state their handlers use still exists.
    ~Recorder() { DisconnectAll(); }

    void Started() { Add("S"); }
    // Turns item "a.2" with highlight bit 2 into "R:a.2@2"; every set bit adds its own "@n", so a
    // stray bit shows up as a mismatch.
    void Found(const AddressResultEvent& event)
    {
        ResultItemPtr item(event.item ? event.item->Clone() : nullptr);
        std::string text = "R:";
        for (const wchar_t* c = item ? item->GetName() : nullptr; c && *c; ++c)
            text += static_cast<char>(*c);
        for (uint32_t i = 0; i < 256; ++i) {
            if (event.highlight && event.highlight->Test(i)) {
                text += '@';
                text += std::to_string(i);
            }
        }
        // The hook runs before the event is recorded and outside the mutex. A test that has seen
        // "R:p.2@2" therefore knows that a pause requested by the hook for that result has already
        // been made.
        if (onResult)
            onResult();
        Add(text);
    }
    void Finished() { Add("F"); }
    // "N:?" stands for a set that has characters but no 'x', which no test expects.
    void NextCharacters(const CharSet256& set) { Add(set.Test('x') ? "N:x" : set.IsEmpty() ? "N:" : "N:?"); }

    std::vector<std::string> Events()
    {
        std::lock_guard<std::mutex> guard(mutex_);
        return events_;
    }
    size_t Count(const std::string& event)
    {
        std::lock_guard<std::mutex> guard(mutex_);
        size_t n = 0;
        for (const std::string& e : events_)
            n += e == event;
        return n;
    }
    // True when the event has come `times` times within a few seconds.
    bool WaitFor(const std::string& event, size_t times = 1)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // Counts the stored events on each wake-up, so events that came before the call count as
        // well. The time limit turns a search that never signals into a test failure instead of a
        // hang.
        return changed_.wait_for(lock, 10s, [&] {
            size_t n = 0;
            for (const std::string& e : events_)
                n += e == event;
            return n >= times;
        });
    }
    // Runs parallel to events_ and is filled under the mutex, but tests read it without locking.
    // They do so after the final event has been seen, when nothing more is added.
    std::vector<std::thread::id> threads;
    // Called on the thread that announces the result. Set it before the search starts, or while
    // the worker is known to be outside it.
    std::function<void()> onResult;

private:
    void Add(const std::string& event)
    {
        std::lock_guard<std::mutex> guard(mutex_);
        events_.push_back(event);
        threads.push_back(std::this_thread::get_id());
        changed_.notify_all();
    }
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> events_;
};

using Events = std::vector<std::string>;

} // namespace

TEST(AddressSearchTest, AsynchronousSearchAnnouncesEveryResultOnTheWorker)
{
    AddressSearchImpl search;
    Recorder recorder(search);
    NextCharacterOptions options;
    options.words[1] = 1;
    search.SetNextCharacterEvent(options);
    ASSERT_TRUE(search.StartSearch(MakeList(L"a", 3), false));
    ASSERT_TRUE(recorder.WaitFor("F"));
    // The next-character set comes before the first result, although the list fills it while
    // fetching that result.
    EXPECT_EQ(recorder.Events(), (Events{"S", "N:x", "R:a.1@1", "R:a.2@2", "R:a.3@3", "F"}));
    for (std::thread::id id : recorder.threads)
        EXPECT_NE(id, std::this_thread::get_id());
}

TEST(AddressSearchTest, EmptyAsynchronousSearchSendsAnEmptyNextCharacterSet)
{
    AddressSearchImpl search;
    Recorder recorder(search);
    NextCharacterOptions options;
    options.words[1] = 0x101;
    search.SetNextCharacterEvent(options);
    ASSERT_TRUE(search.StartSearch(MakeList(L"a", 0), false));
    ASSERT_TRUE(recorder.WaitFor("F"));
    // The set is sent even though nothing was found; the synchronous search below sends none in
    // the same case.
    EXPECT_EQ(recorder.Events(), (Events{"S", "N:", "F"}));
}

TEST(AddressSearchTest, SynchronousSearchGivesOneResultPerCall)
{
    AddressSearchImpl search;
    Recorder recorder(search);
    NextCharacterOptions options;
    options.words[1] = 1;
    search.SetNextCharacterEvent(options);
    ASSERT_TRUE(search.StartSearch(MakeList(L"s", 2), true));
    // StartSearch has already fetched and announced the first result when it returns.
    EXPECT_EQ(recorder.Events(), (Events{"S", "N:x", "R:s.1@1"}));
    EXPECT_TRUE(search.ContinueSearch());
    // The call that finds the list exhausted returns false and sends "F"; s.2 was announced by the
    // call before it.
    EXPECT_FALSE(search.ContinueSearch());
    EXPECT_EQ(recorder.Events(), (Events{"S", "N:x", "R:s.1@1", "R:s.2@2", "F"}));
    for (std::thread::id id : recorder.threads)
        EXPECT_EQ(id, std::this_thread::get_id());

    // No first result: no next-character set.
    ASSERT_TRUE(search.StartSearch(MakeList(L"e", 0), true));
    // The empty search started successfully and finished within StartSearch, which adds the second
    // "F".
    EXPECT_EQ(recorder.Count("F"), 2u);
    EXPECT_EQ(recorder.Count("N:"), 0u);

    // A stop drops a synchronous search.
    ASSERT_TRUE(search.StartSearch(MakeList(L"t", 5), true));
    EXPECT_TRUE(search.StopSearch(true));
    EXPECT_FALSE(search.ContinueSearch());
    // Nothing is left to stop, so the second stop reports false.
    EXPECT_FALSE(search.StopSearch(true));
}

TEST(AddressSearchTest, ListsThatCannotSearchNeverStart)
{
    AddressSearchImpl search;
    Recorder recorder(search);
    EXPECT_FALSE(search.StartSearch(AddressSearchListPtr(), false));
    EXPECT_FALSE(search.ContinueSearch()); // nothing current
    EXPECT_FALSE(search.StartSearch(MakeList(L"n", 3, nullptr, false), false));
    EXPECT_FALSE(search.StartSearch(MakeList(L"n", 3, nullptr, false), true));
    EXPECT_FALSE(search.ContinueSearch()); // the refused list stays current but never runs
    // Absence of events can only be observed by waiting: a wrongly started worker gets time to
    // signal.
    std::this_thread::sleep_for(50ms);
    EXPECT_TRUE(recorder.Events().empty());

    std::unique_ptr<AddressResultIterator> iterator;
    search.CreateResultIterator(iterator, MakeList(L"n", 3, nullptr, false));
    EXPECT_FALSE(iterator);
    // -1 tells a list that cannot be searched from one that was searched and has 0 results.
    EXPECT_EQ(search.CountResults(MakeList(L"n", 3, nullptr, false), 0), -1);
    EXPECT_EQ(search.CountResults(AddressSearchListPtr(), 0), -1);
}

TEST(AddressSearchTest, CountingAndIteratingRunInTheCallersThread)
{
    AddressSearchImpl search;
    Recorder recorder(search);
    struct Case {
        int total;
        uint32_t limit;
        int32_t expected;
    };
    // A limit of 0 means no limit: 5 elements count as 5. Otherwise the smaller number wins, so 5
    // elements with limit 2 give 2, and 1 element with limit 2 gives 1.
    for (const Case& c : {Case{5, 0, 5}, Case{5, 2, 2}, Case{1, 2, 1}, Case{0, 2, 0}, Case{5, 1, 1}})
        EXPECT_EQ(search.CountResults(MakeList(L"c", c.total), c.limit), c.expected) << c.total << " " << c.limit;

    std::unique_ptr<AddressResultIterator> iterator;
    search.CreateResultIterator(iterator, MakeList(L"i", 2));
    ASSERT_TRUE(iterator);
    // A new iterator already stands on the first element, so two elements allow one successful
    // Next.
    ASSERT_TRUE(iterator->IsValid());
    ResultItemPtr item;
    iterator->Current(item);
    EXPECT_STREQ(item->GetName(), L"i.1");
    EXPECT_TRUE(iterator->Next());
    EXPECT_FALSE(iterator->Next());
    EXPECT_FALSE(iterator->IsValid());
    EXPECT_FALSE(iterator->Next());
    // item still holds i.1 here, so the check shows that Current empties its output once the
    // iterator is past the end.
    iterator->Current(item);
    EXPECT_FALSE(item);
    EXPECT_TRUE(recorder.Events().empty());
}

TEST(AddressSearchTest, PauseHoldsBeforeTheNextResultAndContinueResumes)
{
    AddressSearchImpl search;
    Recorder recorder(search);
    std::atomic<int> seen{0};
    // Pauses from inside the second announcement, so the worker meets the pause before it can
    // announce a third result.
    recorder.onResult = [&] {
        if (++seen == 2)
            search.PauseSearch();
    };
    ASSERT_TRUE(search.StartSearch(MakeList(L"p", 5), false));
    ASSERT_TRUE(recorder.WaitFor("R:p.2@2"));
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(recorder.Events(), (Events{"S", "R:p.1@1", "R:p.2@2"}));
    EXPECT_TRUE(search.ContinueSearch());
    ASSERT_TRUE(recorder.WaitFor("F"));
    // One start, five results and one finish.
    EXPECT_EQ(recorder.Events().size(), 7u);

    // A pause before a start has no lasting effect: the request releases the thread.
    search.PauseSearch();
    ASSERT_TRUE(search.StartSearch(MakeList(L"q", 2), false));
    ASSERT_TRUE(recorder.WaitFor("F", 2));
    EXPECT_EQ(recorder.Count("R:q.2@2"), 1u);
}

// The stop sent to the search before a request is not left standing for the new search: a
// pause right after the start holds the new search instead of ending it unrun.
TEST(AddressSearchTest, PauseRightAfterStartHoldsTheNewSearch)
{
    AddressSearchImpl search;
    Recorder recorder(search);
    for (int round = 0; round < 5; ++round) {
        // A tag per round keeps the results apart, so the count of the last result below cannot be
        // met by an earlier round.
        const std::wstring tag = L"r" + std::to_wstring(round);
        ASSERT_TRUE(search.StartSearch(MakeList(tag, 2), false));
        // The pause may land before, during or after the worker's run. Earlier rounds leave
        // exactly `round` "F" events, so a higher count means that this round's search has already
        // ended and there is no wait to look for.
        search.PauseSearch();
        // The thread reaches its wait while paused (unless it finished first).
        WaitUntil([&] { return search.Worker().RunWaiters() != 0 || recorder.Count("F") > size_t(round); }, 5s);
        search.ContinueSearch();
        ASSERT_TRUE(recorder.WaitFor("F", round + 1));
        std::string last = "R:r" + std::to_string(round) + ".2@2";
        EXPECT_EQ(recorder.Count(last), 1u) << round;
    }
}

TEST(AddressSearchTest, NewRequestEndsTheRunningSearchFirst)
{
    AddressSearchImpl search;
    Recorder recorder(search);
    std::atomic<bool> paused{false};
    // The exchange lets just the first result pause. If b.1 paused as well, the second "F" would
    // never come.
    recorder.onResult = [&] {
        if (!paused.exchange(true))
            search.PauseSearch();
    };
    ASSERT_TRUE(search.StartSearch(MakeList(L"a", 100), false));
    ASSERT_TRUE(recorder.WaitFor("R:a.1@1"));
    // Search a is held at its first result with 99 more to go, so its "F" can only come from this
    // new request, and it has to precede the second "S".
    ASSERT_TRUE(search.StartSearch(MakeList(L"b", 2), false));
    ASSERT_TRUE(recorder.WaitFor("F", 2));
    EXPECT_EQ(recorder.Events(), (Events{"S", "R:a.1@1", "F", "S", "R:b.1@1", "R:b.2@2", "F"}));
}

TEST(AddressSearchTest, CancelAndRestart)
{
    AddressSearchImpl search;
    Recorder recorder(search);
    std::atomic<bool> paused{false};
    recorder.onResult = [&] {
        if (!paused.exchange(true))
            search.PauseSearch();
    };
    ASSERT_TRUE(search.StartSearch(MakeList(L"a", 100), false));
    ASSERT_TRUE(recorder.WaitFor("R:a.1@1"));
    // The waiting stop returns after the "F" has been recorded, so the events can be compared at
    // once without WaitFor.
    EXPECT_TRUE(search.StopSearch(true));
    EXPECT_EQ(recorder.Events(), (Events{"S", "R:a.1@1", "F"}));
    // The stopped search stays current; resuming it brings nothing back.
    EXPECT_TRUE(search.ContinueSearch());
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(recorder.Events().size(), 3u);

    ASSERT_TRUE(search.StartSearch(MakeList(L"a", 2), false));
    ASSERT_TRUE(recorder.WaitFor("F", 2));
    EXPECT_EQ(recorder.Events(), (Events{"S", "R:a.1@1", "F", "S", "R:a.1@1", "R:a.2@2", "F"}));
}

// The worker fetches outside the lock that a stop takes, so a stop never waits out a slow
// fetch for its lock; the result of the interrupted fetch is not announced.
TEST(AddressSearchTest, StopDoesNotWaitOutAFetch)
{
    AddressSearchImpl search;
    Recorder recorder(search);
    auto control = std::make_shared<ListControl>();
    // The first result passes, and the worker then blocks inside the second fetch.
    control->gateAt = 2;
    ASSERT_TRUE(search.StartSearch(MakeList(L"g", 3, control), false));
    ASSERT_TRUE(recorder.WaitFor("R:g.1@1"));
    // Stopping earlier could catch the worker between two fetches, which would not test a stop
    // during one.
    while (!control->atGate)
        std::this_thread::sleep_for(1ms);

    // Runs on a thread of its own, so a stop that blocks shows up as a timeout here while the gate
    // is still closed.
    std::future<bool> stop = std::async(std::launch::async, [&] { return search.StopSearch(false); });
    const bool returned = stop.wait_for(5s) == std::future_status::ready;
    // Not an ASSERT: the destructor of a std::async future waits for its thread, so leaving here
    // with a blocked stop would hang before the gate is opened.
    EXPECT_TRUE(returned);
    std::future<bool> waitingStop = std::async(std::launch::async, [&] { return search.StopSearch(true); });
    // Makes sure that the second stop is really waiting for the worker before the gate opens.
    EXPECT_TRUE(WaitUntil([&] { return search.Worker().IdleWaiters() != 0; }));
    control->gate->Set();
    EXPECT_EQ(waitingStop.wait_for(5s), std::future_status::ready);
    EXPECT_TRUE(recorder.WaitFor("F"));
    // g.2 was fetched after the gate opened, but the stop came first, so it is missing here.
    EXPECT_EQ(recorder.Events(), (Events{"S", "R:g.1@1", "F"}));
}

TEST(AddressSearchTest, DestroyingTheComponentEndsItsSearch)
{
    auto search = std::make_unique<AddressSearchImpl>();
    Recorder recorder(*search);
    // Holds the worker at d.1, so the destructor meets an unfinished search.
    recorder.onResult = [&] { search->PauseSearch(); };
    ASSERT_TRUE(search->StartSearch(MakeList(L"d", 10), false));
    ASSERT_TRUE(recorder.WaitFor("R:d.1@1"));
    // The hook goes through the search pointer, which reset() nulls before it deletes the object.
    // Clearing it is possible here because d.1 is recorded after the hook has returned, so the
    // worker is no longer inside it.
    recorder.onResult = nullptr;
    search.reset();
    // The recorder outlives the search and so still receives the "F" sent during destruction.
    EXPECT_EQ(recorder.Events(), (Events{"S", "R:d.1@1", "F"}));
}

namespace {

// Supplies two ids that are not among the 91 built-in ones, which lifts the total to 93.
class PoiTypes : public IPoiTypeSource {
public:
    void GetAllTypes(std::set<uint32_t>& out) override { out.insert({7, 12}); }
};

} // namespace

TEST(AddressSearchTest, PoiCategoryIdsNeedAnOpenCore)
{
    AddressSearchImpl search;
    std::set<uint32_t> ids;
    EXPECT_FALSE(search.CollectPoiCategoryIds(ids));
    // A context alone is not enough: with a core that is not open the call fails and leaves the
    // set empty.
    search.SetContext(
        six::IntfPtr<IComponentContext>(six::RefCntPtr<FakeComponentContext>(new FakeComponentContext(false))));
    EXPECT_FALSE(search.CollectPoiCategoryIds(ids));
    EXPECT_TRUE(ids.empty());

    search.SetContext(
        six::IntfPtr<IComponentContext>(six::RefCntPtr<FakeComponentContext>(new FakeComponentContext(true))));
    EXPECT_TRUE(search.CollectPoiCategoryIds(ids));
    EXPECT_EQ(ids.size(), 91u);
    ServiceSlot<IPoiTypeSource>::InstallObject(std::make_shared<PoiTypes>());
    ids.clear();
    EXPECT_TRUE(search.CollectPoiCategoryIds(ids));
    // The slot outlives this test, so it is emptied before the checks to keep the source out of
    // other tests.
    ServiceSlot<IPoiTypeSource>::Clear();
    EXPECT_EQ(ids.size(), 93u);
    EXPECT_EQ(*ids.begin(), 7u);
    EXPECT_EQ(*ids.rbegin(), 1091u);

    // No street index behind the context: no database information, asked again next time.
    six::IntfPtr<AddressDatabaseInfo> info;
    search.GetDatabaseInfo(info);
    EXPECT_FALSE(info);
}
