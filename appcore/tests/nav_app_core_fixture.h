/*
 * Lays out a device folder on disk, opens the navigation core over it and gives a test a main
 * object whose surroundings can be steered and watched. SetUp works from the outside in: map, ini
 * file, POI package and settings first, then the core, then the command slots and last the main
 * object. TearDown goes the other way, from the main object down to the core. The TMC manager and
 * the command recorder log under their own locks, and a test empties the logs with TakeCalls and
 * Take. Positions for the GPS side come from MakePosition and carry a matched road with country
 * and time zone.
 */
#pragma once
// The main object over a real navigation core opened on the generated town, with a TMC manager
// of the test's, a POI warner package of type 1, the settings documents written per test and
// recorders for the commands the main object posts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "appcore/app_core_services.h"
#include "appcore/application_cmds.h"
#include "appcore/nav_app_core.h"
#include "appcore/nav_event_hub.h"
#include "appcore/nav_session_state.h"
#include "appcore/tests/shared_town.h"
#include "base/service_slot.h"
#include "base/settings_manager.h"
#include "mapdata/map_object.h"
#include "navilib/core_components.h"
#include "navilib/map_functionality_impl.h"
#include "navilib/navilib_core_impl.h"
#include "navilib/tests/town_database.h"
#include "platform/clock.h"
#include "platform/tests/temporary_device_root.h"
#include "tools/mapgen/map_writer.h"
#include "tools/mapgen/poi_category_files.h"
#include "tools/mapgen/town_folder.h"

namespace appcore_test {

// The TMC manager's message side as the main object uses it: a recalculation mode, avoidance
// states per message id and a log of the calls.
class FakeTmc : public ICoreTmcManager {
public:
    // The destructor's body runs before the members are destroyed, so the lock, the states and the
    // log are still usable during this call.
    ~FakeTmc() override { DisconnectAll(); }
    int32_t ControlTuner(int32_t, int32_t, int32_t) override { return 0; }
    void SetLanguage(int32_t) override {}
    void SaveState() override {}
    void SetMapChanging(bool) override {}
    void OnGuidanceState(bool) override {}
    int32_t GetRecalculationMode() override { return mode; }
    // Builds a new message on every call with just id and state filled in, so changing the result
    // does not change states. An id that was neither avoided, included nor put into states by the
    // test gives null. After AvoidMessage(5) the message 5 has state 0, after IncludeMessage(5) it
    // has state 1.
    TmcMessageInfoPtr GetMessage(int32_t id) override
    {
        std::lock_guard<std::mutex> guard(lock);
        auto found = states.find(id);
        if (found == states.end())
            return nullptr;
        auto message = std::make_shared<TmcMessageInfo>();
        message->messageId = id;
        message->state = found->second;
        return message;
    }
    // Answers false although the state has changed. An id unknown so far gets an entry too, since
    // operator[] adds it.
    bool AvoidMessage(int32_t id) override
    {
        std::lock_guard<std::mutex> guard(lock);
        calls.push_back("avoid " + std::to_string(id));
        states[id] = 0;
        return false;
    }
    // The state becomes 1 whatever includeAnswer says: the answer and the stored state are
    // independent, so a test can have the call refused and still look up the message.
    bool IncludeMessage(int32_t id) override
    {
        std::lock_guard<std::mutex> guard(lock);
        calls.push_back("include " + std::to_string(id));
        states[id] = 1;
        return includeAnswer;
    }
    // Swaps the log for an empty one in one step under the lock, so a call noted by another thread
    // lands either in this result or in the next one.
    std::vector<std::string> TakeCalls()
    {
        std::lock_guard<std::mutex> guard(lock);
        return std::exchange(calls, {});
    }

    // Not covered by the lock in GetRecalculationMode, so set it before another thread can ask for
    // the mode.
    int32_t mode = 1;
    bool includeAnswer = true;
    std::mutex lock;
    std::map<int32_t, int32_t> states; // guarded by lock
    std::vector<std::string> calls;    // guarded by lock
};

// The commands the main object posts, as names; no command is made. The traffic
// recalculation command, which the main object makes itself, is noted when it starts.
struct RecordingAppCommands : IAppCoreCommandFactory, ITmcRecalculationStarter {
    CGUICommand* MakeBorderInfoPopup() override { return Note("border"); }
    CGUICommand* MakeSetMapViewMode(int32_t mode) override { return Note("view mode " + std::to_string(mode)); }
    void StartTmcRecalculation() override { Note("recalculate"); }
    // The suffix tells this apart from MakeSetMapViewMode: mode 2 is noted as "view mode 2 then"
    // here and as "view mode 2" there. The command to follow is not noted.
    CGUICommand* MakeSetMapViewModeThen(int32_t mode, CGUICommand*) override
    {
        return Note("view mode " + std::to_string(mode) + " then");
    }
    CGUICommand* MakeCalculateRoute(int32_t mode) override { return Note("calculate " + std::to_string(mode)); }
    CGUICommand* MakeCalculateRoutePlan(int32_t mode) override { return Note("plan " + std::to_string(mode)); }
    CGUICommand* MakeShowRouteOnMap() override { return Note("show route"); }
    CGUICommand* MakeOpenLogbook(int32_t mode) override { return Note("logbook " + std::to_string(mode)); }
    CGUICommand* MakeFinishLogbookTrip() override { return Note("finish trip"); }
    CGUICommand* MakeMapModeChange(int32_t mode) override { return Note("map mode " + std::to_string(mode)); }
    CGUICommand* MakeWaitForGps(CGUICommand*) override { return Note("wait for gps"); }
    CGUICommand* MakeMessageBox(const std::wstring&, int32_t, int32_t) override { return Note("message"); }
    // Notes the text id as a number, so id 610 reads "message 610", while the variant that takes a
    // string notes a bare "message".
    CGUICommand* MakeMessageBoxOfText(ui::TextId text, int32_t, ui::TextId) override
    {
        return Note("message " + std::to_string(text));
    }
    CGUICommand* MakeQuestionBox(ui::TextId text, int32_t, ui::TextId, ui::TextId, CGUICommand*) override
    {
        return Note("question " + std::to_string(text));
    }
    // Returns the null that the Make functions pass on, which lets each of them be a single return
    // statement. The lock is needed because commands may be asked for on more than one thread.
    CGUICommand* Note(const std::string& name)
    {
        std::lock_guard<std::mutex> guard(lock);
        made.push_back(name);
        return nullptr;
    }
    std::vector<std::string> Take()
    {
        std::lock_guard<std::mutex> guard(lock);
        return std::exchange(made, {});
    }
    std::mutex lock;
    std::vector<std::string> made; // guarded by lock
};

// The inner text is inserted as it stands, so it must be well-formed XML with special characters
// already escaped. Its elements become children of Settings, which is why setting paths start with
// /Settings/.
inline std::string SettingsDoc(const std::string& inner)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<Settings><Product>QX</Product><Version>6.0</Version>" +
           inner + "</Settings>";
}

// A derived fixture changes the set-up through the four virtual functions below. SetUp calls them
// before naviCore and core are assigned, so an override must not use either.
class AppCoreOnTown : public ::testing::Test {
protected:
    // A failed ASSERT leaves SetUp early and the test body is skipped, but GoogleTest still calls
    // TearDown, which is why that one checks core and naviCore for null.
    void SetUp() override
    {
        namespace fs = std::filesystem;
        std::string error;
        ASSERT_TRUE(mapgen::WriteMapFolder(TownFiles(), root.Path() / "Town", &error)) << error;
        LayOutTownDatabaseFolder(root.Path());
        fs::create_directories(root.Path() / "Nav" / "poi" / "Town");
        // FileName is a device path and has to name the Town folder written above; the ini file
        // itself has to lie in the base folder given to the setup below.
        std::ofstream(root.Path() / "Nav" / "NaviLib.ini") << "[DB]\r\nFileName=\\Town\r\n";
        const mapgen::Bytes package = mapgen::TownPoiCategoryFile();
        std::ofstream(root.Path() / "Nav" / "poi" / "Town" / "Town.cat", std::ios::binary)
            .write(reinterpret_cast<const char*>(package.data()), static_cast<std::streamsize>(package.size()));
        WriteSettings(ApplicationSettings(), UserSettings());
        NaviLibCoreSetup setup;
        setup.baseFolder = L"\\Nav\\";
        setup.factories.createVoice = [](int32_t) { return six::RefCntPtr<IVoice>(); };
        // The core owns the fake through the returned pointer; tmc merely lets the test reach it.
        // The lambda captures this, so it must not run after the fixture is gone.
        setup.factories.createTmcManager = [this](const CoreContext&, const std::wstring&) {
            tmc = new FakeTmc;
            return six::RefCntPtr<ICoreTmcManager>(tmc);
        };
        // Comes after the default factories are set, so that an override can replace them, and
        // before the setup is installed.
        CustomiseCore(setup);
        InstallNaviLibCore(setup);
        naviCore = GetNaviLibCoreImpl();
        ASSERT_TRUE(naviCore);
        ASSERT_TRUE(naviCore->Open());
        // The components must answer before the main object exists, so that a missing one is
        // reported here and not in the middle of a test.
        ASSERT_TRUE(naviCore->GetTMCManagerImpl(true));
        ASSERT_TRUE(naviCore->GetGPSManager(true));
        ASSERT_TRUE(naviCore->GetWholeMapControl(true));
        CNavSessionState::Create();
        CNavEventHub::Create();
        // One recorder fills both slots, so recalculation starts and posted commands stand in one
        // list in the order they came.
        ServiceSlot<IAppCoreCommandFactory>::InstallObject(commands);
        ServiceSlot<ITmcRecalculationStarter>::InstallObject(commands);
        // After a Release, Instance answers null until this is called; without it the second test
        // of the process would get no main object.
        CNavAppCore::AllowRecreationForTests();
        core = CNavAppCore::Instance();
        ASSERT_TRUE(core);
    }
    void TearDown() override
    {
        // Has to happen while the navigation core and its components are still open.
        if (core)
            core->DisconnectListeners();
        core.reset();
        // The reset above gives up the fixture's reference and this the singleton's; the object
        // lives on as long as either is held.
        CNavAppCore::Release();
        ServiceSlot<IAppCoreCommandFactory>::Clear();
        ServiceSlot<ITmcRecalculationStarter>::Clear();
        ServiceSlot<ISettingsAppCore>::Clear();
        ServiceSlot<INavAppCore>::Clear();
        ServiceSlot<IFatalExit>::Clear();
        CNavEventHub::Release();
        CNavSessionState::Release();
        if (naviCore)
            naviCore->Close();
        naviCore.Reset();
        ReleaseNaviLibCore();
    }
    // The core's components a test puts in place of the real ones.
    virtual void CustomiseCore(NaviLibCoreSetup& /*setup*/) {}
    // The map files of the town the core opens.
    virtual const mapgen::MapFiles& TownFiles() { return SharedTown().files; }
    virtual std::string ApplicationSettings() { return ""; }
    virtual std::string UserSettings() { return ""; }
    // Writes the four settings documents and loads them. The paths document names ./User, which
    // together with the base path /App fits the App/User folder used here, so LoadPaths comes
    // before LoadSettings. A failed ASSERT leaves just this method, not the caller.
    void WriteSettings(const std::string& application, const std::string& user)
    {
        const auto put = [this](const char* rel, const std::string& text) {
            // rel must not start with a slash: joining an absolute path would drop the temporary
            // root and write outside it.
            const auto path = root.Path() / rel;
            std::filesystem::create_directories(path.parent_path());
            std::ofstream(path, std::ios::binary) << text;
        };
        put("App/Settings/ApplicationSettingsPathes.xml", SettingsDoc("<UserSettings>./User</UserSettings>"));
        put("App/Settings/ApplicationSettings.xml", SettingsDoc(application));
        put("App/User/UserSettings.xml", SettingsDoc(user));
        put("App/User/UserSettingsLanguage.xml", SettingsDoc(""));
        settings = CSettingsManager::GetInstance();
        ASSERT_TRUE(settings);
        settings->SetBasePath(L"/App");
        ASSERT_EQ(settings->LoadPaths(), 1);
        ASSERT_EQ(settings->LoadSettings(), 1);
    }
    // Registers the town's POI package as the POI warner's (type 1).
    void RegisterWarnerPackage()
    {
        auto* packages = dynamic_cast<IOvermapCatalogue*>(naviCore->GetPoiCategories().Get());
        ASSERT_TRUE(packages);
        // The thread tests look the package up with GetMap(77), so the number must be the same in
        // both places.
        packages->AddOvermapType(PoiOvermapTypePtr(new PoiOvermapType(L"\\Nav\\poi\\Town\\Town.ovm", 77, 1)));
    }
    // Takes the middle of the map rectangle, so edges at 100 and 300 give 200. The core must be
    // open.
    GeoPoint TownCentre()
    {
        GeoRect rect;
        naviCore->GetMapFunctionalityImpl()->GetMapRect(rect);
        return GeoPoint{(rect.x1 + rect.x2) / 2, (rect.y1 + rect.y2) / 2};
    }

    // Declared first and so destroyed last, after the references to settings, core and main object
    // below.
    TemporaryDeviceRoot root{"appcore_town"};
    six::RefCntPtr<CSettingsManager> settings;
    six::RefCntPtr<NaviLibCoreImpl> naviCore;
    FakeTmc* tmc = nullptr; // the core's; lives while it is open
    std::shared_ptr<RecordingAppCommands> commands = std::make_shared<RecordingAppCommands>();
    std::shared_ptr<CNavAppCore> core;
};

// The matched road of a position: its country and the time zone it lies in.
class RoadObject : public MapObject {
public:
    RoadObject(uint16_t country, std::string zone)
        : MapObject(DatasetLinkPtr(), 0, ShapeRecord{}), country_(country), zone_(std::move(zone))
    {}
    uint16_t GetCountryNumber() override { return country_; }
    // Lays out a record with the name at offset 6 and a closing zero byte, and has
    // ReplaceTimeZoneInfo read it as it would be stored. "Europe/Berlin" gives 6 + 13 + 1 = 20
    // bytes.
    bool GetTimeZone(TimeZoneInfoPtr& out) override
    {
        std::vector<uint8_t> record(6, 0);
        record.insert(record.end(), zone_.begin(), zone_.end());
        record.push_back(0);
        return ReplaceTimeZoneInfo(out, record.data(), record.size());
    }

private:
    uint16_t country_;
    std::string zone_;
};

// A position with a fix class, a GPS time, a place and a matched road of a country.
class TestPosition : public IGPSPosition {
public:
    TestPosition(int32_t fixClass, int64_t unixSeconds, GeoPoint place, uint16_t country)
        : fixClass_(fixClass), country_(country)
    {
        const std::time_t t = static_cast<std::time_t>(unixSeconds);
        std::tm utc{};
        // Breaks the time down in UTC, so the fields do not depend on the machine's time zone;
        // gmtime_r writes to the local struct and not to a buffer shared by threads.
        gmtime_r(&t, &utc);
        // tm_year counts from 1900, so this is the year since 2000: 1700000000 seconds lie in
        // 2023, tm_year is 123 and the field becomes 23. Zero seconds give -30.
        info_.year = static_cast<int16_t>(utc.tm_year - 100);
        info_.month = static_cast<int16_t>(utc.tm_mon + 1);
        info_.day = static_cast<int16_t>(utc.tm_mday);
        info_.hour = static_cast<int16_t>(utc.tm_hour);
        info_.minute = static_cast<int16_t>(utc.tm_min);
        info_.second = static_cast<int16_t>(utc.tm_sec);
        // A float holds whole numbers exactly up to 16777216; a larger coordinate may come back
        // rounded.
        info_.longitude = static_cast<float>(place.x);
        info_.latitude = static_cast<float>(place.y);
    }
    int32_t GetFixClass() override { return fixClass_; }
    int16_t GetSpeed() override { return 0; }
    const GPSInfo* GetGPSInfo() override { return &info_; }
    const GPSRoadInfo* GetRoadInfo() override { return &road_; }
    six::RefCntPtr<IPositionTarget> GetTarget() override { return {}; }
    // Makes a new road object on each call. The zone is fixed, so it stays Europe/Berlin for a
    // road of any country number.
    bool QueryLinkObject(MapObjectPtr& out) override
    {
        out = MapObjectPtr(new RoadObject(country_, "Europe/Berlin"));
        return true;
    }
    int16_t IsDeadReckoned() override { return 0; }
    bool IsOnMap() override { return true; }

private:
    int32_t fixClass_;
    uint16_t country_;
    GPSInfo info_;
    GPSRoadInfo road_;
};

inline six::IntfPtr<IGPSPosition> MakePosition(int32_t fixClass, int64_t unixSeconds, GeoPoint place, uint16_t country)
{
    return six::IntfPtr<IGPSPosition>(
        six::RefCntPtr<IGPSPosition>(new TestPosition(fixClass, unixSeconds, place, country)));
}

} // namespace appcore_test
