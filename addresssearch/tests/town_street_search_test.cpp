#include <gtest/gtest.h>

#include <map>
#include <set>

#include "addresssearch/candidate_collector.h"
#include "addresssearch/lstreet_file.h"
#include "addresssearch/map_dataset_street_access.h"
#include "addresssearch/map_street_element.h"
#include "addresssearch/street_name_iterators.h"
#include "addresssearch/table_code_table.h"
#include "mapdata/map_dataset.h"
#include "mapdata/table_file.h"
#include "mapdata/tests/map_file_fixture.h"
#include "tools/mapgen/map_writer.h"

namespace {

// The street searches over the generated town, opened as a map data set.
class TownEngine : public IStreetEngineState {
public:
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
    TableCodeTable codes{&pois};
    CandidateList list;
};

class TownStreetSearch : public MapFileTest {
protected:
    void SetUp() override
    {
        MapFileTest::SetUp();
        town_ = mapgen::MakeTown(4, 400);
        std::string error;
        ASSERT_TRUE(mapgen::BuildMapFiles(town_, {}, files_, &error)) << error;
        ASSERT_TRUE(mapgen::WriteMapFolder(files_, Host(L"\\Maps\\Town"), &error)) << error;
        cache_ = MapFileCache::Create(1024);
        dataset_ = MapDataset::Create(cache_);
        ASSERT_TRUE(dataset_->Open(L"\\Maps\\Town\\Town.lvl", 0));
        engine_ = std::make_unique<TownEngine>(dataset_.Get());
        ASSERT_TRUE(engine_->lstreet.Open(L"\\Maps\\Town\\LStreet.stre"));
        ASSERT_TRUE(engine_->pois.Open(L"\\Maps\\Town\\GlobalPois.fsr"));
        ASSERT_FALSE(town_.pois.empty());
    }
    void TearDown() override
    {
        engine_.reset();
        dataset_.Reset();
        MapFileTest::TearDown();
    }
    static std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }
    StreetQuery Query(int32_t kind) const
    {
        StreetQuery q;
        q.kind = kind;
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
    std::multiset<std::wstring> expected;
    for (const mapgen::Poi& poi : town_.pois)
        expected.insert(Wide(poi.name));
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
    std::set<uint32_t> expected;
    for (size_t p = 0; p < town_.pois.size(); ++p) {
        if (DistanceToRoute(MicroDegreesToDegrees(town_.pois[p].at), q.route) <= q.corridor)
            expected.insert(static_cast<uint32_t>(files_.poiIds[p]));
    }
    ASSERT_FALSE(expected.empty());
    CollectAlongRoute(engine_->map, nullptr, engine_->list, q);
    std::set<uint32_t> found;
    for (const CandidateEntry& e : engine_->list.Entries())
        found.insert(e.id);
    EXPECT_EQ(found, expected);
}

TEST_F(TownStreetSearch, CodesFromTheFirstAddressTable)
{
    const size_t p = town_.pois.size() / 2;
    StreetQuery q = Query(7);
    q.code = static_cast<uint16_t>(p + 1);
    StreetNameIterator it(engine_.get(), q, nullptr);
    ASSERT_TRUE(it.IsValid());
    EXPECT_EQ(it.Current()->GetName(), Wide(town_.pois[p].name));
    EXPECT_EQ(it.Current()->GetKey() & MapStreetElement::kIdMask, static_cast<uint32_t>(files_.poiIds[p]));
    const CandidateEntry& e = engine_->list.Entries()[0];
    EXPECT_EQ(e.typeCode, static_cast<uint16_t>(town_.pois[p].type));
    EXPECT_EQ((e.flags & CandidateEntry::kAlternate) != 0, town_.countryNumber < 100);
    EXPECT_FALSE(it.Next());
}

TEST_F(TownStreetSearch, StreetElementsTakeTheirRoadsFromTheGroupsFile)
{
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
        if (!street.roadNumbers.empty())
            continue;
        MapStreetElement element(engine_.get(), ids.front(), -1, files_.cityAreaKeys[key.first], 1);
        EXPECT_TRUE(element.HasObjectGroup());
        EXPECT_EQ(element.GetObjectIds(), ids) << street.name;
        EXPECT_EQ(element.GetName(), Wide(street.name));
        EXPECT_EQ(element.GetType(), static_cast<uint32_t>(types[ids.front()]));
        ++checked;
    }
    EXPECT_GT(checked, 3u);
}

} // namespace
