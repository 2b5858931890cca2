/*
 * Runs the navigation core over a generated town database: opening and closing, making components
 * on request, wiring their events, switching maps, checking map files and handing out its
 * services. CoreOnTown writes the ini file and supplies factories that make counting fakes, which
 * the core calls when a getter is asked to create. A test that wants the core's own component
 * empties that factory in the setup before the core is made. Components are reference counted and
 * the fakes report to one shared Counters object, which shows how many were made and how many
 * still live.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>
#include <vector>

#include "base/component_error.h"
#include "base/file_manifest.h"
#include "base/service_slot.h"
#include "mapdata/map_dataset.h"
#include "mapdata/tests/kwa_dataset_fixture.h"
#include "navilib/core_log_facility.h"
#include "navilib/core_poi_warner.h"
#include "navilib/navilib_core_impl.h"
#include "navilib/navilib_factories.h"
#include "navilib/tests/fake_advisor.h"
#include "navilib/tests/matched_position.h"
#include "navilib/tests/town_database.h"
#include "poi/poi_category_table.h"
#include "routing/position_info.h"
#include "tools/sfs/sfs_writer.h"

namespace {

// Atomic because components may be asked for on several threads. The fakes raise alive in the
// constructor and lower it in the destructor, so 0 means the last reference to each of them is
// gone. They keep a reference to this object, which therefore has to outlive them.
struct Counters {
    std::atomic<int> routings{0}, mapControls{0}, tmcs{0}, warners{0}, logs{0}, alive{0};
};

// guidance and guidanceAsked are atomic because the core's own POI warner reads the guidance state
// while the test thread waits for its results. StopGuidance also clears guidance, so a later
// question gets the new state.
struct FakeRouting : ICoreRouting {
    explicit FakeRouting(Counters& c) : c(c) { ++c.alive; }
    ~FakeRouting() override { --c.alive; }
    bool IsGuidanceActive() override
    {
        ++guidanceAsked;
        return guidance;
    }
    void StopGuidance() override
    {
        ++stops;
        guidance = false;
    }
    void ForgetRoute() override { ++forgets; }
    Counters& c;
    std::atomic<bool> guidance{false};
    std::atomic<int> guidanceAsked{0};
    int stops = 0, forgets = 0;
};

// Counts what the core sends to the map view and keeps the last guidance state and landmark path.
// Each counter stands for one kind of call, so an event wired twice shows up as 2.
struct FakeMapControl : ICoreMapControl {
    explicit FakeMapControl(Counters& c) : c(c) { ++c.alive; }
    ~FakeMapControl() override
    {
        // Disconnects while the overrides of this class still exist; by the time a base destructor
        // runs, they can no longer be called.
        DisconnectAll();
        --c.alive;
    }
    bool IsNightDisplay() override
    {
        ++nightAsked;
        return true;
    }
    void OnPosition(const PositionInfo*) override { ++positions; }
    void OnGuidanceState(bool active) override
    {
        ++guidanceEvents;
        guidance = active;
    }
    void OnRouteUpdated() override { ++routeUpdates; }
    void ClearRoute() override { ++clears; }
    void SuspendDrawing() override { ++suspends; }
    void ReloadAfterMapChange() override { ++reloads; }
    void SetLandmarkFile(const std::wstring& path) override { landmarks = path; }
    Counters& c;
    int nightAsked = 0, positions = 0, guidanceEvents = 0, routeUpdates = 0, clears = 0, suspends = 0, reloads = 0;
    bool guidance = false;
    // A value that no path has, so that a path which was never set differs from one set to an
    // empty string.
    std::wstring landmarks = L"(none)";
};

// Keeps the ini path it was made with and records tuner commands and map changes in order, so that
// a test can check the sequence and not just the number.
struct FakeTmc : ICoreTmcManager {
    explicit FakeTmc(Counters& c, std::wstring ini) : c(c), ini(std::move(ini)) { ++c.alive; }
    ~FakeTmc() override
    {
        DisconnectAll();
        --c.alive;
    }
    int32_t ControlTuner(int32_t command, int32_t a, int32_t b) override
    {
        commands.push_back({command, a, b});
        // A fixed answer, by which a caller further up can tell that its command came all the way
        // here.
        return 7;
    }
    void SetLanguage(int32_t) override {}
    void SaveState() override { ++saves; }
    void SetMapChanging(bool changing) override { changes.push_back(changing); }
    void OnGuidanceState(bool) override { ++guidanceEvents; }
    std::unique_ptr<ITmcMessageIterator> GetMessagesInRect(const GeoRect&, const std::set<uint16_t>& codes) override
    {
        ++rectQueries;
        // The expectation sits in the fake itself, so a query with other codes fails whichever
        // test caused it.
        EXPECT_EQ(codes, std::set<uint16_t>{1477});
        // There are no messages to give; the count above is what matters, and the caller has to
        // manage with an empty iterator.
        return nullptr;
    }
    Counters& c;
    std::atomic<int> rectQueries{0};
    std::wstring ini;
    std::vector<std::array<int32_t, 3>> commands;
    std::vector<bool> changes;
    int saves = 0, guidanceEvents = 0;
};

// Holds a real reference to the map control, so the control stays alive as long as this warner
// does. active is a plain switch that a test may also set directly, to see whether a map change
// restores it.
struct FakeWarner : ICorePoiWarner {
    explicit FakeWarner(Counters& c) : c(c) { ++c.alive; }
    ~FakeWarner() override
    {
        DisconnectAll();
        --c.alive;
    }
    bool IsActive() override { return active; }
    void SetActive(bool on) override { active = on; }
    void SetMapControl(const six::RefCntPtr<ICoreMapControl>& control) override { mapControl = control; }
    void OnDrawMap(void*) override { ++draws; }
    void OnPosition(const PositionInfo*) override { ++positions; }
    void OnRoute(const RouteResult*, bool) override { ++routes; }
    void OnAdvice(const AdviceIteratorPtr&) override { ++advices; }
    Counters& c;
    bool active = false;
    six::RefCntPtr<ICoreMapControl> mapControl;
    int draws = 0, positions = 0, routes = 0, advices = 0;
};

// Takes part in the same wiring as the other fakes but only counts, so one event must raise one
// counter by exactly one.
struct FakeLog : ICoreLogFacility {
    explicit FakeLog(Counters& c) : c(c) { ++c.alive; }
    ~FakeLog() override
    {
        DisconnectAll();
        --c.alive;
    }
    void OnPosition(six::IntfPtr<IGPSPosition>) override { ++positions; }
    void OnGuidanceState(bool) override { ++guidanceEvents; }
    void OnDestinationReached() override { ++destinations; }
    Counters& c;
    int positions = 0, guidanceEvents = 0, destinations = 0;
};

// Creates no core in SetUp. A test may first change the ini file, the map files or the setup, and
// then calls Make or CreateNaviLibCoreImpl itself.
class CoreOnTown : public TownRouting {
protected:
    void SetUp() override
    {
        TownRouting::SetUp();
        LayOutTownDatabaseFolder(root_);
        namespace fs = std::filesystem;
        fs::create_directories(root_ / "Nav");
        // FileName leads to the database folder laid out above. Both values are paths below the
        // fixture's root, just like the base folder "\Nav\" in the setup.
        std::ofstream(root_ / "Nav" / "NaviLib.ini")
            << "[DB]\r\nFileName=\\Town\r\n[Landmarks]\r\nFilename=\\Nav\\marks.3dl\r\n";
    }
    void TearDown() override
    {
        // The core goes first, because its components still use the town's files and report to the
        // counters when they are destroyed.
        core.Reset();
        TownRouting::TearDown();
    }
    // Returns a fresh setup by value, so a test can replace single factories without affecting a
    // core that already exists.
    NaviLibCoreSetup CoreSetup()
    {
        NaviLibCoreSetup setup;
        setup.baseFolder = L"\\Nav\\";
        CoreFactories& f = setup.factories;
        // The factories outlive this function, so they capture a pointer to the fixture's member
        // by value and not a reference to a local.
        Counters* c = &counters;
        f.createRouting = [c](const CoreContext&) {
            ++c->routings;
            return six::RefCntPtr<ICoreRouting>(new FakeRouting(*c));
        };
        f.createMapControl = [this, c](const CoreContext& context) {
            EXPECT_TRUE(context);
            ++c->mapControls;
            // Normally 0 ms. A longer delay keeps the first caller inside the factory while a
            // second one asks for the same component.
            std::this_thread::sleep_for(std::chrono::milliseconds(makeDelayMs));
            return six::RefCntPtr<ICoreMapControl>(new FakeMapControl(*c));
        };
        f.createTmcManager = [c](const CoreContext&, const std::wstring& ini) {
            ++c->tmcs;
            return six::RefCntPtr<ICoreTmcManager>(new FakeTmc(*c, ini));
        };
        f.createPoiWarner = [c](const CoreContext&) {
            ++c->warners;
            return six::RefCntPtr<ICorePoiWarner>(new FakeWarner(*c));
        };
        f.createLogFacility = [c](const CoreContext&) {
            ++c->logs;
            return six::RefCntPtr<ICoreLogFacility>(new FakeLog(*c));
        };
        // Gives no voice, so the core has to run without one.
        f.createVoice = [](int32_t) { return six::RefCntPtr<IVoice>(); };
        return setup;
    }
    NaviLibCoreImpl& Make()
    {
        // The returned reference is good only as long as the member core holds the object;
        // resetting core ends it.
        core = CreateNaviLibCoreImpl(CoreSetup());
        EXPECT_TRUE(core);
        return *core;
    }

    Counters counters;
    int makeDelayMs = 0;
    six::RefCntPtr<NaviLibCoreImpl> core;
};

// An unchecked cast: the caller must know that the fixture's factory made the object. It would be
// wrong for a component the core made itself.
template <class T, class U> T& As(const six::RefCntPtr<U>& p)
{
    return static_cast<T&>(*p);
}

TEST_F(CoreOnTown, OpensGetsEachComponentClosesAndReopens)
{
    NaviLibCoreImpl& c = Make();
    EXPECT_EQ(c.GetNaviLibIniPath(), L"\\Nav\\NaviLib.ini");
    EXPECT_FALSE(c.IsOpen());
    // Even with the create flag a closed core makes no routing, although its app and map
    // functionality and its context exist already.
    EXPECT_FALSE(c.GetRouting(true));
    ASSERT_TRUE(c.GetAppFunctionality());
    ASSERT_TRUE(c.GetMapFunctionality());
    EXPECT_FALSE(c.GetContext()->IsOpen());

    // The second round shows that a closed core can be opened again and then makes new components
    // instead of handing out the old ones.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(c.Open());
        // Opening an open core reports false and leaves it open.
        EXPECT_FALSE(c.Open());
        EXPECT_TRUE(c.IsOpen());
        EXPECT_TRUE(IsNaviLibOpen(c.GetContext()));
        MapFunctionality& maps = *c.GetMapFunctionalityImpl();
        EXPECT_TRUE(maps.IsMapOpen(nullptr));
        // The folder is compared without regard to case: "\TOWN" matches the open "\Town".
        EXPECT_TRUE(maps.IsMapOpen(L"\\TOWN"));
        EXPECT_EQ(maps.GetCurrentMapFolder(), L"\\Town");
        EXPECT_EQ(maps.GetMapVersion(), L"6.3.8");
        // 6.3.8 is newer than 6.2.12 because the second numbers, 3 and 2, decide; that 8 is less
        // than 12 no longer counts.
        EXPECT_TRUE(maps.IsMapVersionNewerThan(L"6.2.12"));
        EXPECT_TRUE(c.GetRetrievalEngine());

        // Not made without the create flag; made once with it.
        EXPECT_FALSE(c.GetMapControlImpl(false));
        auto control = c.GetMapControlImpl(true);
        ASSERT_TRUE(control);
        // The earlier call made the component, so now the getter without the flag returns that
        // same object.
        EXPECT_EQ(c.GetMapControlImpl(false).Get(), control.Get());
        EXPECT_EQ(As<FakeMapControl>(control).landmarks, L"\\Nav\\marks.3dl");
        auto routing = c.GetRouting(true);
        ASSERT_TRUE(routing);
        // Routing brings the GPS and TMC managers along.
        EXPECT_TRUE(c.GetGPSManager(false));
        EXPECT_TRUE(c.GetTMCManagerImpl(false));
        EXPECT_EQ(As<FakeTmc>(c.GetTMCManagerImpl(false)).ini, L"\\Nav\\NaviLib.ini");
        EXPECT_TRUE(c.GetAddressSearch(true));
        EXPECT_TRUE(c.GetLogFacility(true));
        auto warner = c.GetPOIWarner(true);
        ASSERT_TRUE(warner);
        // The warner was made after the map control and got the existing one, not a second.
        EXPECT_EQ(As<FakeWarner>(warner).mapControl.Get(), control.Get());
        EXPECT_TRUE(c.GetSchematicViewDrawer()); // no factory: the map view's drawer
        // The two getters return different pointer types, so the object is compared through the
        // interface both share.
        EXPECT_EQ(c.GetGPSManager().Get(), static_cast<IGPSManager*>(c.GetGPSManager(false).Get()));
        // The totals run over both rounds: after the second they are 2, one of each kind per
        // opening, however many getters asked for it.
        EXPECT_EQ(counters.mapControls, round + 1);
        EXPECT_EQ(counters.routings, round + 1);
        EXPECT_EQ(counters.tmcs, round + 1);

        // Closing saves the TMC state and releases everything, also a component the caller
        // still holds is no longer the core's.
        auto tmc = c.GetTMCManagerImpl(false);
        // These references would keep their fakes alive. With only tmc held back, the count after
        // closing must be exactly 1.
        control.Reset();
        routing.Reset();
        warner.Reset();
        EXPECT_TRUE(c.Close());
        // Closing a core that is already closed is allowed and also reports true.
        EXPECT_TRUE(c.Close());
        EXPECT_FALSE(c.IsOpen());
        EXPECT_EQ(As<FakeTmc>(tmc).saves, 1);
        // The manager still exists because the test holds it, but it hangs on no event list any
        // more and hears nothing further.
        EXPECT_EQ(tmc->ConnectorCount(), 0u);
        EXPECT_EQ(counters.alive, 1);
        tmc.Reset();
        EXPECT_EQ(counters.alive, 0);
        EXPECT_FALSE(c.GetMapControlImpl(false));
        EXPECT_FALSE(c.GetGPSManager(false));
        // maps was fetched while the core was open. The object stays usable after closing and then
        // answers that no map is open and no version is known.
        EXPECT_FALSE(maps.IsMapOpen(nullptr));
        EXPECT_EQ(maps.GetMapVersion(), L"");
    }
}

TEST_F(CoreOnTown, TwoThreadsAskingForOneComponentGetTheSameOne)
{
    NaviLibCoreImpl& c = Make();
    ASSERT_TRUE(c.Open());
    // Set only after opening. With 50 ms in the factory both threads ask before the first map
    // control is finished, which would give two of them if the core did not hold the second
    // request back.
    makeDelayMs = 50;
    six::RefCntPtr<ICoreMapControl> a, b;
    std::thread first([&] { a = c.GetMapControlImpl(true); });
    std::thread second([&] { b = c.GetMapControlImpl(true); });
    // Both threads write to local variables, so they have to be joined before a and b are read.
    first.join();
    second.join();
    ASSERT_TRUE(a);
    EXPECT_EQ(a.Get(), b.Get());
    EXPECT_EQ(counters.mapControls, 1);
    // Installed once: one position reaches it once.
    auto server = c.GetOnboardServer();
    PositionInfo position{};
    NotifyListeners(server->positionList, static_cast<const PositionInfo*>(&position));
    EXPECT_EQ(As<FakeMapControl>(a).positions, 1);
}

TEST_F(CoreOnTown, EventsAndMapChangesReachTheWiredListenersOnce)
{
    NaviLibCoreImpl& c = Make();
    ASSERT_TRUE(c.Open());
    // Made in an order that wires each pair from both sides.
    auto log = c.GetLogFacility(true);
    auto warner = c.GetPOIWarner(true);
    auto control = c.GetMapControlImpl(true);
    auto routing = c.GetRouting(true);
    // Routing has already brought the TMC manager along, so this fetches the existing one.
    auto tmc = c.GetTMCManagerImpl(true);
    ASSERT_TRUE(log && warner && control && routing && tmc);
    // Asking again with the create flag must not connect a component a second time; otherwise the
    // counts of 1 below would become 2.
    c.GetLogFacility(true);
    c.GetRouting(true);

    // The events are sent straight through the lists of routing, server and map control, so the
    // counters show nothing but the wiring the core set up.
    NotifyListeners(routing->guidanceStateChanged, true);
    NotifyListeners(routing->routeUpdated);
    NotifyListeners(routing->destinationReached, true);
    auto server = c.GetOnboardServer();
    PositionInfo position{};
    NotifyListeners(server->positionList, static_cast<const PositionInfo*>(&position));
    NotifyListeners(control->overlayList, static_cast<void*>(nullptr));
    EXPECT_EQ(As<FakeLog>(log).guidanceEvents, 1);
    EXPECT_EQ(As<FakeLog>(log).destinations, 1);
    EXPECT_EQ(As<FakeMapControl>(control).guidanceEvents, 1);
    EXPECT_EQ(As<FakeMapControl>(control).routeUpdates, 1);
    EXPECT_EQ(As<FakeMapControl>(control).positions, 1);
    EXPECT_EQ(As<FakeTmc>(tmc).guidanceEvents, 1);
    EXPECT_EQ(As<FakeWarner>(warner).positions, 1);
    EXPECT_EQ(As<FakeWarner>(warner).draws, 1);

    // A map switch: the listeners of the map lists hear it once, the components are
    // suspended and resumed once, the POI warner comes back as it was.
    struct MapListener : ListenerTarget {
        // The listener is a local and has to leave the lists of the map functionality before it is
        // destroyed.
        ~MapListener() { DisconnectAll(); }
        void OnChanged() { ++changed; }
        void OnImported(const std::wstring* folder) { imported.push_back(*folder); }
        int changed = 0;
        std::vector<std::wstring> imported;
    } listener;
    MapFunctionality& maps = *c.GetMapFunctionalityImpl();
    ConnectListener(maps.MapChangedList(), &listener, &MapListener::OnChanged);
    ConnectListener(maps.MapImportedList(), &listener, &MapListener::OnImported);
    // Both states are set directly in the fakes: an active warner that has to come back after the
    // switch, and running guidance that has to be stopped by it.
    As<FakeWarner>(warner).active = true;
    As<FakeRouting>(routing).guidance = true;

    // The open map is recognised despite the different case. Zero is returned for success here,
    // and no listener is told.
    EXPECT_EQ(maps.SelectMap(L"\\town"), 0); // already open: nothing happens
    EXPECT_EQ(listener.changed, 0);
    // A folder that is not there gives 1, and the open map stays open instead of being closed
    // first.
    EXPECT_EQ(maps.SelectMap(L"\\Elsewhere"), 1);
    EXPECT_TRUE(maps.IsMapOpen(nullptr));

    // Unloading does the first half of a switch: guidance is stopped, the route forgotten, drawing
    // suspended and the warner turned off, before any new map is chosen.
    maps.UnloadMap();
    EXPECT_FALSE(maps.IsMapOpen(nullptr));
    EXPECT_EQ(listener.changed, 1);
    EXPECT_EQ(As<FakeRouting>(routing).stops, 1);
    EXPECT_EQ(As<FakeRouting>(routing).forgets, 1);
    EXPECT_EQ(As<FakeMapControl>(control).suspends, 1);
    EXPECT_FALSE(As<FakeWarner>(warner).active);
    std::vector<std::wstring> maplist;
    EXPECT_EQ(maps.GetMapList(maplist), 1);
    ASSERT_EQ(maplist.size(), 1u);
    // The path comes from the map list as it stands, so a listed entry must be accepted by
    // SelectMap unchanged.
    EXPECT_EQ(maps.SelectMap(maplist[0]), 0);
    EXPECT_TRUE(maps.IsMapOpen(nullptr));
    // Still 1 from the unloading. Opening the map again is reported through the import list
    // instead, with the folder's path.
    EXPECT_EQ(listener.changed, 1);
    ASSERT_EQ(listener.imported.size(), 1u);
    EXPECT_EQ(listener.imported[0], maplist[0]);
    EXPECT_EQ(As<FakeMapControl>(control).reloads, 1);
    // The manager hears true when the old map goes and false once the new one is open, so the
    // change spans both calls.
    EXPECT_EQ(As<FakeTmc>(tmc).changes, (std::vector<bool>{true, false}));
    EXPECT_TRUE(As<FakeWarner>(warner).active);
    EXPECT_EQ(maps.GetMapVersion(), L"6.3.8");
    c.Close();
}

TEST_F(CoreOnTown, TheSettingsReachTheRealCoreThroughTheSlot)
{
    // Only stores the setup. The core itself is made by the first GetNaviLibCore, as the next
    // checks show.
    InstallNaviLibCore(CoreSetup());
    EXPECT_FALSE(IsNaviLibCoreCreated());
    std::shared_ptr<INaviLibCore> slot = GetNaviLibCore();
    ASSERT_TRUE(slot);
    EXPECT_TRUE(IsNaviLibCoreCreated());
    six::RefCntPtr<NaviLibCoreImpl> impl = GetNaviLibCoreImpl();
    // The slot hands out the interface and the other function the implementation; compared as
    // interface pointers they are one object.
    EXPECT_EQ(static_cast<INaviLibCore*>(impl.Get()), slot.get());
    ASSERT_TRUE(impl->Open());
    auto tmc = slot->GetTMCManager(true);
    ASSERT_TRUE(tmc);
    // The 7 comes from the fake, so the command has passed through the slot and the core to the
    // component.
    EXPECT_EQ(tmc->ControlTuner(81, 1, -1), 7);
    EXPECT_EQ(As<FakeTmc>(impl->GetTMCManagerImpl(false)).commands.size(), 1u);
    auto control = slot->GetMapControl(true);
    ASSERT_TRUE(control);
    EXPECT_TRUE(control->IsNightDisplay());
    slot->GetAppFunctionality()->SetDistanceUnit(1);
    // A setting made through the public interface has to be visible in the implementation, which
    // shows that both lead to the same state.
    EXPECT_EQ(impl->GetAppFunctionalityImpl()->GetDistanceUnit(), 1);
    std::vector<MapListEntry> entries;
    EXPECT_EQ(slot->GetMapFunctionality()->GetMapList(0, entries), 1);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].kind, 0);
    // All references taken from the core are given up before it is closed and released, so that
    // nothing here keeps it alive.
    tmc.reset();
    control.reset();
    slot.reset();
    impl->Close();
    impl.Reset();

    // Released: nothing is made again.
    ReleaseNaviLibCore();
    EXPECT_FALSE(IsNaviLibCoreCreated());
    EXPECT_FALSE(GetNaviLibCore());
    EXPECT_FALSE(IsNaviLibCoreCreated());
    // The slot is shared by the whole process, so it is emptied for the tests that follow.
    ServiceSlot<INaviLibCore>::Clear();
}

TEST_F(CoreOnTown, AContextThatOutlivesItsCoreReachesNothing)
{
    NaviLibCoreImpl& c = Make();
    ASSERT_TRUE(c.Open());
    // The context is counted separately from the core, so a component holding it can still ask
    // questions after the core is gone.
    six::IntfPtr<IComponentContext> context = c.GetContext();
    EXPECT_TRUE(context->GetCore());
    six::RefCntPtr<IOnboardServer> server;
    context->GetOnboardServer(server);
    EXPECT_TRUE(server);
    six::IntfPtr<ITunerDriver> tuner;
    context->GetTunerDriver(false, tuner);
    EXPECT_TRUE(tuner); // made at construction
    // Drops the core without an explicit Close while context, server and tuner are still held
    // here.
    core.Reset();
    EXPECT_FALSE(context->IsOpen());
    EXPECT_FALSE(IsNaviLibOpen(context));
    EXPECT_EQ(context->GetCore(), nullptr);
    // server still holds the object from the first call. The context has to clear it, not just
    // leave it untouched, or the caller would go on using a server whose core has gone.
    context->GetOnboardServer(server);
    EXPECT_FALSE(server);
    EXPECT_FALSE(context->GetAppFunctionality());
    EXPECT_FALSE(context->GetServerPositionList());
    context->GetTunerDriver(false, tuner);
    EXPECT_FALSE(tuner);
}

TEST_F(CoreOnTown, OpenIsTrueWhenTheMapDoesNotOpen)
{
    // Replaces the ini file before the core is made, so that it names a folder that does not
    // exist.
    std::ofstream(root_ / "Nav" / "NaviLib.ini", std::ios::trunc) << "[DB]\r\nFileName=\\Nowhere\r\n";
    NaviLibCoreImpl& c = Make();
    ClearComponentError();
    // The result says that the core is open, not that it has a map. Callers have to ask the map
    // functionality about the map.
    EXPECT_TRUE(c.Open());
    EXPECT_TRUE(c.IsOpen());
    EXPECT_FALSE(c.GetMapFunctionalityImpl()->IsMapOpen(nullptr));
    EXPECT_EQ(c.GetMapFunctionalityImpl()->GetMapVersion(), L"");
    EXPECT_FALSE(c.GetRetrievalEngine());
    // Components can still be made without a map, while the retrieval engine, which reads the map,
    // is missing.
    EXPECT_TRUE(c.GetMapControlImpl(true));
}

// A first check of the map's files that reads more than the setup allows runs beside the start:
// the core opens without the map, which opens only once the check has ended, and not at all
// when a file is damaged. Once its files are known whole, the next start opens it at once.
TEST_F(CoreOnTown, AMapWhoseFirstCheckReadsMuchIsHeldBackUntilItsFilesPass)
{
    namespace fs = std::filesystem;
    // The map files listed, as written an hour ago (a check keeps only files that have settled).
    const fs::path maps = root_ / "Town" / "maps";
    const auto past = fs::file_time_type::clock::now() - std::chrono::hours(1);
    std::vector<ManifestEntry> entries;
    fs::path largest;
    for (const auto& entry : fs::directory_iterator(maps)) {
        // The whole file is read, because the manifest lists size and SHA-1 of its full content.
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        entries.push_back({entry.path().filename().wstring(), bytes.size(),
                           Sha1Of(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())});
        // The largest file is remembered as the one to damage, since flipLargest needs a byte at
        // offset 100.
        if (largest.empty() || entry.file_size() > fs::file_size(largest))
            largest = entry.path();
    }
    // Written only after the loop, so the manifest does not list itself.
    std::ofstream(maps / "MapFiles.sha1", std::ios::binary) << BuildManifest(entries);
    // The new manifest gets the old time too, since it lies below the same folder; otherwise it
    // would look freshly written.
    for (const auto& entry : fs::recursive_directory_iterator(root_ / "Town"))
        if (entry.is_regular_file())
            fs::last_write_time(entry.path(), past);
    // Flips one bit, and flipping it again restores the byte: 0x41 becomes 0x51 and then 0x41 once
    // more. Size and time stay the same, so only the content can give the damage away.
    const auto flipLargest = [&] {
        std::fstream file(largest, std::ios::in | std::ios::out | std::ios::binary);
        file.seekg(100);
        const char c = static_cast<char>(file.get() ^ 0x10);
        // Reading moved the position to 101, so it is set back. A file stream also needs a seek
        // between a read and a write.
        file.seekp(100);
        file.put(c);
        // Closed before the time is set, because a write flushed later would make the file look
        // new again.
        file.close();
        fs::last_write_time(largest, past);
    };

    std::vector<std::function<void()>> jobs;
    // Collects the checks instead of running them, so that the test decides when each one ends.
    // Returning true tells the caller that the job was taken.
    SetFolderCheckRunner([&](std::function<void()> job) {
        jobs.push_back(std::move(job));
        return true;
    });
    // The damaged round comes first: its failed check must not be remembered as a pass, or the
    // second round would open the map without any jobs.
    for (const bool damaged : {true, false}) {
        SCOPED_TRACE(damaged ? "a damaged map file" : "the files whole");
        flipLargest(); // damages it, or mends it again
        NaviLibCoreSetup setup = CoreSetup();
        // With 0 bytes allowed, any check that has to read a file goes to the runner.
        setup.backgroundCheckBytes = 0;
        core = CreateNaviLibCoreImpl(setup);
        ASSERT_TRUE(core && core->Open());
        const std::shared_ptr<MapFunctionality> mapsOfCore = core->GetMapFunctionalityImpl();
        EXPECT_TRUE(core->IsMapHeldBack());
        EXPECT_FALSE(mapsOfCore->IsMapOpen(nullptr));
        EXPECT_FALSE(core->OpenHeldBackMap()) << "not before its files are checked";
        int told = 0;
        // True means that the callback is kept until the check ends. A check that has already
        // ended gives false, as seen further down.
        EXPECT_TRUE(core->WhenMapChecked([&] { ++told; }));
        ASSERT_EQ(jobs.size(), 2u) << "the data set's folder and its map folder";
        // One of two jobs is not enough; the callback may come only when the second has finished
        // as well.
        jobs[0]();
        EXPECT_EQ(told, 0);
        jobs[1]();
        jobs.clear();
        EXPECT_EQ(told, 1);
        EXPECT_FALSE(core->WhenMapChecked([&] { ++told; }));
        // Tries the map that was held back. Whether it opens or is refused as damaged, the core no
        // longer holds it back afterwards, so there is no second attempt.
        EXPECT_EQ(core->OpenHeldBackMap(), !damaged);
        EXPECT_FALSE(core->IsMapHeldBack());
        EXPECT_EQ(mapsOfCore->IsMapOpen(nullptr), !damaged);
        EXPECT_EQ(static_cast<bool>(core->GetRetrievalEngine()), !damaged);
        core->Close();
        core.Reset();
    }
    // The same limit of 0 as before, but the last round has found the files whole. Nothing is left
    // to read, so no job is queued and the map opens together with the core.
    NaviLibCoreSetup setup = CoreSetup();
    setup.backgroundCheckBytes = 0;
    core = CreateNaviLibCoreImpl(setup);
    ASSERT_TRUE(core && core->Open());
    EXPECT_FALSE(core->IsMapHeldBack());
    EXPECT_TRUE(core->GetMapFunctionalityImpl()->IsMapOpen(nullptr));
    EXPECT_TRUE(jobs.empty());
    // The runner refers to the local jobs, so it has to be removed before the function returns.
    SetFolderCheckRunner(nullptr);
}

TEST(NaviLibCore, SpeechOutputTypeAndErrorReports)
{
    int made = 0;
    NaviLibCoreSetup setup;
    // Counts the requests and returns no voice, so the checks depend on the chosen type and not on
    // a working speech output.
    setup.factories.createVoice = [&made](int32_t) {
        ++made;
        return six::RefCntPtr<IVoice>();
    };
    auto core = CreateNaviLibCoreImpl(std::move(setup));
    core->SetSpeechOutputType(1);
    // Choosing the current type again makes no new voice, even though the factory gave none the
    // first time. The 5 after it is not taken: the type stays 1 and the factory is not called.
    core->SetSpeechOutputType(1);
    core->SetSpeechOutputType(5);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(core->GetSpeechOutputType(), 1);

    ClearComponentError();
    EXPECT_FALSE(NaviLibCoreImpl::ReportComponentError(nullptr));
    // With 1 as third argument the error is not reported as a failure; with 2 it is. Having no
    // error at all counts as no failure either.
    RaiseComponentError(1, 2, 1, L"warn", L"", -1);
    EXPECT_FALSE(NaviLibCoreImpl::ReportComponentError(GetLastComponentError()));
    RaiseComponentError(1, 2, 2, L"fail", L"f.cpp", 3);
    EXPECT_TRUE(NaviLibCoreImpl::ReportComponentError(GetLastComponentError()));
    ClearComponentError();
}

TEST(MapVersions, NewerComparesTheNumbersInOrder)
{
    struct Case {
        const wchar_t* a;
        const wchar_t* b;
        bool newer;
    } cases[] = {
        {L"6.2.13", L"6.2.12", true},  {L"6.3", L"6.2.12", true},       {L"6.2", L"6.2.12", false},
        {L"6.2.12", L"6.2.12", false}, {L"", L"6.2.12", false},         {L"7", L"6.9.9", true},
        {L"6.10", L"6.9", true},       {L"6.2.12.1", L"6.2.12", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MapFunctionality::IsVersionNewer(c.a, c.b), c.newer) << std::wstring(c.a);
}

// Serves both as category table and as overmap catalogue, so the core can take it from the factory
// for one and use it for the other. held is open to the tests, which set its content directly.
struct FakeCatalogue : IPoiCategoryTable, IOvermapCatalogue {
    int32_t ReloadAll(const std::wstring&) override { return 0; }
    void ReloadForLanguage() override {}
    bool HasContentId(uint32_t id) override
    {
        for (const auto& t : held)
            if (t->GetContentId() == id)
                return true;
        return false;
    }
    void AddOvermapType(const PoiOvermapTypePtr& t) override { held.push_back(t); }
    void RemoveOvermapType(const PoiOvermapTypePtr& t) override
    {
        // Removes by object identity, not by content id, so another package with the same content
        // would stay. The call is counted even if nothing was erased.
        std::erase_if(held, [&](const PoiOvermapTypePtr& h) { return h.Get() == t.Get(); });
        ++removed;
    }
    void GetOvermapTypes(std::vector<PoiOvermapTypePtr>& out) override { out = held; }
    std::vector<PoiOvermapTypePtr> held;
    int removed = 0;
};

TEST_F(CoreOnTown, OvermapPackagesOfThePoiFolder)
{
    namespace fs = std::filesystem;
    const auto bytes = [](const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); };
    std::vector<uint8_t> data(3000);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = uint8_t(i * 7);
    // Writes \Nav\poi\<name>\<name>.ovm, an archive with the info text and, unless dat is empty, a
    // member <name>.DAT.
    const auto put = [&](const std::string& name, const std::string& info, const std::vector<uint8_t>& dat) {
        fs::create_directories(root_ / "Nav" / "poi" / name);
        std::vector<sfswriter::Member> members{{L"MapInfo.txt", bytes(info)}};
        if (!dat.empty())
            members.push_back({std::wstring(name.begin(), name.end()) + L".DAT", dat});
        const auto archive = sfswriter::Build(members).bytes;
        std::ofstream(root_ / "Nav" / "poi" / name / (name + ".ovm"), std::ios::binary)
            .write(reinterpret_cast<const char*>(archive.data()), std::streamsize(archive.size()));
    };
    put("Shops", "[General]\r\nPOIOvermapType=7\r\n", data);
    std::vector<uint8_t> late = data;
    late[2900] ^= 1; // beyond what the content id reads
    put("Fuel", "[General]\r\nPOIOvermapType=2\r\n", late);
    // Byte 100 lies within what the content id reads, so this package gets another id than the
    // first, while the change at byte 2900 goes unnoticed.
    std::vector<uint8_t> early = data;
    early[100] ^= 1;
    put("Food", "[General]\r\nPOIOvermapType=1\r\n", early);
    put("Empty", "[General]\r\nPOIOvermapType=1\r\n", {}); // no ".dat": left out
    // A plain file directly in the POI folder, which must not turn up in the listing.
    std::ofstream(root_ / "Nav" / "poi" / "plain.txt") << "x";

    NaviLibCoreSetup setup = CoreSetup();
    six::RefCntPtr<FakeCatalogue> catalogue(new FakeCatalogue);
    // The lambda returns the same object on each call, so the test and the core work on one
    // catalogue.
    setup.factories.createPoiCategories = [catalogue](const CoreContext&) {
        return six::RefCntPtr<IPoiCategoryTable>(catalogue);
    };
    core = CreateNaviLibCoreImpl(std::move(setup));
    ASSERT_TRUE(core->Open());
    MapFunctionality& maps = *core->GetMapFunctionalityImpl();
    std::vector<PoiOvermapTypePtr> types;
    ASSERT_EQ(maps.GetOvermapTypes(nullptr, types), 3);
    // Looked up by path, so the test does not depend on the order of the listing. A missing path
    // would give an empty pointer, which the ASSERT below catches.
    std::map<std::wstring, PoiOvermapTypePtr> byPath;
    for (const auto& t : types)
        byPath[t->GetPath()] = t;
    const PoiOvermapTypePtr shops = byPath[L"\\Nav\\poi\\Shops\\Shops.ovm"];
    const PoiOvermapTypePtr fuel = byPath[L"\\Nav\\poi\\Fuel\\Fuel.ovm"];
    const PoiOvermapTypePtr food = byPath[L"\\Nav\\poi\\Food\\Food.ovm"];
    ASSERT_TRUE(shops && fuel && food);
    EXPECT_EQ(shops->GetCategoryFile(), L"\\Nav\\poi\\Shops\\Shops.cat");
    EXPECT_EQ(shops->GetType(), 0); // 7 is out of range
    EXPECT_EQ(fuel->GetType(), 2);
    EXPECT_EQ(shops->GetMapDrawerId(), PoiOvermapType::kUnregistered);
    // The content id is the same although the type in the info text differs, so it depends on the
    // data and not on name or type.
    EXPECT_EQ(shops->GetContentId(), fuel->GetContentId());
    EXPECT_NE(shops->GetContentId(), food->GetContentId());
    // The same listing with the folder given, its trailing separator dropped.
    std::vector<PoiOvermapTypePtr> again;
    EXPECT_EQ(maps.GetOvermapTypes(L"\\Nav\\poi\\", again), 3);

    // A package whose content the catalogue holds is not registered again.
    catalogue->held = {food};
    EXPECT_FALSE(maps.RegisterOvermapType(food));
    std::vector<PoiOvermapTypePtr> registered;
    catalogue->held = {food, shops};
    EXPECT_EQ(maps.GetRegisteredOvermapTypes(registered), 2);
    // The registered packages are returned in ascending order of content id, whichever way the
    // catalogue holds them.
    EXPECT_TRUE(registered[0]->GetContentId() < registered[1]->GetContentId());
    EXPECT_TRUE(maps.UnregisterOvermapType(shops));
    EXPECT_EQ(catalogue->removed, 1);
    // The catalogue has given up shops, so only food is left; the output vector is replaced and
    // not added to.
    EXPECT_EQ(maps.GetRegisteredOvermapTypes(registered), 1);
    // Closing takes the map drawer away, while maps remains and has to refuse both calls.
    core->Close();
    // Without a map drawer nothing is registered or unregistered.
    EXPECT_FALSE(maps.RegisterOvermapType(fuel));
    EXPECT_FALSE(maps.UnregisterOvermapType(fuel));
}

TEST_F(CoreOnTown, TheMapDatabaseValueIsTheOpenMapsAndARegistrationLeavesIt)
{
    // The word at byte 16 of the object index's header; the town reads the same with 2.
    const auto rid = root_ / "Town" / "maps" / "Town.rid";
    ASSERT_TRUE(std::filesystem::exists(rid));
    {
        // Opened for reading and writing so that the rest of the file stays as it is. The block
        // ends here to close the stream before the core reads the file.
        std::fstream file(rid, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(16);
        // The number 2 as four bytes, lowest byte first.
        const char two[4] = {2, 0, 0, 0};
        file.write(two, sizeof two);
    }
    namespace fs = std::filesystem;
    fs::create_directories(root_ / "Nav" / "poi" / "Shops");
    const auto archive = sfswriter::Build({{L"MapInfo.txt", {}}, {L"Shops.DAT", std::vector<uint8_t>(600, 1)}}).bytes;
    std::ofstream(root_ / "Nav" / "poi" / "Shops" / "Shops.ovm", std::ios::binary)
        .write(reinterpret_cast<const char*>(archive.data()), std::streamsize(archive.size()));
    // The stamp is static and may hold the value of another test's map, so it is reset before this
    // one opens.
    MapDataset::RestoreDatasetStamp(0);
    core = CreateNaviLibCoreImpl(CoreSetup());
    ASSERT_TRUE(core->Open());
    MapFunctionality& maps = *core->GetMapFunctionalityImpl();
    EXPECT_EQ(maps.GetMapDatabaseValue(), 2u);
    std::vector<PoiOvermapTypePtr> types;
    ASSERT_EQ(maps.GetOvermapTypes(nullptr, types), 1);
    // The result is not checked on purpose: whether the registration succeeds or not, the value
    // must remain that of the open map.
    maps.RegisterOvermapType(types[0]);
    EXPECT_EQ(maps.GetMapDatabaseValue(), 2u);
}

TEST_F(CoreOnTown, EmptyFactoriesGiveTheRealStoragesTargetAndCatalogue)
{
    namespace fs = std::filesystem;
    fs::create_directories(root_ / "Nav" / "poi" / "Shops");
    std::vector<uint8_t> dat(600, 0x5A);
    const auto archive = sfswriter::Build({{L"MapInfo.txt", {}}, {L"Shops.DAT", dat}}).bytes;
    std::ofstream(root_ / "Nav" / "poi" / "Shops" / "Shops.ovm", std::ios::binary)
        .write(reinterpret_cast<const char*>(archive.data()), std::streamsize(archive.size()));
    // Empties the process-wide slot, so that a source found later can only come from this core.
    ServiceSlot<IPoiTypeSource>::Clear();
    core = CreateNaviLibCoreImpl(CoreSetup());
    ASSERT_TRUE(core->Open());

    // The casts check the concrete classes, which shows that the core filled in its own types
    // where the setup had no factory.
    EXPECT_TRUE(std::dynamic_pointer_cast<TargetStorage>(core->CreateTargetStorage(L"\\Nav\\t.dat", nullptr)));
    EXPECT_TRUE(core->CreateExtendedTargetStorage(L"\\Nav\\x.dat", nullptr));
    EXPECT_TRUE(std::dynamic_pointer_cast<RouteStorage>(core->CreateRouteStorage(L"\\Nav\\routes")));
    // Without a path there is no storage.
    EXPECT_FALSE(core->CreateRouteStorage(nullptr));
    EXPECT_TRUE(std::dynamic_pointer_cast<RouteManagerImpl>(core->CreateRouteManager()));
    const std::shared_ptr<ITarget> target = core->CreateTarget();
    EXPECT_TRUE(dynamic_cast<Target*>(target.get()));

    // The catalogue is made on first use and becomes the address search's source of POI types.
    EXPECT_FALSE(ServiceSlot<IPoiTypeSource>::Get());
    const six::RefCntPtr<IPoiCategoryTable> categories = core->GetPoiCategories();
    EXPECT_TRUE(dynamic_cast<POICategoryTable*>(categories.Get()));
    EXPECT_TRUE(ServiceSlot<IPoiTypeSource>::Get());
    std::set<uint32_t> ids;
    // The address search reaches the POI types through the slot, so collecting succeeds only after
    // the catalogue has been put there.
    EXPECT_TRUE(core->GetAddressSearch(true)->CollectPoiCategoryIds(ids));

    // It keeps the overmap packages the map functionality registers, and forgets them again.
    MapFunctionality& maps = *core->GetMapFunctionalityImpl();
    std::vector<PoiOvermapTypePtr> types;
    ASSERT_EQ(maps.GetOvermapTypes(nullptr, types), 1);
    auto* overmaps = dynamic_cast<IOvermapCatalogue*>(categories.Get());
    ASSERT_TRUE(overmaps);
    // Added directly to the catalogue, so that its content is already held when the map
    // functionality is asked to register it.
    overmaps->AddOvermapType(types[0]);
    EXPECT_TRUE(overmaps->HasContentId(types[0]->GetContentId()));
    EXPECT_FALSE(maps.RegisterOvermapType(types[0])); // held already
    std::vector<PoiOvermapTypePtr> registered;
    EXPECT_EQ(maps.GetRegisteredOvermapTypes(registered), 1);
    EXPECT_TRUE(maps.UnregisterOvermapType(types[0]));
    EXPECT_FALSE(overmaps->HasContentId(types[0]->GetContentId()));
    EXPECT_EQ(maps.GetRegisteredOvermapTypes(registered), 0);

    core.Reset();
    // Dropping the core also takes its catalogue out of the slot, so nobody finds a source that
    // has gone.
    EXPECT_FALSE(ServiceSlot<IPoiTypeSource>::Get());
}

// A position with a given fix class and otherwise constant answers. info and road belong to the
// object, so the pointers handed out are good only as long as it lives.
struct FixedPosition : IGPSPosition {
    explicit FixedPosition(int32_t fix) : fix(fix) {}
    int32_t GetFixClass() override { return fix; }
    int16_t GetSpeed() override { return 0; }
    const GPSInfo* GetGPSInfo() override { return &info; }
    const GPSRoadInfo* GetRoadInfo() override { return &road; }
    six::RefCntPtr<IPositionTarget> GetTarget() override { return {}; }
    bool QueryLinkObject(MapObjectPtr&) override { return false; }
    int16_t IsDeadReckoned() override { return 0; }
    bool IsOnMap() override { return true; }
    int32_t fix;
    GPSInfo info;
    GPSRoadInfo road;
};

TEST_F(CoreOnTown, TheLogbookHearsTheGpsManagersPositions)
{
    NaviLibCoreSetup setup = CoreSetup();
    setup.factories.createLogFacility = nullptr; // the core's own logbook
    core = CreateNaviLibCoreImpl(std::move(setup));
    ASSERT_TRUE(core->Open());
    auto log = core->GetLogFacility(true);
    ASSERT_TRUE(log);
    // The cast holds only because the factory was emptied above and the core made its own
    // facility; with the fixture's FakeLog it would be wrong.
    LogFacilityImpl& book = static_cast<CoreLogFacility&>(*log).Log();
    EXPECT_FALSE(book.HasValidFix());
    // The log is asked for before the GPS manager, and a position sent through the manager's list
    // must reach it all the same.
    auto gps = core->GetGPSManager(true);
    ASSERT_TRUE(gps);
    six::IntfPtr<IGPSPosition> position(six::RefCntPtr<IGPSPosition>(new FixedPosition(2)));
    // The list passes the raw holder, so position must stay alive until the notification returns.
    six::IntfHolder<IGPSPosition>* holder = position.GetHolder();
    NotifyListeners(gps->positionListeners, holder);
    EXPECT_TRUE(book.HasValidFix());
    core->Close();
}

// The core's own warner reads the core's ini file, listens to the onboard server and asks
// routing and the TMC manager only when they exist, never making them.
TEST_F(CoreOnTown, TheCoresPoiWarnerIsWiredAndReachesRoutingAndTheTmcManagerWithoutMakingThem)
{
    std::ofstream(root_ / "Nav" / "WarnerLib.ini")
        << "[DB]\r\nFileName=\\Town\r\n[POIWarner]\r\nInterestingTypeIds=11,12\r\nProcessTMC=1\r\n";
    // The setup names the other ini file, so the type ids and the TMC switch can only come from
    // there and not from NaviLib.ini.
    NaviLibCoreSetup setup = CoreSetup();
    setup.naviLibIniName = L"WarnerLib.ini";
    setup.factories.createPoiWarner = nullptr; // the core's own warner
    core = CreateNaviLibCoreImpl(std::move(setup));
    ASSERT_TRUE(core->Open());
    auto warner = core->GetPOIWarner(true);
    ASSERT_TRUE(warner);
    EXPECT_EQ(counters.warners.load(), 0);
    EXPECT_EQ(counters.mapControls.load(), 1); // made for the warner
    // Possible only with the core's own warner; the counter above confirms that the fixture's
    // factory was not used.
    POIWarnerImpl& impl = static_cast<CorePoiWarner&>(*warner).Warner();
    const POIWarnerConfig config = impl.GetConfig();
    EXPECT_EQ(config.typeIds, (std::vector<int32_t>{11, 12}));
    EXPECT_TRUE(config.processTmc);
    EXPECT_FALSE(warner->IsActive());

    // The count is atomic because the lists arrive while the test thread is polling it in wait.
    struct Sink : ListenerTarget {
        ~Sink() { DisconnectAll(); }
        void OnWarnings(const PoiWarningsPtr&) { ++lists; }
        std::atomic<int> lists{0};
    } sink;
    ConnectListener(impl.warningsList, &sink, &Sink::OnWarnings);
    warner->SetActive(true);
    // Looks up to 1000 times, 10 ms apart, which is about ten seconds at most, and returns as soon
    // as the count is reached. The count runs from the start of the test, so the second call has
    // to ask for 2.
    const auto wait = [&](int count) {
        for (int i = 0; i < 1000 && sink.lists < count; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return sink.lists >= count;
    };
    const mapgen::Road& road = town_->roads[0];
    // Places the position t of the way along the road's first segment. The points are in
    // millionths of a degree, so 8500000 becomes 8.5.
    auto position = [&](double t) {
        PositionInfo p{};
        const IntPoint a = road.points[0], b = road.points[1];
        p.matchedPosition = GeoPoint{float((a.x + (b.x - a.x) * t) / 1e6), float((a.y + (b.y - a.y) * t) / 1e6)};
        p.linkNumber = 0;
        p.linkObject = files_->roadIds[0];
        p.matchedSpeed = 40;
        return p;
    };
    auto server = core->GetOnboardServer();
    PositionInfo first = position(0.2);
    // The warner handles this position before routing and TMC manager exist. Both counters staying
    // at 0 shows that it only looked for them.
    NotifyListeners(server->positionList, static_cast<const PositionInfo*>(&first));
    ASSERT_TRUE(wait(1));
    EXPECT_EQ(counters.routings.load(), 0);
    EXPECT_EQ(counters.tmcs.load(), 0);

    auto routing = core->GetRouting(true); // brings the TMC manager along
    ASSERT_TRUE(routing);
    auto tmc = core->GetTMCManagerImpl(false);
    ASSERT_TRUE(tmc);
    // Further along the same segment, 0.4 after 0.2, and now with routing and TMC manager there to
    // be asked.
    PositionInfo second = position(0.4);
    NotifyListeners(server->positionList, static_cast<const PositionInfo*>(&second));
    ASSERT_TRUE(wait(2));
    EXPECT_GT(As<FakeRouting>(routing).guidanceAsked.load(), 0);
    EXPECT_GT(As<FakeTmc>(tmc).rectQueries.load(), 0);
    warner.Reset();
    core->Close();
}

// The speech output's beep setting travels in the guidance settings to the onboard server,
// whose advice service builds the route's advisor over the "_FSE" archive by it.
TEST_F(CoreOnTown, TheAnnouncementBeepPicksTheFseAdvisorArchive)
{
    FakeAdvisorSwitch fake;
    const Onboard::AdvisorFactory fakeFactory = MakeFakeAdvisorFactory(&fake);
    std::vector<std::wstring> archives;
    std::vector<GuidanceSettings> built;
    NaviLibCoreSetup setup = CoreSetup();
    // Records archive and settings, then passes the call on to the fake factory, so that the route
    // calculation gets a usable advisor. The lambda refers to locals of this test.
    setup.serverParts.createAdvisor = [&](const six::IntfPtr<IRetrievalEngine>& engine, const RouteResult& route,
                                          const std::wstring& archive, GuidanceSettings settings) {
        archives.push_back(archive);
        built.push_back(settings);
        return fakeFactory(engine, route, archive, settings);
    };
    core = CreateNaviLibCoreImpl(std::move(setup));
    ASSERT_TRUE(core->Open());
    auto server = core->GetOnboardServer();
    ASSERT_TRUE(server);
    RoutePlannerPtr planner;
    server->GetRoutePlanner(planner);
    ASSERT_TRUE(planner);
    // First and last road of the town in degrees, used for the start and the destination of the
    // route.
    std::vector<GeoPoint> first, last;
    for (const IntPoint& p : town_->roads.front().points)
        first.push_back(MicroDegreesToDegrees(p));
    for (const IntPoint& p : town_->roads.back().points)
        last.push_back(MicroDegreesToDegrees(p));
    // Starts in the middle of the first road's first segment and goes to the middle point of the
    // last road, projected on its link. Both runs use the same route, so only the beep setting can
    // change the archive.
    const auto calculate = [&] {
        RouteResult route;
        server->CalculateRoute(route, OnShape(first, 0, 0.5f, files_->roadIds.front()),
                               planner->ProjectPointOnLink(last[last.size() / 2], files_->roadIds.back()), 0, nullptr,
                               0, 1, 0, 0);
    };

    // Set before each calculation, because the archive is picked while the route is being
    // calculated.
    core->GetAppFunctionalityImpl()->SetAnnouncementBeep(false);
    calculate();
    core->GetAppFunctionalityImpl()->SetAnnouncementBeep(true);
    calculate();
    ASSERT_EQ(archives.size(), 2u);
    const std::wstring plain = archives[0];
    ASSERT_GT(plain.size(), 4u);
    EXPECT_EQ(built[0].fseVariant, 0);
    EXPECT_EQ(built[1].fseVariant, 1);
    // The extension is taken as the last four characters and the suffix goes in front of it:
    // "Advisor.SFS" becomes "Advisor_FSE.SFS". Any folder in front stays as it is.
    EXPECT_EQ(archives[1], plain.substr(0, plain.size() - 4) + L"_FSE" + plain.substr(plain.size() - 4));
    // Closed while archives and built still exist, since the advisor factory refers to them.
    core->Close();
}

} // namespace

// The core's own street index: made over the server's data set, handed out by the context with
// a cached address reader, searchable while the core is open and closed with it.
TEST_F(CoreOnTown, TheContextsStreetIndexAnswersACitySearchUntilClose)
{
    core = CreateNaviLibCoreImpl(CoreSetup());
    ASSERT_TRUE(core->Open());
    six::IntfPtr<IComponentContext> context = core->GetContext();
    six::RefCntPtr<StreetIndexEngine> index;
    context->GetStreetIndex(index);
    ASSERT_TRUE(index);
    EXPECT_TRUE(index->IsOpen());
    // Two requests in a row must give the same reader, which stays in the context's cache until it
    // is released.
    six::RefCntPtr<AddressDataReader> reader, again;
    context->GetAddressReader(reader);
    context->GetAddressReader(again);
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader.Get(), again.Get());
    six::RefCntPtr<AddressDetailReader> decoder;
    context->GetAddressDecoder(decoder);
    EXPECT_TRUE(decoder);
    const std::string& city = town_->cities[0].name;
    // The name is widened character by character, which is enough for plain ASCII names.
    AddressHitIteratorPtr hits = reader->FindCities(std::wstring(city.begin(), city.end()), nullptr);
    ASSERT_TRUE(hits && hits->IsValid());
    EXPECT_EQ(hits->Current()->GetName(), std::wstring(city.begin(), city.end()));

    context->ReleaseCache();
    six::RefCntPtr<AddressDataReader> fresh;
    context->GetAddressReader(fresh);
    // The old reader is still held here, so the new one cannot have been placed at its address,
    // and different pointers really mean a new object.
    EXPECT_NE(fresh.Get(), reader.Get());

    core->Close();
    // index is a reference of the test's own. The object outlives the close, but it has been
    // closed along with the core.
    EXPECT_FALSE(index->IsOpen());
}

// A map without the address files still opens: its street index stays closed and a city search
// over it finds nothing.
TEST_F(CoreOnTown, AMapWithoutAddressFilesOpensWithAStreetIndexThatAnswersNothing)
{
    namespace fs = std::filesystem;
    size_t removed = 0;
    for (const auto& entry : fs::directory_iterator(root_ / "Town" / "maps")) {
        const std::string name = entry.path().filename().string();
        // A result of 0 from rfind with start 0 means that the name begins with the text. remove
        // returns true for each file deleted, which the sum counts as 1.
        if (name.rfind("Cities", 0) == 0 || name.rfind("CStreet", 0) == 0)
            removed += fs::remove(entry.path());
    }
    // If no file matched, the map would be complete and the rest of the test would prove nothing.
    ASSERT_GT(removed, 0u);
    core = CreateNaviLibCoreImpl(CoreSetup());
    ASSERT_TRUE(core->Open());
    EXPECT_TRUE(core->GetMapFunctionalityImpl()->IsMapOpen(nullptr));
    EXPECT_TRUE(core->GetRetrievalEngine());
    six::IntfPtr<IComponentContext> context = core->GetContext();
    six::RefCntPtr<StreetIndexEngine> index;
    context->GetStreetIndex(index);
    // Both outcomes are accepted: no index at all, or one that is there but closed.
    if (index) {
        EXPECT_FALSE(index->IsOpen());
        six::RefCntPtr<AddressDataReader> reader;
        context->GetAddressReader(reader);
        const std::string& city = town_->cities[0].name;
        // The reader may be missing too, and then an empty iterator stands for a search without
        // hits.
        AddressHitIteratorPtr hits =
            reader ? reader->FindCities(std::wstring(city.begin(), city.end()), nullptr) : AddressHitIteratorPtr();
        EXPECT_FALSE(hits && hits->IsValid());
    }
    core->Close();
}
