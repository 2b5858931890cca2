/*
 * Tests the navigation session state against a real navigation core that has a generated town open
 * as its map. The fixture writes a temporary device tree, loads the settings from it and opens the
 * core. Tests on the fixture then drive a state or the map and read back settings keys, storage
 * files and posted messages. A connected state saves and restores as the map closes and opens,
 * while an unconnected one is driven by direct calls. The last two tests need no town: they cover
 * the shared instance with its service slot, and the junction view event.
 */
#include "appcore/nav_session_state.h"

#include <gtest/gtest.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "appcore/nav_event_hub.h"
#include "appcore/tests/hub_fakes.h"
#include "appcore/tests/shared_town.h"
#include "base/settings_manager.h"
#include "base/tests/settings_fakes.h"
#include "platform/tests/file_faults.h"
#include "extcomp/gui/core/tests/support/gui_test_tree.h"
#include "navilib/navilib_core_impl.h"
#include "navilib/route_manager.h"
#include "navilib/target_storage.h"
#include "navilib/tests/town_database.h"
#include "platform/tests/temporary_device_root.h"
#include "tools/mapgen/map_writer.h"
#include "tools/mapgen/town_folder.h"
#include "positioning/tests/fixed_gps_position.h"

namespace {

// The inner text goes in unescaped, so it must be well-formed XML itself. An empty one gives a
// valid document without entries.
std::string Doc(const std::string& inner)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<Settings><Product>QX</Product><Version>6.0</Version>" +
           inner + "</Settings>";
}

std::wstring Fixed(float value)
{
    char buffer[64];
    const auto end =
        std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value), std::chars_format::fixed, 5).ptr;
    return std::wstring(buffer, end);
}

// The reference-counted pointer takes over the raw object at once. The tests below treat class 2
// as a valid fix, and 0 and 1 as none.
GpsPositionPtr Fix(int32_t fixClass, float lon, float lat)
{
    return GpsPositionPtr(six::RefCntPtr<IGPSPosition>(new FixedGpsPosition(fixClass, lon, lat)));
}

// The generated town as the open map of a real navigation core, and a settings store whose
// user folder is "\App\User".
class SessionOnTown : public ::testing::Test {
protected:
    void SetUp() override
    {
        namespace fs = std::filesystem;
        std::string error;
        ASSERT_TRUE(mapgen::WriteMapFolder(SharedTown().files, root.Path() / "Town", &error)) << error;
        LayOutTownDatabaseFolder(root.Path());
        fs::create_directories(root.Path() / "Nav");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the core reads it. The name in it is the folder written above, seen
        // from the device root.
        std::ofstream(root.Path() / "Nav" / "NaviLib.ini") << "[DB]\r\nFileName=\\Town\r\n";
        WriteSettings("");
        NaviLibCoreSetup setup;
        setup.baseFolder = L"\\Nav\\";
        // A null voice lets the core open without any speech output.
        setup.factories.createVoice = [](int32_t) { return six::RefCntPtr<IVoice>(); };
        InstallNaviLibCore(setup);
        core = GetNaviLibCoreImpl();
        ASSERT_TRUE(core);
        ASSERT_TRUE(core->Open());
        maps = core->GetMapFunctionalityImpl();
        // The map is open before any state exists. This is why tests can use the storages right
        // after Connected().
        ASSERT_TRUE(maps->IsMapOpen(nullptr));
        maps->GetMapRect(rect);
        // Centre() and the edge cases need a rectangle with a real extent. With equal edges the
        // middle would lie on the maximum edge, which counts as outside.
        ASSERT_LT(rect.x1, rect.x2);
        ASSERT_LT(rect.y1, rect.y2);
    }
    void TearDown() override
    {
        // The order matters: the state goes first while map and core still exist, then the map,
        // and the core is closed before its last reference here and the global one are dropped.
        // GoogleTest runs TearDown even after a fatal failure in SetUp, so the core may be null.
        state.reset();
        maps.reset();
        if (core)
            core->Close();
        core.Reset();
        ReleaseNaviLibCore();
    }
    // ApplicationSettings.xml with the inner text; the user documents empty.
    void WriteSettings(const std::string& application)
    {
        // Creates missing parent folders and writes in binary mode, so the bytes on disk are
        // exactly those of the text.
        const auto put = [this](const char* rel, const std::string& text) {
            const auto path = root.Path() / rel;
            std::filesystem::create_directories(path.parent_path());
            std::ofstream(path, std::ios::binary) << text;
        };
        // "./User" counts from the base path "/App" set below, not from the Settings folder that
        // holds this document. It therefore means App/User, where the two user documents are put.
        put("App/Settings/ApplicationSettingsPathes.xml", Doc("<UserSettings>./User</UserSettings>"));
        put("App/Settings/ApplicationSettings.xml", Doc(application));
        put("App/User/UserSettings.xml", Doc(""));
        put("App/User/UserSettingsLanguage.xml", Doc(""));
        settings = CSettingsManager::GetInstance();
        ASSERT_TRUE(settings);
        // The base path must be set before LoadPaths, and the paths must be loaded before
        // LoadSettings, since each step finds its files through the one before. Both loads report
        // success as 1.
        settings->SetBasePath(L"/App");
        ASSERT_EQ(settings->LoadPaths(), 1);
        ASSERT_EQ(settings->LoadSettings(), 1);
    }
    std::wstring UserData(const wchar_t* key)
    {
        // The preset text shows up in a failure message if the lookup leaves the string alone, so
        // a missing key is not mistaken for a stored empty value.
        std::wstring text = L"(none)";
        settings->GetString(kSettingsUserData, key, text);
        return text;
    }
    GeoPoint Centre() const { return GeoPoint{(rect.x1 + rect.x2) / 2, (rect.y1 + rect.y2) / 2}; }
    // A place target: a bare position result with a name.
    TargetPtr Place(const std::wstring& name, GeoPoint at)
    {
        // Builds the target from its text form. The name "Home" at 13.4, 52.5 gives
        // "[Home][0][10]|13.40000,52.50000||13.40000|52.50000". Coordinates are rounded to five
        // decimals here, so places meant to differ must be further apart than that.
        TargetPtr target = ::CreateTarget(core->GetContext());
        const std::wstring lon = Fixed(at.x);
        const std::wstring lat = Fixed(at.y);
        EXPECT_TRUE(target->FromText(L"[" + name + L"][0][10]|" + lon + L"," + lat + L"||" + lon + L"|" + lat));
        return target;
    }
    // A place on a named street of the town, which the map locates.
    TargetPtr OnStreet(const std::wstring& name, GeoPoint* where = nullptr)
    {
        // Takes the first road that has both a street and at least one point; a negative street
        // index means the road has none, and it must not be used as an index below.
        for (const mapgen::Road& road : SharedTown().town.roads) {
            if (road.street < 0 || road.points.empty())
                continue;
            // The town keeps coordinates as whole millionths of a degree, so 13400000 becomes
            // 13.4. The caller gets this value through "where", while the target's text carries it
            // rounded to five decimals.
            const GeoPoint at{static_cast<float>(road.points[0].x) / 1e6f, static_cast<float>(road.points[0].y) / 1e6f};
            if (where)
                *where = at;
            const std::string& street = SharedTown().town.streets[static_cast<size_t>(road.street)].name;
            const std::wstring lon = Fixed(at.x);
            const std::wstring lat = Fixed(at.y);
            TargetPtr target = ::CreateTarget(core->GetContext());
            // Unlike the text in Place(), this one has a further element, [9], with the street's
            // name and position. That element gives the map something to locate.
            EXPECT_TRUE(target->FromText(L"[" + name + L"][0][10]|" + lon + L"," + lat + L"||" + lon + L"|" + lat +
                                         L"[9]|" + std::wstring(street.begin(), street.end()) + L"||" + lon + L"|" +
                                         lat));
            return target;
        }
        // ADD_FAILURE is used because the fatal macros return without a value, which does not
        // compile in a function that returns a target.
        ADD_FAILURE() << "no named street";
        return TargetPtr();
    }
    std::shared_ptr<CNavSessionState> Connected()
    {
        // The fixture holds the state, so a reference to it stays valid until the next call here,
        // which replaces the object. Tests that connect twice call Disconnect() on the old state
        // first.
        state = std::make_shared<CNavSessionState>();
        state->Connect();
        return state;
    }
    // Puts a whole list into one comparable string, in storage order. An entry of kind 1, the
    // home, gets a star and a missing name becomes "-", as in "Work*,Gym".
    static std::wstring Names(ITargetStorage& storage)
    {
        std::wstring names;
        for (int32_t i = 0; i < storage.GetCount(); ++i) {
            TargetPtr entry = storage.GetAt(i);
            names += (i ? L"," : L"") + std::wstring(entry->GetName() ? entry->GetName() : L"-");
            if (entry->GetKind() == 1)
                names += L"*";
        }
        return names;
    }

    // Declared first and so destroyed last: the members that work with files below this folder are
    // gone before it is.
    TemporaryDeviceRoot root{"session"};
    six::RefCntPtr<CSettingsManager> settings;
    six::RefCntPtr<NaviLibCoreImpl> core;
    std::shared_ptr<MapFunctionality> maps;
    GeoRect rect;
    std::shared_ptr<CNavSessionState> state;
};

// Nothing here calls save or restore directly. Unloading and selecting the map must trigger both
// through the connection made by Connect().
TEST_F(SessionOnTown, TheMapsTargetPositionAndStoragesAreSavedAtCloseAndComeBackAtOpen)
{
    CNavSessionState& s = *Connected();
    ASSERT_TRUE(s.GetRecentTargets());
    ASSERT_TRUE(s.GetFavorites());
    ASSERT_TRUE(s.GetRouteStorage());
    EXPECT_FALSE(s.GetTarget());
    GeoPoint centre;
    // A place on a street is needed, because a target that the map cannot locate would not be
    // restored later.
    TargetPtr home = OnStreet(L"Market", &centre);
    ASSERT_TRUE(home->IsValid());
    s.SetTarget(home);
    ASSERT_TRUE(s.GetTarget());
    EXPECT_NE(s.GetTarget().Get(), home.Get()); // a copy
    s.SetPosition(Fix(2, centre.x, centre.y));
    ASSERT_TRUE(s.GetRouteManager());
    // Setting a target alone adds no route point.
    EXPECT_EQ(s.GetRoutePointCount(), 0);

    maps->UnloadMap();
    GeoRect closed;
    maps->GetMapRect(closed);
    EXPECT_EQ(closed.x1, 0.0f);
    EXPECT_EQ(closed.y2, 0.0f);
    EXPECT_EQ(UserData(L"/Settings/LastTarget"), home->ToText());
    // The position is stored with six decimals, longitude first. Fixed() gives five, so a zero is
    // appended: "13.40000" becomes "13.400000". This fits only points whose sixth decimal is zero.
    EXPECT_EQ(UserData(L"/Settings/LastGpsPosition"), Fixed(centre.x) + L"0|" + Fixed(centre.y) + L"0");
    EXPECT_FALSE(s.GetTarget());
    EXPECT_FALSE(s.GetRecentTargets());
    EXPECT_FALSE(s.GetFavorites());
    EXPECT_FALSE(s.GetRouteStorage());
    EXPECT_FALSE(s.GetPosition());
    EXPECT_FALSE(s.GetLastValidPosition());
    EXPECT_EQ(s.GetLastGpsPosition().x, 0.0f);
    EXPECT_TRUE(std::filesystem::exists(root.Path() / "App" / "User" / "Recent.storage"));

    ASSERT_EQ(maps->SelectMap(L"\\Town"), 0);
    ASSERT_TRUE(s.GetTarget());
    EXPECT_EQ(s.GetTarget()->ToText(), home->ToText());
    // An exact comparison works because six decimals are enough to bring back the same float for
    // this point.
    EXPECT_EQ(s.GetLastGpsPosition().x, centre.x);
    EXPECT_EQ(s.GetLastGpsPosition().y, centre.y);
    ASSERT_TRUE(s.GetRecentTargets());
    EXPECT_EQ(Names(*s.GetRecentTargets()), L"Market");

    // Closing without a target leaves the stored one alone; detached, nothing is saved.
    s.SetTarget(TargetPtr());
    // The text is a marker: as long as it can be read back, no save has written to the key.
    settings->SetString(kSettingsUserData, L"/Settings/LastTarget", L"kept");
    maps->UnloadMap();
    EXPECT_EQ(UserData(L"/Settings/LastTarget"), L"kept");
    ASSERT_EQ(maps->SelectMap(L"\\Town"), 0);
    // After Disconnect() the map's closing no longer reaches the state. It neither writes the
    // target nor clears it, so the target set next is still there at the end.
    s.Disconnect();
    s.SetTarget(home);
    maps->UnloadMap();
    EXPECT_EQ(UserData(L"/Settings/LastTarget"), L"kept");
    EXPECT_TRUE(s.GetTarget());
}

// The map's rectangle is half open: its minimum edges belong to it, its maximum edges do not. A
// stored position that is refused leaves 0, 0.
TEST_F(SessionOnTown, TheStoredPositionAndTargetAreTakenOnlyWhenTheyBelongToTheMap)
{
    const GeoPoint centre = Centre();
    const std::wstring inside = OnStreet(L"In")->ToText();
    // A bare position names nothing the map can locate.
    const std::wstring outside = Place(L"Out", GeoPoint{rect.x2 + 1.0f, centre.y})->ToText();
    struct Case {
        const char* name;
        std::wstring position;
        bool taken;
        GeoPoint expected;
    };
    // The leading blank in the "inside" case is deliberate: a blank before the number must not
    // make the position unreadable.
    const Case cases[] = {
        {"minimum corner", Fixed(rect.x1) + L"|" + Fixed(rect.y1), true, {rect.x1, rect.y1}},
        {"inside", L" " + Fixed(centre.x) + L"|" + Fixed(centre.y), true, centre},
        {"maximum longitude", Fixed(rect.x2) + L"|" + Fixed(centre.y), false, {}},
        {"maximum latitude", Fixed(centre.x) + L"|" + Fixed(rect.y2), false, {}},
        {"one number", Fixed(centre.x), false, {}},
        {"no separator", Fixed(centre.x) + L" " + Fixed(centre.y), false, {}},
        {"not a number", L"east|north", false, {}},
        {"empty", L"", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The corners as the text gives them back.
        GeoPoint expected = c.expected;
        // The text holds only five decimals, so the expected value is parsed from that text and
        // not taken from the rectangle. For example, 13.123456 is stored as "13.12346" and must
        // come back as that.
        if (c.taken) {
            size_t bar = c.position.find(L'|');
            expected = {std::stof(c.position.substr(0, bar)), std::stof(c.position.substr(bar + 1))};
        }
        settings->SetString(kSettingsUserData, L"/Settings/LastGpsPosition", c.position);
        // A new state for each case keeps an accepted position from showing up in the next one. It
        // is never connected, so the restore is called by hand.
        CNavSessionState s;
        s.RestoreMapState();
        EXPECT_EQ(s.GetLastGpsPosition().x, expected.x);
        EXPECT_EQ(s.GetLastGpsPosition().y, expected.y);
    }
    struct TargetCase {
        const char* name;
        std::wstring text;
        bool taken;
    };
    const TargetCase targets[] = {
        {"on the map", inside, true},
        {"not located on the map", outside, false},
        {"damaged", L"[In][0", false},
    };
    // The loop above ended with an empty stored position, so only the target text decides the
    // result here.
    for (const TargetCase& c : targets) {
        SCOPED_TRACE(c.name);
        settings->SetString(kSettingsUserData, L"/Settings/LastTarget", c.text);
        CNavSessionState s;
        s.RestoreMapState();
        EXPECT_EQ(static_cast<bool>(s.GetTarget()), c.taken);
    }
}

// A fix becomes the last valid position only if its class is 2, it lies within the half-open
// rectangle and no simulation runs. The current position is kept in every case.
TEST_F(SessionOnTown, OnlyAValidFixInsideTheMapWithoutSimulationBecomesTheLastValidPosition)
{
    CNavSessionState& s = *Connected();
    const GeoPoint centre = Centre();
    struct Case {
        const char* name;
        int32_t fixClass;
        GeoPoint at;
        bool simulation;
        bool valid;
    };
    const Case cases[] = {
        {"no data", 0, centre, false, false},
        {"no fix", 1, centre, false, false},
        {"valid fix", 2, centre, false, true},
        {"valid fix on the maximum edge", 2, {rect.x2, centre.y}, false, false},
        {"valid fix outside", 2, {rect.x1 - 0.5f, centre.y}, false, false},
        {"valid fix while simulating", 2, centre, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The flag must be set before the position is handed over, because the position is judged
        // when it arrives.
        s.SetSimulationActive(c.simulation);
        s.SaveMapState(); // forgets the last position
        GpsPositionPtr position = Fix(c.fixClass, c.at.x, c.at.y);
        s.SetPosition(position);
        // The state keeps the very object it was given, so pointers are compared. The last valid
        // position, when there is one, is that same object.
        EXPECT_EQ(s.GetPosition().Get(), position.Get());
        EXPECT_EQ(s.GetLastValidPosition().Get(), c.valid ? position.Get() : nullptr);
        EXPECT_EQ(s.GetLastGpsPosition().x, c.valid ? c.at.x : 0.0f);
    }
    // Switching the simulation forgets both positions.
    s.SetSimulationActive(false);
    s.SetPosition(Fix(2, centre.x, centre.y));
    ASSERT_TRUE(s.GetLastValidPosition());
    s.SetSimulationActive(true);
    EXPECT_TRUE(s.IsSimulationActive());
    EXPECT_FALSE(s.GetPosition());
    EXPECT_FALSE(s.GetLastValidPosition());
}

TEST_F(SessionOnTown, RecentTargetsMoveToTheFrontAndKeepTheirMaximum)
{
    const GeoPoint c = Centre();
    // Neighbours are 0.0001 degrees apart, ten times the last decimal that Place() writes, so
    // rounding cannot make two of them one place.
    const auto at = [&](int i) { return GeoPoint{c.x + 0.0001f * static_cast<float>(i), c.y}; };
    {
        // Without the key: 30.
        CNavSessionState& s = *Connected();
        // With 31 additions to a list of 30, the oldest entry, T1, drops out. T31 is then at index
        // 0 and T2 at index 29.
        for (int i = 1; i <= 31; ++i)
            s.AddToRecentTargets(Place(L"T" + std::to_wstring(i), at(i)));
        ASSERT_EQ(s.GetRecentTargets()->GetCount(), 30);
        EXPECT_STREQ(s.GetRecentTargets()->GetAt(0)->GetName(), L"T31");
        EXPECT_STREQ(s.GetRecentTargets()->GetAt(29)->GetName(), L"T2");
        s.Disconnect();
    }
    // The old file must go and the new limit must be loaded before the next state connects, or
    // that state would start with the 30 stored entries.
    std::filesystem::remove(root.Path() / "App" / "User" / "Recent.storage");
    WriteSettings("<RecentTargets><MaxNumber>3</MaxNumber></RecentTargets>");
    CNavSessionState& s = *Connected();
    ASSERT_EQ(s.GetRecentTargets()->GetCount(), 0);
    for (int i = 1; i <= 3; ++i)
        s.AddToRecentTargets(Place(L"T" + std::to_wstring(i), at(i)));
    // The list was T3,T2,T1. Moving T1 forward gives T1,T3,T2, and adding T4 then pushes out T2,
    // the last one, not the one added first.
    s.SetTarget(Place(L"T1", at(1))); // already there: moves to the front
    EXPECT_EQ(Names(*s.GetRecentTargets()), L"T1,T3,T2");
    s.SetTarget(Place(L"T4", at(4)));
    EXPECT_EQ(Names(*s.GetRecentTargets()), L"T4,T1,T3");
    // Saved with every change.
    std::shared_ptr<ITargetStorage> stored = core->CreateTargetStorage(L"\\App\\User\\Recent.storage", L"");
    std::wstring side;
    ASSERT_TRUE(stored->Load(side));
    EXPECT_EQ(Names(*stored), L"T4,T1,T3");
}

// One house number chosen town first and again street first: the two searches name it by
// different chains (the street's towns as its text; the town's district as one more element),
// and the list showed "42 Quinashton Street / Rostorford" twice. The same top element at the
// same place is one destination; another number, or the same name elsewhere, is another.
TEST_F(SessionOnTown, OneAddressFoundByTwoSearchesIsOneRecentDestination)
{
    // This text and the first case below share the top element, number 42 at 13.40287, 52.50090.
    // They differ only in the elements after it.
    const std::wstring townFirst = L"[||][0][17]|42|Rostorford|13.40287|52.50090[16]|42|[9]|Quinashton Street|"
                                   L"Rostorford, Saltorford|13.40000|52.50090[6]|Rostorford|Rostorford|13.40000|"
                                   L"52.50000[2]|||12545[0]|||49";
    struct Case {
        const char* name;
        std::wstring later;
        int32_t count;
    };
    const Case cases[] = {
        {"the street first",
         L"[||][0][17]|42|Rostorford|13.40287|52.50090[16]|42|[9]|Quinashton Street||13.40000|"
         L"52.50090[6]|Rostorford|Rostorford|13.40000|52.50000[3]|Rostorford|[2]|||12545[0]|||49",
         1},
        {"another number",
         L"[||][0][17]|40|Rostorford|13.40261|52.50090[16]|40|[9]|Quinashton Street||13.40000|"
         L"52.50090[6]|Rostorford|Rostorford|13.40000|52.50000[2]|||12545[0]|||49",
         2},
        {"the same number elsewhere",
         L"[||][0][17]|42|Saltorford|13.41287|52.50090[9]|Quinashton Street||13.40000|"
         L"52.50090[6]|Saltorford|Saltorford|13.41000|52.50000[2]|||12545[0]|||49",
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Entries stored by the previous case would be loaded on connecting and spoil the count.
        std::filesystem::remove(root.Path() / "App" / "User" / "Recent.storage");
        CNavSessionState& s = *Connected();
        for (const std::wstring* text : {&townFirst, &c.later}) {
            TargetPtr target = ::CreateTarget(core->GetContext());
            ASSERT_TRUE(target->FromText(*text));
            s.SetTarget(target);
        }
        ASSERT_EQ(s.GetRecentTargets()->GetCount(), c.count);
        // The later choice is in front.
        EXPECT_EQ(s.GetRecentTargets()->GetAt(0)->ToText(), c.later);
        s.Disconnect();
    }
}

// A recent destination that a full card keeps from the file is reported; the file stays whole.
TEST_F(SessionOnTown, ARecentTargetThatCannotBeSavedIsReported)
{
    // The fakes stand in for the message display: what the state posts ends up in the handler's
    // list, where the test can read it.
    auto handler = std::make_shared<settings_test::FakeHandler>();
    ServiceSlot<IGuiCommandHandler>::InstallObject(handler);
    ServiceSlot<ICommandFactory>::InstallObject(std::make_shared<settings_test::FakeCommands>());
    const GeoPoint c = Centre();
    CNavSessionState& s = *Connected();
    s.AddToRecentTargets(Place(L"Home", c));
    // The first addition must be saved without a message, so that the one expected below can only
    // come from the failed save.
    ASSERT_TRUE(handler->posted.empty());
    {
        // The fault lasts for this block only. It has to end before the file is loaded again
        // below.
        FileFaults faults(0, FileFaults::Kind::Stop);
        s.AddToRecentTargets(Place(L"Work", GeoPoint{c.x + 0.001f, c.y}));
    }
    EXPECT_EQ(handler->posted, std::vector<std::wstring>{L"message 680"});
    std::shared_ptr<ITargetStorage> stored = core->CreateTargetStorage(L"\\App\\User\\Recent.storage", L"");
    std::wstring side;
    ASSERT_TRUE(stored->Load(side));
    EXPECT_EQ(Names(*stored), L"Home");
    // The slots are global. Left filled, they would pass the fakes on to later tests.
    ServiceSlot<IGuiCommandHandler>::Clear();
    ServiceSlot<ICommandFactory>::Clear();
}

TEST_F(SessionOnTown, SetTargetFromResultSkipsCountriesStatesAndPoiCategories)
{
    CNavSessionState& s = *Connected();
    const GeoPoint c = Centre();
    ResultItemPtr place = Place(L"Square", c)->GetResultChain(false);
    ASSERT_TRUE(place);
    // Adds nothing of its own; it serves to make a bare result item of a chosen type.
    struct Kind : ResultItemImpl {
        using ResultItemImpl::ResultItemImpl;
    };
    for (int32_t type : {kResultCountry, kResultFederalState, kResultPoiCategory, kResultPoiSubcategory}) {
        SCOPED_TRACE(type);
        s.SetTargetFromResult(MakeResultItemPtr(six::RefCntPtr<ResultItemImpl>(new Kind(type))));
        // No target was set before, so a skipped result must leave the state without one.
        EXPECT_FALSE(s.GetTarget());
    }
    s.SetTargetFromResult(place);
    TargetPtr first = s.GetTarget();
    ASSERT_TRUE(first);
    // The target takes the result chain itself, not a copy of it.
    EXPECT_EQ(first->GetResultChain(false).Get(), place.Get());
    EXPECT_EQ(s.GetRecentTargets()->GetCount(), 1);
    // A held target is reused: its kind and texts start afresh.
    first->SetName(L"old");
    first->SetKind(1, nullptr);
    s.SetTargetFromResult(Place(L"Other", GeoPoint{c.x + 0.001f, c.y})->GetResultChain(false));
    // The object is the same, so whoever holds the earlier target sees the new content. The new
    // place still becomes a second recent entry.
    EXPECT_EQ(s.GetTarget().Get(), first.Get());
    EXPECT_EQ(first->GetKind(), 0);
    EXPECT_EQ(first->GetName(), nullptr);
    EXPECT_EQ(s.GetRecentTargets()->GetCount(), 2);
}

// The last country chosen in its list is made the current target; it joins no recent list.
TEST_F(SessionOnTown, ACountryOrStateTargetIsCurrentButNoRecentDestination)
{
    CNavSessionState& s = *Connected();
    struct Kind : ResultItemImpl {
        using ResultItemImpl::ResultItemImpl;
    };
    for (int32_t type : {kResultCountry, kResultFederalState}) {
        SCOPED_TRACE(type);
        TargetPtr target = Place(L"Land", Centre());
        // Replaces the chain that Place() made, so the target now stands for a country or state.
        // SetTarget() accepts it, whereas SetTargetFromResult() skips such results.
        target->SetResultChain(MakeResultItemPtr(six::RefCntPtr<ResultItemImpl>(new Kind(type))));
        s.SetTarget(target);
        EXPECT_TRUE(s.GetTarget());
        EXPECT_EQ(s.GetRecentTargets()->GetCount(), 0);
    }
    // An ordinary place must still be listed; otherwise the zero counts above could come from a
    // list that takes nothing.
    s.SetTarget(Place(L"Square", Centre()));
    EXPECT_EQ(Names(*s.GetRecentTargets()), L"Square");
}

TEST_F(SessionOnTown, TheHomeTargetIsTheOneFavouriteOfKindOne)
{
    CNavSessionState& s = *Connected();
    const GeoPoint c = Centre();
    const GeoPoint elsewhere{c.x + 0.001f, c.y};
    std::shared_ptr<ITargetStorage> favorites = s.GetFavorites();
    EXPECT_FALSE(s.GetHomeTarget());
    // Ordinary favourites do not make a home: the query stays empty until one entry has kind 1.
    favorites->Insert(Place(L"Work", c), kInsertAtEnd, kDuplicateRefuse);
    favorites->Insert(Place(L"Gym", elsewhere), kInsertAtEnd, kDuplicateRefuse);
    EXPECT_FALSE(s.GetHomeTarget());
    s.AddToRecentTargets(Place(L"Work", c));
    s.AddToRecentTargets(Place(L"Gym", elsewhere));

    // A favourite already: that entry becomes the home, nothing is appended.
    s.SetHomeTarget(Place(L"Work", c));
    EXPECT_EQ(Names(*s.GetFavorites()), L"Work*,Gym");
    // The same destination is marked in the recent list too, but keeps its place there: choosing a
    // home does not count as visiting it.
    EXPECT_EQ(Names(*s.GetRecentTargets()), L"Gym,Work*");
    ASSERT_TRUE(s.GetHomeTarget());
    EXPECT_STREQ(s.GetHomeTarget()->GetName(), L"Work");

    // Same place, other name: a new favourite at the end, the old home an ordinary one.
    s.SetHomeTarget(Place(L"Home", c));
    EXPECT_EQ(Names(*s.GetFavorites()), L"Work,Gym,Home*");
    // The old home loses its mark in both lists, and the new one is not added to the recent list.
    EXPECT_EQ(Names(*s.GetRecentTargets()), L"Gym,Work");
    EXPECT_STREQ(s.GetHomeTarget()->GetName(), L"Home");

    // Written and read back.
    std::shared_ptr<ITargetStorage> stored = core->CreateTargetStorage(L"\\App\\User\\Favorites.storage", L"");
    std::wstring side;
    ASSERT_TRUE(stored->Load(side));
    EXPECT_EQ(Names(*stored), L"Work,Gym,Home*");
}

// A full card at any step of the home's save: the file holds the home, or the user is told.
TEST_F(SessionOnTown, AHomeThatCannotBeSavedIsReported)
{
    auto handler = std::make_shared<settings_test::FakeHandler>();
    ServiceSlot<IGuiCommandHandler>::InstallObject(handler);
    ServiceSlot<ICommandFactory>::InstallObject(std::make_shared<settings_test::FakeCommands>());
    CNavSessionState& s = *Connected();
    const GeoPoint c = Centre();
    std::shared_ptr<ITargetStorage> favorites = s.GetFavorites();
    // Brings list, file and messages back to one starting point: a single saved favourite and no
    // message. The messages are cleared last, so anything posted while preparing is dropped as
    // well.
    auto start = [&] {
        favorites->Clear();
        favorites->Insert(Place(L"Work", GeoPoint{c.x + 0.001f, c.y}), kInsertAtEnd, kDuplicateRefuse);
        ASSERT_TRUE(favorites->Save(true));
        handler->posted.clear();
    };
    start();
    // Runs the action once to count its file steps. That run sets the home, which is why each
    // round below calls start() again.
    const size_t steps = FileFaults::StepsOf([&] { s.SetHomeTarget(Place(L"Home", c)); });
    // More than one step is needed for the loop to fail the save partway and not just at its
    // beginning.
    ASSERT_GT(steps, 1u);
    for (size_t at = 0; at < steps; ++at) {
        SCOPED_TRACE(at);
        start();
        {
            FileFaults faults(at, FileFaults::Kind::FullDisk);
            s.SetHomeTarget(Place(L"Home", c));
        }
        std::shared_ptr<ITargetStorage> stored = core->CreateTargetStorage(L"\\App\\User\\Favorites.storage", L"");
        std::wstring side;
        // Whichever step fails, the file must still load. After that two outcomes are accepted:
        // the home is stored and nothing was posted, or exactly one message was posted.
        ASSERT_TRUE(stored->Load(side));
        if (Names(*stored) == L"Work,Home*")
            EXPECT_TRUE(handler->posted.empty());
        else
            EXPECT_EQ(handler->posted, std::vector<std::wstring>{L"message 651"}); // the home, not a destination
    }
    ServiceSlot<IGuiCommandHandler>::Clear();
    ServiceSlot<ICommandFactory>::Clear();
}

// Relies on no earlier test leaving an instance behind. The fixture creates its states directly
// and not through Create().
TEST(SessionStateAccessors, EmptyBeforeCreateAndAfterRelease)
{
    EXPECT_FALSE(CNavSessionState::Instance());
    EXPECT_FALSE(ServiceSlot<INavSessionState>::Get());
    CNavSessionState::Create();
    std::shared_ptr<CNavSessionState> held = CNavSessionState::Instance();
    ASSERT_TRUE(held);
    held->SetPowerWarnings({{{L"BatteryLife", L"10"}, {L"WarnState", L"2"}}});
    std::shared_ptr<INavSessionState> settingsView = ServiceSlot<INavSessionState>::Get();
    ASSERT_TRUE(settingsView);
    // The interface shows the same table under another name, so settings code can read the
    // warnings without the concrete class.
    EXPECT_EQ(settingsView->GetBatteryTable(), held->GetPowerWarnings());
    settingsView.reset();
    // Release() gives up the shared instance only; the object lives on through the pointer held
    // here.
    CNavSessionState::Release();
    EXPECT_FALSE(CNavSessionState::Instance());
    EXPECT_FALSE(ServiceSlot<INavSessionState>::Get());
    held->SetZoomStep(3); // a holder taken before stays usable
    EXPECT_EQ(held->GetZoomStep(), 3);
    ServiceSlot<INavSessionState>::Clear();
}

TEST(SessionStateJunctionView, DismissingFiresTheJunctionViewEvent)
{
    GuiTestTree tree;
    CommandLife life;
    // The hub must exist before the subscription below, and the state reaches the command only
    // through it.
    CNavEventHub::Create();
    auto* command = new RecordingCommand(life);
    ASSERT_TRUE(CNavEventHub::Instance()->Subscribe(HubEvent::JunctionView, command, 0));
    // Commands are queued and run only in Process(), so it is called before each count is checked.
    // Subscribing queues one run itself, and counting starts from 1.
    CGUICommandHandler::GetInstance()->Process();
    ASSERT_EQ(command->runs, 1); // the subscription's own run

    CNavSessionState s;
    // Only a dismissal fires the event. Setting the flag to false leaves the count at 1; setting
    // it to true raises it to 2.
    s.SetJunctionViewDismissed(false);
    CGUICommandHandler::GetInstance()->Process();
    EXPECT_EQ(command->runs, 1);
    EXPECT_FALSE(s.IsJunctionViewDismissed());
    s.SetJunctionViewDismissed(true);
    CGUICommandHandler::GetInstance()->Process();
    EXPECT_EQ(command->runs, 2);
    EXPECT_TRUE(s.IsJunctionViewDismissed());
    // The unlocked flags start as the settings have them until start-up says otherwise.
    EXPECT_TRUE(s.IsJunctionViewActive());
    EXPECT_FALSE(s.IsJunctionViewReady());
    EXPECT_FALSE(s.AreRouteOptionsChanged());
    // The hub and its slot are global as well, so they are emptied for the tests that follow.
    CNavEventHub::Release();
    ServiceSlot<ISearchEventHub>::Clear();
}

} // namespace
