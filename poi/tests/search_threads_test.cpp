// The address search worker and the search models under requests from several threads; run
// again under ThreadSanitizer by ./test.sh (filter AddressSearchThreads*).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "poi/address_search_list.h"
#include "poi/search_result_model.h"
#include "search_model_fakes.h"

namespace {

using namespace std::chrono_literals;

// Hands out `total` elements named "<tag>.<n>".
class NumberedList : public ResultListImpl {
public:
    // The base class is initialized before the members, so it reads the tag before it is moved
    // away.
    NumberedList(std::wstring tag, int total) : ResultListImpl(tag.c_str(), 1), tag(std::move(tag)), total(total) {}
    void GetFirst(ResultItemPtr& out) override
    {
        position = 0;
        GetNext(out);
    }
    void GetNext(ResultItemPtr& out) override
    {
        // An empty out is how the list tells its end, so it is cleared before the range check.
        out.Reset();
        if (position >= total)
            return;
        // Counted up before naming, so numbers start at 1: a total of 3 gives tag.1, tag.2, tag.3
        // and then an empty item.
        ++position;
        out = CreateResultItem(kResultCity, 0);
        AsResultItemImpl(out)->SetName((tag + L"." + std::to_wstring(position)).c_str());
    }
    // Copies the position too, so a clone goes on where this list stands.
    six::RefCntPtr<IResultList> Clone() const override { return six::RefCntPtr<IResultList>(new NumberedList(*this)); }
    std::wstring tag;
    int total;
    int position = 0;
};

AddressSearchListPtr MakeList(const std::wstring& tag, int total)
{
    return AddressSearchListPtr(new AddressSearchResultList(six::RefCntPtr<IResultList>(new NumberedList(tag, total))));
}

// Cuts each character to one byte, which is enough for the plain tags used here; null gives an
// empty string.
std::string Narrow(const wchar_t* text)
{
    std::string out;
    for (; text && *text; ++text)
        out += static_cast<char>(*text);
    return out;
}

// Stands in for the search session manager: records the events and hands every result to the
// current model, ending it when the search finishes.
class Session : public ListenerTarget {
public:
    explicit Session(IAddressSearch& search)
    {
        ConnectListener(search.SearchStarted(), this, &Session::Started);
        ConnectListener(search.ResultFound(), this, &Session::Found);
        ConnectListener(search.SearchFinished(), this, &Session::Finished);
    }
    // Both tests declare the session after the search, so it is destroyed first and can disconnect
    // while the search still exists.
    ~Session() { DisconnectAll(); }

    void Started() { Add("S"); }
    void Found(const AddressResultEvent& event)
    {
        // The model is handed its own clone, not the item that belongs to the event.
        ResultItemPtr item(event.item ? event.item->Clone() : nullptr);
        Add("R:" + Narrow(item ? item->GetName() : nullptr));
        if (model)
            model->AddResult(item, event.highlight);
    }
    void Finished()
    {
        // The model is ended before "F" is logged, so a test that has seen "F" knows that the
        // listeners have got their end mark.
        if (model)
            model->Finish();
        Add("F");
    }

    std::vector<std::string> Events()
    {
        std::lock_guard<std::mutex> guard(mutex_);
        return events_;
    }
    bool WaitFor(const std::string& event)
    {
        // Searches the whole log, not only new entries, so an event that came before the call
        // counts at once. After 20 seconds without it the result is false.
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, 20s, [&] {
            for (const std::string& e : events_) {
                if (e == event)
                    return true;
            }
            return false;
        });
    }
    // Read by the search callbacks without the lock. Set it before StartSearch, and clear it only
    // after the search has been stopped.
    CSearchResultModel* model = nullptr;

private:
    void Add(const std::string& event)
    {
        std::lock_guard<std::mutex> guard(mutex_);
        events_.push_back(event);
        changed_.notify_all();
    }
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> events_;
};

} // namespace

TEST(AddressSearchThreads, RequestsFromSeveralThreadsKeepEverySearchWhole)
{
    AddressSearchImpl search;
    Session session(search);
    constexpr int kThreads = 4;
    constexpr int kRounds = 40;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&search, t] {
            for (int r = 0; r < kRounds; ++r) {
                const std::wstring tag = L"t" + std::to_wstring(t) + L"r" + std::to_wstring(r);
                // Lengths run from 1 to 6 and the follow-up request changes with each round. For t
                // = 3 and r = 4 the sum is 7: the list has 1 + 7 % 6 = 2 elements, and 7 % 5 = 2
                // selects StopSearch with false, as r is even.
                search.StartSearch(MakeList(tag, 1 + (r + t) % 6), false);
                switch ((r + t) % 5) {
                case 0:
                    search.PauseSearch();
                    break;
                case 1:
                    search.ContinueSearch();
                    break;
                case 2:
                    search.StopSearch((r & 1) != 0);
                    break;
                case 3:
                    search.CountResults(MakeList(L"count", 3), 2);
                    break;
                default:
                    break;
                }
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // Started after all threads are joined, so no other request can replace it and its events must
    // close the log.
    ASSERT_TRUE(search.StartSearch(MakeList(L"end", 3), false));
    ASSERT_TRUE(session.WaitFor("R:end.3"));
    ASSERT_TRUE(session.WaitFor("F"));
    // An "F" from an earlier round already satisfies the wait above; the pause leaves time for the
    // last one to be logged.
    std::this_thread::sleep_for(20ms);

    // Every finish closes a start (a request replaced or stopped before it ran reports
    // nothing); results only in between, each search's own and in order.
    const std::vector<std::string> events = session.Events();
    bool inSearch = false;
    std::string tag;
    int expected = 0;
    for (const std::string& e : events) {
        if (e == "S") {
            EXPECT_FALSE(inSearch);
            inSearch = true;
            // The next result sets the tag, and the later ones up to "F" must carry the same one.
            tag.clear();
            expected = 1;
        } else if (e == "F") {
            EXPECT_TRUE(inSearch);
            inSearch = false;
        } else {
            ASSERT_TRUE(inSearch) << e;
            const size_t dot = e.rfind('.');
            // Skips "R:" and stops at the last dot: in "R:t1r2.3" the dot is at 6, so four
            // characters from 2 on give "t1r2", and the number after the dot is 3.
            const std::string resultTag = e.substr(2, dot - 2);
            if (tag.empty())
                tag = resultTag;
            EXPECT_EQ(resultTag, tag);
            // Counting up from 1 at each start finds lost, repeated and swapped results; a search
            // that was cut short just ends early.
            EXPECT_EQ(std::stoi(e.substr(dot + 1)), expected++) << e;
        }
    }
    // Guards the iterator arithmetic below, which needs at least five events.
    ASSERT_GE(events.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(events.end() - 5, events.end()),
              (std::vector<std::string>{"S", "R:end.1", "R:end.2", "R:end.3", "F"}));
}

TEST(AddressSearchThreads, LateListenerOfAFedModelSeesEveryHandleOnce)
{
    GeoResultProxy::RestartForTesting();
    auto queue = std::make_shared<RecordingCommandQueue>();
    ServiceSlot<ISearchCommandQueue>::InstallObject(queue);
    {
        CSearchResultModel model(L"fed", 0);
        model.Resume();
        AddressSearchImpl search;
        Session session(search);
        // Set before the search starts, so the first result already reaches the model.
        session.model = &model;
        ASSERT_TRUE(search.StartSearch(MakeList(L"m", 300), false));

        std::vector<std::unique_ptr<FakeFiller>> fillers;
        // The listeners join 1 ms apart while 300 results flow in. One may get its handles by
        // replay, as new results or as a mix, and the sum must be the same for each.
        for (int i = 0; i < 5; ++i) {
            fillers.push_back(std::make_unique<FakeFiller>());
            ASSERT_TRUE(model.AddListener(fillers.back().get()));
            std::this_thread::sleep_for(1ms);
        }
        ASSERT_TRUE(session.WaitFor("F"));
        std::vector<uint32_t> stored;
        ASSERT_TRUE(GeoResultProxy::Instance()->GetGroupHandles(model.GetGroup(), stored));
        EXPECT_EQ(stored.size(), 300u);
        for (const auto& filler : fillers) {
            std::vector<uint32_t> handles;
            int ends = 0;
            int firsts = 0;
            for (const FormatterCall& call : filler->formatter.Calls()) {
                // The end mark has handle 0 and is counted apart. An unstored result would also
                // land here and break the count of one.
                if (call.handle == 0) {
                    ++ends;
                    continue;
                }
                firsts += call.first;
                handles.push_back(call.handle);
            }
            EXPECT_EQ(handles, stored); // the replay and the new results, none twice
            EXPECT_EQ(ends, 1);
            EXPECT_EQ(firsts, 1);
        }
        // The search is stopped before the model pointer is cleared, and both happen before the
        // objects of this block are destroyed.
        search.StopSearch(true);
        session.model = nullptr;
    }
    // Model, search and session are gone with the block above, so none of them still uses the slot
    // or the table.
    ServiceSlot<ISearchCommandQueue>::Clear();
    GeoResultProxy::RestartForTesting();
}

TEST(AddressSearchThreads, ModelsOfSeveralProducersShareTheTable)
{
    GeoResultProxy::RestartForTesting();
    constexpr int kModels = 4;
    constexpr int kResults = 200;
    std::vector<std::unique_ptr<CSearchResultModel>> models;
    for (int i = 0; i < kModels; ++i) {
        models.push_back(std::make_unique<CSearchResultModel>(L"producer", 0));
        models.back()->Resume();
    }
    std::atomic<bool> done{false};
    std::thread reader([&] {
        // The reader keeps its own reference to the table for the whole loop.
        six::RefCntPtr<GeoResultProxy> table = GeoResultProxy::Instance();
        std::vector<uint32_t> handles;
        while (!done) {
            table->GetAllHandles(handles);
            ResultItemPtr item;
            for (uint32_t handle : handles) {
                // Checks the promise of Lookup while the table grows: whenever it returns true,
                // the item must be set.
                if (table->Lookup(handle, item)) {
                    EXPECT_TRUE(item);
                }
            }
        }
    });
    std::vector<std::thread> producers;
    // One record shared by all producers; it outlives them because they are joined below.
    FormatterEntryData data;
    for (auto& model : models) {
        producers.emplace_back([&model, &data] {
            for (int i = 0; i < kResults; ++i)
                model->AddResult(CreateResultItem(kResultCity, 0), &data);
            model->Finish();
        });
    }
    for (std::thread& producer : producers)
        producer.join();
    // The reader runs until all producers are through, and is joined before the models are
    // cleared.
    done = true;
    reader.join();
    six::RefCntPtr<GeoResultProxy> table = GeoResultProxy::Instance();
    // Four models with 200 results each must give 800 entries; a lower count would mean that
    // parallel inserts got lost.
    EXPECT_EQ(table->GetCount(), static_cast<uint32_t>(kModels * kResults));
    for (auto& model : models)
        EXPECT_EQ(model->GetResultCount(), kResults);
    // Destroying the models releases their groups, which has to empty the table.
    models.clear();
    EXPECT_EQ(table->GetCount(), 0u);
    GeoResultProxy::RestartForTesting();
}
