// The GPS as the start-up brings it up from the installed files: the receiver setting of
// "UserSettings.xml", then the parked-position replay its "AutoStartSimulation" names, read
// with the installed "spgps.ini" and "NaviLib.ini", on the map the settings name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>

#include "base/geo.h"
#include "base/settings_manager.h"
#include "mapdata/map_dataset.h"
#include "platform/file.h"
#include "platform/tests/temporary_device_root.h"
#include "positioning/tests/gps_manager_fakes.h"
#include "positioning/tests/nmea_stream.h"
#include "tools/demoroot/demo_root.h"
#include "tools/mapgen/town_folder.h"

namespace {

// Brings up the positioning system over installed settings and a generated town, then replays a
// written NMEA file through the GPS manager and checks the fix it reports. The suite builds the
// town's files once, and SetUp writes them into a fresh device root for the dialect under test.
// The order in SetUp matters: the settings are installed and loaded first, because they name the
// folder the map goes to, and the map is open before the positioning system is created on it.
const std::filesystem::path kData = std::filesystem::path(NAV_SOURCE_DIR) / "data";

// A car standing with its engine running: the same place, no speed, a second apart, in the
// sentences one receiver dialect sends.
struct ParkedDialect {
    const char* name;
    // The returned text is appended to the replay as it stands, with nothing put between calls, so
    // line ends must come from the sentences themselves.
    std::function<std::string(const TestFix&)> sentences;
};

// GoogleTest finds this by argument-dependent lookup and prints the parameter with it in failure
// messages, instead of the bytes of the struct.
void PrintTo(const ParkedDialect& dialect, std::ostream* out)
{
    *out << dialect.name;
}

// The order counts: the name generator at the end calls index 0 "RmcGga" and whatever follows
// "GgaVtg", so a third entry needs a name of its own there. VTG gets a constant 0.0 as its speed,
// not the fix's knots.
const ParkedDialect kDialects[] = {
    {"RMC and GGA, as most receivers send", [](const TestFix& f) { return Rmc(f) + Gga(f); }},
    {"GGA and VTG, as the route simulation writes", [](const TestFix& f) { return Gga(f) + Vtg(f.course, 0.0); }},
};

class InstalledGpsTest : public ::testing::TestWithParam<ParkedDialect> {
protected:
    static void SetUpTestSuite()
    {
        town_ = new mapgen::RoadNetwork(mapgen::MakeTown(3, 100));
        files_ = new mapgen::MapFiles;
        std::string error;
        ASSERT_TRUE(mapgen::BuildTownFiles(*town_, mapgen::TownFolderOptions(), *files_, &error)) << error;
    }
    static void TearDownTestSuite()
    {
        delete town_;
        delete files_;
    }

    void SetUp() override
    {
        std::wstring error;
        ASSERT_TRUE(demoroot::InstallSettings(kData, demoroot::kDefaultProgramFolder, error));
        // The program folder is state of the whole process, so the old value is kept for TearDown
        // to put back.
        previousFolder_ = plat::GetProgramFolder();
        plat::SetProgramFolder(demoroot::kDefaultProgramFolder);
        store_.SetBasePath(demoroot::kDefaultProgramFolder);
        ASSERT_EQ(store_.LoadPaths(), kSettingsLoaded);
        ASSERT_EQ(store_.LoadSettings(), kSettingsLoaded);

        // Without a map the matcher hands on no position at all, so the GPS never has a fix:
        // the generated town goes where the settings' current map points.
        std::wstring map;
        ASSERT_TRUE(store_.GetString(kSettingsUser, L"/Settings/Map/CurrentMap", map));
        ASSERT_EQ(map.substr(0, 1), L".");
        // The "." gives way to the base folder: with the base "\Orvanta", a value of ".\Maps"
        // becomes "\Orvanta\Maps". The files are written through the resolved host path below, and
        // opened through this device path.
        const std::wstring mapFolder = store_.GetBasePath() + map.substr(1);
        const std::optional<std::filesystem::path> host = plat::ResolveDevicePath(mapFolder);
        ASSERT_TRUE(host);
        std::string written;
        ASSERT_TRUE(mapgen::WriteMapFolder(*files_, *host, &written)) << written;
        maps_ = MapDataset::Create(MapFileCache::Create(1024));
        ASSERT_TRUE(maps_->Open(mapFolder + L"\\Town.lvl", 0));

        core_->iniPath = std::wstring(demoroot::kDefaultProgramFolder) + L"\\NaviLib.ini";
        ServiceSlot<INaviLibCore>::InstallObject(core_);
        context_ = six::RefCntPtr<GpsTestContext>(new GpsTestContext);
        context_->engine = six::IntfPtr<IRetrievalEngine>(maps_);
        context_->positioning =
            CreatePositioningSystem(context_->engine, std::wstring(demoroot::kDefaultProgramFolder) + L"\\spgps.ini");
        context_->tunerConnection = six::RefCntPtr<IDataConnection>(new SilentConnection);
        ASSERT_TRUE(context_->positioning);
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown even when an ASSERT ended SetUp early, so the context may still
        // be null here. Positioning is stopped before the context, the map and the core it was set
        // up with are let go.
        if (context_ && context_->positioning)
            context_->positioning->Control(kPosSysStop);
        context_.Reset();
        maps_.Reset();
        ServiceSlot<INaviLibCore>::Clear();
        plat::SetProgramFolder(previousFolder_);
    }

    // The middle of the town's first road, where the car stands.
    static GeoPoint ParkingPlace()
    {
        const auto& p = town_->roads.front().points;
        // Halfway between the road's end points: ends at x 10 and 30 give 20. This lies on the
        // road only while the road is straight, and the IsOnMap check depends on it.
        return MicroDegreesToDegrees({(p.front().x + p.back().x) / 2, (p.front().y + p.back().y) / 2});
    }

    static inline mapgen::RoadNetwork* town_ = nullptr;
    static inline mapgen::MapFiles* files_ = nullptr;
    // Declared first among the fixture's own objects and so destroyed last, after the store and
    // the map that work on files inside it.
    TemporaryDeviceRoot root_{"demogps"};
    CSettingsManager store_;
    MapDatasetPtr maps_;
    std::shared_ptr<GpsTestCore> core_ = std::make_shared<GpsTestCore>();
    six::RefCntPtr<GpsTestContext> context_;
    std::wstring previousFolder_;
};

TEST_P(InstalledGpsTest, TheParkedReplayGivesAFixOnTheMap)
{
    // The receiver setting: all three of type, port and rate, else the GPS is not started.
    int32_t type = -1, port = -1, rate = -1;
    ASSERT_TRUE(store_.GetInt(kSettingsUser, L"/Settings/GPS/Type", type));
    ASSERT_TRUE(store_.GetInt(kSettingsUser, L"/Settings/GPS/GPSPort", port));
    ASSERT_TRUE(store_.GetInt(kSettingsUser, L"/Settings/GPS/Baudrate", rate));
    std::wstring prefix;
    store_.GetString(kSettingsUser, L"/Settings/GPS/DRVPrefix", prefix);
    // Port and rate are narrowed to 16 bits, so a setting must stay at or below 65535: 115200
    // would arrive as 49664.
    const GpsPortSetting setting(type, static_cast<uint16_t>(port), 0, static_cast<uint16_t>(rate), prefix.c_str());

    // The replay file: a leading "." stands for the base folder.
    std::wstring replay;
    ASSERT_TRUE(store_.GetString(kSettingsUser, L"/Settings/GPS/AutoStartSimulation", replay));
    ASSERT_EQ(replay.substr(0, 1), L".");
    replay = store_.GetBasePath() + replay.substr(1);
    const std::optional<std::filesystem::path> host = plat::ResolveDevicePath(replay);
    ASSERT_TRUE(host);
    std::filesystem::create_directories(host->parent_path());
    const GeoPoint place = ParkingPlace();
    std::string text;
    for (int second = 0; second < 5; ++second) {
        TestFix fix;
        fix.latitude = place.y;
        fix.longitude = place.x;
        fix.knots = 0.0;
        fix.course = 0.0;
        fix.time = 93000 + second;
        fix.date = 50108;
        text += GetParam().sentences(fix);
    }
    // The unnamed stream closes at the end of this statement, so the whole text is on disk before
    // the replay opens the file.
    std::ofstream(*host, std::ios::binary) << text;

    GPSManagerPtr manager(new GPSManagerImpl(six::IntfPtr<IComponentContext>(context_)));
    // Attached before Start, so that events of the start and of the replay are both counted.
    GpsEventRecorder recorder(*manager);
    manager->Start(setting);
    EXPECT_TRUE(manager->IsRunning()) << "the receiver type starts on a desktop";
    ASSERT_EQ(manager->StartSimulationAndWait(replay, 20000), plat::kWaitObject0);
    EXPECT_TRUE(manager->IsSimulating());
    EXPECT_TRUE(manager->HasFix());
    // Events may arrive later than the fix itself, hence the wait; two of the five replayed
    // seconds are enough.
    ASSERT_TRUE(WaitUntil([&] { return recorder.CountOfClass(kGpsValidFix) >= 2; }));
    PositionInfo position;
    manager->GetCurrentPosition(position);
    // A ten-thousandth of a degree is about 11 metres of latitude, which leaves room for rounding
    // and for the shift onto the street.
    EXPECT_NEAR(position.gps.latitude, place.y, 1e-4);
    EXPECT_NEAR(position.gps.longitude, place.x, 1e-4);
    EXPECT_LT(position.gps.speed, 1) << "parked";
    six::IntfPtr<IGPSPosition> last = manager->GetPosition();
    ASSERT_TRUE(last);
    EXPECT_TRUE(last->IsOnMap()) << "standing on a street of the map";
    ASSERT_TRUE(manager->StopSimulation());
}

INSTANTIATE_TEST_SUITE_P(Dialects, InstalledGpsTest, ::testing::ValuesIn(kDialects),
                         [](const ::testing::TestParamInfo<ParkedDialect>& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // dialects' descriptive names cannot serve here.
                             return info.index == 0 ? std::string("RmcGga") : std::string("GgaVtg");
                         });

} // namespace
