// The map view manager over the test kit's closed core: view rectangles and their creation,
// the route rectangle, the zoom table, the schematic parameters and where they reach the
// drawer's canvas, the map display settings, and the view size commands.
#include "navmgmt/map/map_view_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "appcore/app_core_services.h"
#include "appcore/dialog_history.h"
#include "base/service_slot.h"
#include "base/services/gfx_wrap_interface.h"
#include "base/services/map_view_manager_interface.h"
#include "extcomp/ergl/comps/ergl/code/ergl_screen.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "navilib/map_control_impl.h"
#include "navilib/map_functionality_impl.h"
#include "navmgmt/map/map_settings_text.h"
#include "navmgmt/map/view_size_cmds.h"
#include "navmgmt/tests/junction_bank.h"
#include "navmgmt/tests/support/nav_test_kit.h"
#include "tools/mapgen/map_writer.h"
#include "tools/mapgen/town_folder.h"

namespace {

// The generated town's files, built once for the test program.
const mapgen::MapFiles& TownFiles()
{
    // The lambda runs on the first call and its result is kept for the whole program, so later
    // calls cost nothing. It returns a value, which rules out ASSERT; ADD_FAILURE reports a failed
    // build in whichever test asked first.
    static const mapgen::MapFiles files = [] {
        mapgen::MapFiles built;
        std::string error;
        if (!mapgen::BuildTownFiles(mapgen::MakeTown(3, 400), mapgen::WithRouting(), built, &error))
            ADD_FAILURE() << "the town's files: " << error;
        return built;
    }();
    return files;
}

// The town laid out as the onboard server reads a database folder.
void WriteTown(const std::filesystem::path& root)
{
    namespace fs = std::filesystem;
    std::string error;
    ASSERT_TRUE(mapgen::WriteMapFolder(TownFiles(), root / "Town", &error)) << error;
    // The two folders must exist before the copying below, as copy_file creates none. The loop
    // then meets them as entries of Town too, and the regular file check passes over them.
    fs::create_directories(root / "Town" / "db");
    fs::create_directories(root / "Town" / "maps");
    for (const auto& entry : fs::directory_iterator(root / "Town"))
        if (entry.is_regular_file())
            fs::copy_file(entry.path(), root / "Town" / "maps" / entry.path().filename());
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the core can read it. It makes no directories: Nav must already be under the root.
    std::ofstream(root / "Nav" / "NaviLib.ini") << "[DB]\r\nFileName=\\Town\r\n";
}

// The size picks the settings that apply: the tests write their keys under a Screen element with
// Res 320x240 to match it. Changing a number here means changing those strings as well.
struct Screen : IGfxWrap {
    int32_t GetScreenWidth() override { return 320; }
    int32_t GetScreenHeight() override { return 240; }
};

// Records the styles each canvas receives.
struct StyleLog {
    std::vector<std::pair<SchematicStyle, SchematicStyle>> calls;
};

// Draws nothing and only notes the styles. The log is shared because the canvas belongs to the
// drawer, while the test reads the log from outside and possibly after the canvas is gone.
class RecordingCanvas : public ViewCanvas {
public:
    explicit RecordingCanvas(std::shared_ptr<StyleLog> log) : log_(std::move(log)) {}
    int32_t Draw(const SchematicInfo&, const IBitmapContextFPtr&, SchematicSize, const IBitmapContextFPtr&,
                 SchematicSize) override
    {
        return 0;
    }
    void SetStyles(const SchematicStyle& primary, const SchematicStyle& secondary) override
    {
        log_->calls.emplace_back(primary, secondary);
    }

private:
    std::shared_ptr<StyleLog> log_;
};

// Every canvas from one maker writes to the same log, so the last entry is the latest style call
// whichever canvas got it. A test that wants an empty log needs a new maker.
struct CanvasMaker : IViewCanvasMaker {
    std::shared_ptr<StyleLog> log = std::make_shared<StyleLog>();
    ViewCanvasPtr CreateViewCanvas() override { return ViewCanvasPtr(new RecordingCanvas(log)); }
};

class MapViewManagerTest : public ::testing::Test {
protected:
    // Brings up the whole world with the given settings. It is called by each test, not by SetUp,
    // so that a test can choose its settings and fill in factories first; a looping test calls it
    // once per case, with TearDown between.
    void Start(const std::string& application = "", const std::string& user = "")
    {
        NavTestKitOptions options;
        options.applicationSettings = application;
        options.userSettings = user;
        options.factories = factories;
        kit.emplace(std::move(options));
        // The kit owns the root folder, so the town can be written only after the kit is made, and
        // it has to be there before the core opens.
        WriteTown(kit->root.Path());
        ASSERT_TRUE(kit->core->Open());
        // The screen and the canvas maker go into their slots before the manager exists, so that
        // it finds them from its first call on.
        ServiceSlot<IGfxWrap>::InstallObject(std::make_shared<Screen>());
        ViewCanvasSlot::InstallObject(canvases);
        // After ReleaseInstance, Instance gives an empty pointer and makes no new manager. Without
        // this restart the second Start in a looping test would stop at the assertion below.
        CMapViewManager::RestartForTesting();
        manager = CMapViewManager::Instance();
        ASSERT_TRUE(manager);
    }
    // Looping tests call this themselves and the framework calls it once more at the end, so each
    // step has to bear running twice. The manager goes first and the kit last, since the manager
    // works over the kit's core.
    void TearDown() override
    {
        manager.Reset();
        CMapViewManager::ReleaseInstance();
        ServiceSlot<IMapViewManager>::Clear();
        ServiceSlot<IAppCoreMapViews>::Clear();
        ViewCanvasSlot::Clear();
        ServiceSlot<IGfxWrap>::Clear();
        ResetRouteRequestState();
        kit.reset();
    }
    // The map control makes its views only over the map's drawer.
    void GiveTheControlADrawer()
    {
        // Refresh runs only when there is no drawer yet, so a test may call this at any point
        // without disturbing a drawer already in use.
        std::shared_ptr<MapFunctionality> maps = kit->core->GetMapFunctionalityImpl();
        if (!maps->GetMapDrawer())
            maps->Refresh();
    }
    void TakeTheDrawerAway()
    {
        std::shared_ptr<MapFunctionality> maps = kit->core->GetMapFunctionalityImpl();
        maps->CloseMap();
    }
    std::shared_ptr<MapControlImpl> Control() { return kit->core->GetWholeMapControl(true); }
    void Post(CGUICommand* command)
    {
        // The command is made with new by the caller and not deleted here; it is handed over to
        // the handler. Pump then runs the queue, so the command's effects can be checked as soon
        // as Post returns.
        ASSERT_TRUE(kit->Handler().AddCommand(command));
        kit->Pump();
    }

    CoreFactories factories; // the core's components; empty: its own
    std::optional<NavTestKit> kit;
    // Handed to the slot by Start, so a replacement takes effect only at the next Start.
    std::shared_ptr<CanvasMaker> canvases = std::make_shared<CanvasMaker>();
    six::RefCntPtr<CMapViewManager> manager;
};

TEST_F(MapViewManagerTest, TheSameMapRectangleTwiceChangesNothing)
{
    Start();
    GiveTheControlADrawer();
    EXPECT_TRUE(manager->SetMapSize(0, 0, 320, 240));
    EXPECT_TRUE(Control()->IsActive());
    Rect rect;
    ASSERT_TRUE(manager->GetMapRect(rect));
    EXPECT_EQ(rect.x2, 320);
    // Switching the control off leaves a mark: creating the view switches it on, as checked above,
    // so it would be active again if the same rectangle led to a second creation.
    Control()->SetActive(false);
    EXPECT_FALSE(manager->SetMapSize(0, 0, 320, 240));
    EXPECT_FALSE(Control()->IsActive()) << "no second creation";
    EXPECT_TRUE(manager->SetMapSize(0, 0, 400, 240));
    Rect view;
    Control()->GetViewRect(view);
    EXPECT_EQ(view.x2, 400) << "resized";
}

TEST_F(MapViewManagerTest, AFailedCreationIsRetriedByTheNextDifferentSize)
{
    Start();
    TakeTheDrawerAway();
    // True means that the rectangle was new and has been stored, not that a view now exists;
    // GetMapRect tells that, and fails below.
    EXPECT_TRUE(manager->SetMapSize(0, 0, 320, 240)) << "no map drawer: Create fails";
    Rect rect;
    EXPECT_FALSE(manager->GetMapRect(rect));
    // A pointer that is not null and is never followed. It shows that the failing call sets its
    // output to null and does not merely leave it alone.
    eRGL_Bitmap* surface = reinterpret_cast<eRGL_Bitmap*>(1);
    EXPECT_FALSE(manager->GetCurrentBitmap(surface));
    EXPECT_EQ(surface, nullptr);
    EXPECT_FALSE(manager->ReleaseCurrentBitmap());
    EXPECT_FALSE(manager->SetRouteRect(0, 0, 320, 240)) << "no map view";
    EXPECT_EQ(manager->GetViewCentre().x, 0);

    GiveTheControlADrawer();
    // The failed attempt has already stored this rectangle, so asking for it again counts as no
    // change and no creation is tried, even though a drawer is there now.
    EXPECT_FALSE(manager->SetMapSize(0, 0, 320, 240)) << "same rectangle";
    EXPECT_FALSE(manager->GetMapRect(rect));
    // A height of 234 differs from the stored 240 and so starts a new creation. The centre below
    // is 234 / 2 = 117, where the old height would give 120.
    EXPECT_TRUE(manager->SetMapSize(0, 0, 320, 234));
    EXPECT_TRUE(manager->GetMapRect(rect));
    EXPECT_EQ(manager->GetViewCentre().y, 117);
}

TEST_F(MapViewManagerTest, RouteRectangleLosesATenthOfEachSideAndTheLowestQuarter)
{
    Start();
    Rect rect;
    EXPECT_FALSE(manager->GetRouteRect(rect)) << "initial state";
    GiveTheControlADrawer();
    ASSERT_TRUE(manager->SetMapSize(0, 0, 320, 240));
    struct Case {
        Rect asked;
        bool stored;
        Rect expected;
    };
    // Worked for the second case: the width is 100, so 10 comes off left and right, giving 20 to
    // 100; the height is 100, so 25 comes off the bottom, giving 95. The top edge stays at 20.
    const Case cases[] = {
        {{0, 0, 320, 240}, true, {32, 0, 288, 180}},
        {{10, 20, 110, 120}, true, {20, 20, 100, 95}},
        {{0, -10, 320, 240}, false, {20, 20, 100, 95}}, // above the map: the previous one stays
        {{0, 0, 320, 400}, false, {20, 20, 100, 95}},
    };
    // The cases share one manager and their order matters: the last two are refused, since they
    // reach above 0 or below the map's 240, and must still show the rectangle stored by the
    // second.
    for (const Case& c : cases) {
        EXPECT_EQ(manager->SetRouteRect(c.asked.x1, c.asked.y1, c.asked.x2, c.asked.y2), c.stored);
        ASSERT_TRUE(manager->GetRouteRect(rect));
        EXPECT_EQ(rect.x1, c.expected.x1);
        EXPECT_EQ(rect.y1, c.expected.y1);
        EXPECT_EQ(rect.x2, c.expected.x2);
        EXPECT_EQ(rect.y2, c.expected.y2);
    }
}

constexpr const char* kZoomSteps = "<Map><Zoom><Step>2.5</Step><Step>5</Step><Step>10</Step></Zoom></Map>";

TEST_F(MapViewManagerTest, ZoomStopsAtTheEndsOfTheTable)
{
    Start(kZoomSteps);
    EXPECT_EQ(manager->ZoomIn(), -1) << "no table loaded yet";
    EXPECT_EQ(manager->ZoomOut(), -1);
    // The zoom table is loaded together with the schematic settings. Until then both zoom calls
    // answer -1.
    manager->LoadSchematicSettings();
    std::vector<double> steps;
    manager->GetZoomSteps(steps);
    EXPECT_EQ(steps, (std::vector<double>{2.5, 5.0, 10.0}));
    std::shared_ptr<CNavSessionState> session = CNavSessionState::Instance();
    struct Case {
        int32_t stored;
        int32_t in;
        int32_t out;
        double scaleAfterIn; // 0: unchanged
    };
    // Both calls count from the stored step and do not store their result: with 1 stored, ZoomIn
    // gives 0 and the ZoomOut after it gives 2, not 1. With 7 stored, one step in is still past
    // the end and lands on the last index, 2, with scale 10.
    const Case cases[] = {
        {0, 0, 1, 0.0},
        {1, 0, 2, 2.5},
        {2, 1, 2, 5.0},
        {7, 2, 2, 10.0}, // an index a shorter table left behind is clamped
    };
    for (const Case& c : cases) {
        // A scale of 1.0 is not in the table, so a ZoomIn that leaves the scale alone can be told
        // from one that sets a step.
        Control()->SetScale(1.0);
        session->SetZoomStep(c.stored);
        EXPECT_EQ(manager->ZoomIn(), c.in) << c.stored;
        EXPECT_DOUBLE_EQ(Control()->GetScale(), c.scaleAfterIn == 0.0 ? 1.0 : c.scaleAfterIn) << c.stored;
        EXPECT_EQ(manager->ZoomOut(), c.out) << c.stored;
    }
}

// Puts both parameter sets under the size that Screen reports. Either argument may be empty, which
// leaves that set without keys.
std::string SchematicSettings(const std::string& primary, const std::string& secondary)
{
    return "<Map><Schematic><Screen Res='320x240'><PrimaryParams>" + primary + "</PrimaryParams><SecondaryParams>" +
           secondary + "</SecondaryParams></Screen></Schematic></Map>";
}

TEST_F(MapViewManagerTest, SchematicColoursAreReadAsRedGreenBluePairs)
{
    Start(SchematicSettings("<BackgroundColor>FF0000</BackgroundColor><RouteColor>FF0</RouteColor>"
                            "<ForColor>GG0000</ForColor><ArrowSize>12</ArrowSize>",
                            "<AllColor>12abEF</AllColor><Radius>x</Radius>"));
    manager->LoadSchematicSettings();
    const SchematicParams& primary = manager->GetPrimarySchematicParams();
    // The text gives red first, but the number holds red in its lowest byte: FF0000 becomes
    // 0x0000FF, and 12abEF below becomes 0xEFAB12. Upper and lower case digits count alike.
    EXPECT_EQ(primary.BackgroundColor, 0x0000FFu);
    EXPECT_EQ(primary.RouteColor, 0x0080FFu) << "three characters keep the default";
    EXPECT_EQ(primary.ForColor, 0x1200FFu) << "GG keeps the default";
    EXPECT_EQ(primary.ArrowSize, 12);
    // Radius has no key in the primary set and keeps its default of 20. The secondary set has a
    // default of its own, 10, so the two must not be filled from one common record.
    EXPECT_EQ(primary.Radius, 20);
    const SchematicParams& secondary = manager->GetSecondarySchematicParams();
    EXPECT_EQ(secondary.AllColor, 0xEFAB12u);
    EXPECT_EQ(secondary.Radius, 10) << "not a number keeps the default";
    // ForColor has no key here, and the AllColor read above does not spread to it.
    EXPECT_EQ(secondary.ForColor, 0x0000FFu);
}

// The schematic parameters reach the drawer's canvas with the first view of either kind and
// after every reload; the canvas's last styles are compared with the manager's records.
TEST_F(MapViewManagerTest, SchematicParametersReachTheDrawer)
{
    struct Case {
        const char* what;
        bool main;
        bool secondaryZero; // a secondary view of (0, 0, 0, 0)
        bool secondary;
    };
    const Case cases[] = {
        {"only a main view", true, false, false},
        {"a main view and a secondary view of (0, 0, 0, 0)", true, true, false},
        {"only a secondary view", false, false, true},
        {"both views", true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The two arrow sizes differ so that a swap of the primary and secondary styles would
        // show.
        Start(SchematicSettings("<ArrowSize>9</ArrowSize>", "<ArrowSize>4</ArrowSize>"));
        manager->LoadSchematicSettings();
        if (c.main)
            EXPECT_TRUE(manager->SetMainSchematicSize(0, 0, 100, 80));
        if (c.secondaryZero)
            EXPECT_FALSE(manager->SetSecondarySchematicSize(0, 0, 0, 0)) << "equals the initial rectangle";
        if (c.secondary)
            EXPECT_TRUE(manager->SetSecondarySchematicSize(0, 0, 60, 40));
        // An assertion, because back() on an empty vector is undefined behaviour. The first call
        // must already carry both sets, even when only one kind of view was asked for.
        ASSERT_FALSE(canvases->log->calls.empty());
        EXPECT_EQ(canvases->log->calls.back().first.ArrowSize, 9);
        EXPECT_EQ(canvases->log->calls.back().second.ArrowSize, 4);

        // A reload with other settings reaches the drawer at once.
        kit->settings->SetString(kSettingsApplication,
                                 L"/Settings/Map/Schematic/Screen@Res='320x240'/PrimaryParams/ArrowSize", L"15");
        // The reload alone must push the new value: no view is created or resized between it and
        // the check for 15.
        manager->LoadSchematicSettings();
        EXPECT_EQ(canvases->log->calls.back().first.ArrowSize, 15);
        Rect rect;
        // Only a view that was really made has a rectangle, so the secondary view of all zeros
        // answers false, just as if it had never been asked for.
        EXPECT_EQ(manager->GetMainSchematicRect(rect), c.main);
        EXPECT_EQ(manager->GetSecondarySchematicRect(rect), c.secondary);
        TearDown();
        // A fresh maker brings an empty log; otherwise the next case could pass on the styles left
        // by this one. It comes after TearDown, which clears the old maker from its slot.
        canvases = std::make_shared<CanvasMaker>();
    }
}

TEST_F(MapViewManagerTest, NoSchematicPictureIsLentBeforeADrawing)
{
    Start();
    eRGL_Bitmap* surface = nullptr;
    eRGL_Bitmap* mask = nullptr;
    EXPECT_FALSE(manager->GetMainSchematicBitmap(surface, mask)) << "no view";
    EXPECT_FALSE(manager->ReleaseMainSchematicBitmap());
    ASSERT_TRUE(manager->SetMainSchematicSize(0, 0, 100, 80));
    EXPECT_FALSE(manager->GetMainSchematicBitmap(surface, mask)) << "nothing drawn";
    // Releasing succeeds as soon as the view exists, even though nothing was lent. Without a view
    // the same call above gives false.
    EXPECT_TRUE(manager->ReleaseMainSchematicBitmap());
    EXPECT_EQ(surface, nullptr);
}

TEST(MapListFilter, EachHiddenPathTakesOnlyItsFirstOccurrence)
{
    struct Case {
        const char* what;
        std::vector<std::wstring> list;
        std::vector<std::wstring> hidden;
        std::vector<std::wstring> left;
    };
    // Each hidden entry removes at most one listed entry, the first equal one. With A, B, A in the
    // list, hiding A once leaves B, A, and hiding it twice leaves B; a hidden entry without a
    // match is ignored.
    const Case cases[] = {
        {"a hidden path twice in the list", {L"\\A", L"\\B", L"\\A"}, {L"\\A"}, {L"\\B", L"\\A"}},
        {"hidden twice, listed twice", {L"\\A", L"\\B", L"\\A"}, {L"\\A", L"\\A"}, {L"\\B"}},
        {"hidden twice, listed once", {L"\\A", L"\\B"}, {L"\\A", L"\\A"}, {L"\\B"}},
        {"case and whole text count", {L"\\a", L"\\A\\"}, {L"\\A"}, {L"\\a", L"\\A\\"}},
        {"nothing hidden", {L"\\A"}, {}, {L"\\A"}},
    };
    for (const Case& c : cases) {
        // RemoveHiddenMaps changes the list in place, so it works on a copy of the constant case.
        std::vector<std::wstring> list = c.list;
        navmgmt::RemoveHiddenMaps(list, c.hidden);
        EXPECT_EQ(list, c.left) << c.what;
    }
}

TEST_F(MapViewManagerTest, AccessorsAndTheReleasedInstance)
{
    Start();
    EXPECT_TRUE(manager->GetOverlay());
    EXPECT_TRUE(manager->GetRouteCalculationDrawer());
    EXPECT_TRUE(manager->GetTargetFlag());
    manager->SetTmcMessageToShow(42);
    EXPECT_EQ(manager->GetPendingTmcMessage(), 42);
    manager->SetLaneInfoShown(true);
    EXPECT_TRUE(manager->IsLaneInfoShown());
    EXPECT_DOUBLE_EQ(manager->GetAutoZoomResolution(), 1.0);
    // The name is the last folder of the path, taken without the closing backslash.
    EXPECT_EQ(CMapViewManager::GetMapDisplayName(L"\\Maps\\Town\\"), L"Town");
    EXPECT_FALSE(manager->SelectMapByIndex(0)) << "empty map list";
    // The list starts with an entry so that the check proves GetMapList empties it and does not
    // merely add nothing.
    std::vector<std::wstring> list{L"x"};
    manager->GetMapList(list, true);
    EXPECT_TRUE(list.empty()) << "closed core";
    // Drops only the instance's own reference. The fixture's pointer still counts, so the object
    // lives on while Instance already answers empty.
    CMapViewManager::ReleaseInstance();
    EXPECT_FALSE(CMapViewManager::Instance());
    EXPECT_TRUE(manager) << "a holder keeps the manager";
}

// The settings store's ApplyAutoZoomSettings reaches the manager through its slot.
TEST_F(MapViewManagerTest, TheSettingsStoreReachesTheManagerThroughItsSlot)
{
    Start("<AutoZoom><Settings ID='2'><Screen Res='320x240'><SpeedSetting>50-1.5-3-1-2-4.5</SpeedSetting>"
          "</Screen></Settings></AutoZoom>");
    GiveTheControlADrawer();
    ASSERT_TRUE(manager->SetMapSize(0, 0, 320, 240));
    std::shared_ptr<IMapViewManager> slot = ServiceSlot<IMapViewManager>::Get();
    ASSERT_TRUE(slot);
    slot->ApplyAutoZoomSettings();
    // The resolution is the last of the six numbers in the speed setting. It was 1.0 before any
    // table was applied, and table 2 is used because no display setting is given.
    EXPECT_DOUBLE_EQ(manager->GetAutoZoomResolution(), 4.5);
}

// The route jobs reach the manager's drawer and route rectangle through their slot, and
// nothing once the manager is released.
TEST_F(MapViewManagerTest, TheRouteJobsReachTheDrawerAndTheRouteRectangleThroughTheirSlot)
{
    Start();
    std::shared_ptr<IAppCoreMapViews> views = ServiceSlot<IAppCoreMapViews>::Get();
    ASSERT_TRUE(views) << "installed with the manager";
    EXPECT_EQ(views->GetRouteCalculationDrawer(), manager->GetRouteCalculationDrawer());
    Rect rect;
    EXPECT_FALSE(views->GetRouteRect(rect)) << "no route rectangle yet";
    GiveTheControlADrawer();
    ASSERT_TRUE(manager->SetMapSize(0, 0, 320, 240));
    ASSERT_TRUE(manager->SetRouteRect(0, 0, 320, 240));
    ASSERT_TRUE(views->GetRouteRect(rect));
    EXPECT_EQ(rect.x1, 32);
    EXPECT_EQ(rect.y1, 0);
    EXPECT_EQ(rect.x2, 288);
    EXPECT_EQ(rect.y2, 180);

    // The fixture's reference has to go too, or the manager would outlive ReleaseInstance. The
    // views object is still held here, so it must cope with a manager that is gone: a null drawer
    // and no rectangle.
    manager.Reset();
    CMapViewManager::ReleaseInstance();
    EXPECT_EQ(views->GetRouteCalculationDrawer(), nullptr);
    EXPECT_FALSE(views->GetRouteRect(rect));
    EXPECT_FALSE(CMapViewManager::Instance()) << "the jobs' calls make no new manager";
}

struct AutoZoomCase {
    const char* what;
    const char* user;
    // True stores table 2 under 320x200, the map's own size. False stores it under 480x272, which
    // leaves the 320x240 table as the only one that can serve.
    bool forActualSize; // the table is stored for 320 x 240 (else 320 x 200, the map's size)
    double resolution;  // 1.0: unchanged
};

// Three things choose the result: standard view takes table 2, otherwise the zoom factor decides,
// with 0 for off and 1 for table 1; then the map's size is tried before 320x240. Each table ends
// in a different number, so the resolution shows which one was used.
TEST_F(MapViewManagerTest, AutoZoomTableByViewModeAndScreenSize)
{
    const AutoZoomCase cases[] = {
        {"standard view: id 2 whatever the zoom factor",
         "<Display><StandardView>1</StandardView></Display>"
         "<AutoZoom><ZoomFactor>1</ZoomFactor></AutoZoom>",
         true, 4.5},
        {"default standard view", "", true, 4.5},
        {"zoom factor 0: auto zoom off",
         "<Display><StandardView>0</StandardView></Display>"
         "<AutoZoom><ZoomFactor>0</ZoomFactor></AutoZoom>",
         true, 1.0},
        {"zoom factor 1",
         "<Display><StandardView>0</StandardView></Display>"
         "<AutoZoom><ZoomFactor>1</ZoomFactor></AutoZoom>",
         true, 7.0},
        {"no table for the map's size: the 320 x 240 one", "", false, 9.5},
    };
    for (const AutoZoomCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string size = c.forActualSize ? "320x200" : "480x272";
        // The entry reading bad follows a good one and must be skipped without spoiling it: the
        // expected 4.5 still comes from the first.
        Start("<AutoZoom><Settings ID='2'><Screen Res='" + size +
                  "'><SpeedSetting>50-1.5-3-1-2-4.5</SpeedSetting><SpeedSetting>bad</SpeedSetting></Screen>"
                  "<Screen Res='320x240'><SpeedSetting>50-1.5-3-1-2-9.5</SpeedSetting></Screen></Settings>"
                  "<Settings ID='1'><Screen Res='320x200'><SpeedSetting>30-2-6-5-4-7</SpeedSetting></Screen>"
                  "</Settings></AutoZoom>",
              c.user);
        GiveTheControlADrawer();
        // The map is 320 x 200 on a screen of 320 x 240, so a table chosen by the map's size can
        // be told from one chosen by the screen's.
        ASSERT_TRUE(manager->SetMapSize(0, 0, 320, 200));
        EXPECT_DOUBLE_EQ(manager->GetAutoZoomResolution(), c.resolution);
        TearDown();
    }
}

// The 2D offset by orientation, the perspective one always; a missing key keeps the control's.
TEST_F(MapViewManagerTest, PositionArrowOffsetsByOrientation)
{
    struct Case {
        const char* user;
        float x, y, perspectiveX, perspectiveY;
    };
    // Orientation 1 takes the OsNorthed pair, 1.5 and 2.5. The values 2, 0 and a missing key take
    // Os2D, which has only x = 3, so y stays at the control's 0. Os3D likewise gives 5 and 0 in
    // each case.
    const Case cases[] = {
        {"<Map><Orientation>1</Orientation></Map>", 1.5f, 2.5f, 5.0f, 0.0f},
        {"<Map><Orientation>2</Orientation></Map>", 3.0f, 0.0f, 5.0f, 0.0f},
        {"", 3.0f, 0.0f, 5.0f, 0.0f},
        {"<Map><Orientation>0</Orientation></Map>", 3.0f, 0.0f, 5.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        // The second Screen element, with its offsets of 9, is a decoy: no expected value contains
        // a 9, so reading the wrong size fails the test.
        Start("<PositionArrow><Offset><Screen Res='320x240'><OsNorthed><x>1.5</x><y>2.5</y></OsNorthed>"
              "<Os2D><x>3</x></Os2D><Os3D><x>5</x></Os3D></Screen>"
              "<Screen Res='320x200'><Os2D><x>9</x><y>9</y></Os2D></Screen></Offset></PositionArrow>",
              c.user);
        GiveTheControlADrawer();
        ASSERT_TRUE(manager->SetMapSize(0, 0, 320, 240)) << "the offsets are applied with the map view";
        const MapDrawingController::ViewParameters parameters = Control()->GetViewParameters();
        EXPECT_FLOAT_EQ(parameters.arrowOffsetX, c.x);
        EXPECT_FLOAT_EQ(parameters.arrowOffsetY, c.y);
        EXPECT_FLOAT_EQ(parameters.perspectiveArrowOffsetX, c.perspectiveX);
        EXPECT_FLOAT_EQ(parameters.perspectiveArrowOffsetY, c.perspectiveY);
        TearDown();
    }
}

TEST_F(MapViewManagerTest, ResolutionLimitsOnlyWhenMinimumPositiveAndMaximumAbove)
{
    struct Case {
        const char* limits;
        double lowest; // what a scale of 0.001 becomes
    };
    // The limits count only if the minimum is above 0 and the maximum is above the minimum. With 2
    // and 50 a scale of 0.001 is raised to 2; with 0 and 50, or 5 and 5, the pair is dropped and
    // 0.001 stays.
    const Case cases[] = {
        {"<Min>2</Min><Max>50</Max>", 2.0},
        {"<Min>0</Min><Max>50</Max>", 0.001},
        {"<Min>5</Min><Max>5</Max>", 0.001},
        {"", 0.001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limits);
        Start(std::string("<Map><Resolution>") + c.limits + "</Resolution></Map>");
        manager->ApplyResolutionLimits();
        Control()->SetScale(0.001);
        EXPECT_NEAR(Control()->GetScale(), c.lowest, 1e-9);
        TearDown();
    }
}

TEST_F(MapViewManagerTest, LastVisibleAreaIsStoredAtClosingAndRestoredOnlyInsideTheMap)
{
    Start();
    GiveTheControlADrawer();
    ASSERT_TRUE(manager->SetMapSize(0, 0, 320, 240));
    GeoRect area{1.0f, 2.0f, 1.5f, 2.5f};
    Control()->SetVisibleArea(area);
    // Writes the control's visible area to the user data as text. The parse below proves that it
    // is in the form RestoreLastVisibleArea reads: four numbers with bars between them.
    manager->OnMapClosing();
    std::wstring stored;
    ASSERT_TRUE(kit->settings->GetString(kSettingsUserData, L"/Settings/LastVisibleArea", stored));
    const std::optional<GeoRect> parsed = navmgmt::ParseVisibleArea(stored);
    ASSERT_TRUE(parsed);

    // No map is open: its bounds are all zeros, so any real area lies outside and the
    // bounds are shown; a zero-width area is never used.
    struct Case {
        const wchar_t* text;
        bool changes;
    };
    const Case cases[] = {
        {L"0.000000|0.000000|0.000000|0.000000", true}, // zero width: the bounds
        {L"1|2|3", false},                              // fewer than four numbers
        {L"", false},
    };
    for (const Case& c : cases) {
        // Set anew for each case, since the first one moves the area to the bounds. The starting
        // point is then read back from the control, so that the comparison covers only what the
        // restore did.
        Control()->SetVisibleArea(area);
        GeoRect before;
        Control()->GetVisibleArea(before);
        kit->settings->SetString(kSettingsUserData, L"/Settings/LastVisibleArea", c.text);
        manager->RestoreLastVisibleArea();
        GeoRect after;
        Control()->GetVisibleArea(after);
        EXPECT_EQ(before.x1 != after.x1 || before.x2 != after.x2, c.changes);
    }
}

TEST(MapSettingsText, ParsesAndFormatsInTheCLocale)
{
    // A colour needs exactly six hexadecimal digits. Three or seven characters, or a G, give no
    // value at all, and this is what lets the settings reader keep its default.
    EXPECT_EQ(navmgmt::ParseSchematicColour(L"FF0000"), 0x0000FFu);
    EXPECT_EQ(navmgmt::ParseSchematicColour(L"0000ff"), 0xFF0000u);
    EXPECT_FALSE(navmgmt::ParseSchematicColour(L"FF0"));
    EXPECT_FALSE(navmgmt::ParseSchematicColour(L"GG0000"));
    EXPECT_FALSE(navmgmt::ParseSchematicColour(L"FF00000"));
    const std::optional<GeoRect> area = navmgmt::ParseVisibleArea(L"1.5|-2|3.25|4");
    ASSERT_TRUE(area);
    // Formatting writes six decimals for each number, so -2 comes back as -2.000000. The bar
    // separates the numbers and the point is the decimal sign.
    EXPECT_EQ(navmgmt::FormatVisibleArea(*area), L"1.500000|-2.000000|3.250000|4.000000");
    EXPECT_FALSE(navmgmt::ParseVisibleArea(L"1.5|2|3"));
    // The folder and the extension are dropped, the latter in either case; underscores become
    // spaces and each word gets a capital. A closing underscore is not trimmed, so day_ gives Day
    // with a space after it.
    EXPECT_EQ(navmgmt::MapStyleDisplayName(L"\\Styles\\night_time_view.STF"), L"Night Time View");
    EXPECT_EQ(navmgmt::MapStyleDisplayName(L"\\Styles\\day_.stf"), L"Day ");
}

TEST_F(MapViewManagerTest, MapStyleListNamesEachStyleFile)
{
    Start();
    namespace fs = std::filesystem;
    // A folder whose name ends like a style file, and below it a file with another extension: both
    // have to be left out. The one real style has its extension in capitals, so the match must
    // ignore case.
    fs::create_directories(kit->root.Path() / "MapStyles" / "sub.stf");
    std::ofstream(kit->root.Path() / "MapStyles" / "night_time_view.STF") << "x";
    std::ofstream(kit->root.Path() / "MapStyles" / "readme.txt") << "x";
    // The path is taken relative to the kit's root, and the Path of each entry keeps the form
    // passed in here, not the full path on disk.
    manager->LoadMapStyleList(L"\\MapStyles\\");
    const std::vector<XmlStringMap> styles = CNavSessionState::Instance()->GetMapStyleList();
    ASSERT_EQ(styles.size(), 1u);
    EXPECT_EQ(styles[0].at(L"Name"), L"Night Time View");
    EXPECT_EQ(styles[0].at(L"Path"), L"\\MapStyles\\night_time_view.STF");
}

TEST_F(MapViewManagerTest, ViewSizeCommandsSizeTheViewsOnce)
{
    Start();
    GiveTheControlADrawer();
    Post(new NavigationManagement::CSetMapSizeCmd(0, 0, 320, 240));
    // The same size again must be accepted and do no harm; the manager treats an equal rectangle
    // as no change.
    Post(new NavigationManagement::CSetMapSizeCmd(0, 0, 320, 240));
    Post(new NavigationManagement::CSetMainSchematicSizeCmd(0, 0, 100, 80));
    Post(new NavigationManagement::CSetSecondarySchematicSizeCmd(0, 0, 60, 40));
    Rect rect;
    ASSERT_TRUE(manager->GetMapRect(rect));
    EXPECT_EQ(rect.y2, 240);
    ASSERT_TRUE(manager->GetMainSchematicRect(rect));
    EXPECT_EQ(rect.x2, 100);
    ASSERT_TRUE(manager->GetSecondarySchematicRect(rect));
    EXPECT_EQ(rect.x2, 60);
    EXPECT_EQ(kit->Handler().GetWaitingCount(), 0);
}

TEST_F(MapViewManagerTest, APortraitJunctionViewIsNeverReady)
{
    Start();
    std::shared_ptr<CNavSessionState> session = CNavSessionState::Instance();
    session->SetJunctionViewReady(true);
    // The flag is set to true beforehand, so reading false shows that the command itself wrote it.
    // Here the height of 320 exceeds the width of 240.
    Post(new NavigationManagement::CSetJunctionViewSizeCmd(240, 320));
    EXPECT_FALSE(session->IsJunctionViewReady());
    session->SetJunctionViewReady(true);
    // A landscape size passes the shape check, so the false below has another cause: the drawer is
    // not able to draw.
    Post(new NavigationManagement::CSetJunctionViewSizeCmd(320, 240));
    EXPECT_FALSE(session->IsJunctionViewReady()) << "a closed core's drawer cannot draw";
}

// The layout reaches the drawer with the screen size's offsets, all zero without keys: the
// arrow of a composed picture lands at the offsets.
TEST_F(MapViewManagerTest, JunctionViewLayoutOfTheScreenSize)
{
    struct Case {
        const char* what;
        std::string settings;
        int32_t arrowX, arrowY;
    };
    const Case cases[] = {
        {"no keys for 320 x 240: all zero", "", 0, 0},
        {"keys of another size only",
         "<JunctionView><Screen Res='480x272'><XOffset>100</XOffset><YOffset>50</YOffset></Screen></JunctionView>", 0,
         0},
        {"keys of 320 x 240",
         "<JunctionView><Screen Res='320x240'><XOffset>100</XOffset><YOffset>50</YOffset></Screen></JunctionView>", 100,
         50},
    };
    // Has to come before Start, which copies the factories into the kit's options; a later change
    // would not reach the core.
    factories.createJunctionViewDrawer = junctionbank::Make;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start(c.settings);
        // The bank's files go under the kit's root, so they can be written only after Start, and
        // they must be there before the size command, which decides whether the view is ready.
        junctionbank::Write(kit->root.Path());
        Post(new NavigationManagement::CSetJunctionViewSizeCmd(320, 240));
        EXPECT_TRUE(CNavSessionState::Instance()->IsJunctionViewReady());
        JunctionViewDrawerImpl* drawer = kit->core->GetJunctionViewDrawer()->GetDrawer();
        drawer->OnJunctionView(junctionbank::View(junctionbank::kGrey));
        IBitmapContextFPtr picture;
        drawer->GetBitmap(picture);
        ASSERT_TRUE(picture);
        // The picture's own surface makes the colour, so the comparison holds in its 16-bit pixel
        // format.
        const auto red = static_cast<uint16_t>(picture->GetSurface()->MakeColor(255, 0, 0));
        // The arrow covers 20 x 10 pixels from the offsets. At 100, 50 its corners are 100, 50 and
        // 119, 59, and 120, 60 is the first pixel beyond it on the diagonal.
        EXPECT_EQ(junctionbank::Pixel(picture->GetBitmap(), c.arrowX, c.arrowY), red);
        EXPECT_EQ(junctionbank::Pixel(picture->GetBitmap(), c.arrowX + 19, c.arrowY + 9), red);
        EXPECT_NE(junctionbank::Pixel(picture->GetBitmap(), c.arrowX + 20, c.arrowY + 10), red);
        // Read as two checks in one: with zero offsets the pixel at 100, 50 must not be red, and
        // with the offsets applied it must be.
        EXPECT_EQ(c.arrowX == 0, junctionbank::Pixel(picture->GetBitmap(), 100, 50) != red);
        TearDown();
    }
}

} // namespace
