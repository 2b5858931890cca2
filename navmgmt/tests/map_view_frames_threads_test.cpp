// The map widget's frame through the map view manager while a producer replaces its picture on
// another thread: the route-calculation picture wins over the map, and the producer's lock is
// held exactly from the Get to the Release.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "base/service_slot.h"
#include "base/services/map_view_manager.h"
#include "navilib/map_functionality_impl.h"
#include "navilib/route_calculation_drawer.h"
#include "navmgmt/map/map_view_manager.h"
#include "navmgmt/tests/support/nav_test_kit.h"
#include "tools/mapgen/map_writer.h"
#include "tools/mapgen/town_folder.h"

namespace {

class MapViewFramesThreads : public ::testing::Test {
protected:
    void SetUp() override
    {
        kit.emplace();
        namespace fs = std::filesystem;
        const fs::path root = kit->root.Path();
        mapgen::MapFiles files;
        std::string error;
        ASSERT_TRUE(mapgen::BuildTownFiles(mapgen::MakeTown(2, 300), mapgen::WithRouting(), files, &error)) << error;
        ASSERT_TRUE(mapgen::WriteMapFolder(files, root / "Town", &error)) << error;
        fs::create_directories(root / "Town" / "db");
        fs::create_directories(root / "Town" / "maps");
        for (const auto& entry : fs::directory_iterator(root / "Town"))
            if (entry.is_regular_file())
                fs::copy_file(entry.path(), root / "Town" / "maps" / entry.path().filename());
        std::ofstream(root / "Nav" / "NaviLib.ini") << "[DB]\r\nFileName=\\Town\r\n";
        ASSERT_TRUE(kit->core->Open());
        std::shared_ptr<MapFunctionality> maps = kit->core->GetMapFunctionalityImpl();
        if (!maps->GetMapDrawer())
            maps->Refresh();
        CMapViewManager::RestartForTesting();
        manager = CMapViewManager::Instance();
        ASSERT_TRUE(manager);
        ASSERT_TRUE(manager->SetMapSize(0, 0, 160, 120));
    }
    void TearDown() override
    {
        manager.Reset();
        CMapViewManager::ReleaseInstance();
        ServiceSlot<IMapViewManager>::Clear();
        kit.reset();
    }

    std::optional<NavTestKit> kit;
    six::RefCntPtr<CMapViewManager> manager;
};

TEST_F(MapViewFramesThreads, RoutePictureIsLentUnderTheDrawersLockUntilTheRelease)
{
    IRouteCalculationDrawer* drawer = manager->GetRouteCalculationDrawer();
    IBitmapContextFPtr first = CreateIBitmapContext(16, 16);
    IBitmapContextFPtr second = CreateIBitmapContext(16, 16);
    drawer->Activate();
    drawer->SetCurrentBitmap(first);

    eRGL_Bitmap* surface = nullptr;
    ASSERT_TRUE(manager->GetCurrentBitmap(surface));
    EXPECT_EQ(surface, first->GetBitmap()) << "the route picture before the map";
    std::atomic<bool> replaced{false};
    std::thread producer([&] {
        drawer->SetCurrentBitmap(second);
        replaced = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(replaced.load()) << "the lock is held while the widget blits";
    EXPECT_EQ(surface, first->GetBitmap());
    EXPECT_TRUE(manager->ReleaseCurrentBitmap());
    producer.join();
    EXPECT_TRUE(replaced.load());

    ASSERT_TRUE(manager->GetCurrentBitmap(surface));
    EXPECT_EQ(surface, second->GetBitmap());
    EXPECT_TRUE(manager->ReleaseCurrentBitmap());

    drawer->Deactivate();
    manager->GetCurrentBitmap(surface);
    EXPECT_NE(surface, second->GetBitmap()) << "the map's frame once the drawer is inactive";
    EXPECT_TRUE(manager->ReleaseCurrentBitmap());
}

TEST_F(MapViewFramesThreads, FramesPairedWhileTheProducersReplacePictures)
{
    IRouteCalculationDrawer* drawer = manager->GetRouteCalculationDrawer();
    std::atomic<bool> stop{false};
    std::thread producer([&] {
        for (int i = 0; !stop.load(); ++i) {
            if (i % 2)
                drawer->Activate();
            else
                drawer->Deactivate();
            drawer->SetCurrentBitmap(CreateIBitmapContext(8, 8));
            manager->Redraw();
        }
    });
    for (int i = 0; i < 200; ++i) {
        eRGL_Bitmap* surface = nullptr;
        if (manager->GetCurrentBitmap(surface))
            EXPECT_NE(surface, nullptr);
        EXPECT_TRUE(manager->ReleaseCurrentBitmap());
    }
    stop = true;
    producer.join();
}

} // namespace
