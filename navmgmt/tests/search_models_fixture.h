/*
 * Lets a search model run against lists and a worker that the test controls. A model obtains its
 * lists from the fake list maker, which logs the request, and starts them on the threaded search;
 * the worker then reports every result to the session manager. Results become entries only after
 * the commands they cause have been pumped, so Settle alternates between waiting for the worker
 * and pumping. Entries finally turns the handles queued for the listener back into names. The
 * services must be installed before the manager is restarted, and the worker must be idle before
 * they are removed.
 */
#pragma once
// What the search model tests share: an address search whose worker delivers each list's
// results on its own thread through the process-wide search session manager, result lists
// that hand out chains built in code and record how they were asked, and the map's unit
// system as the test sets it.
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "addresssearch/address_search.h"
#include "base/service_slot.h"
#include "navmgmt/search/search_model_access.h"
#include "navmgmt/search/search_session_manager.h"
#include "navmgmt/tests/search_session_fixture.h"
#include "navmgmt/tests/support/nav_test_kit.h"
#include "poi/address_search_list.h"

// A list of fixed chains; a text filter keeps the chains whose top name begins with it.
class ChainList : public ResultListImpl {
public:
    ChainList(std::vector<ResultItemPtr> chains, const wchar_t* text)
        : ResultListImpl(text, 4), chains_(std::move(chains))
    {}
    // Copies the position as well: a clone goes on from where the original stands until GetFirst
    // rewinds it. After that the two move independently.
    ChainList(const ChainList& other) = default;
    // Rewinds and then uses GetNext, so the text filter applies to the first result too.
    void GetFirst(ResultItemPtr& out) override
    {
        cursor_ = 0;
        GetNext(out);
    }
    // A null result marks the end. The text is read anew on each call, so a changed filter takes
    // effect from the next chain on.
    void GetNext(ResultItemPtr& out) override
    {
        out = ResultItemPtr();
        const std::wstring text = GetText();
        while (cursor_ < chains_.size()) {
            const ResultItemPtr& chain = chains_[cursor_++];
            const wchar_t* name = chain->GetName();
            // Searching backwards from position 0 can match only at the very start. With the text
            // "Do", "Dover" is kept, while "Calais" and a chain without a name are skipped; case
            // matters.
            if (text.empty() || (name && std::wstring(name).rfind(text, 0) == 0)) {
                out = chain;
                return;
            }
        }
    }
    six::RefCntPtr<IResultList> Clone() const override { return six::RefCntPtr<IResultList>(new ChainList(*this)); }

private:
    std::vector<ResultItemPtr> chains_;
    size_t cursor_ = 0;
};

// One line per list made: "<list>|<text>|<parent top type>" plus what the list was given.
class FakeLists : public ISearchModelLists {
public:
    std::vector<std::string> calls;
    // The chains each list hands out, by list name ("E", "F", "H0", "H1", ...).
    std::map<std::string, std::vector<ResultItemPtr>> chains;

    // Logs the request and wraps the chains filed under the same name. PlacesByName without a
    // parent, with the text "Do" and the short flag, gives "B|Do|-|short".
    ResultListPtr Make(const std::string& name, const ResultItemPtr& parent, const wchar_t* text,
                       const std::string& extra = "")
    {
        std::lock_guard<std::mutex> guard(lock);
        calls.push_back(name + "|" + Narrow(CTextString(text)) + "|" +
                        (parent ? std::to_string(parent->GetType()) : std::string("-")) + extra);
        // A name without chains gets an empty list here and does not fail, so a test fills in only
        // the lists it cares about.
        return ResultListPtr(new ChainList(chains[name], text));
    }
    ResultListPtr PlacesByPostalCode(const ResultItemPtr& p, const wchar_t* t) override { return Make("A", p, t); }
    ResultListPtr PlacesByName(const ResultItemPtr& p, const wchar_t* t, int32_t, bool s) override
    {
        return Make("B", p, t, s ? "|short" : "");
    }
    // Takes no parent, so the last field of its line is always "-"; the same holds for the list
    // below.
    ResultListPtr Countries(const wchar_t* t, int32_t, int32_t) override { return Make("C", {}, t); }
    ResultListPtr CountriesAndStates(const wchar_t* t, int32_t, int32_t) override { return Make("D", {}, t); }
    ResultListPtr Crossings(const ResultItemPtr& p, const wchar_t* t, int32_t) override { return Make("E", p, t); }
    ResultListPtr HouseNumbers(const ResultItemPtr& p, const wchar_t* t, int32_t) override { return Make("F", p, t); }
    ResultListPtr PoisUnder(const ResultItemPtr& p, const wchar_t* t, int32_t) override { return Make("G", p, t); }
    ResultListPtr PoisInRing(const ResultItemPtr& p, const wchar_t* t, int32_t, const GeoPoint& c, uint32_t inner,
                             int32_t outer) override
    {
        // The ring is part of the name: chains for the ring from 1000 to 5000 belong under
        // "H1000-5000". The centre is cut to whole numbers, so 11.5 and 48.25 are logged as
        // "|11,48".
        return Make("H" + std::to_string(inner) + "-" + std::to_string(outer), p, t,
                    "|" + std::to_string(static_cast<int>(c.x)) + "," + std::to_string(static_cast<int>(c.y)));
    }
    ResultListPtr Subcategories(const ResultItemPtr& p, const wchar_t* t, int32_t, bool region) override
    {
        return Make("I", p, t, region ? "|region" : "");
    }
    ResultListPtr Streets(const ResultItemPtr& p, const wchar_t* t, int32_t, bool) override { return Make("J", p, t); }
    ResultListPtr StreetFirstStreets(const ResultItemPtr& p, const wchar_t* t, int32_t, bool) override
    {
        return Make("K", p, t);
    }
    ResultListPtr PoisOfCategory(const ResultItemPtr& p, const wchar_t* t, int32_t) override { return Make("L", p, t); }
    ResultListPtr FilteredCategories(const ResultItemPtr& p, const wchar_t* t, int32_t,
                                     const CategoryFilter& f) override
    {
        // Two digits, place scope before country scope: place alone gives "|10", and with
        // categories "|10|categories".
        return Make("Filtered", p, t,
                    std::string("|") + (f.scopePlace ? "1" : "0") + (f.scopeCountry ? "1" : "0") +
                        (f.withCategories ? "|categories" : ""));
    }
    // Make takes this lock, but direct access to the public members does not. Fill and read them
    // while no search is running.
    std::mutex lock;
};

// Built without a component context, so only the question overridden here can be relied on to have
// an answer in a test.
class GeoStreetsInfo : public AddressDatabaseInfo {
public:
    explicit GeoStreetsInfo(bool on) : AddressDatabaseInfo(six::IntfPtr<IComponentContext>()), on_(on) {}
    bool HasGeoStreets() override { return on_; }

private:
    bool on_;
};

// Runs each started list on its own thread as the component's worker does: restart, each
// result, end, all through the process-wide session manager.
class ThreadedAddressSearch : public IAddressSearch {
public:
    ThreadedAddressSearch() : worker_([this] { Run(); }) {}
    // A delivery in progress is finished, but lists still queued are dropped, because the worker
    // looks at the quit flag first. Wait for idle beforehand if their results matter.
    ~ThreadedAddressSearch() override
    {
        {
            // The inner block gives the lock back before the join; the worker needs it to see the
            // flag and leave.
            std::lock_guard<std::mutex> guard(lock_);
            quit_ = true;
        }
        wake_.notify_all();
        worker_.join();
    }
    void CreateResultIterator(std::unique_ptr<AddressResultIterator>& out, const AddressSearchListPtr& list) override
    {
        out = list ? std::make_unique<AddressResultIterator>(list) : nullptr;
    }
    // Only queues the list and returns before any result is delivered. Lists run one at a time in
    // the order they were started; a null list is refused and not counted.
    bool StartSearch(const AddressSearchListPtr& list, bool) override
    {
        if (!list)
            return false;
        std::lock_guard<std::mutex> guard(lock_);
        ++started_;
        queue_.push_back(list);
        wake_.notify_all();
        return true;
    }
    bool PauseSearch() override { return true; }
    bool ContinueSearch() override { return true; }
    // Does not cut a search short: it waits until everything queued has been delivered.
    bool StopSearch(bool) override
    {
        WaitIdle();
        return true;
    }
    // Walks the list on the calling thread and stops at the limit, so five results with a limit of
    // 3 count as 3. A missing list gives -1, which keeps it apart from an empty one with 0.
    int32_t CountResults(const AddressSearchListPtr& list, uint32_t limit) override
    {
        if (!list)
            return -1;
        int32_t count = 0;
        for (AddressResultIterator walk(list); walk.IsValid() && static_cast<uint32_t>(count) < limit; walk.Next())
            ++count;
        return count;
    }
    void GetDatabaseInfo(six::IntfPtr<AddressDatabaseInfo>& out) override
    {
        // The flag is copied into the answer, so changing it later affects only information
        // fetched after that.
        out = six::IntfPtr<AddressDatabaseInfo>(six::RefCntPtr<AddressDatabaseInfo>(new GeoStreetsInfo(geoStreets)));
    }
    void SetNextCharacterEvent(const NextCharacterOptions&) override {}
    void* GetBaseObject() override { return this; }

    // Until every started list has run to its end.
    void WaitIdle()
    {
        std::unique_lock<std::mutex> guard(lock_);
        // An empty queue is not enough, because the last list leaves it before it is delivered;
        // busy_ covers that time. The worker must not wait here itself: busy_ is cleared only
        // after its delivery returns, so it would wait forever.
        idle_.wait(guard, [this] { return queue_.empty() && !busy_; });
    }
    int Started()
    {
        std::lock_guard<std::mutex> guard(lock_);
        return started_;
    }
    std::thread::id WorkerId() const { return worker_.get_id(); }

    std::atomic<bool> geoStreets{false};

private:
    void Run()
    {
        std::unique_lock<std::mutex> guard(lock_);
        for (;;) {
            wake_.wait(guard, [this] { return quit_ || !queue_.empty(); });
            // Checked before the queue, so quitting wins over lists that are still waiting.
            if (quit_)
                return;
            AddressSearchListPtr list = queue_.front();
            queue_.pop_front();
            // Set under the same lock that removed the list, so a waiter cannot find the queue
            // empty and the worker idle in between.
            busy_ = true;
            // Delivery runs without the lock, so code called by the manager can start another
            // list. With the lock held, StartSearch would block on it.
            guard.unlock();
            Deliver(list);
            guard.lock();
            busy_ = false;
            idle_.notify_all();
        }
    }
    static void Deliver(const AddressSearchListPtr& list)
    {
        // This reference keeps the manager alive until the end of the delivery, even if the
        // process-wide one is replaced meanwhile.
        six::RefCntPtr<CSearchSessionManager> manager = CSearchSessionManager::Instance();
        // Without a manager the list is dropped silently but still counts as run, so a waiter is
        // not left hanging.
        if (!manager)
            return;
        manager->OnSearchRestarted();
        FormatterEntryData data;
        for (AddressResultIterator walk(list); walk.IsValid(); walk.Next()) {
            ResultItemPtr item;
            walk.Current(item);
            // The event points to the one data record on this stack, shared by all results of the
            // list, so it may be used only during the call.
            AddressResultEvent event{item.GetHolder(), &data};
            manager->OnSearchResult(event);
        }
        // Sent for a list without results as well, right after the restart.
        manager->OnSearchFinished();
    }

    std::mutex lock_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<AddressSearchListPtr> queue_;
    bool busy_ = false;
    bool quit_ = false;
    int started_ = 0;
    std::thread worker_;
};

class FixedUnitSystem : public IMapUnitSystemSource {
public:
    int32_t GetUnitSystem() override { return value; }
    // Atomic because a test may change it while another thread asks for it.
    std::atomic<int32_t> value{0};
};

// A named element of a chain.
inline ResultItemPtr Named(int32_t type, const wchar_t* name, const ResultItemPtr& next = {},
                           const wchar_t* text = nullptr)
{
    // Chains are built from the back: the following element is made first and passed in as next.
    // Without next the element ends its chain, and a null text leaves the text unset.
    ResultItemPtr item = CreateResultItem(type, 0);
    ResultItemImpl* impl = AsResultItemImpl(item);
    impl->SetName(name);
    if (text)
        impl->SetText(text);
    if (next)
        impl->SetNext(next);
    return item;
}

// The search session manager and the fakes installed for one test, taken down after it.
class SearchModelTest : public ::testing::Test {
protected:
    SearchModelTest()
    {
        // The services go in before the manager is restarted below, so the new manager and the
        // models of this test meet the fakes and not what an earlier test left behind.
        ServiceSlot<ISearchModelLists>::InstallObject(lists);
        ServiceSlot<IMapUnitSystemSource>::InstallObject(units);
        search = six::RefCntPtr<ThreadedAddressSearch>(new ThreadedAddressSearch);
        six::RefCntPtr<ThreadedAddressSearch> held = search;
        ServiceSlot<ISearchModelAddressSearch>::InstallObject(std::make_shared<Source>(held));
        CSearchSessionManager::RestartForTesting();
        manager = CSearchSessionManager::Instance();
    }
    ~SearchModelTest() override
    {
        // Must come first: a worker still delivering would report to the manager while it is being
        // replaced.
        search->WaitIdle();
        // Gives up the fixture's reference before the restart, so it does not keep the old manager
        // alive beyond it.
        manager = {};
        CSearchSessionManager::RestartForTesting();
        ServiceSlot<ISearchModelAddressSearch>::Clear();
        ServiceSlot<IMapUnitSystemSource>::Clear();
        ServiceSlot<ISearchModelLists>::Clear();
    }

    // Makes the model the current search (as the start command does) with the listener, and
    // lets every list it starts run; the commands the models post run too.
    void Run(CSearchResultModel* model)
    {
        // The listener is attached before the search is added, since results may arrive from the
        // worker as soon as a list has been started.
        model->AddListener(&listener);
        manager->AddSearch(six::RefCntPtr<CSearchResultModel>(model));
        Settle();
    }
    void Settle()
    {
        // A pumped command can start another list, whose results queue further commands, so one
        // pass is not enough. Twenty passes bound the wait; a longer chain of such steps would not
        // be followed to its end.
        for (int i = 0; i < 20; ++i) {
            search->WaitIdle();
            kit.Pump();
            search->WaitIdle();
        }
    }
    // The names of the entries queued for the listener; "end" for handle 0, "more" for -1.
    std::vector<std::string> Entries()
    {
        std::vector<std::string> out;
        uint32_t handle = 0;
        bool first = false;
        six::RefCntPtr<GeoResultProxy> table = GeoResultProxy::Instance();
        // Takes the entries out of the listener's queue, so a second call returns only what has
        // arrived since.
        while (listener.formatter.PopResult(&handle, &first)) {
            if (handle == 0) {
                out.push_back("end");
            } else if (handle == 0xFFFFFFFFu) {
                out.push_back("more");
            } else {
                ResultItemPtr chain;
                table->Lookup(handle, chain);
                // A handle that leads to no chain, or to a chain without a name, is shown as "?",
                // so it still counts as an entry.
                out.push_back(chain && chain->GetName() ? Narrow(CTextString(chain->GetName())) : "?");
            }
        }
        return out;
    }

    class Source : public ISearchModelAddressSearch {
    public:
        explicit Source(six::RefCntPtr<ThreadedAddressSearch> search) : search_(std::move(search)) {}
        // Every call hands out the same search, so lists started by different models go through
        // one queue and one worker.
        six::RefCntPtr<IAddressSearch> Get() override { return six::RefCntPtr<IAddressSearch>(search_); }

    private:
        six::RefCntPtr<ThreadedAddressSearch> search_;
    };

    // Built before the other members and destroyed after them. Options is static, so it can be
    // called here while the fixture is still under construction.
    NavTestKit kit{Options()};
    std::shared_ptr<FakeLists> lists = std::make_shared<FakeLists>();
    std::shared_ptr<FixedUnitSystem> units = std::make_shared<FixedUnitSystem>();
    six::RefCntPtr<ThreadedAddressSearch> search;
    six::RefCntPtr<CSearchSessionManager> manager;
    // The command handler's, as every command.
    TestSearchListener& listener{*new TestSearchListener};

    static NavTestKitOptions Options()
    {
        NavTestKitOptions options;
        options.withCore = false;
        options.applicationSettings =
            "<NearbySearch><Radius>1000</Radius><Radius>5000</Radius><Radius>20000</Radius></NearbySearch>";
        return options;
    }
};
