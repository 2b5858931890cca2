// The whole demo root as the build makes it: the same bytes at every build, the check passing
// on it and naming what a damaged copy lacks, the parked car's recording and the refusal to
// build over a root that is there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/settings_manager.h"
#include "navilib/target.h"
#include "platform/file.h"
#include "platform/tests/temporary_host_folder.h"
#include "platform/text.h"
#include "poi/place_result_items.h"
#include "poi/poi_category_table.h"
#include "positioning/nmea_parser.h"
#include "tools/demoroot/demo_check.h"
#include "tools/demoroot/demo_town.h"
#include "tools/guidancedata/guidance_data.h"
#include "tools/guipack/guipack_writer.h"
#include "tools/mapgen/poi_category_files.h"
#include "tools/sfs/sfs_writer.h"
#include "tools/tmcwriter/tmc_writer.h"

namespace {

namespace fs = std::filesystem;

const fs::path kData = fs::path(NAV_SOURCE_DIR) / "data";

std::string HostText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every file below the folder by its relative path, with its bytes.
std::map<std::string, std::string> Snapshot(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), folder).generic_string()] = HostText(entry.path());
    return files;
}

std::vector<uint8_t> Bytes(const std::string& text)
{
    return {text.begin(), text.end()};
}

class DemoRootTest : public ::testing::Test {
protected:
    // The pack and the recorded voice stand in for what the build's other targets make: a pack
    // with the members the start opens first and a voice archive of one recording.
    static void SetUpTestSuite()
    {
        folder_ = new TemporaryHostFolder("demoroot");
        const fs::path& top = folder_->Path();
        ASSERT_TRUE(WritePack(top / "QX6ResourcesBinary.res", true));
        std::string error;
        ASSERT_TRUE(guidancedata::WriteSpeechVoiceFolders(kData / "guidance", top / "sound", error)) << error;
        const sfswriter::Archive voice = sfswriter::Build({{L"turn_left.ogg", Bytes("OggS stand-in")}});
        for (const wchar_t* name : guidancedata::kSoundVoiceNames)
            ASSERT_TRUE(sfswriter::WriteHostFile(top / "sound" / name, voice.bytes));
        ASSERT_TRUE(Build(Root(), facts_, error)) << error;
    }
    static void TearDownTestSuite()
    {
        delete folder_;
        folder_ = nullptr;
    }

    // The configuration naming one list, with or without that list.
    static bool WritePack(const fs::path& path, bool withList)
    {
        std::vector<guipack::Member> members = {
            {"BinaryConfig.xml",
             Bytes("<BinaryConfig>\n<DialogTableFile>dialogs.xml</DialogTableFile>\n</BinaryConfig>\n")},
            {"language_files/English.lng", Bytes("English\n")}};
        if (withList)
            members.push_back({"dialogs.xml", Bytes("<DialogTable></DialogTable>\n")});
        const guipack::Pack pack = guipack::Build(members);
        return !pack.bytes.empty() && guipack::WriteHostFile(path, pack.bytes);
    }

public:
    static bool WritePackWithoutList(const fs::path& path) { return WritePack(path, false); }

protected:
    static demoroot::BuildOptions Options()
    {
        demoroot::BuildOptions options;
        options.dataFolder = kData;
        options.pack = folder_->Path() / "QX6ResourcesBinary.res";
        options.soundFrom = folder_->Path() / "sound";
        return options;
    }
    static bool Build(const fs::path& root, demoroot::TownFacts& facts, std::string& error, bool replace = false)
    {
        demoroot::BuildOptions options = Options();
        options.replace = replace;
        return demoroot::BuildDemoRoot(options, root, facts, error);
    }
    static fs::path Root() { return folder_->Path() / "first" / "demo-root"; }
    // A copy of the built root to damage.
    static fs::path Copy(const std::string& name)
    {
        const fs::path copy = folder_->Path() / "copies" / name;
        fs::create_directories(copy.parent_path());
        fs::copy(Root(), copy, fs::copy_options::recursive);
        return copy;
    }
    static std::string Problems(const fs::path& root)
    {
        std::vector<std::string> problems;
        EXPECT_FALSE(demoroot::CheckDemoRoot(root, problems));
        std::string text;
        for (const std::string& problem : problems)
            text += problem + "\n";
        return text;
    }

    static inline TemporaryHostFolder* folder_ = nullptr;
    static inline demoroot::TownFacts facts_;
};

TEST_F(DemoRootTest, TwoBuildsAreByteIdentical)
{
    const fs::path second = folder_->Path() / "second" / "demo-root";
    demoroot::TownFacts facts;
    std::string error;
    ASSERT_TRUE(Build(second, facts, error)) << error;
    const auto first = Snapshot(Root());
    const auto again = Snapshot(second);
    ASSERT_EQ(first.size(), again.size());
    for (const auto& [name, bytes] : first) {
        const auto other = again.find(name);
        ASSERT_NE(other, again.end()) << name;
        EXPECT_TRUE(other->second == bytes) << name;
    }
    EXPECT_EQ(HostText(Root().parent_path() / demoroot::kTownFileName),
              HostText(second.parent_path() / demoroot::kTownFileName));
}

TEST_F(DemoRootTest, TheProgramsFilesLieAtTheTopAndTheTownIsDescribedBesideIt)
{
    for (const char* name : {"QX6ResourcesBinary.res", "Settings/UserSettings.xml", "spgps.ini", "NaviLib.ini",
                             "Registry.txt", "Windows/Drelk.ini"})
        EXPECT_TRUE(fs::is_regular_file(Root() / name)) << name;
    // The configuration's device paths name the root's top as the program folder.
    EXPECT_NE(HostText(Root() / "Windows" / "Drelk.ini").find("DB=\\Maps\n"), std::string::npos);
    EXPECT_EQ(HostText(Root() / "Windows" / "Drelk.ini").find("$(ProgramFolder)"), std::string::npos);

    // A town a few kilometres across: enough to drive, small enough to build in seconds.
    const IntRect bounds = demoroot::MakeDemoTown().Bounds();
    const double latitude = (bounds.top + bounds.bottom) / 2e6;
    const double across = (bounds.right - bounds.left) / 1e6 * std::cos(latitude * 3.14159265358979 / 180.0) * 111320.0;
    const double down = std::abs(bounds.top - bounds.bottom) / 1e6 * 111320.0;
    for (double metres : {across, down}) {
        EXPECT_GT(metres, 1000.0);
        EXPECT_LT(metres, 10000.0);
    }

    EXPECT_FALSE(facts_.town.empty());
    EXPECT_FALSE(facts_.street.empty());
    EXPECT_FALSE(facts_.crossing.empty());
    EXPECT_NE(facts_.street, facts_.crossing);
    EXPECT_LT(0u, facts_.lowestNumber);
    EXPECT_LT(facts_.lowestNumber, facts_.highestNumber);
    EXPECT_EQ(HostText(Root().parent_path() / demoroot::kTownFileName), facts_.Text());
}

// Mended: the numbers named every number of the street ("1-200"), also those of its part in the
// next town, where the address input does not offer them for the town named. The numbers lie
// along each road, rising with their place in the road's range.
TEST_F(DemoRootTest, TheNamedNumbersAreTheTownsAndLieAlongTheirRoads)
{
    const mapgen::RoadNetwork town = demoroot::MakeDemoTown();
    int roadsInTown = 0;
    for (const mapgen::Road& road : town.roads) {
        if (road.street < 0 || town.streets[road.street].name != facts_.street)
            continue;
        const bool inTown = town.cities[road.city].name == facts_.town;
        for (const mapgen::HouseNumberRange& side : {road.left, road.right}) {
            if (side.scheme == 0)
                continue;
            // Keep-all schemes: the data layer places each number within its side.
            EXPECT_TRUE(side.scheme == 12 || side.scheme == 13 || side.scheme == 14) << int(side.scheme);
            for (uint32_t number : {side.first, side.last}) {
                const bool listed = number >= facts_.lowestNumber && number <= facts_.highestNumber;
                EXPECT_EQ(listed, inTown) << number << " in " << town.cities[road.city].name;
            }
        }
        roadsInTown += inTown;
    }
    EXPECT_GT(roadsInTown, 1);
}

// The route simulation writes its drive into the device's documents folder and fails without it.
TEST_F(DemoRootTest, TheDocumentsFolderTheRouteSimulationWritesIntoIsThere)
{
    EXPECT_TRUE(fs::is_directory(Root() / "My Documents"));
}

// The traffic list shows a message's sign picture from "tmc/Signs" of the program folder, named
// by the message's sign id, its event's update class: each class of the event table has one.
TEST_F(DemoRootTest, EachUpdateClassOfTheTrafficEventsHasItsSignPicture)
{
    for (const tmcwriter::EventRow& row : tmcwriter::StandardEvents()) {
        const fs::path picture = Root() / "tmc" / "Signs" / (std::to_string(row.updateClass) + ".png");
        std::ifstream in(picture, std::ios::binary);
        char signature[4] = {};
        in.read(signature, 4);
        EXPECT_TRUE(in && std::string(signature + 1, 3) == "PNG") << picture << " for event " << row.code;
    }
}

// The start loads the global POI categories from the program folder (the root's top), and the
// fast access buttons show the user settings' favourites only when their targets name
// categories of that file: categories 1 to 3, map key 0 (the global file's).
TEST_F(DemoRootTest, TheGlobalPoiCategoriesLieInTheProgramFolderAndTheFavouritesNameThem)
{
    const mapgen::Bytes global = mapgen::GlobalPoiCategoryFile();
    EXPECT_EQ(HostText(Root() / "poi.cat"), std::string(global.begin(), global.end()));

    const fs::path previousRoot = plat::GetDeviceRoot();
    for (const char* document : {"UserSettings.xml", "UserSettings.default"}) {
        SCOPED_TRACE(document);
        // The store writes its own document into the root: a copy is read.
        const fs::path copy = Copy(std::string("favourites-") + document);
        if (document != std::string("UserSettings.xml"))
            fs::copy_file(copy / "Settings" / document, copy / "Settings" / "UserSettings.xml",
                          fs::copy_options::overwrite_existing);
        plat::SetDeviceRoot(copy);
        POICategoryTablePtr catalogue(new POICategoryTable);
        EXPECT_EQ(catalogue->ReloadAll(L"\\poi.cat"), 1);
        CSettingsManager store;
        store.SetBasePath(L"");
        std::vector<std::wstring> favourites;
        const bool loaded = store.LoadPaths() == kSettingsLoaded && store.LoadSettings() == kSettingsLoaded &&
                            store.GetStringList(kSettingsUser, L"/Settings/FavoritePOIs/POI", favourites);
        plat::SetDeviceRoot(previousRoot);
        ASSERT_TRUE(loaded);

        const int32_t expected[] = {mapgen::kCatFuel, mapgen::kCatFood, mapgen::kCatParking};
        ASSERT_EQ(favourites.size(), std::size(expected));
        for (size_t i = 0; i < favourites.size(); ++i) {
            SCOPED_TRACE(plat::WideToUtf8(favourites[i]));
            Target target{six::IntfPtr<IComponentContext>()};
            ASSERT_TRUE(target.FromText(favourites[i]));
            const ResultItemPtr chain = target.GetResultChain(false);
            ASSERT_TRUE(chain);
            EXPECT_FALSE(chain->GetNext()) << "a category alone";
            const auto* category = dynamic_cast<const ResultItemKind13*>(chain.Get());
            ASSERT_TRUE(category);
            EXPECT_EQ(category->GetType(), kResultPoiCategory);
            const CategoryKey ids = category->GetObjectKey().GetIds();
            EXPECT_EQ(ids.id, expected[i]);
            EXPECT_EQ(ids.mapKey, 0);
            MapObjectKey entry;
            ASSERT_TRUE(catalogue->GetEntry(CategoryKey{-1, ids.id, ids.mapKey}, entry));
            EXPECT_EQ(entry.level, 0);
            // The fast access button shows the category's picture, a file beside the categories.
            ASSERT_FALSE(entry.GetBitmap().empty());
            const std::string picture = HostText(Root() / plat::WideToUtf8(entry.GetBitmap()));
            EXPECT_EQ(picture.substr(0, 8), "\x89PNG\r\n\x1a\n") << "a PNG picture";
        }
    }
}

TEST_F(DemoRootTest, TheCheckPassesAndLeavesTheRootAsItWas)
{
    const auto before = Snapshot(Root());
    std::vector<std::string> problems;
    EXPECT_TRUE(demoroot::CheckDemoRoot(Root(), problems)) << (problems.empty() ? "" : problems.front());
    EXPECT_TRUE(Snapshot(Root()) == before) << "the store wrote into the root";
    EXPECT_FALSE(fs::exists(Root().parent_path() / "demo-root.check"));
}

struct Damage {
    const char* name;
    std::function<void(const fs::path&)> apply;
    const char* named; // the file the check must name
};

void Cut(const fs::path& file)
{
    fs::resize_file(file, fs::file_size(file) / 2);
}

// The last number of side 1 in the first used record of the one-byte house-number file: the
// file still opens and answers, with a wrong number.
void ChangeHouseNumber(const fs::path& root)
{
    for (const auto& entry : fs::recursive_directory_iterator(root / "Maps" / "Town" / "maps")) {
        if (entry.path().filename() != "Hn1Byte.dcr")
            continue;
        std::string bytes = HostText(entry.path());
        for (size_t at = 0; at + 5 <= bytes.size(); at += 5) {
            if (bytes[at] != 0) {
                bytes[at + 2] = static_cast<char>(bytes[at + 2] ^ 0x02);
                break;
            }
        }
        std::ofstream(entry.path(), std::ios::binary) << bytes;
    }
}
void Spoil(const fs::path& file)
{
    std::ofstream(file, std::ios::binary) << "<Settings><Product>QX";
}

const Damage kDamages[] = {
    {"a map file removed", [](const fs::path& r) { fs::remove(r / "Maps" / "Town" / "maps" / "Town.dat"); },
     "Town.dat"},
    {"the level profile removed", [](const fs::path& r) { fs::remove(r / "Maps" / "Town" / "maps" / "Town.lvl"); },
     "\\Maps\\Town\\maps\\Town.lvl: missing"},
    {"the routing folder removed", [](const fs::path& r) { fs::remove_all(r / "Maps" / "Town" / "kwa"); },
     "\\Maps\\Town: lacks"},
    {"a cut pack", [](const fs::path& r) { Cut(r / "QX6ResourcesBinary.res"); }, "\\QX6ResourcesBinary.res"},
    {"a list the pack's configuration names left out",
     [](const fs::path& r) { ASSERT_TRUE(DemoRootTest::WritePackWithoutList(r / "QX6ResourcesBinary.res")); },
     "dialogs.xml"},
    {"a damaged user settings document", [](const fs::path& r) { Spoil(r / "Settings" / "UserSettings.xml"); },
     "\\Settings\\UserSettings.xml"},
    {"a damaged default copy", [](const fs::path& r) { Spoil(r / "Settings" / "UserSettingsLanguage.default"); },
     "\\Settings\\UserSettingsLanguage.default"},
    {"a damaged application document", [](const fs::path& r) { Spoil(r / "Settings" / "ApplicationSettings.xml"); },
     "\\Settings\\ApplicationSettings.xml"},
    {"a damaged application default copy",
     [](const fs::path& r) { Spoil(r / "Settings" / "ApplicationSettingsPathes.default"); },
     "\\Settings\\ApplicationSettingsPathes.default"},
    {"a cut advisor archive", [](const fs::path& r) { Cut(r / "ConfigFiles" / "Advisor.SFS"); },
     "\\ConfigFiles\\Advisor.SFS"},
    {"a half-cut positioning configuration", [](const fs::path& r) { Cut(r / "spgps.ini"); }, "\\spgps.ini: "},
    {"an empty core ini", [](const fs::path& r) { std::ofstream(r / "Windows" / "Drelk.ini"); },
     "\\Windows\\Drelk.ini"},
    {"no lingware", [](const fs::path& r) { fs::remove(r / "Sound" / "english_tts" / "svox.pil"); },
     "\\Sound\\english_tts"},
    {"a damaged location table",
     [](const fs::path& r) { std::ofstream(r / "Maps" / "Town" / "tmc" / "Locations.txt") << "1;2\n"; },
     "\\Maps\\Town\\tmc"},
    // The map's file list has the program itself refuse the data set, naming the file.
    {"a house number changed in place", ChangeHouseNumber, "does not open (Hn1Byte.dcr)"},
    {"a damaged RDS line",
     [](const fs::path& r) { std::ofstream(r / "Demo" / "Traffic.rds", std::ios::app) << "12 R D3A1\n"; },
     "\\Demo\\Traffic.rds"},
    {"parked sentences with bad checksums",
     [](const fs::path& r) {
         std::string text = HostText(r / "Demo" / "Parked.nmea");
         for (size_t at = text.find('*'); at != std::string::npos; at = text.find('*', at + 1))
             text[at + 1] = text[at + 1] == '0' ? '1' : '0';
         std::ofstream(r / "Demo" / "Parked.nmea", std::ios::binary) << text;
     },
     "\\Demo\\Parked.nmea"},
};

TEST_F(DemoRootTest, TheCheckNamesTheDamagedFileOfACopy)
{
    int index = 0;
    for (const Damage& damage : kDamages) {
        SCOPED_TRACE(damage.name);
        const fs::path copy = Copy("damage" + std::to_string(index++));
        damage.apply(copy);
        const std::string problems = Problems(copy);
        EXPECT_NE(problems.find(damage.named), std::string::npos) << problems;
        // One damage, one named file.
        EXPECT_EQ(std::count(problems.begin(), problems.end(), '\n'), 1) << problems;
    }
}

// A region's map is not the town's, byte for byte: its folders' lists tell whether its files
// are whole, and a changed byte is still named.
TEST_F(DemoRootTest, ARegionRootPassesTheCheckByItsFileListsAndADamagedOneIsNamed)
{
    demoroot::BuildOptions options = Options();
    options.regionTowns = 2;
    options.regionTownSegments = 300;
    const fs::path root = folder_->Path() / "region" / "demo-root";
    demoroot::TownFacts facts;
    std::string error;
    ASSERT_TRUE(demoroot::BuildDemoRoot(options, root, facts, error)) << error;
    std::vector<std::string> problems;
    EXPECT_TRUE(demoroot::CheckDemoRoot(root, problems)) << (problems.empty() ? "" : problems.front());

    const fs::path dat = root / "Maps" / "Town" / "maps" / "Town.dat";
    ASSERT_TRUE(fs::is_regular_file(dat));
    std::string bytes = HostText(dat);
    ASSERT_GT(bytes.size(), 100u);
    bytes[bytes.size() / 2] ^= 0x01;
    std::ofstream(dat, std::ios::binary) << bytes;
    EXPECT_NE(Problems(root).find("Town.dat"), std::string::npos);
}

TEST_F(DemoRootTest, ARootThereIsRefusedUnlessReplacedAndAFailedBuildKeepsIt)
{
    const fs::path root = folder_->Path() / "kept" / "demo-root";
    fs::create_directories(root);
    std::ofstream(root / "mine.txt") << "keep me";
    demoroot::TownFacts facts;
    std::string error;
    EXPECT_FALSE(Build(root, facts, error));
    EXPECT_NE(error.find("not empty"), std::string::npos) << error;
    EXPECT_EQ(HostText(root / "mine.txt"), "keep me");

    // A build that fails half-way (the pack is gone) leaves the root and no half root.
    demoroot::BuildOptions options = Options();
    options.replace = true;
    options.pack = folder_->Path() / "no-such-pack.res";
    EXPECT_FALSE(demoroot::BuildDemoRoot(options, root, facts, error));
    EXPECT_NE(error.find("pack"), std::string::npos) << error;
    EXPECT_EQ(HostText(root / "mine.txt"), "keep me");
    EXPECT_FALSE(fs::exists(root.parent_path() / "demo-root.building"));

    ASSERT_TRUE(Build(root, facts, error, true)) << error;
    EXPECT_FALSE(fs::exists(root / "mine.txt"));
    EXPECT_TRUE(Snapshot(root) == Snapshot(Root()));
    EXPECT_FALSE(fs::exists(root.parent_path() / "demo-root.previous"));

    // An empty folder is no root yet: it is built into.
    const fs::path empty = folder_->Path() / "empty" / "demo-root";
    fs::create_directories(empty);
    EXPECT_TRUE(Build(empty, facts, error)) << error;
}

// Distance in metres from the point to the segment, on a flat earth around the point.
double MetresToSegment(double lat, double lon, const IntPoint& a, const IntPoint& b)
{
    const double kMetresPerDegree = 111320.0;
    const double scale = std::cos(lat * 3.14159265358979 / 180.0);
    const double ax = (a.x / 1e6 - lon) * scale * kMetresPerDegree, ay = (a.y / 1e6 - lat) * kMetresPerDegree;
    const double bx = (b.x / 1e6 - lon) * scale * kMetresPerDegree, by = (b.y / 1e6 - lat) * kMetresPerDegree;
    const double dx = bx - ax, dy = by - ay;
    const double length = dx * dx + dy * dy;
    const double t = length == 0 ? 0 : std::clamp(-(ax * dx + ay * dy) / length, 0.0, 1.0);
    return std::hypot(ax + t * dx, ay + t * dy);
}

// Both sentence sets the positioning configuration reads: RMC with GGA, and GGA with VTG.
class ParkedRecordingTest : public DemoRootTest, public ::testing::WithParamInterface<const wchar_t*> {};

TEST_P(ParkedRecordingTest, EveryFixIsValidStandingStillOnAStreetOfTheTown)
{
    const fs::path previous = plat::GetDeviceRoot();
    plat::SetDeviceRoot(Root());
    NmeaParser parser;
    ASSERT_TRUE(parser.ConfigureFromIni(L"\\spgps.ini", GetParam()));
    const std::string text = HostText(Root() / "Demo" / "Parked.nmea");
    plat::SetDeviceRoot(previous);

    const mapgen::RoadNetwork town = demoroot::MakeDemoTown();
    int fixes = 0;
    int previousSecond = -1;
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find('\n', at) + 1;
        ASSERT_NE(end, 0u) << "every sentence ends with CR LF";
        parser.Feed(reinterpret_cast<const uint8_t*>(text.data() + at), end - at);
        at = end;
        if (!parser.IsComplete())
            continue;
        ++fixes;
        SCOPED_TRACE(fixes);
        EXPECT_FALSE(parser.ReceiverReportsNoFix());
        float latitude = 0, longitude = 0, speed = -1;
        int32_t quality = 0;
        ASSERT_TRUE(parser.GetCoordinate(L"latitude", latitude));
        ASSERT_TRUE(parser.GetCoordinate(L"longitude", longitude));
        ASSERT_TRUE(parser.GetInt(L"quality", quality));
        ASSERT_TRUE(parser.GetFloat(L"speed", speed));
        EXPECT_GT(quality, 0);
        EXPECT_EQ(speed, 0.0f);
        double nearest = 1e9;
        for (const mapgen::Road& road : town.roads)
            if (road.type == mapgen::kTypeStreet && road.street >= 0)
                for (size_t i = 1; i < road.points.size(); ++i)
                    nearest =
                        std::min(nearest, MetresToSegment(latitude, longitude, road.points[i - 1], road.points[i]));
        EXPECT_LT(nearest, 5.0) << "metres from the nearest street";
        // Mended: a ten-second recording looped every twelve seconds, and between its rounds the
        // parked car lost its fix. An hour of fixes (the last RMC waits for a GGA after it), their
        // times running on.
        const size_t stamp = text.rfind("$GPGGA,", at - 1);
        ASSERT_NE(stamp, std::string::npos);
        const std::string time = text.substr(stamp + 7, 6);
        const int seconds =
            std::stoi(time.substr(0, 2)) * 3600 + std::stoi(time.substr(2, 2)) * 60 + std::stoi(time.substr(4, 2));
        EXPECT_GT(seconds, previousSecond) << time;
        previousSecond = seconds;
        parser.ResetCounters();
    }
    EXPECT_GE(fixes, 3599);
}

INSTANTIATE_TEST_SUITE_P(Sentences, ParkedRecordingTest, ::testing::Values(L"NMEA", L"NMEA VTG"),
                         [](const ::testing::TestParamInfo<const wchar_t*>& info) {
                             return info.index == 0 ? std::string("RmcGga") : std::string("GgaVtg");
                         });

// A street that runs on into the next town is two streets to the address input, one per town:
// the town's facts name the numbers of its own part only.
TEST(TownFacts, NameTheNumbersOfTheStreetsPartInItsTown)
{
    mapgen::RoadNetwork town;
    town.cities = {{"Westham", "11111", {}}, {"Eastham", "22222", {}}};
    town.streets = {{"Long Street", 0, {}}, {"Cross Street", 0, {}}};
    const auto road = [](std::vector<IntPoint> points, int32_t street, int32_t city, uint32_t first, uint32_t last) {
        mapgen::Road r;
        r.points = std::move(points);
        r.street = street;
        r.city = city;
        if (first != 0)
            r.left = {4, first, last};
        return r;
    };
    town.roads = {road({{0, 0}, {1000, 0}}, 0, 0, 1, 120), road({{1000, 0}, {2000, 0}}, 0, 1, 121, 200),
                  road({{0, 0}, {0, 1000}}, 1, 0, 0, 0)};

    const demoroot::TownFacts facts = demoroot::DescribeTown(town);
    EXPECT_EQ(facts.town, "Westham");
    EXPECT_EQ(facts.street, "Long Street");
    EXPECT_EQ(facts.lowestNumber, 1u);
    EXPECT_EQ(facts.highestNumber, 120u);
    EXPECT_EQ(facts.crossing, "Cross Street");
}

} // namespace
