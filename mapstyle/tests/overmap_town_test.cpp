// A small second town laid over the generated town as an overmap: its objects in the map's
// queries, the overmap objects' answers, the stamps of maps made for another map, the
// overmaps' address tables, and what outlives the overmap, the drawer and the map.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include "base/component_error.h"
#include "base/tests/file_test_root.h"
#include "mapdata/map_dataset.h"
#include "mapdata/map_drawer_impl.h"
#include "mapdata/map_object.h"
#include "mapdata/overmap_object.h"
#include "mapstyle/map_drawer_factory.h"
#include "tools/mapgen/town_folder.h"

using namespace MapDrawer;

namespace {

std::wstring Wide(const std::string& text)
{
    return std::wstring(text.begin(), text.end());
}

class OvermapTownTest : public FileTestRoot {
protected:
    void SetUp() override
    {
        FileTestRoot::SetUp();
        // The small town lies in the big town's first city; its points of interest are its
        // only area-bound objects.
        over_ = mapgen::MakeTown(5, 20);

        town_ = mapgen::MakeTown(3, 200);
        // City 1 reaches over city 0, so the overmap's objects in city 0 lie in both rectangles.
        town_.cities[1].rect.left = town_.cities[0].rect.left;
        // The town has a point of interest of the overmap's first one's type beside it.
        mapgen::Poi& beside = town_.pois[0];
        beside.type = over_.pois[0].type;
        beside.at = {over_.pois[0].at.x + 100, over_.pois[0].at.y};
        beside.entryPoints = {beside.at};
        beside.city = 0;
        ASSERT_TRUE(mapgen::WriteTownFolder(town_, {}, root_ / "Maps" / "Town", townFiles_));
        for (const mapgen::Road& road : over_.roads)
            roadTypes_.insert(static_cast<uint16_t>(road.type));
        for (const mapgen::Poi& poi : over_.pois)
            poiTypes_.insert(static_cast<uint16_t>(poi.type));
        ASSERT_TRUE(mapgen::WriteTownFolder(over_, {}, root_ / "Maps" / "Over", overFiles_));
        ASSERT_TRUE(mapgen::WriteMapFolder(overFiles_, root_ / "Maps" / "Over2"));
        mapgen::MapFileOptions other;
        other.datasetStamp = 2; // reads the town's eastern longitudes as the town does
        mapgen::MapFiles otherFiles;
        ASSERT_TRUE(mapgen::WriteTownFolder(over_, other, root_ / "Maps" / "Other", otherFiles));

        drawer_ = CreateMapDrawer(1024);
        ASSERT_TRUE(drawer_);
        ASSERT_TRUE(drawer_->Open(L"\\Maps\\Town\\Town.lvl", 0));
        drawer_->GetRetrievalEngine(engine_, 0.0f, nullptr);
        ASSERT_TRUE(engine_);
        base_ = dynamic_cast<MapDataset*>(engine_.Get());
        ASSERT_NE(base_, nullptr);
    }
    void TearDown() override
    {
        engine_.Reset();
        drawer_.Reset();
        FileTestRoot::TearDown();
    }

    MapDrawerImpl& Impl() { return *static_cast<MapDrawerImpl*>(drawer_.Get()); }
    static GeoRect Everywhere() { return {12.0f, 51.0f, 15.0f, 54.0f}; }
    GeoPoint PoiPoint(size_t poi) const { return MicroDegreesToDegrees(over_.pois[poi].at); }
    // The base map's object nearest the point, asked of the data set itself.
    int32_t NearestBase(const GeoPoint& point)
    {
        ReadLockGuard guard(base_->GetLock());
        return base_->FindNearestObject(point);
    }
    std::vector<uint32_t> Ids(ObjectIteratorPtr it)
    {
        std::vector<uint32_t> ids;
        for (; it && it->IsValid(); it->Next()) {
            MapObjectPtr object;
            it->GetCurrent(object);
            ids.push_back(static_cast<uint32_t>(object->GetObjectId()));
        }
        return ids;
    }
    static std::vector<uint32_t> Tagged(const std::vector<int32_t>& ids, uint32_t overmap)
    {
        std::vector<uint32_t> tagged;
        for (int32_t id : ids)
            tagged.push_back(TagObjectId(static_cast<uint32_t>(id), overmap));
        std::sort(tagged.begin(), tagged.end());
        return tagged;
    }
    // The ids in parts that follow each other; within a part the index's order counts not.
    static void ExpectParts(const std::vector<uint32_t>& ids, const std::vector<std::vector<uint32_t>>& parts)
    {
        size_t at = 0;
        for (const std::vector<uint32_t>& part : parts) {
            ASSERT_LE(at + part.size(), ids.size());
            std::vector<uint32_t> got(ids.begin() + static_cast<std::ptrdiff_t>(at),
                                      ids.begin() + static_cast<std::ptrdiff_t>(at + part.size()));
            std::sort(got.begin(), got.end());
            std::vector<uint32_t> want = part;
            std::sort(want.begin(), want.end());
            EXPECT_EQ(got, want) << "part from " << at;
            at += part.size();
        }
        EXPECT_EQ(at, ids.size());
    }
    int32_t PoiRangeFirst() const { return *poiTypes_.begin(); }
    int32_t PoiRangeEnd() const { return *poiTypes_.rbegin() + 1; }

    mapgen::RoadNetwork town_;
    mapgen::RoadNetwork over_;
    mapgen::MapFiles townFiles_;
    mapgen::MapFiles overFiles_;
    std::set<uint16_t> roadTypes_;
    std::set<uint16_t> poiTypes_;
    six::RefCntPtr<IMapDrawer> drawer_;
    six::IntfPtr<IRetrievalEngine> engine_;
    MapDataset* base_ = nullptr;
};

TEST_F(OvermapTownTest, MergedIteratorsTakeTheOwnPartThenEachOvermapInListOrder)
{
    ASSERT_EQ(drawer_->AddOvermap(L"\\Maps\\Over\\Town.lvl"), 0);
    ASSERT_EQ(drawer_->AddOvermap(L"\\Maps\\Over2\\Town.lvl"), 1);
    const std::vector<int32_t>& pois = overFiles_.poiIds;

    // An empty own iterator: the points of interest of overmap 0, then of overmap 1.
    ObjectIteratorPtr merged;
    drawer_->QueryOvermapObjects(merged, ObjectIteratorPtr(), Everywhere(), PoiRangeFirst(), PoiRangeEnd());
    const std::vector<uint32_t> first0 = Tagged(pois, 0);
    const std::vector<uint32_t> second = Tagged(pois, 1);
    ExpectParts(Ids(merged), {first0, second});

    // A first type code of overmap 1 takes only its objects, none of the map's own.
    const int32_t first = static_cast<int32_t>(TagTypeCode(PoiRangeFirst(), 1));
    const int32_t end = static_cast<int32_t>(TagTypeCode(PoiRangeEnd(), 1));
    ObjectIteratorPtr only;
    engine_->QueryObjects(only, Everywhere(), first, end);
    ExpectParts(Ids(only), {second});

    // The map's own query: its objects untagged, then the overmaps' tagged.
    ObjectIteratorPtr all;
    engine_->QueryObjects(all, Everywhere(), PoiRangeFirst(), PoiRangeEnd());
    const std::vector<uint32_t> own(townFiles_.poiIds.begin(), townFiles_.poiIds.end());
    ExpectParts(Ids(all), {own, first0, second});

    // The cursor walks the same records; its getters answer the supplier's untagged values.
    ObjectCursorPtr cursor;
    engine_->QueryObjectCursor(cursor, Everywhere(), PoiRangeFirst(), PoiRangeEnd());
    ASSERT_TRUE(cursor);
    std::vector<uint32_t> walked;
    for (; cursor->IsValid(); cursor->MoveNext()) {
        const uint32_t id = static_cast<uint32_t>(cursor->GetId());
        EXPECT_EQ(cursor->GetObjectId(), cursor->GetId());
        walked.push_back(id);
        EXPECT_TRUE(poiTypes_.count(cursor->GetTypeCode())) << std::hex << id;
        if (IsOvermapId(id)) {
            MapObjectPtr object;
            engine_->GetObject(object, static_cast<int32_t>(id));
            ASSERT_TRUE(object);
            GeoPoint point;
            object->GetPoint(point, 0);
            EXPECT_EQ(cursor->GetPoint(0).x, point.x);
            EXPECT_EQ(cursor->GetPointCount(), 1);
            EXPECT_EQ(cursor->GetTypeCode() | 0x800 | OvermapOfId(id) << 12, object->GetTypeCode());
        }
    }
    ExpectParts(walked, {own, first0, second});
    EXPECT_EQ(cursor->GetId(), -1);
    EXPECT_FALSE(cursor->MoveNext());
}

TEST_F(OvermapTownTest, OvermapObjectAnswersWithTheBaseMapAtItsFirstPoint)
{
    ASSERT_EQ(drawer_->AddOvermap(L"\\Maps\\Over\\Town.lvl"), 0);
    const uint32_t id = TagObjectId(static_cast<uint32_t>(overFiles_.poiIds[0]), 0);
    MapObjectPtr object;
    engine_->GetObject(object, static_cast<int32_t>(id));
    ASSERT_TRUE(object);
    auto* overmap = dynamic_cast<OvermapObject*>(object.Get());
    ASSERT_NE(overmap, nullptr);
    const MapObjectPtr& inner = overmap->GetInner();
    ASSERT_TRUE(inner);

    const GeoPoint at = PoiPoint(0);
    const int32_t nearest = NearestBase(at);
    ASSERT_NE(nearest, 0);
    std::wstring postalCode;
    base_->GetObjectPostalCode(nearest, postalCode);
    ASSERT_FALSE(postalCode.empty());
    const int32_t areaKey = base_->GetObjectAreaKey(nearest);
    std::vector<int32_t> cityAreas;
    base_->GetAreasOfType(cityAreas, areaKey, 3);
    std::wstring typeName;
    base_->GetElementTypeName(typeName, inner->GetTypeCode());
    ASSERT_FALSE(typeName.empty());

    struct Slot {
        const char* name;
        int64_t actual;
        int64_t expected;
    };
    const Slot slots[] = {
        {"GetObjectId", object->GetObjectId(), static_cast<int32_t>(id)},
        {"GetTypeCode", object->GetTypeCode(), TagTypeCode(inner->GetTypeCode(), 0)},
        {"GetAttributeByte", object->GetAttributeByte(), inner->GetAttributeByte()},
        {"GetTypeGroup", object->GetTypeGroup(), 0},
        {"GetPointCount", object->GetPointCount(), 1},
        {"GetAreaKey", object->GetAreaKey(), areaKey},
        {"GetCountryNumber", object->GetCountryNumber(), town_.countryNumber},
        {"GetFederalStateNumber", object->GetFederalStateNumber(), town_.RegionNumber()},
        {"GetAttributeWord", object->GetAttributeWord(), 0},
        {"GetLength", static_cast<int64_t>(object->GetLength()), 0},
        {"GetTaggedId", overmap->GetTaggedId(), id},
        {"GetTaggedTypeCode", overmap->GetTaggedTypeCode(), object->GetTypeCode()},
        {"GetNameWordCode", overmap->GetNameWordCode(),
         [&] {
             std::vector<NameWord> words;
             inner->GetNameWords(words, false, false);
             return words.empty() ? -1 : words[0].code;
         }()},
        {"GetReserved9", overmap->GetReserved9(), 0},
        {"GetReserved12..15",
         overmap->GetReserved12() + overmap->GetReserved13() + overmap->GetReserved14() + overmap->GetReserved15(), 0},
    };
    for (const Slot& slot : slots)
        EXPECT_EQ(slot.actual, slot.expected) << slot.name;

    EXPECT_EQ(object->GetName(), Wide(over_.pois[0].name));
    EXPECT_EQ(overmap->GetObjectName(), object->GetName());
    EXPECT_EQ(overmap->GetDisplayName(), object->GetName());
    EXPECT_EQ(object->GetPostalCode(), postalCode);
    EXPECT_EQ(overmap->GetPostalCodeText(), postalCode);
    EXPECT_EQ(overmap->GetTypeName(), typeName);
    GeoRect box;
    object->GetBoundingRect(box);
    EXPECT_FLOAT_EQ(box.x1, at.x);
    std::vector<GeoPoint> points;
    EXPECT_TRUE(object->GetPoints(points));
    EXPECT_EQ(points.size(), 1u);
    EXPECT_EQ(*overmap->GetIdList(), std::vector<uint32_t>{id});
    uint32_t empty[3] = {1, 2, 3};
    overmap->GetEmptyResult(empty);
    EXPECT_EQ(empty[0] + empty[1] + empty[2], 0u);

    // Area keys: the one key for type -1, else the base map's areas of the type.
    std::vector<int32_t> keys;
    object->GetAreasOfType(keys, -1);
    EXPECT_EQ(keys, std::vector<int32_t>{areaKey});
    object->GetAreasOfType(keys, 3);
    std::sort(cityAreas.begin(), cityAreas.end());
    EXPECT_EQ(keys, cityAreas);
    overmap->GetAreaKeys(keys, 3);
    EXPECT_EQ(keys, cityAreas);

    // Nothing of the base map's detail tables: no numbers, signposts, lanes, entry points,
    // junctions, house numbers or ADAS data.
    std::vector<std::wstring> texts;
    std::vector<SignpostInfo> signposts;
    std::vector<LaneConnectivityPtr> lanes;
    std::vector<EntryPoint> entries;
    HouseNumberQuery query;
    AdasRecordPtr adas;
    EXPECT_FALSE(object->GetRoadNumbers(texts));
    EXPECT_FALSE(object->GetSignposts(signposts));
    EXPECT_FALSE(object->GetLaneConnectivity(lanes));
    EXPECT_FALSE(object->GetEntryPoints(entries));
    EXPECT_FALSE(object->IsJunctionOfGroup1(1) || object->IsJunctionOfGroup2(1) || object->IsJunctionOfGroup3(1));
    EXPECT_FALSE(object->FindHouseNumbers(query, 100));
    object->GetAdasRecord(adas);
    EXPECT_FALSE(adas);
    EXPECT_TRUE(inner->GetEntryPoints(entries)); // the overmap's own object has them

    std::vector<ObjectResultEntryPtr> results;
    overmap->GetResultEntries(results);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0]->GetName(), object->GetName());
    EXPECT_EQ(results[0]->GetValue(), id);
    EXPECT_EQ(results[0]->GetKind(), 3);
    float x = 0;
    float y = 0;
    results[0]->GetPosition(x, y);
    EXPECT_EQ(x, at.x);
    EXPECT_EQ(y, at.y);

    // The same object through the drawer, wrapped again, and the wrapper of a base-map id,
    // which reports the inner id and type untagged.
    MapObjectPtr again;
    drawer_->GetWrappedObject(again, id);
    ASSERT_TRUE(again);
    EXPECT_EQ(static_cast<uint32_t>(again->GetObjectId()), id);
    MapObjectPtr baseWrapped;
    drawer_->GetWrappedObject(baseWrapped, static_cast<uint32_t>(townFiles_.poiIds[0]));
    ASSERT_TRUE(baseWrapped);
    EXPECT_EQ(baseWrapped->GetObjectId(), townFiles_.poiIds[0]);
    EXPECT_EQ(baseWrapped->GetTypeCode(), static_cast<uint16_t>(town_.pois[0].type));
    EXPECT_EQ(dynamic_cast<OvermapObject*>(baseWrapped.Get())->GetOvermapIndex(), kNoOvermap);
}

TEST_F(OvermapTownTest, DataSetQueriesFindTheOvermapsObjects)
{
    ASSERT_EQ(drawer_->AddOvermap(L"\\Maps\\Over\\Town.lvl"), 0);
    // The fixture's premise: the overmap's points of interest lie in city 0.
    const int32_t city0 = townFiles_.cityAreaKeys[0];
    const int32_t city1 = townFiles_.cityAreaKeys[1];
    for (size_t p = 0; p < over_.pois.size(); ++p)
        ASSERT_EQ(base_->GetObjectAreaKey(NearestBase(PoiPoint(p))), city0) << p;

    // Search along a line through the first point of interest.
    const GeoPoint at = PoiPoint(0);
    std::vector<PolylineHit> hits;
    ASSERT_TRUE(engine_->SearchAlongPolylines({{{at.x - 0.001f, at.y}, {at.x + 0.001f, at.y}}}, 30, kSideBoth,
                                              TypeCodes{}, hits));
    const uint32_t poi = TagObjectId(static_cast<uint32_t>(overFiles_.poiIds[0]), 0);
    EXPECT_TRUE(std::any_of(hits.begin(), hits.end(),
                            [&](const PolylineHit& hit) { return static_cast<uint32_t>(hit.objectId) == poi; }));

    // Every type of the overmap, tagged, joins the type tree.
    ElementTypeNodeList nodes;
    engine_->GetElementTypes(nodes, -1);
    std::set<uint32_t> treeCodes;
    for (const ElementTypeNodePtr& node : nodes)
        treeCodes.insert(static_cast<uint32_t>(node->id));
    for (uint16_t type : roadTypes_)
        EXPECT_TRUE(treeCodes.count(TagTypeCode(type, 0))) << type;
    for (uint16_t type : poiTypes_)
        EXPECT_TRUE(treeCodes.count(TagTypeCode(type, 0))) << type;

    // In an area: roads wherever the area's rectangle meets them, points of interest only
    // inside an area related to the area asked.
    struct AreaCase {
        int32_t areaKey;
        bool pois;
    };
    for (const AreaCase& c : {AreaCase{city0, true}, AreaCase{city1, false}}) {
        TypeCodes types;
        engine_->CollectTypesInArea(types, c.areaKey);
        for (uint16_t type : roadTypes_)
            EXPECT_TRUE(types.count(TagTypeCode(type, 0))) << c.areaKey << " road " << type;
        for (uint16_t type : poiTypes_)
            EXPECT_EQ(types.count(TagTypeCode(type, 0)) == 1, c.pois) << c.areaKey << " poi " << type;
    }

    // In a rectangle only typed objects count: the points of interest.
    TypeCodes inRect;
    ASSERT_TRUE(engine_->CollectTypesInRect(inRect, Everywhere()));
    for (uint16_t type : poiTypes_)
        EXPECT_TRUE(inRect.count(TagTypeCode(type, 0))) << type;
    for (uint16_t type : roadTypes_)
        EXPECT_FALSE(inRect.count(TagTypeCode(type, 0))) << type;

    // With a postal code: the points of interest whose spot on the map has it. The map's own
    // point of interest of the same type must not hide the overmap's (looking the untagged
    // code up in the set would skip it).
    struct PostalCase {
        std::string code;
        bool pois;
    };
    for (const PostalCase& c :
         {PostalCase{town_.cities[0].postalCode, true}, PostalCase{town_.cities[3].postalCode, false}}) {
        TypeCodes types;
        ASSERT_TRUE(engine_->CollectTypesInRectWithPostalCode(types, Everywhere(), Wide(c.code).c_str()));
        EXPECT_EQ(types.count(static_cast<uint16_t>(town_.pois[0].type)) == 1, c.pois) << c.code;
        for (uint16_t type : poiTypes_)
            EXPECT_EQ(types.count(TagTypeCode(type, 0)) == 1, c.pois) << c.code << " " << type;
    }
}

TEST_F(OvermapTownTest, OvermapMadeForAnotherMapIsRefusedAndChangesNoStamp)
{
    const uint32_t stamp = MapDataset::GetDatasetStamp();
    EXPECT_EQ(base_->GetStamp(), stamp);
    EXPECT_EQ(drawer_->AddOvermap(L"\\Maps\\Other\\Town.lvl"), -1);
    ASSERT_NE(GetLastComponentError(), nullptr);
    EXPECT_EQ(GetLastComponentError()->GetComponent(), kComponentMapDataAccess);
    EXPECT_EQ(GetLastComponentError()->GetCode(), kOvermapNotFound);
    EXPECT_FALSE(drawer_->HasOvermaps());
    EXPECT_EQ(MapDataset::GetDatasetStamp(), stamp);
    // The index stayed free; the town's overmap is still accepted, the other still refused.
    EXPECT_EQ(drawer_->AddOvermap(L"\\Maps\\Over\\Town.lvl"), 0);
    EXPECT_EQ(drawer_->AddOvermap(L"\\Maps\\Other\\Town.lvl"), -1);
    EXPECT_EQ(GetLastComponentError()->GetCode(), kOvermapNotFound);
    EXPECT_EQ(MapDataset::GetDatasetStamp(), stamp);
}

TEST_F(OvermapTownTest, OvermapAddressTablesComeAndGoWithTheOvermap)
{
    ASSERT_EQ(drawer_->AddOvermap(L"\\Maps\\Over\\Town.lvl"), 0);
    std::shared_ptr<TableFileSet> tables;
    bool flags[4] = {};
    ASSERT_TRUE(Impl().GetOvermapAddressTables(0, tables, flags));
    ASSERT_TRUE(tables);
    EXPECT_TRUE(flags[0] && flags[1] && flags[2] && flags[3]);
    PostalCodeIteratorPtr codes = tables->FindPostalCodes(Wide(over_.cities[0].postalCode), over_.countryNumber);
    ASSERT_TRUE(codes && codes->IsValid());
    EXPECT_EQ(codes->GetRecord().code, Wide(over_.cities[0].postalCode));
    codes.Reset();
    EXPECT_FALSE(Impl().GetOvermapAddressTables(1, tables, flags));
    EXPECT_FALSE(tables);

    ASSERT_TRUE(Impl().GetOvermapAddressTables(0, tables, flags));
    std::weak_ptr<TableFileSet> watched = tables;
    tables.reset();
    ASSERT_TRUE(drawer_->RemoveOvermap(0));
    EXPECT_TRUE(watched.expired());
    EXPECT_FALSE(Impl().GetOvermapAddressTables(0, tables, flags));
}

TEST_F(OvermapTownTest, ObjectsIteratorsAndCursorsOutliveOvermapDrawerAndMap)
{
    ASSERT_EQ(drawer_->AddOvermap(L"\\Maps\\Over\\Town.lvl"), 0);
    const uint32_t id = TagObjectId(static_cast<uint32_t>(overFiles_.poiIds[0]), 0);
    MapObjectPtr kept;
    MapObjectPtr fresh;
    MapObjectPtr baseObject;
    engine_->GetObject(kept, static_cast<int32_t>(id));
    engine_->GetObject(fresh, static_cast<int32_t>(id));
    engine_->GetObject(baseObject, townFiles_.poiIds[0]);
    ASSERT_TRUE(kept && fresh && baseObject);
    const std::wstring postalCode = kept->GetPostalCode();
    ASSERT_FALSE(postalCode.empty());
    ObjectIteratorPtr iterator;
    ObjectCursorPtr cursor;
    engine_->QueryObjects(iterator, Everywhere(), PoiRangeFirst(), PoiRangeEnd());
    engine_->QueryObjectCursor(cursor, Everywhere(), PoiRangeFirst(), PoiRangeEnd());

    // Removed: no longer found by its id, but what was handed out still reads it.
    ASSERT_TRUE(drawer_->RemoveOvermap(0));
    MapObjectPtr none;
    engine_->GetObject(none, static_cast<int32_t>(id));
    EXPECT_FALSE(none);
    EXPECT_EQ(kept->GetName(), Wide(over_.pois[0].name));

    // The drawer and then the map go.
    drawer_.Reset();
    engine_.Reset();
    base_ = nullptr;

    EXPECT_EQ(kept->GetName(), Wide(over_.pois[0].name));
    EXPECT_EQ(kept->GetPostalCode(), postalCode); // asked before, kept
    EXPECT_EQ(static_cast<uint32_t>(fresh->GetObjectId()), id);
    EXPECT_EQ(fresh->GetAreaKey(), -1);
    EXPECT_EQ(fresh->GetPostalCode(), L"");
    EXPECT_EQ(fresh->GetCountryNumber(), 0);
    EXPECT_EQ(fresh->GetFederalStateNumber(), 0);
    EXPECT_EQ(dynamic_cast<IOvermapObject*>(fresh.Get())->GetTypeName(), L"");
    std::vector<int32_t> keys;
    fresh->GetAreasOfType(keys, 3);
    EXPECT_TRUE(keys.empty());

    // An object of the map that is gone answers as an unknown object.
    EXPECT_EQ(baseObject->GetName(), L"");
    EXPECT_EQ(baseObject->GetAreaKey(), -1);
    EXPECT_EQ(baseObject->GetCountryNumber(), 0);
    EXPECT_FALSE(baseObject->IsCurrent());
    std::vector<std::wstring> parts;
    EXPECT_FALSE(baseObject->GetNameParts(parts));

    // The map's part of the walks has ended (after the object the iterator held); the
    // overmap's objects are still walked.
    std::vector<uint32_t> walked = Ids(iterator);
    ASSERT_FALSE(walked.empty());
    EXPECT_FALSE(IsOvermapId(walked.front()));
    ExpectParts(std::vector<uint32_t>(walked.begin() + 1, walked.end()), {Tagged(overFiles_.poiIds, 0)});
    std::vector<uint32_t> cursorIds;
    for (; cursor && cursor->IsValid(); cursor->MoveNext())
        cursorIds.push_back(static_cast<uint32_t>(cursor->GetId()));
    EXPECT_FALSE(cursorIds.empty());
    EXPECT_TRUE(IsOvermapId(cursorIds.back()));
}

// The navigation server queries on its threads while the interface adds and removes
// overmaps and finally rebuilds the drawer.
TEST_F(OvermapTownTest, QueriesWhileOvermapsComeAndGoAndTheDrawerIsDestroyed)
{
    ASSERT_EQ(drawer_->AddOvermap(L"\\Maps\\Over\\Town.lvl"), 0);
    const uint32_t id = TagObjectId(static_cast<uint32_t>(overFiles_.poiIds[0]), 0);
    six::IntfPtr<IRetrievalEngine> engine = engine_;
    std::atomic<bool> stop{false};
    std::atomic<int> rounds{0};
    std::thread reader([&] {
        while (!stop || rounds < 20) {
            ObjectIteratorPtr iterator;
            engine->QueryObjects(iterator, Everywhere(), -1, -1);
            for (int n = 0; iterator && iterator->IsValid() && n < 50; ++n) {
                MapObjectPtr object;
                iterator->GetCurrent(object);
                object->GetAreaKey();
                object->GetPostalCode();
                iterator->Next();
            }
            ObjectCursorPtr cursor;
            engine->QueryObjectCursor(cursor, Everywhere(), -1, -1);
            for (int n = 0; cursor && cursor->IsValid() && n < 50; ++n) {
                cursor->GetTypeCode();
                cursor->MoveNext();
            }
            MapObjectPtr object;
            engine->GetObject(object, static_cast<int32_t>(id));
            if (object)
                object->GetCountryNumber();
            TypeCodes types;
            engine->CollectTypesInRect(types, Everywhere());
            ++rounds;
        }
    });
    for (int round = 0; round < 30; ++round) {
        drawer_->AddOvermap(round % 2 ? L"\\Maps\\Over2\\Town.lvl" : L"\\Maps\\Over\\Town.lvl");
        drawer_->RemoveOvermap(round % 3);
        if (round % 10 == 0)
            drawer_->RemoveAllOvermaps();
    }
    drawer_->AddOvermap(L"\\Maps\\Over\\Town.lvl");
    drawer_.Reset();
    engine_.Reset();
    stop = true;
    reader.join();
    EXPECT_GE(rounds.load(), 20);
}

} // namespace
