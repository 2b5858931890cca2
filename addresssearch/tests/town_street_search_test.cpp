/*
 * Generates small towns on disk, runs the street searches over them and compares the answers with
 * what the generator knows. Each fixture writes its folders in SetUp, opens them as map data sets
 * and hands one to a TownEngine, which lends its map access, code table and candidate list to the
 * iterators, collectors and detail reader. One fixture searches a single town; the other lays a
 * second town over the first through a MapDrawer. Expected values pair the RoadNetwork's vectors
 * with the id lists in MapFiles, which run in the same order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "addresssearch/address_detail_reader.h"
#include "addresssearch/block_file_reader.h"
#include "addresssearch/candidate_collector.h"
#include "addresssearch/index_table_reader.h"
#include "addresssearch/lstreet_file.h"
#include "addresssearch/map_dataset_street_access.h"
#include "addresssearch/map_street_element.h"
#include "addresssearch/street_name_iterators.h"
#include "addresssearch/table_code_table.h"
#include "addresssearch/tests/record_file_fixture.h"
#include "mapdata/map_dataset.h"
#include "mapdata/map_drawer.h"
#include "mapdata/map_drawer_impl.h"
#include "mapdata/map_draw_listener.h"
#include "mapdata/map_layer.h"
#include "mapdata/table_file.h"
#include "mapdata/tests/map_file_fixture.h"
#include "tools/mapgen/address_files.h"
#include "tools/mapgen/town_folder.h"

namespace {

// The street searches over the generated town, opened as a map data set.
class TownEngine : public IStreetEngineState {
public:
    // The data set comes in as a raw pointer: the fixtures keep the counted reference beside the
    // engine and release the engine first.
    explicit TownEngine(MapDataset* dataset) : map(dataset) {}
    IStreetMapAccess* GetMap() override { return &map; }
    LStreetFile* GetLStreetFile() override { return &lstreet; }
    int32_t GetRelatedStreetMode() override { return 1; }
    const StreetFileIndex& GetStreetFileIndex() override { return index; }
    const ICodeTable* GetCodeTable() override { return &codes; }
    CandidateList& GetCandidateList() override { return list; }
    void ClearCandidates(CandidateList& l) override { l.Clear(); }
    std::unique_ptr<IRelatedStreetFinder> MakeRelatedStreetFinder(std::set<uint32_t>*, int32_t) override
    {
        return nullptr;
    }

    MapDatasetStreetAccess map;
    LStreetFile lstreet;
    StreetFileIndex index;
    TableFile pois;
    // Takes the address of pois while that table is still closed; the fixture opens it later, in
    // SetUp. Declaring pois first means it is built before codes and destroyed after it.
    TableCodeTable codes{&pois};
    CandidateList list;
};

// The roads the generator marks as their street's representatives: the first of each street in
// each city.
std::vector<size_t> RepresentativeRoads(const mapgen::RoadNetwork& net)
{
    // Pairs of street and city already met. insert reports true just for a new pair, so roads with
    // the pairs (2,0), (2,0), (2,1) give indices 0 and 2. A negative street fails the test before
    // it and never enters the set.
    std::set<std::pair<int32_t, int32_t>> seen;
    std::vector<size_t> out;
    for (size_t r = 0; r < net.roads.size(); ++r)
        if (net.roads[r].street >= 0 && seen.insert({net.roads[r].street, net.roads[r].city}).second)
            out.push_back(r);
    return out;
}

// The centre of a road's bounding box in degrees, where a corridor measures a named object.
GeoPoint BoxCentre(const mapgen::Road& road)
{
    // Starts from the first point rather than from zeros, which would pull the box towards the
    // origin. The road must have at least one point.
    IntRect box{road.points[0].x, road.points[0].y, road.points[0].x, road.points[0].y};
    for (const IntPoint& p : road.points) {
        box.left = std::min(box.left, p.x);
        box.right = std::max(box.right, p.x);
        box.bottom = std::min(box.bottom, p.y);
        box.top = std::max(box.top, p.y);
    }
    // The factor halves the sum and turns micro-degrees into degrees at once: 8000000 and 8000400
    // add up to 16000400 and give 8.0002. The sum is taken in double because a float holds whole
    // numbers exactly only up to 16777216.
    return {static_cast<float>((static_cast<double>(box.left) + box.right) * 0.5e-6),
            static_cast<float>((static_cast<double>(box.bottom) + box.top) * 0.5e-6)};
}

class TownStreetSearch : public MapFileTest {
protected:
    void SetUp() override
    {
        MapFileTest::SetUp();
        town_ = mapgen::MakeTown(4, 400);
        std::string error;
        // Besides writing the folder this fills files_ with the object ids, area keys and file
        // bytes that the tests compare against or damage.
        ASSERT_TRUE(
            mapgen::WriteTownFolder(town_, mapgen::WithStreetRepresentatives(), Host(L"\\Maps\\Town"), files_, &error))
            << error;
        cache_ = MapFileCache::Create(1024);
        dataset_ = MapDataset::Create(cache_);
        ASSERT_TRUE(dataset_->Open(L"\\Maps\\Town\\Town.lvl", 0));
        engine_ = std::make_unique<TownEngine>(dataset_.Get());
        // The engine's tables are opened apart from the data set, since TownEngine's constructor
        // sets up the map access alone.
        ASSERT_TRUE(engine_->lstreet.Open(L"\\Maps\\Town\\LStreet.stre"));
        ASSERT_TRUE(engine_->pois.Open(L"\\Maps\\Town\\GlobalPois.fsr"));
        // With no points the rectangle test would compare two empty results and pass without
        // proving anything, and the code test would index an empty vector.
        ASSERT_FALSE(town_.pois.empty());
    }
    void TearDown() override
    {
        // The engine goes before the data set, because its map access was built from the bare
        // pointer.
        engine_.reset();
        dataset_.Reset();
        MapFileTest::TearDown();
    }
    // Widens char by char without decoding, which suits plain ASCII names; a multi-byte sequence
    // would become several wide characters.
    static std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }
    StreetQuery Query(int32_t kind) const
    {
        StreetQuery q;
        q.kind = kind;
        // The whole globe in micro-degrees, so the rectangle shuts out nothing and the other
        // criteria decide.
        q.rect = {-180000000, -90000000, 180000000, 90000000};
        return q;
    }

    mapgen::RoadNetwork town_;
    mapgen::MapFiles files_;
    MapFileCachePtr cache_;
    MapDatasetPtr dataset_;
    std::unique_ptr<TownEngine> engine_;
};

TEST_F(TownStreetSearch, RectangleFindsTheNamedPoints)
{
    // A multiset, so that points sharing a name are counted one by one and a lost or doubled hit
    // shows. The representative roads are not expected here, although the corridor search does
    // return them.
    std::multiset<std::wstring> expected;
    for (const mapgen::Poi& poi : town_.pois)
        expected.insert(Wide(poi.name));
    // The iterator stands on its first element as soon as it is built, so the loop tests IsValid
    // before it calls Next.
    StreetNameIterator it(engine_.get(), Query(1), nullptr);
    std::multiset<std::wstring> found;
    for (; it.IsValid(); it.Next())
        found.insert(it.Current()->GetName());
    EXPECT_EQ(found, expected);
}

TEST_F(TownStreetSearch, CorridorAlongARoadMatchesTheDistances)
{
    StreetQuery q = Query(3);
    q.corridor = 150;
    // Not a drivable route, but points enough for several chunks.
    for (size_t r = 0; r < 40 && r < town_.roads.size(); ++r)
        for (const IntPoint& p : town_.roads[r].points)
            q.route.push_back(MicroDegreesToDegrees(p));
    // The expected ids come from measuring every point against the whole route, with no chunks or
    // index involved. A distance equal to the corridor width still counts as inside.
    std::set<uint32_t> expected;
    for (size_t p = 0; p < town_.pois.size(); ++p) {
        if (DistanceToRoute(MicroDegreesToDegrees(town_.pois[p].at), q.route) <= q.corridor)
            expected.insert(static_cast<uint32_t>(files_.poiIds[p]));
    }
    ASSERT_FALSE(expected.empty());
    // Remembers how many points are expected, so that the later size check proves at least one
    // street's road lies in the corridor too. Without it the test could pass on points alone.
    const size_t pois = expected.size();
    // Streets enter through their representative road only, measured at the centre of its box and
    // not at its nearest point.
    for (size_t r : RepresentativeRoads(town_))
        if (DistanceToRoute(BoxCentre(town_.roads[r]), q.route) <= q.corridor)
            expected.insert(static_cast<uint32_t>(files_.roadIds[r]));
    ASSERT_GT(expected.size(), pois);
    CollectAlongRoute(engine_->map, nullptr, engine_->list, q);
    // Compared as a set of ids: which objects are found matters here, not their order or how often
    // they were entered.
    std::set<uint32_t> found;
    for (const CandidateEntry& e : engine_->list.Entries())
        found.insert(e.id);
    EXPECT_EQ(found, expected);
}

TEST_F(TownStreetSearch, CodesFromTheFirstAddressTable)
{
    const size_t p = town_.pois.size() / 2;
    StreetQuery q = Query(7);
    // Codes count from 1 in the order of the points: with 9 points p is 4 and the code is 5.
    // Taking the middle one catches an answer that merely returns the first record.
    q.code = static_cast<uint16_t>(p + 1);
    StreetNameIterator it(engine_.get(), q, nullptr);
    ASSERT_TRUE(it.IsValid());
    EXPECT_EQ(it.Current()->GetName(), Wide(town_.pois[p].name));
    // The key carries more than the object number, so the other bits are masked off before
    // comparing.
    EXPECT_EQ(it.Current()->GetKey() & MapStreetElement::kIdMask, static_cast<uint32_t>(files_.poiIds[p]));
    // The iterator fills the engine's own candidate list, so the entry behind the current element
    // can be read there.
    const CandidateEntry& e = engine_->list.Entries()[0];
    EXPECT_EQ(e.typeCode, static_cast<uint16_t>(town_.pois[p].type));
    // The alternate flag is expected exactly when the country number is below 100, so the check
    // works in both directions.
    EXPECT_EQ((e.flags & CandidateEntry::kAlternate) != 0, town_.countryNumber < 100);
    // A code names a single point, so there is nothing to step on to.
    EXPECT_FALSE(it.Next());
}

TEST_F(TownStreetSearch, StreetElementsTakeTheirRoadsFromTheGroupsFile)
{
    // Keyed by city, then street, because one street can have roads in several cities and each
    // city's part is checked by itself. Ids are kept in the generator's order.
    std::map<std::pair<int32_t, int32_t>, std::vector<uint32_t>> roads;
    std::map<uint32_t, int16_t> types;
    for (size_t r = 0; r < town_.roads.size(); ++r) {
        if (town_.roads[r].street >= 0)
            roads[{town_.roads[r].city, town_.roads[r].street}].push_back(static_cast<uint32_t>(files_.roadIds[r]));
        types[static_cast<uint32_t>(files_.roadIds[r])] = town_.roads[r].type;
    }
    size_t checked = 0;
    for (const auto& [key, ids] : roads) {
        const mapgen::Street& street = town_.streets[key.second];
        // Streets with road numbers are passed over, since the name below is compared with the
        // bare street name.
        if (!street.roadNumbers.empty())
            continue;
        // The element is given just the street's first road in this city. The others must come
        // from its object group, and in the same order, as the vectors are compared unsorted.
        MapStreetElement element(engine_.get(), ids.front(), -1, files_.cityAreaKeys[key.first], 1);
        EXPECT_TRUE(element.HasObjectGroup());
        EXPECT_EQ(element.GetObjectIds(), ids) << street.name;
        EXPECT_EQ(element.GetName(), Wide(street.name));
        EXPECT_EQ(element.GetType(), static_cast<uint32_t>(types[ids.front()]));
        ++checked;
    }
    // Guards against a town in which nearly all streets were skipped: at least four must have been
    // compared.
    EXPECT_GT(checked, 3u);
}

} // namespace

// The detail reader over the town's address files and map.
TEST_F(TownStreetSearch, DetailReaderFindsStreetObjectsAndCrossings)
{
    // Gives each street the record numbers under which the address files hold it, indexed by the
    // street's position in the town.
    const addresswriter::StreetNumbering numbering = addresswriter::NumberStreets(mapgen::StreetIndexKeys(town_));
    // Builds the hit a name search would deliver, filling in the name and the two record numbers
    // and leaving the rest at its defaults.
    auto street = [&](int32_t s) {
        NameIndexHit hit;
        hit.name = Wide(town_.streets[s].name);
        hit.groupRecord = numbering.inGroup[s];
        hit.indexRecord = numbering.number[s];
        return StreetHit(hit);
    };
    auto city = [&](int32_t c) {
        NameIndexHit hit;
        hit.reference = static_cast<uint32_t>(files_.cityAreaKeys[c]); // a Cities record's reference
        return CityHit(hit);
    };
    AddressDetailReader reader(L"\\Maps\\Town", engine_.get());
    std::map<std::pair<int32_t, int32_t>, std::vector<uint32_t>> roads;
    // Roads by the exact position of their end points. Two roads of different streets under one
    // key form a crossing that the reader has to find.
    std::map<std::pair<int32_t, int32_t>, std::vector<size_t>> at;
    for (size_t r = 0; r < town_.roads.size(); ++r) {
        const mapgen::Road& road = town_.roads[r];
        if (road.street < 0)
            continue;
        roads[{road.street, road.city}].push_back(static_cast<uint32_t>(files_.roadIds[r]));
        for (const IntPoint& p : {road.points.front(), road.points.back()})
            at[{p.x, p.y}].push_back(r);
    }
    for (const auto& [key, ids] : roads) {
        std::vector<uint32_t> objects;
        uint8_t found = 0;
        ASSERT_TRUE(reader.GetStreetObjectsInArea(street(key.first), city(key.second), objects, found));
        EXPECT_EQ(found, 1);
        // Both lists are sorted before comparing, so the order in which the reader returns the
        // objects is left open.
        std::vector<uint32_t> sorted = ids;
        std::sort(sorted.begin(), sorted.end());
        std::sort(objects.begin(), objects.end());
        EXPECT_EQ(objects, sorted) << town_.streets[key.first].name;
    }

    size_t checked = 0;
    for (const auto& [point, list] : at) {
        for (size_t a : list) {
            for (size_t b : list) {
                const int32_t sa = town_.roads[a].street, sb = town_.roads[b].street;
                // Stops testing at twenty pairs to bound the run time. A pair comes up in both
                // orders, (a, b) and (b, a), so the lookup is tried from either street.
                if (sa == sb || checked >= 20)
                    continue;
                std::vector<CrossingHitPtr> hits;
                uint8_t found = 0;
                ASSERT_TRUE(reader.FindCrossings(street(sa), street(sb), hits, found));
                EXPECT_EQ(found, 1);
                const GeoPoint p = MicroDegreesToDegrees({point.first, point.second});
                bool here = false;
                // Two streets may meet more than once, so any hit at this point will do. The
                // floats are compared exactly, so the hit must carry the very value that
                // MicroDegreesToDegrees gives for the shared end point.
                for (const CrossingHitPtr& hit : hits)
                    here = here || (hit->GetPoint().x == p.x && hit->GetPoint().y == p.y);
                EXPECT_TRUE(here) << town_.streets[sa].name << " x " << town_.streets[sb].name;
                ++checked;
            }
        }
    }
    // The count cannot pass twenty, so equality means the town offered enough crossings.
    EXPECT_EQ(checked, 20u);
}

// A crossing whose record names an object the map does not hold, or that the first street's
// list leaves out while the other's names it, is damage: the detail reader refuses it instead
// of answering with fewer crossings or none.
TEST_F(TownStreetSearch, DetailReaderRefusesCrossingsTheFilesContradict)
{
    const addresswriter::StreetNumbering numbering = addresswriter::NumberStreets(mapgen::StreetIndexKeys(town_));
    auto street = [&](int32_t s) {
        NameIndexHit hit;
        hit.name = Wide(town_.streets[s].name);
        hit.groupRecord = numbering.inGroup[s];
        hit.indexRecord = numbering.number[s];
        return StreetHit(hit);
    };
    // Two streets whose roads share an end point.
    int32_t sa = -1, sb = -1;
    std::map<std::pair<int32_t, int32_t>, int32_t> streetAt;
    for (const mapgen::Road& road : town_.roads)
        for (const IntPoint& p : {road.points.front(), road.points.back()})
            if (road.street >= 0 && sb < 0) {
                // insert leaves an existing entry alone and returns it, so at->second is the
                // street met first at this point. If street 3 ends there and a road of street 7
                // follows, sa becomes 3 and sb 7; the test on sb then ends the search.
                const auto [at, added] = streetAt.insert({{p.x, p.y}, road.street});
                if (!added && at->second != road.street) {
                    sa = at->second;
                    sb = road.street;
                }
            }
    ASSERT_GE(sb, 0);
    StreetRecordLinks links;
    uint32_t record = 0;
    {
        // The readers live in this block alone and are gone before the files are replaced below.
        IndexTableReader table;
        BlockFileReader cross;
        bool listed = false;
        ASSERT_TRUE(table.Open(L"\\Maps\\Town\\CStreets") && table.ReadRecord(numbering.number[sa], links));
        ASSERT_TRUE(cross.Open(L"\\Maps\\Town\\CStreetCross.lst"));
        // Looks up sb in sa's list of crossings. The return value tells whether the reading worked
        // and listed whether the key was there, so both are needed before record can serve as an
        // offset into the other file.
        ASSERT_TRUE(KeyedList::Find(cross, links.crossings, numbering.inGroup[sb], record, listed) && listed);
    }
    const mapgen::MapFile* cross = files_.Find(L"CStreetCross.lst");
    const mapgen::MapFile* reps = files_.Find(L"CStreetCrossReps.bin");
    ASSERT_TRUE(cross && reps);
    const struct {
        const char* what;
        std::function<void(std::vector<uint8_t>& cross, std::vector<uint8_t>& reps)> damage;
    } cases[] = {
        // The first item's first object becomes 0x00FFFF00, far past the town's objects.
        {"an object the map does not hold",
         [&](auto&, auto& r) {
             // The object number is stored lowest byte first: 00, FF, FF and a zero low nibble
             // read as 0x00FFFF00.
             r[record + 2] = 0x00;
             r[record + 3] = 0xFF;
             r[record + 4] = 0xFF;
             // Only the low four bits belong to the object number; the upper four stay as they
             // were, so that nothing else in the record changes.
             r[record + 5] &= 0xF0;
         }},
        {"the other street left out of the first's list",
         [&](auto& c, auto&) { ASSERT_TRUE(MoveKeyAside(c, links.crossings, numbering.inGroup[sb])); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh copies of the intact bytes for each case. Both files are written every time, so
        // the damage of one case is undone before the next.
        std::vector<uint8_t> crossBytes = cross->bytes, repsBytes = reps->bytes;
        c.damage(crossBytes, repsBytes);
        Put(L"\\Maps\\Town\\CStreetCross.lst", crossBytes);
        Put(L"\\Maps\\Town\\CStreetCrossReps.bin", repsBytes);
        // Opened after the files are replaced, so that it starts from the damaged ones.
        AddressDetailReader reader(L"\\Maps\\Town", engine_.get());
        std::vector<CrossingHitPtr> hits;
        // Starts at 1 so that the check for 0 proves the reader resets it on failure.
        uint8_t found = 1;
        // Clears any earlier error, so that the code checked below stems from this call.
        ClearComponentError();
        EXPECT_FALSE(reader.FindCrossings(street(sa), street(sb), hits, found));
        EXPECT_TRUE(hits.empty());
        EXPECT_EQ(found, 0);
        EXPECT_EQ(LastErrorCode(), 18);
    }
}

namespace {

// The map's reader: one map data set per map, opened on the map's path.
class DatasetReader : public MapDrawer::IMapDrawerCore {
public:
    explicit DatasetReader(const MapFileCachePtr& cache) : dataset_(MapDataset::Create(cache)) {}
    const wchar_t* GetVersion() override { return L"6.1.3"; }
    const ComponentError* GetLastError() override { return GetLastComponentError(); }
    bool Open(const std::wstring& path, int32_t) override { return dataset_ && dataset_->Open(path, 0); }
    bool IsOpen() override { return dataset_ && dataset_->IsOpen(); }
    void Close() override { dataset_->Close(); }
    bool LoadLandmarks(const std::wstring&) override { return false; }
    bool HasLandmarks() override { return false; }
    void UnloadLandmarks() override {}
    // The searches need opening and the retrieval engine only, so drawing and styling give fixed
    // answers.
    bool Draw(const six::IntfPtr<MapLayer>&, float, MapDrawListener*) override { return false; }
    void FindObject(MapDrawer::MapObjectPtr& out, const GeoRect&, float, int32_t) override { out.Reset(); }
    // Hands out the data set itself as a further counted reference, whatever the scale. The
    // fixture relies on this when it casts the engine back to MapDataset.
    six::IntfPtr<IRetrievalEngine>& GetRetrievalEngine(six::IntfPtr<IRetrievalEngine>& out, float, float*) override
    {
        out = six::IntfPtr<IRetrievalEngine>(dataset_);
        return out;
    }
    std::wstring GetStyleFile(float, bool) override { return {}; }
    bool SetNightStyle(float, bool) override { return true; }
    bool LoadStyleConfiguration(const wchar_t*) override { return true; }
    bool DrawPolyline(const std::vector<GeoPoint>&, int32_t) override { return true; }
    bool HighlightObjects(const uint32_t*, int32_t, int32_t, int32_t) override { return true; }

private:
    MapDatasetPtr dataset_;
};

// The town with a small town laid over it as overmap 0.
class OvermapStreetSearch : public MapFileTest {
protected:
    void SetUp() override
    {
        MapFileTest::SetUp();
        town_ = mapgen::MakeTown(3, 200);
        over_ = mapgen::MakeTown(5, 20);
        std::string error;
        ASSERT_TRUE(mapgen::WriteTownFolder(town_, mapgen::WithStreetRepresentatives(), Host(L"\\Maps\\Town"),
                                            townFiles_, &error))
            << error;
        ASSERT_TRUE(mapgen::WriteTownFolder(over_, mapgen::WithStreetRepresentatives(), Host(L"\\Maps\\Over"),
                                            overFiles_, &error))
            << error;
        drawer_ = MapDrawer::CreateMapDrawer(MapFileCache::Create(1024), [](const MapFileCachePtr& cache) {
            return six::RefCntPtr<MapDrawer::IMapDrawerCore>(new DatasetReader(cache));
        });
        ASSERT_TRUE(drawer_);
        ASSERT_TRUE(drawer_->Open(L"\\Maps\\Town\\Town.lvl", 0));
        // The town has to be open before anything is laid over it. The first overmap gets index 0,
        // which the tests use as its area number and in its object ids.
        ASSERT_EQ(drawer_->AddOvermap(L"\\Maps\\Over\\Town.lvl"), 0);
        drawer_->GetRetrievalEngine(retrieval_, 0.0f, nullptr);
        // The drawer gives out the general interface, while TownEngine needs the concrete data
        // set. retrieval_ keeps the reference as long as the engine uses the pointer.
        auto* dataset = dynamic_cast<MapDataset*>(retrieval_.Get());
        ASSERT_NE(dataset, nullptr);
        engine_ = std::make_unique<TownEngine>(dataset);
        // Only the point table is opened; lstreet stays closed in this fixture.
        ASSERT_TRUE(engine_->pois.Open(L"\\Maps\\Town\\GlobalPois.fsr"));
    }
    void TearDown() override
    {
        engine_.reset();
        retrieval_.Reset();
        drawer_.Reset();
        MapFileTest::TearDown();
    }
    static StreetQuery Everywhere(int32_t kind)
    {
        StreetQuery q;
        q.kind = kind;
        q.rect = {-180000000, -90000000, 180000000, 90000000};
        return q;
    }
    // The overmap's entries: object number by name.
    std::multiset<std::pair<uint32_t, std::string>> OvermapEntries()
    {
        std::multiset<std::pair<uint32_t, std::string>> out;
        for (const CandidateEntry& e : engine_->list.Entries()) {
            // A negative area marks the town's own entries, which are left out here.
            if (e.area < 0)
                continue;
            EXPECT_EQ(e.area, 0);
            // The upper five bits of the type code hold 1 for overmap 0: a code of 0x0805, say,
            // masks to 0x0800.
            EXPECT_EQ(e.typeCode & 0xF800, 0x0800);
            out.insert({e.id, e.name});
        }
        return out;
    }

    mapgen::RoadNetwork town_;
    mapgen::RoadNetwork over_;
    mapgen::MapFiles townFiles_;
    mapgen::MapFiles overFiles_;
    six::RefCntPtr<MapDrawer::IMapDrawer> drawer_;
    six::IntfPtr<IRetrievalEngine> retrieval_;
    std::unique_ptr<TownEngine> engine_;
};

TEST_F(OvermapStreetSearch, OvermapsAreTheNeighbouringAreas)
{
    std::vector<NeighbourArea> areas;
    engine_->map.GetNeighbourAreas(areas);
    ASSERT_EQ(areas.size(), 1u);
    EXPECT_EQ(areas[0].index, 0);
    ASSERT_NE(areas[0].map, nullptr);
    EXPECT_NE(areas[0].codes, nullptr);
    std::vector<NeighbourArea> again;
    engine_->map.GetNeighbourAreas(again);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].map, areas[0].map); // kept while the overmap stays

    ASSERT_TRUE(drawer_->RemoveOvermap(0));
    // areas still holds the entry from the first call, so the call must empty the vector as well
    // as find no overmap.
    engine_->map.GetNeighbourAreas(areas);
    EXPECT_TRUE(areas.empty());
}

TEST_F(OvermapStreetSearch, RectangleAndCorridorTakeTheOvermapsObjects)
{
    std::multiset<std::pair<uint32_t, std::string>> expected;
    for (size_t p = 0; p < over_.pois.size(); ++p)
        expected.insert({static_cast<uint32_t>(overFiles_.poiIds[p]), over_.pois[p].name});
    CollectByCriteria(*engine_, engine_->list, Everywhere(1));
    EXPECT_EQ(OvermapEntries(), expected);

    // The list is shared by both searches; the rectangle's entries would otherwise be counted
    // again with the corridor's.
    engine_->list.Clear();
    StreetQuery q = Everywhere(3);
    q.corridor = 200;
    for (const mapgen::Road& road : over_.roads)
        for (const IntPoint& p : road.points)
            q.route.push_back(MicroDegreesToDegrees(p));
    std::multiset<std::pair<uint32_t, std::string>> near;
    for (size_t p = 0; p < over_.pois.size(); ++p)
        if (DistanceToRoute(MicroDegreesToDegrees(over_.pois[p].at), q.route) <= q.corridor)
            near.insert({static_cast<uint32_t>(overFiles_.poiIds[p]), over_.pois[p].name});
    ASSERT_FALSE(near.empty());
    // Roads enter under their street's name. RepresentativeRoads returns no road with a negative
    // street, so indexing the streets is valid.
    for (size_t r : RepresentativeRoads(over_))
        if (DistanceToRoute(BoxCentre(over_.roads[r]), q.route) <= q.corridor)
            near.insert({static_cast<uint32_t>(overFiles_.roadIds[r]), over_.streets[over_.roads[r].street].name});
    CollectByCriteria(*engine_, engine_->list, q);
    EXPECT_EQ(OvermapEntries(), near);
}

TEST_F(OvermapStreetSearch, CodesOfTheOvermapsOwnTable)
{
    StreetQuery q = Everywhere(7);
    // Code 1 is the first point of either table. The overmap must answer from its own table, and
    // the town's first point must still turn up once under the same code.
    q.code = 1;
    CollectByCode(*engine_, engine_->list, q);
    EXPECT_EQ(OvermapEntries(), (std::multiset<std::pair<uint32_t, std::string>>{
                                    {static_cast<uint32_t>(overFiles_.poiIds[0]), over_.pois[0].name}}));
    size_t own = 0;
    for (const CandidateEntry& e : engine_->list.Entries())
        own += e.area < 0 && e.id == static_cast<uint32_t>(townFiles_.poiIds[0]);
    EXPECT_EQ(own, 1u);
}

TEST_F(OvermapStreetSearch, NameIteratorYieldsTheOvermapsElements)
{
    std::set<uint32_t> expected;
    // Elements of an overmap show ids tagged with its index, so that they cannot be mistaken for
    // the town's own numbers.
    for (size_t p = 0; p < over_.pois.size(); ++p)
        expected.insert(MapDrawer::TagObjectId(static_cast<uint32_t>(overFiles_.poiIds[p]), 0));
    StreetNameIterator it(engine_.get(), Everywhere(1), nullptr);
    std::set<uint32_t> found;
    for (; it.IsValid(); it.Next()) {
        StreetElementPtr element = it.Current();
        if (!MapDrawer::IsOvermapId(element->GetKey()))
            continue;
        found.insert(element->GetKey());
        // Takes the tag off again, because overFiles_ lists the numbers as they stand in the
        // overmap's own files.
        const uint32_t local = element->GetKey() & MapDrawer::kOvermapIdMask;
        for (size_t p = 0; p < over_.pois.size(); ++p) {
            if (static_cast<uint32_t>(overFiles_.poiIds[p]) == local) {
                EXPECT_EQ(element->GetName(), std::wstring(over_.pois[p].name.begin(), over_.pois[p].name.end()));
            }
        }
        EXPECT_EQ(element->GetObjectIds(), std::vector<uint32_t>{element->GetKey()});
    }
    EXPECT_EQ(found, expected);
    // The elements keep their overmap's data after it is removed.
    StreetNameIterator again(engine_.get(), Everywhere(1), nullptr);
    // Steps over the town's own elements to the first one from the overmap.
    while (again.IsValid() && !MapDrawer::IsOvermapId(again.Current()->GetKey()))
        again.Next();
    ASSERT_TRUE(again.IsValid());
    StreetElementPtr kept = again.Current();
    ASSERT_TRUE(drawer_->RemoveOvermap(0));
    std::vector<NeighbourArea> areas;
    // Asks again after the removal, when the overmap is no longer listed; the kept element must
    // still be able to read its name.
    engine_->map.GetNeighbourAreas(areas);
    EXPECT_FALSE(kept->GetName().empty());
}

// A chosen town takes its position from its area's map object: each town's area names its
// first road.
TEST_F(TownStreetSearch, ATownsAreaNamesItsFirstRoadAsItsMapObject)
{
    AddressDetailReader reader(L"\\Maps\\Town", engine_.get());
    for (size_t c = 0; c < files_.cityAreaKeys.size(); ++c) {
        SCOPED_TRACE(c);
        NameIndexHit hit;
        hit.reference = static_cast<uint32_t>(files_.cityAreaKeys[c]);
        const MapAreaResultPtr area = reader.MakeAreaResult(CityHit(hit));
        ASSERT_TRUE(area);
        size_t first = 0;
        // Finds the city's first road in the generator's order. The check after the loop catches a
        // city without roads before the index is used.
        while (first < town_.roads.size() && town_.roads[first].city != static_cast<int32_t>(c))
            ++first;
        ASSERT_LT(first, town_.roads.size());
        EXPECT_EQ(area->GetObjectNumber(), static_cast<uint32_t>(files_.roadIds[first]));
    }
}

} // namespace
