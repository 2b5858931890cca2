/*
 * Opens the generated town's routing set through OpenKwaDataset, as a loose folder and packed into
 * map archives, and checks either the opened set or a null result with its routing error code.
 * Refusal checks follow one order: change what is on disk, clear the component error, open, then
 * compare LastCode. The fixture writes a fresh folder for each test, so edits on disk don't reach
 * the next one, while the town and its file images are shared by the suite. The cache size test
 * needs no files and works on overridden memory figures instead.
 */
#include <fstream>

#include "mapdata/kwa_engine_links.h"
#include "mapdata/kwa_level_in_memory.h"
#include "mapdata/map_dataset.h"
#include "mapdata/map_file_cache.h"
#include "mapdata/tests/kwa_dataset_fixture.h"
#include "platform/memory.h"

namespace {

// Binary mode keeps the \r\n pairs that the description edits below search for. A file that can't
// be opened reads as an empty string.
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The stream is a temporary, so the file is closed when the statement ends and a following open
// sees the full text.
void WriteFile(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// Changes the first occurrence alone. Text without the pattern comes back as it was, so a table
// row whose pattern no longer matches the description would open normally and fail its test.
std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

} // namespace

TEST_F(TownRouting, OpensFourLevelsWithTheirDescription)
{
    auto set = Open();
    ASSERT_TRUE(set);
    EXPECT_EQ(set->GetLevelCount(), 4u);
    EXPECT_TRUE(set->HasC2kwa());
    EXPECT_FALSE(set->IsAmericasOrAustralia());
    EXPECT_TRUE(set->GetEngineAdapter());
    // the top level of four is held in memory whatever its size
    EXPECT_NE(dynamic_cast<KwaLevelInMemory*>(set->GetLevel(3)), nullptr);
    const GeoRect bounds = set->GetLevelRect(0);
    EXPECT_LT(bounds.x1, bounds.x2);
    EXPECT_GT(set->GetLevelCrossings(0), set->GetLevelCrossings(3));
    // Levels run from 0 to 3 here. A number past them gives zero crossings, and below an empty
    // rectangle, instead of failing.
    EXPECT_EQ(set->GetLevelCrossings(4), 0u);
    EXPECT_EQ(set->GetLevelRect(7).x2, 0.0f);
    EXPECT_EQ(set->AdjustCaches(2, false), 4u);
}

TEST_F(TownRouting, PathsAndDescriptionsThatDoNotOpen)
{
    struct Case {
        std::wstring path;
        std::string from, to; // change to the description, none when from is empty
        int32_t code;         // 0: null without a routing error check
    };
    const std::string rd = ReadFile(KwaFolder() / "Town.rd");
    // A changed byte in a level file differs from the folder's file list: the set is refused.
    // The description is a settings file, edited by hand, and not in the list.
    const std::string level = ReadFile(KwaFolder() / "Town2.kwa");
    std::string changed = level;
    // Flips one bit and keeps the length, so the file's size can't give the change away.
    changed[changed.size() / 2] ^= 0x04;
    WriteFile(KwaFolder() / "Town2.kwa", changed);
    // A code left by an earlier open would otherwise be taken for the result of this one.
    ClearComponentError();
    EXPECT_FALSE(Open());
    EXPECT_EQ(LastCode(), kRoutingErrorDamaged);
    // Opening again with the old bytes shows that the one bit caused the refusal, and the cases
    // below need an intact level file to reach their own errors.
    WriteFile(KwaFolder() / "Town2.kwa", level);
    EXPECT_TRUE(Open());
    // The first five rows vary the path and leave the description alone; the others edit the
    // description. Mixed-case .Rd and .rD are refused, although .rd and .RD both open. Maps=5
    // fails like Maps=0, because the description of this town names four levels.
    const Case cases[] = {
        {L"\\Town\\kwa\\Town", "", "", 0},
        {L"\\Town\\kwa\\Town.Rd", "", "", 0},
        {L"\\Town\\kwa\\Town.rD", "", "", 0},
        {L"\\Town\\kwa\\Missing.MAP", "", "", 35},
        {L"\\Town\\kwa\\Missing.Map", "", "", 35},
        {RdPath(), "Format=0", "Format=1", 12},
        {RdPath(), "Format=0\r\n", "", 12},
        {RdPath(), "Maps=4", "Maps=0", 34},
        {RdPath(), "Maps=4", "Maps=5", 34},
        {RdPath(), "Name=Town2.kwa", "Name=Gone.kwa", 8},
        {RdPath(), "[General]\r\n", "[General]\r\nO2SFsr=Gone.fsr\r\n", 9},
        {RdPath(), "[General]\r\n", "[General]\r\nS2OFsr=Gone.fsr\r\n", 10},
    };
    for (const Case& c : cases) {
        // Each round starts from the untouched text in rd, so edits don't pile up from one case to
        // the next.
        WriteFile(KwaFolder() / "Town.rd", c.from.empty() ? rd : Replace(rd, c.from, c.to));
        ClearComponentError();
        EXPECT_FALSE(OpenKwaDataset(c.path, links_)) << c.to;
        if (c.code != 0) {
            EXPECT_EQ(LastCode(), c.code) << c.to;
        }
    }
    // A set marked this way must not open, even though its levels and the rest of its description
    // are unchanged.
    WriteFile(KwaFolder() / "Town.rd", Replace(rd, "C2KWA=C2KWA.dat", "C2KWA=C2KWA.dat\r\nReduced KWA tree=1"));
    EXPECT_FALSE(Open());
    // the upper-case extension opens like the lower-case one
    WriteFile(KwaFolder() / "Town.RD", rd);
    EXPECT_TRUE(OpenKwaDataset(L"\\Town\\kwa\\Town.RD", links_));
}

TEST(KwaCacheSize, FreeMemoryInKilobytesLimited)
{
    struct Case {
        uint64_t available;
        uint32_t percent;
        uint32_t kb;
    };
    // The budget is the given percentage of free kilobytes, rounded down and held between 1536 and
    // 4096. 8 MB is 8192 KB, and 40 percent of it is 3276.8, so 3276; 2 MB gives 819 and is raised
    // to 1536; 100 MB gives 40960 and is cut to 4096.
    const Case cases[] = {
        {100ull << 20, 40, 4096},
        {2ull << 20, 40, 1536},
        {8ull << 20, 40, 3276},
        // kilobytes times percent passes 32 bits here; the budget must not wrap to a small one
        {256ull << 30, 40, 4096},
        {(4ull << 30) * 25 + (512ull << 10), 100, 4096},
    };
    // Saved here and put back at the end, because the cap and the override are global state that
    // later tests in the same process would inherit.
    const uint64_t cap = plat::GetAvailableMemoryCap();
    plat::SetAvailableMemoryCap(0);
    for (const Case& c : cases) {
        plat::SetAvailableMemoryOverride(c.available);
        EXPECT_EQ(KwaDataset::ComputeCacheSizeKb(c.percent), c.kb) << c.available;
    }
    plat::SetAvailableMemoryOverride(0);
    plat::SetAvailableMemoryCap(cap);
}

TEST_F(TownRouting, ArchivedSetsByImportVersion)
{
    struct Case {
        const char* info; // nullptr: no information file
        int32_t code;     // 0: opens
    };
    // Versions 6.0 and 5.12 open and 7.0 doesn't. A bare 6 has no minor part and is refused with
    // the same code, as is 60.1, which merely begins with a 6. An information file without a
    // version gives 7, just like no information file at all.
    const Case cases[] = {
        {"Version=6.0\r\n", 0},
        {"Version=5.12\r\n", 0},
        {"Version=7.0\r\n", 15},
        {"Version=6\r\n", 15},
        {"", 7},
        {"Version=60.1\r\n", 15},
        {"Version=6.0\r\nProject=Other\r\n", 16},
        {nullptr, 7},
    };
    int number = 0;
    for (const Case& c : cases) {
        mapgen::MapFiles archive;
        // Takes the files of the kwa folder and cuts the four characters of that prefix, so
        // kwa\Town.rd lies at the root of the archive as Town.rd.
        for (const mapgen::MapFile& file : files_->files)
            if (file.name.rfind(L"kwa\\", 0) == 0)
                archive.Set(file.name.substr(4), file.bytes);
        if (c.info) {
            const std::string text = std::string("[KWAImport]\r\n") + c.info;
            archive.Set(L"MapInfo.txt", mapgen::Bytes(text.begin(), text.end()));
        }
        // A new name for each case keeps one archive from standing in for another.
        const std::string name = "routing" + std::to_string(number++) + ".map";
        ASSERT_TRUE(mapgen::WriteMapArchive(archive, root_ / "Town" / name));
        ClearComponentError();
        auto set = OpenKwaDataset(L"\\Town\\" + std::wstring(name.begin(), name.end()), links_);
        EXPECT_EQ(bool(set), c.code == 0) << (c.info ? c.info : "none");
        if (c.code != 0) {
            EXPECT_EQ(LastCode(), c.code) << (c.info ? c.info : "none");
            continue;
        }
        // the levels and the C2KWA file are read from the archive
        ASSERT_TRUE(set);
        EXPECT_EQ(set->GetLevelCount(), 4u);
        // The query sits on the first point of road 0 and names that road's own id, so a set whose
        // level data was read correctly has a link to find there.
        const GeoPoint start = MicroDegreesToDegrees(town_->roads[0].points.front());
        LinkCandidate q;
        q.queryX = start.x;
        q.queryY = start.y;
        q.linkId = uint32_t(files_->roadIds[0]);
        q.radius = 100;
        EXPECT_TRUE(set->LocateLink(q));
        // closed with the set, the archive is unmounted: a replaced archive is read anew
        set.Reset();
        const std::string newer = "[KWAImport]\r\nVersion=7.0\r\n";
        archive.Set(L"MapInfo.txt", mapgen::Bytes(newer.begin(), newer.end()));
        // The name stays the same on purpose: contents kept from the first open would still say
        // version 6.0 or 5.12 and open, so code 15 proves that the new file was read.
        ASSERT_TRUE(mapgen::WriteMapArchive(archive, root_ / "Town" / name));
        ClearComponentError();
        EXPECT_FALSE(OpenKwaDataset(L"\\Town\\" + std::wstring(name.begin(), name.end()), links_));
        EXPECT_EQ(LastCode(), 15);
    }
}

TEST_F(TownRouting, MapLinksComeFromTheMapsObjects)
{
    MapFileCachePtr cache = MapFileCache::Create(1024);
    MapDatasetPtr map = MapDataset::Create(cache);
    ASSERT_TRUE(map->Open(L"\\Town\\Town.lvl", 0));
    // The real map takes the place of the fixture's TownLinks here, so geometry and attributes
    // pass through the retrieval engine interface.
    const six::IntfPtr<IRetrievalEngine> engine(map);
    auto set = OpenKwaDataset(RdPath(), engine);
    ASSERT_TRUE(set);
    auto adapter = set->GetEngineAdapter();
    ASSERT_TRUE(adapter);
    EXPECT_TRUE(adapter->IsEngineOpen());
    for (size_t r = 0; r < town_->roads.size(); r += 7) {
        std::vector<GeoPoint> points;
        ASSERT_TRUE(adapter->GetLinkGeometry(uint32_t(files_->roadIds[r]), points)) << r;
        // Equal counts also guard the front() calls below against an empty result.
        ASSERT_EQ(points.size(), town_->roads[r].points.size());
        const GeoPoint first = MicroDegreesToDegrees(town_->roads[r].points.front());
        // The tolerance is ten micro-degrees, which leaves room for rounding between stored
        // integers and floating-point degrees.
        EXPECT_NEAR(points.front().x, first.x, 1e-5);
        EXPECT_NEAR(points.front().y, first.y, 1e-5);
        uint32_t word = 0, type = 0;
        ASSERT_TRUE(adapter->GetEngine()->GetLinkAttributes(uint32_t(files_->roadIds[r]), word, type));
        EXPECT_EQ(type, uint32_t(town_->roads[r].type));
    }
    // Without an engine the set still opens, but it has no adapter to offer.
    EXPECT_FALSE(OpenKwaDataset(RdPath(), six::IntfPtr<IRetrievalEngine>())->GetEngineAdapter());
}
