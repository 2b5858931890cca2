// The map commands' makers as the map view manager installs them: a zoom key on the map and
// the map dialog entry's commands reach the real map view and route plan commands, and a
// maker a test installed first is kept.
#include "navmgmt/map/map_command_makers.h"

#include <gtest/gtest.h>

#include <memory>

#include "appcore/app_core_services.h"
#include "appcore/dialog_history.h"
#include "appcore/hub_map_view.h"
#include "base/service_slot.h"
#include "base/services/map_view_manager_interface.h"
#include "navmgmt/device/hardware_key_listener.h"
#include "navmgmt/map/map_dialog_history_entry.h"
#include "navmgmt/map/map_view_manager.h"
#include "navmgmt/tests/map_view_fixture.h"

namespace {

using Calls = std::vector<std::string>;
using Kinds = std::vector<int32_t>;

// The makers' slots, the map view manager and the dialog history belong to the process and outlast
// a test, so the fixture clears them on both sides. Otherwise a maker left by one test would be
// kept by the next test's manager.
class MapCommandMakers : public MapViewCommandTest {
protected:
    void SetUp() override
    {
        MapViewCommandTest::SetUp();
        // Must happen before a test calls CMapViewManager::Instance(), because making the manager
        // fills these slots and leaves an occupied one as it is.
        ClearMakers();
        CMapViewManager::RestartForTesting();
    }
    void TearDown() override
    {
        // The manager goes before the slots are emptied, and the base fixture is torn down last,
        // the reverse of SetUp.
        CMapViewManager::ReleaseInstance();
        CMapViewManager::RestartForTesting();
        ServiceSlot<IMapViewManager>::Clear();
        ServiceSlot<IHubMapView>::Clear();
        ServiceSlot<IAppCoreMapViews>::Clear();
        ClearMakers();
        CDialogHistory::Instance()->SetCurrentIndex(previousDialog);
        MapViewCommandTest::TearDown();
    }
    static void ClearMakers()
    {
        ServiceSlot<IMapZoomCommands>::Clear();
        ServiceSlot<IMapEntryCommandMaker>::Clear();
    }

    // Read while the fixture is constructed, before a test body moves the index; TearDown puts it
    // back.
    int32_t previousDialog = CDialogHistory::Instance()->GetCurrentIndex();
};

TEST_F(MapCommandMakers, ZoomKeysOnTheMapZoomTheMapOnceTheManagerIsMade)
{
    CHardwareKeyListener listener;
    CDialogHistory::Instance()->SetCurrentIndex(CMapDialogHistoryEntry::kDialog);
    // With the slot empty the key must simply do nothing, so the pump leaves the map's log empty.
    listener.OnHardwareKey(plat::HK_ZOOMIN);
    kit.Pump();
    EXPECT_EQ(map->Take(), Calls{}) << "no maker before the map view manager";

    // Called for its effect: making the manager installs the makers that the listener then finds.
    ASSERT_TRUE(CMapViewManager::Instance());
    listener.OnHardwareKey(plat::HK_ZOOMIN);
    listener.OnHardwareKey(plat::HK_ZOOMOUT);
    kit.Pump();
    // Both zooms bring their own redraw; two key presses are not merged into one.
    EXPECT_EQ(map->Take(), (Calls{"zoom in", "redraw", "zoom out", "redraw"}));
}

TEST_F(MapCommandMakers, MapEntryCommandsAreTheRouteAndDrawingCommands)
{
    EXPECT_FALSE(ServiceSlot<IMapEntryCommandMaker>::Get());
    ASSERT_TRUE(CMapViewManager::Instance());
    const std::shared_ptr<IMapEntryCommandMaker> maker = ServiceSlot<IMapEntryCommandMaker>::Get();
    ASSERT_TRUE(maker);

    Run(maker->MakeResumeMapDrawingCommand());
    EXPECT_EQ(map->Take(), (Calls{"resume 0", "redraw"}));

    Kinds ran;
    // The recorder adds 77 to ran when it executes, so ran has to outlive the command.
    Run(maker->MakeClearRouteBlockingCommand(new HubKindRecorder(77, ran)));
    EXPECT_EQ(routing->TakeOwn(), Calls{"detour 0 11"});
    EXPECT_EQ(ran, Kinds{77}) << "the follow-up runs after the clearing";

    // Restart: only the start stays reached.
    Plan(3)->SetReachedCount(2);
    // Two of three points were reached. The restart argument 1 takes that back to one, so only P0
    // keeps the "+" mark.
    Run(maker->MakeCalculateRoutePlanCommand(1));
    EXPECT_EQ(Names(), (Calls{"P0+", "P1", "P2"}));
    // Lets jobs begun by the calculation finish before the fixture they use is torn down.
    WaitForJobs();
}

// A maker of the test's own stays when the manager is made after it.
struct NoZoom : IMapZoomCommands {
    // Null is enough here, since the test compares the installed object and never presses a zoom
    // key.
    CGUICommand* MakeZoomInMapCommand() override { return nullptr; }
    CGUICommand* MakeZoomOutMapCommand() override { return nullptr; }
};

TEST_F(MapCommandMakers, AMakerInstalledBeforeTheManagerStays)
{
    const auto own = std::make_shared<NoZoom>();
    ServiceSlot<IMapZoomCommands>::InstallObject(own);
    ASSERT_TRUE(CMapViewManager::Instance());
    EXPECT_EQ(ServiceSlot<IMapZoomCommands>::Get(), own);
    EXPECT_TRUE(ServiceSlot<IMapEntryCommandMaker>::Get()) << "the other one is installed";
}

} // namespace
