#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "navmgmt/search/search_models.h"
#include "navmgmt/tests/search_models_fixture.h"

using SearchModelThreads = SearchModelTest;

// The worker ends each ring (reading the radii) while the interface thread reloads them, as a
// map selection or settings reload does.
TEST_F(SearchModelThreads, NearbyFinishWhileTheRadiiAreReloaded)
{
    manager->SetNearbySearchCentre(GeoPoint{11.0f, 48.0f});
    manager->SetNearbySearchMode(1);
    std::atomic<bool> stop{false};
    std::thread reloader([&] {
        while (!stop)
            manager->LoadNearbySearchSettings();
    });
    for (int i = 0; i < 20; ++i) {
        Run(new CPoiSearchModel(L"", 1, 0));
        std::vector<std::string> entries = Entries();
        ASSERT_FALSE(entries.empty());
        EXPECT_EQ(entries.back(), "end");
    }
    stop = true;
    reloader.join();
}
