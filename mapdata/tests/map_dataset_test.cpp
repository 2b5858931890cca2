#include "mapdata/map_dataset.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <atomic>
#include <thread>

#include "base/file_manifest.h"
#include "mapdata/map_data_error.h"
#include "platform/text.h"
#include "mapdata/tests/map_file_fixture.h"
#include "tools/mapgen/map_writer.h"
#include "tools/tables/table_writer.h"

namespace {

using mapgen::MapFileOptions;
using mapgen::MapFiles;

constexpr uint32_t kSpan = 1000;

// Damage done to one file of the town, as a user's copy suffers it.
void FlipSecondHalf(tablewriter::Bytes& bytes)
{
    for (size_t i = bytes.size() / 2; i < bytes.size(); ++i)
        bytes[i] ^= 0xFF;
}

void OverwriteFirst16(tablewriter::Bytes& bytes)
{
    std::fill_n(bytes.begin(), std::min<size_t>(16, bytes.size()), uint8_t{0x5A});
}

void CutToHalf(tablewriter::Bytes& bytes)
{
    bytes.resize(bytes.size() / 2);
}

class MapDatasetTest : public MapFileTest {
protected:
    void SetUp() override
    {
        MapFileTest::SetUp();
        town = mapgen::MakeTown(7, 60);
        cache = MapFileCache::Create(1024);
    }
    MapFiles Build(const MapFileOptions& options = {})
    {
        MapFiles files;
        std::string error;
        EXPECT_TRUE(mapgen::BuildMapFiles(town, options, files, &error)) << error;
        return files;
    }
    // The folder's level profile: the map path to open.
    std::wstring WriteFolder(const MapFiles& files, const std::wstring& folder = L"\\Maps\\Town")
    {
        std::string error;
        EXPECT_TRUE(mapgen::WriteMapFolder(files, Host(folder), &error)) << error;
        return folder + L"\\Town.lvl";
    }
    // The town's folder written afresh from the files with one of them damaged: the map path.
    std::wstring WriteDamaged(MapFiles files, const wchar_t* file, void (*damage)(tablewriter::Bytes&))
    {
        tablewriter::Bytes bytes = files.Find(file)->bytes;
        damage(bytes);
        files.Set(file, bytes);
        std::filesystem::remove_all(Host(L"\\Maps\\Town"));
        return WriteFolder(files);
    }
    static tablewriter::Bytes Signposts()
    {
        tablewriter::Bytes bytes;
        EXPECT_TRUE(tablewriter::BuildFsx(
            {kFieldInt32}, {tablewriter::RecordBuilder({kFieldInt32}).Int(1).Tail(tablewriter::Bytes(40, 'A')).Build()},
            {}, bytes));
        return bytes;
    }
    // The road with house numbers on both sides and its index.
    size_t NumberedRoad() const
    {
        for (size_t r = 0; r < town.roads.size(); ++r)
            if (town.roads[r].left.scheme && town.roads[r].right.scheme)
                return r;
        return 0;
    }

    mapgen::RoadNetwork town;
    MapFileCachePtr cache;
};

TEST_F(MapDatasetTest, NewDataSetIsClosed)
{
    MapDataset dataset(cache);
    EXPECT_FALSE(dataset.IsOpen());
    GeoRect rect{1, 1, 1, 1};
    dataset.GetBoundingRect(rect);
    EXPECT_EQ(rect.x1 + rect.y1 + rect.x2 + rect.y2, 0.0f);
    MapTableFlags flags = 1;
    dataset.GetTableFlags(flags);
    EXPECT_EQ(flags, 0u);
    MapInformation info;
    dataset.GetMapInformation(info, nullptr);
    EXPECT_TRUE(info.name.empty());
    EXPECT_EQ(info.coordRegion, -1);
    EXPECT_EQ(info.byteOrder, -1);
    EXPECT_STREQ(dataset.GetVersion(), L"6.3.8");
}

// With the writers' list of sizes and digests, one changed bit or a cut in any file of the
// folder (the street index's house numbers, crossing lists and name blocks among them)
// refuses the data set; without the list the folder opens as before.
TEST_F(MapDatasetTest, AFileThatDiffersFromItsListRefusesTheDataSet)
{
    MapFiles files = Build();
    for (const wchar_t* name : {L"CStreetHN.bin", L"CStreets.itbl", L"CStreetCross.lst", L"CStreetCrossReps.bin",
                                L"Cities.stc_0", L"CStreets.stc_0", L"Cities.stb"})
        ASSERT_TRUE(files.Find(name)) << plat::WideToUtf8(name);
    const std::filesystem::path folder = Host(L"\\Maps\\Town");
    auto fileOf = [&](const std::wstring& name) {
        std::wstring relative = name;
        std::replace(relative.begin(), relative.end(), L'\\', L'/');
        return folder / plat::WideToUtf8(relative);
    };
    auto put = [&](const std::wstring& name, const mapgen::Bytes& bytes) {
        std::ofstream(fileOf(name), std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    };
    const std::wstring mapPath = WriteFolder(files);
    // Files changed in the last moments are read at every open (a change within the same tick
    // of the clock would not show in their time): these were written an hour ago, and once
    // found whole are not read again.
    const auto hourAgo = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            std::filesystem::last_write_time(entry.path(), hourAgo);
    {
        MapDataset dataset(cache);
        ASSERT_TRUE(dataset.Open(mapPath, 0));
    }
    EXPECT_TRUE(std::filesystem::exists(folder / "MapFiles.stamp"));
    for (const mapgen::MapFile& file : files.files) {
        if (file.bytes.empty())
            continue;
        for (const bool cut : {false, true}) {
            SCOPED_TRACE(plat::WideToUtf8(file.name) + (cut ? " cut" : " one bit"));
            mapgen::Bytes bytes = file.bytes;
            if (cut)
                bytes.pop_back();
            else
                bytes[bytes.size() / 2] ^= 0x10;
            put(file.name, bytes);
            MapDataset dataset(cache);
            ClearComponentError();
            EXPECT_FALSE(dataset.Open(mapPath, 0));
            EXPECT_EQ(LastErrorCode(), kMapErrorDamagedFile);
            EXPECT_FALSE(dataset.IsOpen());
            put(file.name, file.bytes);
        }
        std::filesystem::last_write_time(fileOf(file.name), hourAgo);
    }
    // The stamp keeps an unchanged file from being read again: a change that keeps the size
    // and the time goes unseen; a new time has it read.
    {
        MapDataset dataset(cache);
        ASSERT_TRUE(dataset.Open(mapPath, 0));
    }
    const std::filesystem::path cross = fileOf(L"CStreetCross.lst");
    mapgen::Bytes bytes = files.Find(L"CStreetCross.lst")->bytes;
    bytes[bytes.size() / 2] ^= 0x01;
    put(L"CStreetCross.lst", bytes);
    std::filesystem::last_write_time(cross, hourAgo);
    {
        MapDataset dataset(cache);
        EXPECT_TRUE(dataset.Open(mapPath, 0));
    }
    std::filesystem::last_write_time(cross, hourAgo + std::chrono::seconds(1));
    {
        MapDataset dataset(cache);
        EXPECT_FALSE(dataset.Open(mapPath, 0));
    }
    // Without the list: read as before.
    std::filesystem::remove(folder / "MapFiles.sha1");
    MapDataset unlisted(cache);
    EXPECT_TRUE(unlisted.Open(mapPath, 0));
}

TEST_F(MapDatasetTest, OpensTheGeneratedTownAndLooksUp)
{
    const MapFiles files = Build();
    const std::wstring mapPath = WriteFolder(files);
    MapDataset dataset(cache);
    int opened = 0, closed = 0;
    struct Counter : ListenerTarget {
        int* count;
        void Hit() { ++*count; }
    } onOpen, onClose;
    onOpen.count = &opened;
    onClose.count = &closed;
    ASSERT_TRUE(ConnectListener(dataset.GetOpenedListeners(), &onOpen, &Counter::Hit));
    ASSERT_TRUE(ConnectListener(dataset.GetClosedListeners(), &onClose, &Counter::Hit));

    ASSERT_TRUE(dataset.Open(mapPath, 0));
    EXPECT_TRUE(dataset.IsOpen());
    EXPECT_TRUE(dataset.IsRoadMap());
    EXPECT_EQ(dataset.GetPath(), L"\\Maps\\Town\\Town");
    EXPECT_EQ(opened, 1);

    MapTableFlags flags = 0;
    dataset.GetTableFlags(flags);
    EXPECT_EQ(flags, uint32_t(kTablePoiDescriptions | kTableCountries | kTableFederalStates | kTableHouseNumbers |
                              kTableEntryPoints | kTableLaneConnectivity | kTableTimeZones));
    MapInformation info;
    dataset.GetMapInformation(info, nullptr);
    EXPECT_EQ(info.name, L"Town");
    EXPECT_EQ(info.mapId, L"TOWN-1");
    EXPECT_EQ(info.coordRegion, 0);
    GeoRect rect;
    dataset.GetBoundingRect(rect);
    EXPECT_NEAR(rect.x1, 13.4, 0.01);
    EXPECT_NEAR(rect.y2, 52.5, 0.02);

    // House numbers, postal code and area of a numbered road.
    const size_t r = NumberedRoad();
    const int32_t roadId = files.roadIds[r];
    HouseNumberQuery query;
    ASSERT_TRUE(dataset.FindHouseNumbers(roadId, query, kSpan));
    EXPECT_EQ(query.leftScheme, town.roads[r].left.scheme);
    EXPECT_EQ(query.leftNumbers,
              (std::vector<HouseNumber>{{town.roads[r].left.first, 0}, {town.roads[r].left.last, 0}}));
    std::wstring postalCode;
    ASSERT_TRUE(dataset.GetPostalCode(roadId, 0, postalCode));
    EXPECT_EQ(postalCode, plat::CodePageToWide(town.cities[town.roads[r].city].postalCode));
    const int32_t cityKey = dataset.GetTables().GetAreaIndex().GetCookieArea(roadId, 1);
    EXPECT_EQ(cityKey, files.cityAreaKeys[town.roads[r].city]);

    TimeZoneInfoPtr zone;
    ASSERT_TRUE(dataset.GetTimeZone(cityKey, zone));
    EXPECT_EQ(zone->GetName(), "CET");
    EXPECT_EQ(zone->GetValue(), 4);

    std::vector<EntryPoint> points;
    ASSERT_TRUE(dataset.GetEntryPoints(files.poiIds[2], points)); // a parking place: two entry points
    EXPECT_EQ(points.size(), town.pois[2].entryPoints.size());

    const mapgen::LaneLink& link = town.laneLinks.front();
    std::vector<LaneConnectivityPtr> lanes;
    ASSERT_TRUE(dataset.GetLaneConnectivity(files.roadIds[link.fromRoad], lanes));
    ASSERT_EQ(lanes.size(), 1u);
    EXPECT_EQ(lanes[0]->GetToId(), files.roadIds[link.toRoad]);
    EXPECT_EQ(lanes[0]->GetLaneMask(2), 1u);

    ElementTypeNodeList types;
    dataset.GetTables().GetElementTypes().BuildTypeTree({}, types);
    EXPECT_EQ(types.size(), town.types.size());
    EXPECT_TRUE(dataset.GetTables().AreSignTablesLoaded());
    EXPECT_EQ(dataset.GetTables().GetSignTables().GetSignEnum(102).value, 2);

    std::vector<JunctionViewEntry> views;
    ClearComponentError();
    EXPECT_FALSE(dataset.GetJunctionViews(1, views));
    EXPECT_EQ(LastErrorCode(), kMapErrorJunctionViewsMissing);

    dataset.Close();
    EXPECT_FALSE(dataset.IsOpen());
    EXPECT_EQ(closed, 1);
    dataset.Close(); // a closed data set notifies all the same
    EXPECT_EQ(closed, 2);
    // The information of a map that is not open is read from beside its path.
    MapInformation other;
    dataset.GetMapInformation(other, &mapPath);
    EXPECT_EQ(other.name, L"Town");
}

TEST_F(MapDatasetTest, SharedArchiveStaysMountedUntilTheLastDataSetCloses)
{
    std::string error;
    ASSERT_TRUE(mapgen::WriteMapArchive(Build(), Host(L"\\Maps\\Town.map"), &error)) << error;
    const size_t r = NumberedRoad();
    const int32_t roadId = Build().roadIds[r];
    MapDataset first(cache), second(cache);
    ASSERT_TRUE(first.Open(L"\\Maps\\Town.map", 0));
    ASSERT_TRUE(second.Open(L"\\Maps\\Town.map", 0));
    EXPECT_EQ(MapArchiveMount::UserCount(L"\\Maps\\Town.map"), 2);

    first.Close();
    EXPECT_EQ(MapArchiveMount::UserCount(L"\\Maps\\Town.map"), 1);
    // The second data set still reads its archive members.
    cache->ClearAll();
    HouseNumberQuery query;
    EXPECT_TRUE(second.FindHouseNumbers(roadId, query, kSpan));
    EXPECT_EQ(ReadMapInformation(L"\\Maps\\MapInfo.txt").name, L"Town"); // a member of the archive

    second.Close();
    EXPECT_EQ(MapArchiveMount::UserCount(L"\\Maps\\Town.map"), 0);
    EXPECT_FALSE(MapArchiveMount::AnyMounted());
    EXPECT_EQ(ReadMapInformation(L"\\Maps\\MapInfo.txt").name, L"");
}

// Mended: a map archive was checked by its header's checksum alone, so a changed bit in a
// member answered wrongly. Its writer lists it in its folder's list, which the open checks.
TEST_F(MapDatasetTest, AnArchiveThatDiffersFromItsFoldersListIsRefused)
{
    std::string error;
    ASSERT_TRUE(mapgen::WriteMapArchive(Build(), Host(L"\\Maps\\Town.map"), &error)) << error;
    MapDataset dataset(cache);
    ASSERT_TRUE(dataset.Open(L"\\Maps\\Town.map", 0));
    dataset.Close();
    const auto& names = DataSetsWithoutList();
    EXPECT_EQ(std::count(names.begin(), names.end(), L"\\Maps\\Town.map"), 0);

    const std::filesystem::path file = Host(L"\\Maps\\Town.map");
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    in.close();
    std::string changed = bytes;
    changed[changed.size() / 2] ^= 0x01;
    std::ofstream(file, std::ios::binary) << changed;
    ClearComponentError();
    EXPECT_FALSE(dataset.Open(L"\\Maps\\Town.map", 0));
    EXPECT_EQ(LastErrorCode(), kMapErrorDamagedFile);

    // Without a list the archive opens on its header's word, and counts as one without a list.
    std::ofstream(file, std::ios::binary) << bytes;
    std::filesystem::remove(Host(L"\\Maps\\MapFiles.sha1"));
    ASSERT_TRUE(dataset.Open(L"\\Maps\\Town.map", 0));
    dataset.Close();
    const std::vector<std::wstring> unlisted = DataSetsWithoutList();
    EXPECT_EQ(std::count(unlisted.begin(), unlisted.end(), L"\\Maps\\Town.map"), 1);
}

TEST_F(MapDatasetTest, VersionMismatchesCloseTheirTable)
{
    struct Case {
        const wchar_t* key;
        int32_t value;
        MapTableBit bit;
        int32_t warning;
    } cases[] = {
        {L"PoiInfoVersion", 0, kTablePoiDescriptions, kMapErrorPoiDescriptionsVersion},
        {L"EntryPointsVersion", 1, kTableEntryPoints, kMapErrorEntryPointsVersion},
        {L"DcrHousenumberVersion", 2, kTableHouseNumbers, kMapErrorHouseNumbersVersion},
        {L"LaneInfoVersion", 1, kTableLaneConnectivity, kMapErrorLaneVersion},
        {L"TimezoneInfoVersion", 3, kTableTimeZones, kMapErrorTimeZonesVersion},
        {L"CountriesVersion", 1, kTableCountries, kMapErrorCountriesVersion},
        {L"FederalStatesVersion", 1, kTableFederalStates, kMapErrorFederalStatesVersion},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::wstring(c.key));
        MapFileOptions options;
        options.fileVersions = {{c.key, c.value}};
        const std::wstring path = WriteFolder(Build(options));
        MapDataset dataset(cache);
        ClearComponentError();
        ASSERT_TRUE(dataset.Open(path, 0));
        EXPECT_EQ(LastErrorCode(), c.warning);
        MapTableFlags flags = 0;
        dataset.GetTableFlags(flags);
        EXPECT_EQ(flags & c.bit, 0u);
    }
}

TEST_F(MapDatasetTest, SignpostGenerationsAndHouseNumberVersions)
{
    struct Case {
        int32_t numSegm;
        bool signposts;
    } cases[] = {{0, true}, {3, false}};
    for (const Case& c : cases) {
        MapFileOptions options;
        options.signpostNumSegm = c.numSegm;
        options.fileVersions = {{L"SignPostVersion", 0}};
        MapFiles files = Build(options);
        files.Set(L"SignpostInfo.fsx", Signposts());
        MapDataset dataset(cache);
        ClearComponentError();
        ASSERT_TRUE(dataset.Open(WriteFolder(files), 0));
        MapTableFlags flags = 0;
        dataset.GetTableFlags(flags);
        EXPECT_EQ((flags & kTableSignposts) != 0, c.signposts) << c.numSegm;
        EXPECT_EQ(dataset.GetTables().IsFirstGenerationSignposts(), c.numSegm == 0);
        if (!c.signposts) {
            EXPECT_EQ(LastErrorCode(), kMapErrorSignpostsVersion);
        }
    }

    // The house number table with another version is closed although the compact files
    // stay open; the bit is cleared all the same.
    MapFileOptions options;
    options.houseNumberTable = true;
    options.fileVersions = {{L"FsrHousenumberVersion", 1}};
    MapFiles files = Build(options);
    for (const wchar_t* name : {L"Hn1Byte.dcr", L"Hn2Byte.dcr"})
        files.Set(name, Build().Find(name)->bytes);
    MapDataset dataset(cache);
    ASSERT_TRUE(dataset.Open(WriteFolder(files, L"\\Maps\\Other"), 0));
    EXPECT_EQ(LastErrorCode(), kMapErrorHouseNumbersVersion);
    MapTableFlags flags = 0;
    dataset.GetTableFlags(flags);
    EXPECT_EQ(flags & kTableHouseNumbers, 0u);
    EXPECT_FALSE(dataset.GetTables().GetHouseNumberTable().IsOpen());
    EXPECT_TRUE(dataset.GetTables().GetHouseNumberFiles().IsOpen());
}

TEST_F(MapDatasetTest, ImportRuleRefusesTheMap)
{
    struct Case {
        const wchar_t* version;
        const wchar_t* project;
        int32_t error;
    } cases[] = {{L"4.1.0", L"", kMapErrorImportVersion}, {L"6.3.8", L"Other", kMapErrorProjectName}};
    for (const Case& c : cases) {
        MapFileOptions options;
        options.mapImportVersion = c.version;
        options.projectName = c.project;
        MapDataset dataset(cache);
        ClearComponentError();
        EXPECT_FALSE(dataset.Open(WriteFolder(Build(options)), 0));
        EXPECT_EQ(LastErrorCode(), c.error);
        EXPECT_FALSE(dataset.IsOpen());
    }
}

TEST_F(MapDatasetTest, MissingOrDamagedTablesFailTheOpenAndLeaveItClosed)
{
    const auto damaged = [](tablewriter::Bytes bytes) {
        bytes.resize(100); // a header cut short
        return bytes;
    };
    struct Case {
        const wchar_t* file;
        bool remove;
        int32_t error;
    } cases[] = {
        {L"Cookie2Plz.fsr", true, kMapErrorPostalCodes},
        {L"Cookie2Plz.fsr", false, kMapErrorPostalCodes},
        {L"Cookie2Country.fsr", true, kMapErrorCountryCookies},
        {L"ETypeI.fsr", false, kMapErrorTypeTable},
        {L"ETypeP.fsr", true, kMapErrorTypeChildren},
        {L"Cookie2AreaId.fsr", true, AreaIndex::kErrorCookieTable},
        {L"EAreaI.tre", true, AreaIndex::kErrorFirstTree},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::wstring(c.file) + (c.remove ? L" missing" : L" damaged"));
        MapFiles files = Build();
        if (c.remove)
            files.Remove(c.file);
        else
            files.Set(c.file, damaged(files.Find(c.file)->bytes));
        std::filesystem::remove_all(Host(L"\\Maps\\Town"));
        MapDataset dataset(cache);
        ClearComponentError();
        EXPECT_FALSE(dataset.Open(WriteFolder(files), 0));
        EXPECT_EQ(LastErrorCode(), c.error);
        EXPECT_EQ(GetLastComponentError()->GetComponent(), kComponentMapDatabase);
        EXPECT_FALSE(dataset.IsOpen());
        cache->ClearAll();
    }

    // Optional tables only leave their bit clear; a level profile without levels is error 3.
    MapFiles files = Build();
    files.Remove(L"TimeZone.fsx");
    files.Set(L"LaneConnectivity.fsx", damaged(files.Find(L"LaneConnectivity.fsx")->bytes));
    std::filesystem::remove_all(Host(L"\\Maps\\Town"));
    MapDataset dataset(cache);
    ASSERT_TRUE(dataset.Open(WriteFolder(files), 0));
    MapTableFlags flags = 0;
    dataset.GetTableFlags(flags);
    EXPECT_EQ(flags & (kTableTimeZones | kTableLaneConnectivity), 0u);
    EXPECT_FALSE(dataset.Open(L"\\Maps\\Town\\Nothing.lvl", 0));
    EXPECT_EQ(LastErrorCode(), kMapErrorNoLevel);
    EXPECT_TRUE(dataset.IsOpen());
}

// A header whose sizes and counts disagree with its file, or a directory out of order, is the
// data set's open error, not a map that opens and answers every road with no postal code, or
// areas from a root that is not there.
TEST_F(MapDatasetTest, HeadersThatDisagreeWithTheirFilesFailTheOpen)
{
    struct Case {
        const wchar_t* file;
        const char* damage;
        void (*apply)(tablewriter::Bytes& bytes);
        int32_t error;
    };
    const Case cases[] = {
        // The last data pages and the directory, whose entries then run backwards.
        {L"Cookie2Plz.fsr", "second half flipped", FlipSecondHalf, kMapErrorPostalCodes},
        {L"Cookie2Plz.fsr", "bytes behind the directory", [](auto& b) { b.resize(b.size() + 16, 0); },
         kMapErrorPostalCodes},
        {L"Cookie2Plz.fsr", "a record count of 7", [](auto& b) { b[16] = 7; }, kMapErrorPostalCodes},
        {L"EAreaI.tre", "first 16 bytes overwritten", OverwriteFirst16, AreaIndex::kErrorFirstTree},
        {L"EAreaI.tre", "cut to half", CutToHalf, AreaIndex::kErrorFirstTree},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::wstring(c.file) + L" " + plat::CodePageToWide(c.damage));
        const std::wstring path = WriteDamaged(Build(), c.file, c.apply);
        MapDataset dataset(cache);
        ClearComponentError();
        EXPECT_FALSE(dataset.Open(path, 0));
        ASSERT_EQ(LastErrorCode(), c.error);
        EXPECT_EQ(GetLastComponentError()->GetComponent(), kComponentMapDatabase);
        EXPECT_FALSE(dataset.IsOpen());
        cache->ClearAll();
    }
}

// The second area tree is optional: damaged where it starts, it is left out as a missing one
// is (warning 16 of the area index). The data set opens with the first tree's areas, which
// answer as before.
TEST_F(MapDatasetTest, SecondTreeDamagedWhereItStartsIsLeftOut)
{
    const MapFiles sound = Build();
    const int32_t cityKey = sound.cityAreaKeys[0];
    const int32_t namedKey = sound.namedAreaKeys[0];
    for (void (*damage)(tablewriter::Bytes&) : {OverwriteFirst16, CutToHalf}) {
        MapDataset dataset(cache);
        ASSERT_TRUE(dataset.Open(WriteDamaged(sound, L"NAreaI.tre", damage), 0));
        EXPECT_FALSE(dataset.GetTables().GetAreaIndex().HasSecondTree());
        EXPECT_EQ(dataset.GetAreaType(namedKey), -1);
        EXPECT_EQ(dataset.GetAreaType(cityKey), 3);
        std::wstring name;
        dataset.GetAreaName(name, cityKey);
        EXPECT_EQ(name, plat::CodePageToWide(town.cities[0].name));
        dataset.Close();
        cache->ClearAll();
    }
}

// Mended: without a list, a changed bit in a compact record answered other numbers as sound.
// What the values alone tell is refused: a number of the wrong kind in a range of even or of
// odd numbers, an even range turned odd or an odd one even.
TEST_F(MapDatasetTest, HouseNumbersThatContradictTheirSchemeAreRefused)
{
    MapFiles sound = Build();
    size_t road = town.roads.size();
    for (size_t r = 0; r < town.roads.size() && road == town.roads.size(); ++r) {
        const mapgen::Road& candidate = town.roads[r];
        const uint32_t top =
            std::max({candidate.left.first, candidate.left.last, candidate.right.first, candidate.right.last});
        if ((candidate.left.scheme == 2 || candidate.left.scheme == 3) && candidate.left.last > 1 && top < 0x100)
            road = r;
    }
    ASSERT_LT(road, town.roads.size()) << "a road with a range of even or odd numbers in the one-byte file";
    const int32_t id = sound.roadIds[road];
    const size_t at = static_cast<size_t>(id - id / 128 - 127) * 5;
    {
        MapDataset dataset(cache);
        ASSERT_TRUE(dataset.Open(WriteFolder(sound), 0));
        HouseNumberQuery query;
        ASSERT_TRUE(dataset.FindHouseNumbers(id, query, kSpan));
    }
    const struct {
        const char* damage;
        size_t byte;  // of the record: 0 the schemes, 2 the left side's last number
        uint8_t flip; // the bits changed
    } cases[] = {
        {"the last number's lowest bit", 2, 0x01},
        {"an even range turned odd, or odd even", 0, 0x01},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.damage);
        MapFiles damaged = sound;
        tablewriter::Bytes bytes = damaged.Find(L"Hn1Byte.dcr")->bytes;
        ASSERT_LT(at + c.byte, bytes.size());
        bytes[at + c.byte] ^= c.flip;
        damaged.Set(L"Hn1Byte.dcr", bytes);
        std::filesystem::remove_all(Host(L"\\Maps\\Town"));
        const std::wstring path = WriteFolder(damaged);
        std::filesystem::remove(Host(L"\\Maps\\Town\\MapFiles.sha1"));
        MapDataset dataset(cache);
        ASSERT_TRUE(dataset.Open(path, 0));
        HouseNumberQuery query;
        EXPECT_FALSE(dataset.FindHouseNumbers(id, query, kSpan));
        EXPECT_TRUE(query.leftNumbers.empty() && query.rightNumbers.empty());
        dataset.Close();
        cache->ClearAll();
    }
}

// The compact house-number files of the town damaged one at a time. A file cut short or grown
// leaves the data set without house numbers (bit clear, warning 19 on every lookup). Flipped
// records of Hn2Byte.dcr behind records that Hn1Byte.dcr uses are records in two files, which
// answer as missing numbers. Every other numbered road answers as in the sound town. (Flipped
// records that no other file uses read as numbers: nothing in the format tells them apart.)
TEST_F(MapDatasetTest, DamagedHouseNumberFilesAreNotAnsweredAsSound)
{
    MapFiles sound = Build();
    // Hn2Byte.dcr's second half: the records whose schemes byte lies there.
    const size_t half = sound.Find(L"Hn2Byte.dcr")->bytes.size() / 2;
    std::vector<std::pair<int32_t, HouseNumberQuery>> numbered;
    {
        MapDataset dataset(cache);
        ASSERT_TRUE(dataset.Open(WriteFolder(sound, L"\\Maps\\Sound"), 0));
        for (int32_t id : sound.roadIds) {
            HouseNumberQuery query;
            if (dataset.FindHouseNumbers(id, query, kSpan))
                numbered.emplace_back(id, query);
        }
    }
    ASSERT_FALSE(numbered.empty());
    struct Case {
        const wchar_t* file;
        const char* damage;
        void (*apply)(tablewriter::Bytes& bytes);
        bool cut;
    };
    const Case cases[] = {
        {L"Hn1Byte.dcr", "cut to half", CutToHalf, true},
        {L"Hn1Byte.dcr", "a byte short", [](auto& b) { b.pop_back(); }, true},
        {L"Hn2Byte.dcr", "cut to half", CutToHalf, true},
        {L"Hn2Byte.dcr", "a record longer", [](auto& b) { b.resize(b.size() + 9, 0); }, true},
        {L"Hn2Byte.dcr", "second half flipped", FlipSecondHalf, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::wstring(c.file) + L" " + plat::CodePageToWide(c.damage));
        MapDataset dataset(cache);
        ASSERT_TRUE(dataset.Open(WriteDamaged(sound, c.file, c.apply), 0));
        MapTableFlags flags = 0;
        dataset.GetTableFlags(flags);
        EXPECT_EQ((flags & kTableHouseNumbers) != 0, !c.cut);
        int missing = 0;
        for (const auto& [id, expected] : numbered) {
            SCOPED_TRACE(id);
            uint32_t record = 0;
            ASSERT_TRUE(HouseNumberFiles::RecordNumber(id, record));
            const bool damaged = c.cut || record * 9 >= half;
            ClearComponentError();
            HouseNumberQuery query;
            EXPECT_EQ(dataset.FindHouseNumbers(id, query, kSpan), !damaged);
            EXPECT_EQ(LastErrorCode(), damaged ? kMapErrorHouseNumbersMissing : 0);
            const HouseNumberQuery& answer = damaged ? HouseNumberQuery() : expected;
            EXPECT_EQ(query.leftScheme, answer.leftScheme);
            EXPECT_EQ(query.rightScheme, answer.rightScheme);
            EXPECT_EQ(query.leftNumbers, answer.leftNumbers);
            EXPECT_EQ(query.rightNumbers, answer.rightNumbers);
            missing += damaged ? 1 : 0;
        }
        EXPECT_GT(missing, 0);
        dataset.Close();
        cache->ClearAll();
    }
}

// A postal-code table whose layout cannot answer any lookup (no 4-byte key first, or records
// without room for the 64 codes) is refused at open with the table's error.
TEST_F(MapDatasetTest, PostalCodeTableOfAnUnusableLayoutFailsTheOpen)
{
    struct Case {
        const char* name;
        std::vector<uint32_t> types;
    };
    std::vector<uint32_t> shortRecords = {kFieldInt32};
    shortRecords.insert(shortRecords.end(), 32, kFieldText16);
    std::vector<uint32_t> textKey = {kFieldText16};
    textKey.insert(textKey.end(), 64, kFieldText16);
    const Case cases[] = {{"half the code slots", shortRecords}, {"a text key", textKey}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MapFiles files = Build();
        tablewriter::RecordBuilder record(c.types);
        if (c.types[0] == kFieldInt32)
            record.Int(1000);
        else
            record.Text("1000");
        tablewriter::Bytes bytes;
        std::string error;
        tablewriter::FsrOptions options;
        options.pageSize = 8192;
        ASSERT_TRUE(tablewriter::BuildFsr(c.types, {record.Build()}, options, bytes, &error)) << error;
        files.Set(L"Cookie2Plz.fsr", bytes);
        std::filesystem::remove_all(Host(L"\\Maps\\Town"));
        MapDataset dataset(cache);
        ClearComponentError();
        EXPECT_FALSE(dataset.Open(WriteFolder(files), 0));
        EXPECT_EQ(LastErrorCode(), kMapErrorPostalCodes);
        EXPECT_FALSE(dataset.IsOpen());
        cache->ClearAll();
    }
}

TEST_F(MapDatasetTest, PoiDescriptionDataSetOpensLight)
{
    MapFileOptions options;
    options.kind = 3;
    const MapFiles files = Build(options);
    MapDataset dataset(cache);
    ASSERT_TRUE(dataset.Open(WriteFolder(files), 0));
    MapTableFlags flags = 0;
    dataset.GetTableFlags(flags);
    EXPECT_EQ(flags, uint32_t(kTablePoiDescriptions));
    EXPECT_FALSE(dataset.IsRoadMap());
}

TEST_F(MapDatasetTest, ConcurrentLookups)
{
    const MapFiles files = Build();
    MapDataset dataset(cache);
    ASSERT_TRUE(dataset.Open(WriteFolder(files), 0));
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 20; ++round) {
                for (size_t r = t; r < town.roads.size(); r += 3) {
                    const mapgen::Road& road = town.roads[r];
                    HouseNumberQuery query;
                    const bool numbered = road.left.scheme != 0;
                    if (dataset.FindHouseNumbers(files.roadIds[r], query, kSpan) != numbered ||
                        (numbered && query.rightNumbers.back().number != road.right.last))
                        ++wrong;
                    std::wstring code;
                    if (!dataset.GetPostalCode(files.roadIds[r], 0, code) ||
                        code != plat::CodePageToWide(town.cities[road.city].postalCode))
                        ++wrong;
                    if (dataset.GetTables().GetSignTables().GetSignEnum(103).value != 3)
                        ++wrong;
                }
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

} // namespace
