// The installed unit system source reads the open map's database value through the core, and
// the nearby search takes its radii by it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appcore/app_core_services.h"
#include "base/service_slot.h"
#include "mapdata/map_dataset.h"
#include "navmgmt/search/search_model_access.h"
#include "navmgmt/search/search_session_manager.h"
#include "navmgmt/tests/support/nav_test_kit.h"

namespace {

NavTestKitOptions RadiusOptions(bool withCore)
{
    NavTestKitOptions options;
    options.withCore = withCore;
    options.applicationSettings = "<NearbySearch><Radius>500</Radius><Radius>2000</Radius></NearbySearch>"
                                  "<NearbySearchUS><Radius>805</Radius></NearbySearchUS>";
    return options;
}

class MapUnitSystemInstall : public ::testing::Test {
protected:
    // The value is process-wide: the next test finds the one it had before.
    void SetUp() override
    {
        stampBefore = MapDataset::GetDatasetStamp();
        navmgmt::InstallMapUnitSystemSource();
        CSearchSessionManager::RestartForTesting();
    }
    void TearDown() override
    {
        CSearchSessionManager::RestartForTesting();
        ServiceSlot<IMapUnitSystemSource>::Clear();
        MapDataset::RestoreDatasetStamp(stampBefore);
    }
    uint32_t stampBefore = 0;
};

TEST_F(MapUnitSystemInstall, TheMapsValueChoosesTheRadii)
{
    NavTestKit kit(RadiusOptions(true));
    struct Case {
        uint32_t stamp;
        std::vector<int32_t> radii;
    };
    const Case cases[] = {{1, {805}}, {0, {500, 2000}}, {2, {500, 2000}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stamp);
        MapDataset::RestoreDatasetStamp(c.stamp);
        EXPECT_EQ(navmgmt::MapUnitSystem(), static_cast<int32_t>(c.stamp));
        CSearchSessionManager manager;
        manager.LoadNearbySearchSettings();
        EXPECT_EQ(manager.GetNearbySearchRadii(), c.radii);
    }
}

TEST_F(MapUnitSystemInstall, WithoutACoreEveryMapIsMetric)
{
    NavTestKit kit(RadiusOptions(false));
    MapDataset::RestoreDatasetStamp(1);
    EXPECT_EQ(navmgmt::MapUnitSystem(), 0);
}

} // namespace

namespace {

using AppCoreSearchSessionsInstall = MapUnitSystemInstall;

// The main object's map change reaches the manager: the radii follow the new map.
TEST_F(AppCoreSearchSessionsInstall, AMapChangeReadsTheRadiiOfTheNewMapAgain)
{
    NavTestKit kit(RadiusOptions(true));
    six::RefCntPtr<CSearchSessionManager> manager = CSearchSessionManager::Instance();
    std::shared_ptr<IAppCoreSearchSessions> searches = ServiceSlot<IAppCoreSearchSessions>::Get();
    ASSERT_NE(searches, nullptr);
    MapDataset::RestoreDatasetStamp(0);
    searches->LoadNearbySearchSettings();
    EXPECT_EQ(manager->GetNearbySearchRadii(), (std::vector<int32_t>{500, 2000}));
    MapDataset::RestoreDatasetStamp(1);
    searches->PrepareNearbySearch(0, std::wstring());
    searches->RestoreLastCountry();
    searches->LoadNearbySearchSettings();
    EXPECT_EQ(manager->GetNearbySearchRadii(), (std::vector<int32_t>{805}));
    // Nothing stored: no last country, and none invented.
    ResultItemPtr last;
    EXPECT_FALSE(manager->GetLastCountryFederalState(last));
}

} // namespace
