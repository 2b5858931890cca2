/*
 * Tests the street index engine on small generated towns that are written to disk as map folders.
 * A data set opens the folder first, then the engine opens the same path, loads its tables and
 * answers searches. Expected results are mostly computed from the generator's own town data rather
 * than read back from the map. Some tests swap the map, the street file or its version between
 * opens to check that nothing stale survives. Others compare lookups with a plain reference,
 * search from two threads, or count how often a street is really read.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <thread>

#include "addresssearch/candidate_collector.h"
#include "addresssearch/candidate_list.h"
#include "addresssearch/map_dataset_street_access.h"
#include "addresssearch/map_street_element.h"
#include "addresssearch/street_index_engine.h"
#include "mapdata/address_entries.h"
#include "mapdata/map_dataset.h"
#include "mapdata/tests/map_file_fixture.h"
#include "platform/text.h"
#include "tools/mapgen/address_files.h"
#include "tools/mapgen/town_folder.h"

namespace {

// Appends the low byte first, so 24 becomes the bytes 24, 0, 0, 0. The street files below are put
// together from such words, which makes each word four bytes of offset.
void Le32(std::vector<uint8_t>& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

class StreetIndexEngineTest : public MapFileTest {
protected:
    void SetUp() override
    {
        MapFileTest::SetUp();
        town_ = mapgen::MakeTown(4, 400);
        WriteTown(town_, L"Town", {}, files_);
        cache_ = MapFileCache::Create(1024);
        dataset_ = MapDataset::Create(cache_);
        // The engine works on this data set, so the map must be open before the engine is. The
        // engine itself stays closed here; a test that needs its tables calls Open.
        ASSERT_TRUE(dataset_->Open(L"\\Maps\\Town\\Town.lvl", 0));
        engine_ = StreetIndexEngine::CreateStreetIndex(dataset_.Get());
        ASSERT_FALSE(engine_.IsEmpty());
    }
    void TearDown() override
    {
        // The engine was created from a plain pointer to the data set, so it is released first,
        // and both go before the base fixture tears down.
        engine_.Reset();
        dataset_.Reset();
        MapFileTest::TearDown();
    }
    // Writes a town into its own folder and fills files with the object ids the writer gave out,
    // by which tests refer to roads and POIs. ASSERT_TRUE needs a void function and leaves only
    // this helper, so the calling test runs on after a failure.
    void WriteTown(const mapgen::RoadNetwork& town, const std::wstring& name, const mapgen::MapFileOptions& options,
                   mapgen::MapFiles& files)
    {
        std::string error;
        ASSERT_TRUE(mapgen::WriteTownFolder(town, options, Host(L"\\Maps\\" + name), files, &error)) << error;
    }
    // Widens byte by byte without decoding, which fits ASCII names.
    static std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }
    // Runs the iterator to its end. A search may return a null pointer instead of an iterator,
    // which counts as no names here. Equal names fall together in the set, so comparisons ignore
    // order and repeats.
    static std::set<std::wstring> Names(StreetIteratorPtr it)
    {
        std::set<std::wstring> out;
        for (; !it.IsEmpty() && it->IsValid(); it->Next())
            out.insert(it->Current()->GetName());
        return out;
    }
    static std::set<uint32_t> Ids(StreetIteratorPtr it)
    {
        std::set<uint32_t> out;
        // The key may carry other bits beside the object id, so it is masked before it is compared
        // with ids from the map writer.
        for (; !it.IsEmpty() && it->IsValid(); it->Next())
            out.insert(it->Current()->GetKey() & MapStreetElement::kIdMask);
        return out;
    }
    std::set<std::wstring> PoiNames(const mapgen::RoadNetwork& town) const
    {
        std::set<std::wstring> out;
        for (const mapgen::Poi& poi : town.pois)
            out.insert(Wide(poi.name));
        return out;
    }
    static const GeoRect kWorld;

    mapgen::RoadNetwork town_;
    mapgen::MapFiles files_;
    MapFileCachePtr cache_;
    MapDatasetPtr dataset_;
    StreetIndexEnginePtr engine_;
};
const GeoRect StreetIndexEngineTest::kWorld{-179.0f, -89.0f, 179.0f, 89.0f};

TEST_F(StreetIndexEngineTest, OpensTheTownAndPublishesItsCapabilities)
{
    EXPECT_FALSE(engine_->IsOpen());
    ASSERT_TRUE(engine_->Open(L"\\Maps\\Town\\Town.lvl"));
    EXPECT_TRUE(engine_->IsOpen());
    EXPECT_TRUE(engine_->HasGeoStreets());
    EXPECT_EQ(engine_->GetFolder(), L"\\Maps\\Town\\");
    AddressCapabilities caps;
    engine_->GetCapabilities(caps);
    EXPECT_EQ(caps.bytes[0], 1);
    EXPECT_EQ(caps.bytes[1], 1);
    EXPECT_EQ(caps.bytes[2], 1);
    EXPECT_EQ(caps.bytes[3], 1);
    EXPECT_STREQ(engine_->GetVersion(), L"7.1.3");
    // An empty text filters nothing out. The result is exactly the names of the POIs; the names of
    // the roads' streets are not expected from this search.
    EXPECT_EQ(Names(engine_->FindStreetsInRect(kWorld, L"", nullptr)), PoiNames(town_));
    EXPECT_NE(engine_->GetCandidateCount(), 0u);
    // The speech output's cache release.
    six::RefCntPtr<IStreetIndex> released = engine_;
    released->ClearCache();
    // Clearing drops the candidates which the search above left behind, but the engine stays open
    // for the postal code search that follows.
    EXPECT_EQ(engine_->GetCandidateCount(), 0u);

    PostalCodeIteratorPtr codes = engine_->FindPostalCodes(L"", town_.countryNumber);
    ASSERT_FALSE(codes.IsEmpty());
    EXPECT_TRUE(codes->IsValid());

    engine_->Close();
    EXPECT_FALSE(engine_->IsOpen());
    // caps still holds the ones of the earlier call, so a zero shows that a closed engine
    // overwrites the bytes too.
    engine_->GetCapabilities(caps);
    EXPECT_EQ(caps.bytes[0], 0);
}

TEST_F(StreetIndexEngineTest, OpenRefusesWithoutAnOpenRoadMap)
{
    // The error code tells the two refusals apart: 3 for an engine without a data set, 2 for a
    // data set that exists but is closed.
    StreetIndexEngine none(nullptr);
    EXPECT_FALSE(none.Open(L"\\Maps\\Town\\Town.lvl"));
    EXPECT_EQ(LastErrorCode(), 3);
    dataset_->Close();
    EXPECT_FALSE(engine_->Open(L"\\Maps\\Town\\Town.lvl"));
    EXPECT_EQ(LastErrorCode(), 2);
}

TEST_F(StreetIndexEngineTest, AFolderWithoutTheCitiesIndexFailsYetLoadsTheTables)
{
    std::filesystem::copy(Host(L"\\Maps\\Town"), Host(L"\\Maps\\Bare"));
    std::filesystem::remove(Host(L"\\Maps\\Bare\\Cities.stc_0"));
    // A folder put together by hand: the writers' list would name the missing file.
    std::filesystem::remove(Host(L"\\Maps\\Bare\\MapFiles.sha1"));
    ASSERT_TRUE(dataset_->Open(L"\\Maps\\Bare\\Town.lvl", 0));
    EXPECT_FALSE(engine_->Open(L"\\Maps\\Bare\\Town.lvl"));
    EXPECT_FALSE(engine_->IsOpen());
    AddressCapabilities caps;
    engine_->GetCapabilities(caps);
    // These bytes are set although Open failed: their tables are loaded before the missing index
    // stops it, and they are kept. IsOpen, not the capabilities, tells whether the open succeeded.
    EXPECT_EQ(caps.bytes[0], 1);
    EXPECT_EQ(caps.bytes[1], 1);
    EXPECT_EQ(caps.bytes[4], 0);
    // A later open closes the loaded tables first and succeeds.
    ASSERT_TRUE(dataset_->Open(L"\\Maps\\Town\\Town.lvl", 0));
    EXPECT_TRUE(engine_->Open(L"\\Maps\\Town\\Town.lvl"));
    EXPECT_EQ(Names(engine_->FindStreetsInRect(kWorld, L"", nullptr)), PoiNames(town_));
}

TEST_F(StreetIndexEngineTest, ReopenWithAnotherMapForgetsTheFirst)
{
    // Version 1 street file: index at the end, area 5 at 4.
    std::vector<uint8_t> file;
    // The first word, 8, is the offset of the index. The word at 4 is the block of area 5. The
    // index at 8 is the pair 5 and 4, area code and offset, and ends with the file, which gives
    // the single entry {5, 4} expected below.
    Le32(file, 8);
    Le32(file, 0);
    Le32(file, 5);
    Le32(file, 4);
    Put(L"\\Maps\\Town\\ExStreet.stre", file);
    mapgen::MapFileOptions v1;
    v1.fileVersions = {{L"ExStreetsVersion", 1}};
    mapgen::MapFiles again;
    WriteTown(town_, L"Town", v1, again);
    ASSERT_TRUE(engine_->Open(L"\\Maps\\Town\\Town.lvl"));
    EXPECT_EQ(engine_->GetStreetFileIndex().offsets, (std::map<int32_t, uint32_t>{{5, 4}}));
    // Searches the first map so that candidates exist which the open of the second map has to
    // drop.
    ASSERT_FALSE(engine_->FindStreetsInRect(kWorld, L"", nullptr).IsEmpty());

    mapgen::RoadNetwork other = mapgen::MakeTown(9, 100);
    // At most two POIs remain and each gets a prefix, so a candidate left over from the first town
    // would make the sets at the end differ.
    other.pois.resize(std::min<size_t>(other.pois.size(), 2));
    for (mapgen::Poi& poi : other.pois)
        poi.name = "OTHER " + poi.name;
    mapgen::MapFiles otherFiles;
    WriteTown(other, L"Other", {}, otherFiles);
    ASSERT_TRUE(dataset_->Open(L"\\Maps\\Other\\Town.lvl", 0));
    ASSERT_TRUE(engine_->Open(L"\\Maps\\Other\\Town.lvl"));
    EXPECT_TRUE(engine_->GetStreetFileIndex().offsets.empty());
    EXPECT_EQ(Names(engine_->FindStreetsInRect(kWorld, L"", nullptr)), PoiNames(other));
}

TEST_F(StreetIndexEngineTest, AStreetOfAnObjectReadsTheNamesOfAMapReopenedUnderTheEngine)
{
    // Two touching roads of one street and city; in the first map the second road carries
    // another street's name, in the second it carries the first's and represents the street.
    size_t r1 = 0, r2 = 0;
    // r2 also serves as the sign that a pair was found. Road 0 is therefore not accepted as the
    // second road: a match with j = 0 leaves r2 at 0 and the outer loop goes on to another pair.
    for (size_t i = 0; i < town_.roads.size() && !r2; ++i) {
        for (size_t j = 0; j < town_.roads.size(); ++j) {
            const mapgen::Road& a = town_.roads[i];
            const mapgen::Road& b = town_.roads[j];
            // The last point of a must be the first point of b. Both coordinates are compared
            // exactly, as only a shared end point makes the roads neighbours.
            if (i != j && a.street >= 0 && a.street == b.street && a.city == b.city &&
                a.points.back().x == b.points.front().x && a.points.back().y == b.points.front().y) {
                r1 = i;
                r2 = j;
                break;
            }
        }
    }
    ASSERT_NE(r2, 0u);
    const int32_t street = town_.roads[r1].street;
    int32_t other = 0;
    // The bound is tested before the index is used, and ASSERT_LT below catches a search that ran
    // to the end. The names are compared as well, because another street with the same name would
    // not tell the two maps apart.
    while (other < static_cast<int32_t>(town_.streets.size()) &&
           (other == street || town_.streets[other].name == town_.streets[street].name))
        ++other;
    ASSERT_LT(other, static_cast<int32_t>(town_.streets.size()));
    mapgen::RoadNetwork first = town_;
    first.roads[r2].street = other;
    mapgen::RoadNetwork second = town_;
    // The road keeps its street here and only gains the bit that makes it represent that street.
    second.roads[r2].flags |= 0x4000;
    mapgen::MapFiles firstFiles, secondFiles;
    WriteTown(first, L"First", {}, firstFiles);
    WriteTown(second, L"Second", {}, secondFiles);
    // Equal ids let id1 and id2 stand for the same two roads in both maps.
    ASSERT_EQ(firstFiles.roadIds, secondFiles.roadIds);
    const auto id1 = static_cast<uint32_t>(firstFiles.roadIds[r1]);
    const auto id2 = static_cast<uint32_t>(firstFiles.roadIds[r2]);
    const std::wstring name = Wide(town_.streets[street].name);

    ASSERT_TRUE(dataset_->Open(L"\\Maps\\First\\Town.lvl", 0));
    // The engine has not been opened in this test: the lookup needs only the data set. The second
    // road bears another name in this map, so the first road stands for the street itself.
    StreetElementPtr before = engine_->GetStreetOfObject(id1, name, -1, -1);
    ASSERT_FALSE(before.IsEmpty());
    EXPECT_EQ(before->GetKey() & MapStreetElement::kIdMask, id1);
    // Only the data set is reopened and the engine is not told. Names it learnt from the first map
    // must not be used again, or the next lookup would still answer with id1.
    ASSERT_TRUE(dataset_->Open(L"\\Maps\\Second\\Town.lvl", 0));
    StreetElementPtr after = engine_->GetStreetOfObject(id1, name, -1, -1);
    ASSERT_FALSE(after.IsEmpty());
    EXPECT_EQ(after->GetKey() & MapStreetElement::kIdMask, id2);
}

// Street elements over the data set alone: every neighbour's names read and compared.
class PlainState : public IStreetEngineState {
public:
    explicit PlainState(MapDataset* dataset) : map_(dataset) {}
    IStreetMapAccess* GetMap() override { return &map_; }
    // The null street file, code table and finder and the zero mode leave an element only the map
    // to work from, so what it finds does not depend on the engine's own tables.
    LStreetFile* GetLStreetFile() override { return nullptr; }
    int32_t GetRelatedStreetMode() override { return 0; }
    const StreetFileIndex& GetStreetFileIndex() override { return index_; }
    const ICodeTable* GetCodeTable() override { return nullptr; }
    CandidateList& GetCandidateList() override { return list_; }
    void ClearCandidates(CandidateList& l) override { l.Clear(); }
    std::unique_ptr<IRelatedStreetFinder> MakeRelatedStreetFinder(std::set<uint32_t>*, int32_t) override
    {
        return nullptr;
    }

private:
    MapDatasetStreetAccess map_;
    StreetFileIndex index_;
    CandidateList list_;
};

TEST_F(StreetIndexEngineTest, AStreetOfAnObjectIsTheOneEveryNeighbourComparedGives)
{
    // Some roads represent their streets; a few POIs carry street names, in another class.
    mapgen::RoadNetwork town = town_;
    for (size_t r = 0; r < town.roads.size(); ++r) {
        // Marks roads 2, 7, 12 and so on.
        if (r % 5 == 2)
            town.roads[r].flags |= 0x4000;
    }
    // The remainder keeps the index inside the street list: with 10 streets, POI 12 takes the name
    // of street 2. A lookup that went by name alone could then mix up POIs and roads.
    for (size_t p = 0; p < town.pois.size(); p += 3)
        town.pois[p].name = town.streets[p % town.streets.size()].name;
    mapgen::MapFiles files;
    WriteTown(town, L"Marked", {}, files);
    ASSERT_TRUE(dataset_->Open(L"\\Maps\\Marked\\Town.lvl", 0));
    PlainState plain(dataset_.Get());

    std::vector<std::pair<uint32_t, std::wstring>> lookups;
    for (size_t r = 0; r < town.roads.size(); ++r) {
        if (town.roads[r].street < 0)
            continue;
        std::wstring name = Wide(town.streets[town.roads[r].street].name);
        if (r % 2) // the case of the text does not matter
            name = plat::ToUpperWide(name);
        lookups.emplace_back(static_cast<uint32_t>(files.roadIds[r]), name);
    }
    for (size_t p = 0; p < town.pois.size(); ++p)
        lookups.emplace_back(static_cast<uint32_t>(files.poiIds[p]), Wide(town.pois[p].name));
    size_t elsewhere = 0;
    for (int round = 0; round < 2; ++round) { // the second with every name known
        for (const auto& [id, name] : lookups) {
            // Built anew for each lookup from the plain state, so it serves as the reference for
            // what the engine returns, in the first round as in the second.
            MapStreetElement expected(&plain, id, name, -1, -1, 0);
            StreetElementPtr found = engine_->GetStreetOfObject(id, name, -1, -1);
            ASSERT_FALSE(found.IsEmpty());
            EXPECT_EQ(found->GetKey(), expected.GetKey()) << id;
            EXPECT_EQ(found->GetName(), expected.GetName()) << id;
            EXPECT_EQ(found->GetPrimaryName(), expected.GetPrimaryName()) << id;
            EXPECT_EQ(found->GetNameKind(), expected.GetNameKind()) << id;
            // Counted so that the check at the end fails if each object stood for itself, in which
            // case the comparison would prove little.
            if ((expected.GetKey() & MapStreetElement::kIdMask) != id)
                ++elsewhere;
        }
    }
    EXPECT_GT(elsewhere, 0u); // some streets are represented by another object
}

TEST_F(StreetIndexEngineTest, StreetFileChainsAndVersions)
{
    // Version 0: blocks chained from the start; the third block's next offset points back.
    std::vector<uint8_t> file;
    // Each block begins with three words: area code, a word of data, offset of the next block. The
    // blocks start at 0, 12 and 24, and the index records the place after the code: 4, 16 and 28.
    Le32(file, 5); // area code
    Le32(file, 0);
    Le32(file, 12); // next
    Le32(file, 6);
    Le32(file, 0);
    Le32(file, 24);
    Le32(file, 7);
    Le32(file, 0);
    Le32(file, 0); // back to the start: the chain ends here instead of looping
    Le32(file, 0);
    Put(L"\\Maps\\Town\\ExStreet.stre", file);
    ASSERT_TRUE(engine_->Open(L"\\Maps\\Town\\Town.lvl"));
    EXPECT_EQ(engine_->GetStreetFileIndex().offsets, (std::map<int32_t, uint32_t>{{5, 4}, {6, 16}, {7, 28}}));
    EXPECT_TRUE(engine_->GetStreetFileIndex().version0);

    // Version 2 is refused for the street file alone: Open succeeds, error 11 is left and the
    // index stays empty. Version -1 is read like version 0 and gives the same three areas.
    for (int32_t version : {2, -1}) {
        mapgen::MapFileOptions options;
        options.fileVersions = {{L"ExStreetsVersion", version}};
        mapgen::MapFiles again;
        WriteTown(town_, L"Town", options, again);
        Put(L"\\Maps\\Town\\ExStreet.stre", file);
        // Without this, an error left by an earlier step could pass for the one checked after
        // Open.
        ClearComponentError();
        ASSERT_TRUE(engine_->Open(L"\\Maps\\Town\\Town.lvl")) << version;
        if (version == 2) {
            EXPECT_EQ(LastErrorCode(), 11);
            EXPECT_TRUE(engine_->GetStreetFileIndex().offsets.empty());
        } else {
            EXPECT_EQ(engine_->GetStreetFileIndex().offsets.size(), 3u);
        }
    }
}

TEST_F(StreetIndexEngineTest, SearchesFromTwoThreadsAtOnce)
{
    ASSERT_TRUE(engine_->Open(L"\\Maps\\Town\\Town.lvl"));
    const std::set<std::wstring> all = PoiNames(town_);
    // The first letter of the smallest name is one that at least one POI starts with, so withFirst
    // cannot be empty.
    const std::wstring first = all.begin()->substr(0, 1);
    std::set<std::wstring> withFirst;
    for (const std::wstring& n : all)
        if (n.compare(0, 1, first) == 0)
            withFirst.insert(n);
    // Each thread counts in its own element, so no lock is needed, and the counts are read only
    // after both threads have been joined.
    int failures[2] = {};
    auto run = [&](int t) {
        for (int i = 0; i < 15; ++i) {
            if (Names(engine_->FindStreetsInRect(kWorld, L"", nullptr)) != all)
                ++failures[t];
            // Only missing names count as failures here; further hits are allowed, unlike in the
            // search with an empty text above.
            std::set<std::wstring> typed = Names(engine_->FindStreetsInRect(kWorld, first, nullptr));
            for (const std::wstring& n : withFirst)
                if (!typed.count(n))
                    ++failures[t];
            // One thread resets the cache halfway while the other may be in the middle of a
            // search. Neither may lose or gain a result through it.
            if (t == 0 && i == 7)
                engine_->ResetCache();
        }
    };
    std::thread a(run, 0);
    std::thread b(run, 1);
    a.join();
    b.join();
    EXPECT_EQ(failures[0], 0);
    EXPECT_EQ(failures[1], 0);
}

// The rectangle spans every route point: westward and southward routes find their objects too.
TEST_F(StreetIndexEngineTest, CorridorSearchesInAllFourDirections)
{
    ASSERT_TRUE(engine_->Open(L"\\Maps\\Town\\Town.lvl"));
    const GeoRect b = GeoRect::FromMicroDegrees(town_.Bounds());
    const float cx = (b.x1 + b.x2) / 2, cy = (b.y1 + b.y2) / 2;
    // Each direction also comes reversed, so the first point is not always the lower corner of the
    // rectangle that has to be searched.
    const std::vector<std::vector<GeoPoint>> routes = {{{b.x1, cy}, {cx, cy}, {b.x2, cy}},
                                                       {{b.x2, cy}, {cx, cy}, {b.x1, cy}},
                                                       {{cx, b.y1}, {cx, cy}, {cx, b.y2}},
                                                       {{cx, b.y2}, {cx, cy}, {cx, b.y1}}};
    const int32_t corridor = 400;
    for (const std::vector<GeoPoint>& points : routes) {
        std::set<uint32_t> expected;
        for (size_t p = 0; p < town_.pois.size(); ++p)
            if (DistanceToRoute(MicroDegreesToDegrees(town_.pois[p].at), points) <= corridor)
                expected.insert(static_cast<uint32_t>(files_.poiIds[p]));
        // Both checks keep the comparison meaningful: some POIs must lie within the corridor and
        // some outside it.
        ASSERT_FALSE(expected.empty());
        ASSERT_LT(expected.size(), town_.pois.size());
        // The same line, handed over as two legs that share the middle point, so a POI near the
        // joint is close to both and must still be found.
        const std::vector<std::vector<GeoPoint>> route = {{points[0], points[1]}, {points[1], points[2]}};
        EXPECT_EQ(Ids(engine_->FindStreetsAlongRoute(&route, corridor, L"", nullptr)), expected);
    }
    const std::vector<std::vector<GeoPoint>> route = {routes[0]};
    // A zero width, a missing route and a radius of zero or less give a null pointer, not an
    // iterator without elements.
    EXPECT_TRUE(engine_->FindStreetsAlongRoute(&route, 0, L"", nullptr).IsEmpty());
    EXPECT_TRUE(engine_->FindStreetsAlongRoute(nullptr, 100, L"", nullptr).IsEmpty());
    EXPECT_TRUE(engine_->FindStreetsAround({cx, cy}, 0, L"", nullptr).IsEmpty());
    EXPECT_TRUE(engine_->FindStreetsAround({cx, cy}, -5, L"", nullptr).IsEmpty());
    EXPECT_FALSE(engine_->FindStreetsAround({cx, cy}, 100000, L"", nullptr).IsEmpty());
}

TEST_F(StreetIndexEngineTest, CodeTableValuesRecordsAndSearches)
{
    ASSERT_TRUE(engine_->Open(L"\\Maps\\Town\\Town.lvl"));
    std::set<uint16_t> types;
    for (const mapgen::Poi& poi : town_.pois)
        types.insert(static_cast<uint16_t>(poi.type));
    std::set<uint16_t> values;
    // Code 0 stands for all codes, so the types of all POIs come back.
    engine_->GetCodeValues(values, 0);
    EXPECT_EQ(values, types);
    const size_t p = town_.pois.size() - 1;
    // The POI codes count from 1: with 40 POIs the last has index 39 and code 40.
    const uint16_t code = static_cast<uint16_t>(p + 1);
    values.clear();
    engine_->GetCodeValues(values, code);
    EXPECT_EQ(values, (std::set<uint16_t>{static_cast<uint16_t>(town_.pois[p].type)}));

    CodeTableRecord record;
    ASSERT_TRUE(engine_->GetTables().GetGlobalPoi(code, record, *engine_));
    EXPECT_EQ(record.fields.code, code);
    EXPECT_EQ(record.fields.name, town_.pois[p].name);
    EXPECT_EQ(record.fields.id, static_cast<uint32_t>(files_.poiIds[p]));
    EXPECT_EQ(record.fields.subCode, town_.countryNumber);
    EXPECT_FALSE(engine_->GetTables().GetGlobalPoi(60000, record, *engine_));

    EXPECT_EQ(Names(engine_->FindStreetsOfCode(L"", code, nullptr)),
              (std::set<std::wstring>{Wide(town_.pois[p].name)}));
    EXPECT_TRUE(engine_->FindStreetsOfCode(L"", 60000, nullptr).IsEmpty());

    // The shared code: several records; a sub code below 100 must match, those from 100 always do.
    values.clear();
    engine_->GetCodeValues(values, mapgen::kSharedPoiCode);
    EXPECT_EQ(values, types);
    EXPECT_EQ(Names(engine_->FindStreetsOfCode(L"", mapgen::kSharedPoiCode, nullptr)), PoiNames(town_));
    ASSERT_GE(town_.pois.size(), 3u);
    StreetQueryOptions options;
    // Takes the sub code of the third POI, which is why at least three are required above.
    options.subCode = mapgen::SharedPoiSubCode(2);
    engine_->SetQueryOptions(options);
    std::set<std::wstring> expected;
    // If 7 were asked for, records with sub codes 7, 100 and 250 would be found and one with 8
    // would not.
    for (size_t i = 0; i < town_.pois.size(); ++i)
        if (mapgen::SharedPoiSubCode(i) >= 100 || mapgen::SharedPoiSubCode(i) == options.subCode)
            expected.insert(Wide(town_.pois[i].name));
    EXPECT_EQ(Names(engine_->FindStreetsOfCode(L"", mapgen::kSharedPoiCode, nullptr)), expected);
    EXPECT_EQ(engine_->GetQueryOptions().subCode, options.subCode);
    // The options stay in force after a search, as the line above shows, so they are put back
    // before the character search below.
    engine_->SetQueryOptions({});

    NextCharacterContext context;
    context.code = code;
    engine_->SetNextCharacterContext(context);
    std::set<uint16_t> chars;
    StreetIteratorPtr it = engine_->CollectCodeCharacters(L"", chars);
    ASSERT_FALSE(chars.empty());
    EXPECT_EQ(*chars.begin() >= 32, true);
    // The cast to uint8_t comes first because char may be signed: the byte 0xC4 would otherwise
    // widen to 0xFFC4 and not to 0x00C4.
    EXPECT_EQ(chars.count(static_cast<uint16_t>(static_cast<uint8_t>(town_.pois[p].name[0]))), 1u);
}

TEST_F(StreetIndexEngineTest, CountryEntriesTakeTheirRectangleFromTheEngine)
{
    GeoRect whole;
    dataset_->GetBoundingRect(whole);
    CountryEntry entry(dataset_.Get(), engine_.Get(), 0, 0, L"All", L"");
    // Asked while the engine is still closed. The entry for number 0 must then give the bounds of
    // the whole data set, which is compared at the end of the test.
    const GeoRect rect = entry.GetRect();
    ASSERT_TRUE(engine_->Open(L"\\Maps\\Town\\Town.lvl"));
    for (const CountryEntryPtr& country : engine_->GetCountries(0)) {
        const GeoRect own = country->GetRect();
        // For a listed country the entry must agree with what the engine returns for the same
        // number.
        const GeoRect expected = engine_->GetRegionRect(country->GetNumber());
        EXPECT_EQ(own.x1, expected.x1);
        EXPECT_EQ(own.y2, expected.y2);
    }
    EXPECT_FLOAT_EQ(rect.x1, whole.x1);
    EXPECT_FLOAT_EQ(rect.y2, whole.y2);
    EXPECT_NE(rect.x2, 0.0f);
}

// Counts what the filters ask of the street.
class CountingStreet : public StreetElement {
public:
    // Shares the wrapped street and passes each call on unchanged, so the filters get real data.
    // Only the two calls that read crossings or list house numbers are counted.
    explicit CountingStreet(StreetElementPtr inner) : inner_(std::move(inner)) {}
    uint32_t GetKey() override { return inner_->GetKey(); }
    std::wstring GetName() override { return inner_->GetName(); }
    std::wstring GetPrimaryName() override { return inner_->GetPrimaryName(); }
    int32_t GetNameKind() override { return inner_->GetNameKind(); }
    std::wstring GetLabel() override { return inner_->GetLabel(); }
    std::wstring GetTypeName() override { return inner_->GetTypeName(); }
    uint32_t GetType() override { return inner_->GetType(); }
    void GetAreas(std::vector<int32_t>& out, int32_t level) override { inner_->GetAreas(out, level); }
    bool HasObjectGroup() override { return inner_->HasObjectGroup(); }
    const std::vector<uint32_t>& GetObjectIds() override { return inner_->GetObjectIds(); }
    void FindCrossings(std::vector<CrossingHitPtr>& out) override
    {
        ++crossingCalls;
        inner_->FindCrossings(out);
    }
    bool HasHouseNumberData(uint32_t a) override { return inner_->HasHouseNumberData(a); }
    bool HasHouseNumber(const HouseNumber& n, uint32_t a) override { return inner_->HasHouseNumber(n, a); }
    bool GetHouseNumberSpan(HouseNumberSpan& out, uint32_t a) override { return inner_->GetHouseNumberSpan(out, a); }
    bool CollectHouseNumbers(std::vector<std::wstring>& out, uint32_t a) override
    {
        ++numberCalls;
        return inner_->CollectHouseNumbers(out, a);
    }
    void FindHouseNumberPlaces(std::vector<MapPlaceResultPtr>& out, const HouseNumber& n, uint32_t a) override
    {
        inner_->FindHouseNumberPlaces(out, n, a);
    }
    bool CollectObjectTexts(const std::vector<std::wstring>& in, std::set<std::wstring>& out) override
    {
        return inner_->CollectObjectTexts(in, out);
    }
    int crossingCalls = 0;
    int numberCalls = 0;

private:
    StreetElementPtr inner_;
};

TEST_F(StreetIndexEngineTest, CrossingAndHouseNumberFiltersCacheTheStreet)
{
    ASSERT_TRUE(engine_->Open(L"\\Maps\\Town\\Town.lvl"));
    // The first named road with crossings and house numbers.
    std::unique_ptr<CountingStreet> street;
    std::vector<CrossingHitPtr> crossings;
    std::vector<std::wstring> numbers;
    // The loop ends as soon as a street is chosen, before the lists are cleared again, so
    // crossings and numbers still hold the data of that street afterwards.
    for (size_t r = 0; r < town_.roads.size() && !street; ++r) {
        if (town_.roads[r].street < 0)
            continue;
        const std::wstring name = Wide(town_.streets[town_.roads[r].street].name);
        StreetElementPtr element = engine_->GetStreetOfObject(static_cast<uint32_t>(files_.roadIds[r]), name, -1, -1);
        ASSERT_FALSE(element.IsEmpty());
        crossings.clear();
        numbers.clear();
        element->FindCrossings(crossings);
        element->CollectHouseNumbers(numbers, StreetIndexEngine::kAnySpan);
        // More than two numbers are needed because numbers[1] is used below. The reads in this
        // loop went to the element directly, so the counters start at zero.
        if (!crossings.empty() && numbers.size() > 2)
            street = std::make_unique<CountingStreet>(element);
    }
    ASSERT_TRUE(street);
    EXPECT_TRUE(engine_->GetStreetOfObject(0, L"X", -1, -1).IsEmpty());
    EXPECT_TRUE(engine_->GetStreetOfElement(0xFFFFFFFFu, -1, -1).IsEmpty());

    std::vector<CrossingHitPtr> all;
    CharSet256 next;
    // An empty text lets all crossings through. This first call reads the street; the typed search
    // below must do with what was kept.
    engine_->FilterCrossings(all, L"", *street, &next);
    EXPECT_EQ(all.size(), crossings.size());
    const std::wstring name = crossings[0]->GetSecondName();
    std::vector<CrossingHitPtr> typed;
    engine_->FilterCrossings(typed, name.substr(0, 2), *street, &next);
    ASSERT_FALSE(typed.empty());
    EXPECT_EQ(typed[0]->GetSecondName().substr(0, 2), name.substr(0, 2));
    // Two searches, one read: the second was answered from the cache.
    EXPECT_EQ(street->crossingCalls, 1);

    std::vector<std::wstring> found;
    std::set<uint16_t> chars;
    engine_->CollectHouseNumberCharacters(found, L"", *street, chars);
    // Multisets ignore the order but still compare how often each number occurs.
    EXPECT_EQ(std::multiset<std::wstring>(found.begin(), found.end()),
              std::multiset<std::wstring>(numbers.begin(), numbers.end()));
    ASSERT_FALSE(chars.empty());
    EXPECT_GE(*chars.begin(), 32);
    EXPECT_EQ(chars.count(static_cast<uint16_t>(numbers[1][0])), 1u);
    found.clear();
    engine_->FilterHouseNumbers(found, numbers[1], *street, &next);
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found[0], numbers[1]); // the exact number ranks first
    // The character search and the filter share one cached list, so the street was asked for its
    // numbers once.
    EXPECT_EQ(street->numberCalls, 1);

    // Another street empties both caches.
    CountingStreet other(engine_->GetStreetOfElement(street->GetKey() ^ 1, -1, -1));
    std::vector<CrossingHitPtr> none;
    engine_->FilterCrossings(none, L"", other, &next);
    engine_->FilterCrossings(all, L"", *street, &next);
    // The cache holds one street at a time. Going back to the first street therefore reads its
    // crossings again, which makes the second call.
    EXPECT_EQ(street->crossingCalls, 2);
}

} // namespace
