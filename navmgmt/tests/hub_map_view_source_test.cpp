// The event hub's view of the map view manager: installed with the manager, it hands out the
// manager's zoom steps and view centre, and nothing once the manager is released.
#include "navmgmt/map/hub_map_view_source.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "appcore/app_core_services.h"
#include "appcore/hub_map_view.h"
#include "base/service_slot.h"
#include "base/services/map_view_manager_interface.h"
#include "navilib/map_functionality_impl.h"
#include "navmgmt/map/map_view_manager.h"
#include "navmgmt/tests/support/nav_test_kit.h"
#include "tools/mapgen/map_writer.h"
#include "tools/mapgen/town_folder.h"

namespace {

// Writes a small generated town map to disk and opens the core over it, so that the real map view
// manager can run. The kit is optional so that SetUp can give it settings and TearDown can destroy
// it after the manager and the service slots.
class HubMapViewSourceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        NavTestKitOptions options;
        options.applicationSettings = "<Map><Zoom><Step>2.5</Step><Step>5</Step><Step>10</Step></Zoom></Map>";
        kit.emplace(std::move(options));
        namespace fs = std::filesystem;
        const fs::path root = kit->root.Path();
        mapgen::MapFiles files;
        std::string error;
        ASSERT_TRUE(mapgen::BuildTownFiles(mapgen::MakeTown(2, 300), mapgen::WithRouting(), files, &error)) << error;
        ASSERT_TRUE(mapgen::WriteMapFolder(files, root / "Town", &error)) << error;
        fs::create_directories(root / "Town" / "db");
        fs::create_directories(root / "Town" / "maps");
        // Puts a second copy of the map files into the maps folder. The file test skips the db and
        // maps folders made just above.
        for (const auto& entry : fs::directory_iterator(root / "Town"))
            if (entry.is_regular_file())
                fs::copy_file(entry.path(), root / "Town" / "maps" / entry.path().filename());
        // Has to be written before the core opens, since it names the Town folder as the database.
        std::ofstream(root / "Nav" / "NaviLib.ini") << "[DB]\r\nFileName=\\Town\r\n";
        ASSERT_TRUE(kit->core->Open());
        std::shared_ptr<MapFunctionality> maps = kit->core->GetMapFunctionalityImpl();
        if (!maps->GetMapDrawer())
            maps->Refresh();
        // Drops a view left by an earlier test, so that the slot can only be filled by this test's
        // manager.
        ServiceSlot<IHubMapView>::Clear();
        CMapViewManager::RestartForTesting();
    }
    void TearDown() override
    {
        CMapViewManager::ReleaseInstance();
        ServiceSlot<IMapViewManager>::Clear();
        ServiceSlot<IHubMapView>::Clear();
        ServiceSlot<IAppCoreMapViews>::Clear();
        kit.reset();
    }

    std::optional<NavTestKit> kit;
};

TEST_F(HubMapViewSourceTest, HandsOutTheManagersStepsAndCentreUntilItIsReleased)
{
    EXPECT_FALSE(ServiceSlot<IHubMapView>::Get()) << "installed only with the manager";
    // The first call makes the manager, and with it the hub's view appears in the slot.
    six::RefCntPtr<CMapViewManager> manager = CMapViewManager::Instance();
    ASSERT_TRUE(manager);
    // The test holds the view itself, so it can still ask it after the manager is gone.
    std::shared_ptr<IHubMapView> view = ServiceSlot<IHubMapView>::Get();
    ASSERT_TRUE(view);

    EXPECT_TRUE(view->GetZoomSteps().empty()) << "no table loaded yet";
    EXPECT_EQ(view->GetViewCentre().x, 0) << "no map view yet";
    EXPECT_EQ(view->GetViewCentre().y, 0);
    manager->LoadSchematicSettings();
    ASSERT_TRUE(manager->SetMapSize(10, 0, 320, 234));
    EXPECT_EQ(view->GetZoomSteps(), (std::vector<double>{2.5, 5.0, 10.0}));
    // The 10 shifts the centre to the right: 320 alone would give 160, but x is 165. The second
    // argument is 0, so y is plain half of 234, 117.
    EXPECT_EQ(view->GetViewCentre().x, 165);
    EXPECT_EQ(view->GetViewCentre().y, 117);

    // The test's own reference has to go first, or it would keep the manager alive past
    // ReleaseInstance.
    manager.Reset();
    CMapViewManager::ReleaseInstance();
    EXPECT_TRUE(view->GetZoomSteps().empty());
    EXPECT_EQ(view->GetViewCentre().x, 0);
    EXPECT_EQ(view->GetViewCentre().y, 0);
    // At the start of the test Instance made a manager; after a release it gives null, so the
    // released state lasts.
    EXPECT_FALSE(CMapViewManager::Instance()) << "the hub's calls make no new manager";
}

} // namespace
