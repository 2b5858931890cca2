#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "navmgmt/search/favorite_poi_categories.h"
#include "navmgmt/tests/poi_search_fixture.h"

using FavoritePoiThreads = PoiSearchTest;

// The worker ends each ring (reading the radii and the ring) while another thread reloads the
// radii, as a map selection or settings reload does on the interface thread.
TEST_F(FavoritePoiThreads, RingEndsWhileTheRadiiAreReloaded)
{
    sources->favourites = {Named(kResultPoiCategory, L"Food")};
    sources->fix = true;
    SetPosition(kGpsValidFix);
    std::atomic<bool> stop{false};
    std::thread reloader([&] {
        while (!stop)
            manager->LoadNearbySearchSettings();
    });
    for (int i = 0; i < 20; ++i) {
        Run(new CFavoritePOISearchModel(0, 0));
        std::vector<std::string> entries = Entries();
        ASSERT_FALSE(entries.empty());
        EXPECT_EQ(entries.back(), "end");
    }
    stop = true;
    reloader.join();
}
