// The map widget's frame through the map view manager while a producer replaces its picture on
// another thread: the route-calculation picture wins over the junction view, which wins over the
// map; the route drawer's lock is held exactly from the Get to the Release, and the junction
// picture lent stays whole until the Release while its drawer replaces it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "appcore/dialog_history.h"
#include "base/service_slot.h"
#include "base/services/map_view_manager_interface.h"
#include "navilib/map_functionality_impl.h"
#include "navilib/route_calculation_drawer.h"
#include "navmgmt/map/map_view_manager.h"
#include "navmgmt/tests/junction_bank.h"
#include "navmgmt/tests/support/nav_test_kit.h"
#include "tools/mapgen/map_writer.h"
#include "tools/mapgen/town_folder.h"

namespace {

// Runs the real map view manager on a kit with generated town and junction files. Kit and manager
// are held so that they can be released in a fixed order, the manager before the core it was
// created against.
class MapViewFramesThreads : public ::testing::Test {
protected:
    void SetUp() override
    {
        NavTestKitOptions options;
        options.factories.createJunctionViewDrawer = junctionbank::Make;
        // Built here and not as a plain member, because the options must carry the junction drawer
        // factory first. The optional also lets TearDown destroy the kit at a chosen moment.
        kit.emplace(std::move(options));
        namespace fs = std::filesystem;
        // The folder exists only once the kit does, and the files must be in it before the core is
        // opened, so all writing happens between these two steps.
        const fs::path root = kit->root.Path();
        junctionbank::Write(root);
        mapgen::MapFiles files;
        std::string error;
        ASSERT_TRUE(mapgen::BuildTownFiles(mapgen::MakeTown(2, 300), mapgen::WithRouting(), files, &error)) << error;
        ASSERT_TRUE(mapgen::WriteMapFolder(files, root / "Town", &error)) << error;
        // Both folders are made before the listing starts, and the regular file test skips them,
        // so only the map files themselves are copied into "maps".
        fs::create_directories(root / "Town" / "db");
        fs::create_directories(root / "Town" / "maps");
        for (const auto& entry : fs::directory_iterator(root / "Town"))
            if (entry.is_regular_file())
                fs::copy_file(entry.path(), root / "Town" / "maps" / entry.path().filename());
        // The stream is a temporary that is closed at the end of the statement, so the file is
        // complete when the core opens.
        std::ofstream(root / "Nav" / "NaviLib.ini") << "[DB]\r\nFileName=\\Town\r\n";
        ASSERT_TRUE(kit->core->Open());
        std::shared_ptr<MapFunctionality> maps = kit->core->GetMapFunctionalityImpl();
        // Refreshes only when opening the core has not already produced a map drawer.
        if (!maps->GetMapDrawer())
            maps->Refresh();
        // Restarting comes before Instance, so the manager fetched next does not carry over state
        // from an earlier test.
        CMapViewManager::RestartForTesting();
        manager = CMapViewManager::Instance();
        ASSERT_TRUE(manager);
        ASSERT_TRUE(manager->SetMapSize(0, 0, 160, 120));
    }
    void TearDown() override
    {
        // The fixture's reference goes first, then the shared instance, then the slot. The kit
        // with its core comes last, since the manager works on it.
        manager.Reset();
        CMapViewManager::ReleaseInstance();
        ServiceSlot<IMapViewManager>::Clear();
        ResetRouteRequestState();
        kit.reset();
    }
    JunctionViewDrawerImpl* JunctionDrawer() { return kit->core->GetJunctionViewDrawer()->GetDrawer(); }
    // The guidance map of a followed route with a junction view the user may see, and its
    // picture drawn.
    void ShowJunction(int32_t firstLayer)
    {
        // State 0 is the guidance map. The simulation flag set next is enough to count as a
        // followed route. Every condition is written each time, so calling this again undoes
        // whatever a test case changed.
        SetRouteRequestState(0);
        std::shared_ptr<CNavSessionState> session = CNavSessionState::Instance();
        session->SetSimulationActive(true);
        session->SetJunctionViewShown(true);
        session->SetJunctionPictureAvailable(true);
        session->SetJunctionViewDismissed(false);
        session->SetJunctionViewActive(true);
        session->SetJunctionViewReady(true);
        // The size comes before the view, so the picture is drawn at the size of the map.
        ASSERT_TRUE(JunctionDrawer()->SetSize(160, 120));
        JunctionDrawer()->OnJunctionView(junctionbank::View(firstLayer));
    }
    eRGL_Bitmap* JunctionSurface()
    {
        // This reference ends with the function, so the pointer returned is meant for comparing.
        // Pixels are read through the surface the manager has lent.
        IBitmapContextFPtr picture;
        JunctionDrawer()->GetBitmap(picture);
        return picture ? picture->GetBitmap() : nullptr;
    }

    std::optional<NavTestKit> kit;
    six::RefCntPtr<CMapViewManager> manager;
};

// Get takes the route drawer's lock and Release gives it back, so a producer that wants to replace
// the picture has to wait for the widget in between.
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
    // Gives the producer time to reach the lock. If its thread starts late, the flag is still
    // false and the check holds as well.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(replaced.load()) << "the lock is held while the widget blits";
    EXPECT_EQ(surface, first->GetBitmap());
    // Must come before the join: the producer is waiting for this lock, and joining first would
    // wait forever.
    EXPECT_TRUE(manager->ReleaseCurrentBitmap());
    producer.join();
    EXPECT_TRUE(replaced.load());

    ASSERT_TRUE(manager->GetCurrentBitmap(surface));
    EXPECT_EQ(surface, second->GetBitmap());
    EXPECT_TRUE(manager->ReleaseCurrentBitmap());

    drawer->Deactivate();
    // The pointer still holds the second picture from before, so the check below needs this call
    // to overwrite it. Whether a map frame was lent is not checked.
    manager->GetCurrentBitmap(surface);
    EXPECT_NE(surface, second->GetBitmap()) << "the map's frame once the drawer is inactive";
    EXPECT_TRUE(manager->ReleaseCurrentBitmap());
}

// Two hundred frames are taken while another thread switches the route drawer on and off, replaces
// its picture and asks for redraws. The point is that Get and Release stay paired when the source
// changes between frames.
TEST_F(MapViewFramesThreads, FramesPairedWhileTheProducersReplacePictures)
{
    IRouteCalculationDrawer* drawer = manager->GetRouteCalculationDrawer();
    std::atomic<bool> stop{false};
    std::thread producer([&] {
        for (int i = 0; !stop.load(); ++i) {
            // Odd rounds activate the drawer and even ones deactivate it, starting inactive, so
            // the widget meets both the route picture and the map.
            if (i % 2)
                drawer->Activate();
            else
                drawer->Deactivate();
            // No one but the drawer is given this picture, so replacing it in the next round drops
            // the drawer's reference.
            drawer->SetCurrentBitmap(CreateIBitmapContext(8, 8));
            manager->Redraw();
        }
    });
    for (int i = 0; i < 200; ++i) {
        eRGL_Bitmap* surface = nullptr;
        if (manager->GetCurrentBitmap(surface))
            EXPECT_NE(surface, nullptr);
        // Release follows a Get that lent nothing as well, and must still report success.
        EXPECT_TRUE(manager->ReleaseCurrentBitmap());
    }
    stop = true;
    producer.join();
}

// The junction view is lent differently from the route picture: replacing it does not wait for the
// widget. The old picture is kept alive by a reference until the Release instead of being guarded
// by a lock.
TEST_F(MapViewFramesThreads, JunctionPictureStaysWholeUntilTheReleaseWhileItsDrawerReplacesIt)
{
    ShowJunction(junctionbank::kGrey);
    eRGL_Bitmap* surface = nullptr;
    ASSERT_TRUE(manager->GetCurrentBitmap(surface));
    ASSERT_EQ(surface, JunctionSurface());
    // Remembers the colour of one point, so that the content of the lent picture can be compared
    // later and not just its address.
    const uint16_t grey = junctionbank::Pixel(surface, 100, 100);

    // The advice thread selects another view: the drawer drops its own reference at once.
    std::thread advices([&] { JunctionDrawer()->OnJunctionView(junctionbank::View(junctionbank::kGreen)); });
    // Joins before the Release. If the drawer waited for the widget as the route drawer does, this
    // would not return.
    advices.join();
    EXPECT_NE(JunctionSurface(), surface);
    EXPECT_EQ(junctionbank::Pixel(surface, 100, 100), grey) << "the lent picture is still the widget's";
    EXPECT_TRUE(manager->ReleaseCurrentBitmap());

    // Only the next frame picks up the new picture, with a different address content and a
    // different colour at the same point.
    ASSERT_TRUE(manager->GetCurrentBitmap(surface));
    EXPECT_EQ(surface, JunctionSurface());
    EXPECT_NE(junctionbank::Pixel(surface, 100, 100), grey);
    EXPECT_TRUE(manager->ReleaseCurrentBitmap());
}

// The route-calculation picture over the junction view over the map: each condition of the
// junction view taken away in turn leaves the map's frame.
TEST_F(MapViewFramesThreads, FramePriorityRouteOverJunctionOverMap)
{
    enum Shows { kRoute, kJunction, kMap };
    struct Case {
        const char* what;
        bool routeDrawer;
        // The lambdas in the table capture nothing, so they convert to plain function pointers,
        // and each one changes at most one condition.
        void (*change)(CNavSessionState&);
        Shows shows;
    };
    const Case cases[] = {
        {"route drawer active over an available junction view", true, [](CNavSessionState&) {}, kRoute},
        {"junction view available", false, [](CNavSessionState&) {}, kJunction},
        {"dismissed by the user", false, [](CNavSessionState& s) { s.SetJunctionViewDismissed(true); }, kMap},
        {"not shown", false, [](CNavSessionState& s) { s.SetJunctionViewShown(false); }, kMap},
        {"no picture available", false, [](CNavSessionState& s) { s.SetJunctionPictureAvailable(false); }, kMap},
        {"switched off in the settings", false, [](CNavSessionState& s) { s.SetJunctionViewActive(false); }, kMap},
        {"not sized", false, [](CNavSessionState& s) { s.SetJunctionViewReady(false); }, kMap},
        {"no route followed", false, [](CNavSessionState& s) { s.SetSimulationActive(false); }, kMap},
        {"the plain map", false, [](CNavSessionState&) { SetRouteRequestState(1); }, kMap},
        {"no map mode requested", false, [](CNavSessionState&) { ResetRouteRequestState(); }, kMap},
    };
    IRouteCalculationDrawer* drawer = manager->GetRouteCalculationDrawer();
    IBitmapContextFPtr route = CreateIBitmapContext(16, 16);
    // Set once while the drawer is inactive. Having a picture is not enough for the route drawer
    // to win; it must also be activated, as only the first case does.
    drawer->SetCurrentBitmap(route);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Puts all conditions back before each case, so the change made next is the only one
        // missing.
        ShowJunction(junctionbank::kGrey);
        c.change(*CNavSessionState::Instance());
        if (c.routeDrawer)
            drawer->Activate();
        eRGL_Bitmap* surface = nullptr;
        const bool lent = manager->GetCurrentBitmap(surface);
        switch (c.shows) {
        case kRoute:
            EXPECT_TRUE(lent);
            EXPECT_EQ(surface, route->GetBitmap());
            break;
        case kJunction:
            EXPECT_TRUE(lent);
            EXPECT_EQ(surface, JunctionSurface());
            break;
        case kMap:
            // The junction picture has been drawn in these cases too, so the comparison shows that
            // the manager passed it over.
            EXPECT_NE(surface, JunctionSurface());
            EXPECT_NE(surface, route->GetBitmap());
            break;
        }
        EXPECT_TRUE(manager->ReleaseCurrentBitmap());
        // Runs after every case, also where the drawer was not active, so the first case does not
        // decide the later ones.
        drawer->Deactivate();
    }
}

} // namespace

namespace {

// The event hub reads the zoom steps and the view centre on the drawing thread while the
// interface thread resizes the map and reloads the zoom table.
TEST_F(MapViewFramesThreads, TheHubReadsStepsAndCentreWhileTheInterfaceChangesThem)
{
    // Nothing is said about which steps the reader sees, only that reading goes on alongside the
    // changes and that each centre is one of the two that were set.
    std::atomic<bool> stop{false};
    std::thread reader([&] {
        std::vector<double> steps;
        while (!stop.load()) {
            manager->GetZoomSteps(steps);
            const IntPoint centre = manager->GetViewCentre();
            // The centre lies midway between the left and right edge: (0 + 160) / 2 is 80 and (20
            // + 160) / 2 is 90. SetUp has already set the first, so the check also holds before
            // the first round.
            EXPECT_TRUE(centre.x == 80 || centre.x == 90) << centre.x;
        }
    });
    for (int round = 0; round < 200; ++round) {
        // Reloads the table the reader is copying from, while the next call moves the centre.
        manager->LoadSchematicSettings();
        manager->SetMapSize(round % 2 == 0 ? 20 : 0, 0, 160, 120);
    }
    stop.store(true);
    reader.join();
}

} // namespace

namespace {

// A route job reads the route rectangle on its own thread while the interface sets it.
TEST_F(MapViewFramesThreads, ARouteJobReadsTheRouteRectangleWhileTheInterfaceSetsIt)
{
    std::atomic<bool> stop{false};
    std::thread job([&] {
        while (!stop.load()) {
            // A fresh rectangle for each read, looked at only when the manager says it has one,
            // since the job may run before the first is set.
            Rect rect{};
            if (manager->GetRouteRect(rect))
                EXPECT_GT(rect.x2 - rect.x1, 0);
        }
    });
    int set = 0;
    // The first argument cycles through 10, 11 and 12, so the rectangle really changes from round
    // to round while the job reads it.
    for (int round = 0; round < 200; ++round)
        set += manager->SetRouteRect(10 + round % 3, 10, 150, 110) ? 1 : 0;
    // Every one of the 200 calls has to be accepted, including those made while the job is
    // reading.
    EXPECT_EQ(set, 200);
    stop.store(true);
    job.join();
}

} // namespace
