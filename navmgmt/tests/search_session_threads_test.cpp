#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "addresssearch/address_search.h"
#include "navmgmt/search/search_session_manager.h"
#include "navmgmt/tests/search_session_fixture.h"
#include "navmgmt/tests/support/nav_test_kit.h"

namespace {

NavTestKitOptions KitOptions()
{
    NavTestKitOptions options;
    options.withCore = false;
    options.applicationSettings = "<NearbySearch><Radius>500</Radius><Radius>2000</Radius></NearbySearch>";
    return options;
}

// The address search worker: delivers results through the manager until told to stop.
class FakeWorker {
public:
    explicit FakeWorker(CSearchSessionManager& manager) : manager_(manager) {}
    ~FakeWorker() { Stop(); }
    void Start()
    {
        thread_ = std::thread([this] {
            while (!stop_) {
                ResultItemPtr item = MakeElement(kResultCountry, -1, 0);
                FormatterEntryData data;
                AddressResultEvent event{item.GetHolder(), &data};
                manager_.OnSearchResult(event);
                ++delivered_;
            }
            std::lock_guard<std::mutex> guard(lock_);
            done_ = true;
            ended_.notify_all();
        });
    }
    // What a model's Cancel does: stops the worker and waits for it (the device waits 30 s).
    bool StopAndWait(std::chrono::milliseconds limit)
    {
        stop_ = true;
        std::unique_lock<std::mutex> guard(lock_);
        return ended_.wait_for(guard, limit, [this] { return done_; });
    }
    void Stop()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
    }
    int Delivered() const { return delivered_; }

private:
    CSearchSessionManager& manager_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<int> delivered_{0};
    std::mutex lock_;
    std::condition_variable ended_;
    bool done_ = false;
};

class SearchSessionThreads : public ::testing::Test {
protected:
    NavTestKit kit{KitOptions()};
    std::vector<std::string> journal;
};

// Cancel waits for the worker, which needs the manager's lock for its next delivery: the
// release must not hold that lock meanwhile.
TEST_F(SearchSessionThreads, ReleaseListenerDuringDeliveryReturnsPromptly)
{
    CSearchSessionManager manager;
    auto* listener = new TestSearchListener;
    six::RefCntPtr<RecordingSearchModel> search(new RecordingSearchModel(journal, "s"));
    search->AddListener(listener);
    manager.AddSearch(search);
    FakeWorker worker(manager);
    bool stopped = false;
    search->onCancel = [&] { stopped = worker.StopAndWait(std::chrono::seconds(5)); };
    worker.Start();
    while (worker.Delivered() < 20)
        std::this_thread::yield();

    const auto began = std::chrono::steady_clock::now();
    EXPECT_TRUE(manager.ReleaseListener(listener));
    EXPECT_TRUE(stopped);
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(5));
    EXPECT_FALSE(manager.HasCurrentSearch());
    worker.Stop();
}

// The map switches while the release waits in Cancel: the walk finds the search gone and
// erases nothing else.
TEST_F(SearchSessionThreads, ReleaseListenerWhileTheMapChangesDuringCancel)
{
    CSearchSessionManager manager;
    auto* listener = new TestSearchListener;
    six::RefCntPtr<RecordingSearchModel> search(new RecordingSearchModel(journal, "s"));
    search->AddListener(listener);
    manager.AddSearch(search);
    search->onCancel = [&] { std::thread([&] { manager.OnMapChanged(); }).join(); };

    EXPECT_TRUE(manager.ReleaseListener(listener));
    EXPECT_EQ(manager.GetActiveSearchCount(), 0u);
    EXPECT_FALSE(manager.HasCurrentSearch());
}

// The worker delivers, the map switches on its own thread and the interface starts searches,
// releases listeners and reads the selection, all at once.
TEST_F(SearchSessionThreads, MapChangeWhileTheWorkerDeliversAndTheInterfaceReleases)
{
    CSearchSessionManager manager;
    constexpr int kRounds = 150;
    std::vector<TestSearchListener*> listeners;
    for (int i = 0; i < kRounds; ++i)
        listeners.push_back(new TestSearchListener);
    FakeWorker worker(manager);
    worker.Start();
    // On a loaded machine the worker may not have run yet: the rounds must overlap its deliveries.
    for (int i = 0; i < 10000 && worker.Delivered() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::atomic<bool> running{true};
    std::thread mapSwitcher([&] {
        while (running) {
            manager.OnMapChanged();
            std::this_thread::yield();
        }
    });
    for (TestSearchListener* listener : listeners) {
        six::RefCntPtr<RecordingSearchModel> search(new RecordingSearchModel(journal, "s"));
        search->AddListener(listener);
        manager.AddSearch(search);
        manager.SetSelectedResult(MakeElement(kResultCountry, -1, 0));
        (void)manager.GetSelectedResult();
        (void)manager.HasCurrentSearch();
        (void)manager.GetSelectedIndex();
        manager.ReleaseListener(listener);
        uint32_t handle = 0;
        bool first = false;
        while (listener->formatter.PopResult(&handle, &first)) {
        }
    }
    running = false;
    mapSwitcher.join();
    worker.Stop();
    manager.OnMapChanged();
    EXPECT_FALSE(manager.HasCurrentSearch());
    EXPECT_GT(worker.Delivered(), 0);
}

// The models read the radii on the worker while the interface reloads them and moves the
// index: every list read is whole.
TEST_F(SearchSessionThreads, RadiiReloadedWhileTheWorkerReadsThem)
{
    CSearchSessionManager manager;
    std::atomic<bool> running{true};
    std::thread reader([&] {
        while (running) {
            const std::vector<int32_t> radii = manager.GetNearbySearchRadii();
            const uint32_t index = manager.GetNearbySearchRadiusIndex();
            EXPECT_EQ(radii, (std::vector<int32_t>{500, 2000}));
            EXPECT_LT(index, 2u);
        }
    });
    for (int i = 0; i < 300; ++i) {
        manager.LoadNearbySearchSettings();
        manager.SetNearbySearchRadiusIndex(static_cast<uint32_t>(i % 3));
    }
    running = false;
    reader.join();
}

} // namespace
