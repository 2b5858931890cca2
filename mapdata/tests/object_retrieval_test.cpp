#include <algorithm>
#include <map>
#include <set>
#include <thread>

#include "mapdata/map_dataset.h"
#include "mapdata/map_object.h"
#include "mapdata/tests/town_fixture.h"

namespace {

class ObjectRetrievalTest : public OpenTownTest {
protected:
    std::wstring Write(const mapgen::RoadNetwork& network, mapgen::MapFiles& out, const std::wstring& folder)
    {
        std::string error;
        EXPECT_TRUE(mapgen::WriteTownFolder(network, {}, Host(folder), out, &error)) << error;
        return folder + L"\\Town.lvl";
    }
    GeoRect Extent()
    {
        GeoRect r;
        dataset->GetBoundingRect(r);
        return r;
    }
    // Every object of the map with its record, through the cursor.
    std::map<int32_t, std::pair<GeoRect, uint16_t>> AllObjects()
    {
        std::map<int32_t, std::pair<GeoRect, uint16_t>> all;
        ObjectCursorPtr cursor;
        dataset->QueryObjectCursor(cursor, Extent(), -1, -1);
        for (; cursor && cursor->IsValid(); cursor->Next())
            all[cursor->GetObjectId()] = {cursor->GetBoundingRect(), cursor->GetTypeCode()};
        return all;
    }
    std::vector<int32_t> Ids(const GeoRect& rect, int32_t first, int32_t end)
    {
        std::vector<int32_t> ids;
        ObjectIteratorPtr it;
        dataset->QueryObjects(it, rect, first, end);
        for (; it && it->IsValid(); it->Next()) {
            MapObjectPtr object;
            it->GetCurrent(object);
            ids.push_back(object->GetObjectId());
        }
        std::sort(ids.begin(), ids.end());
        return ids;
    }
};

GeoPoint Degrees(const IntPoint& p)
{
    return MicroDegreesToDegrees(p);
}

bool Meets(const GeoRect& a, const GeoRect& b)
{
    return a.x1 <= b.x2 && b.x1 <= a.x2 && a.y1 <= b.y2 && b.y1 <= a.y2;
}

TEST_F(ObjectRetrievalTest, EveryRoadAndPoiReadsBackWithItsShape)
{
    const auto all = AllObjects();
    ASSERT_EQ(files.roadIds.size(), town.roads.size());
    for (size_t r = 0; r < town.roads.size(); ++r) {
        SCOPED_TRACE(r);
        ASSERT_TRUE(all.count(files.roadIds[r]));
        MapObjectPtr object;
        dataset->GetObject(object, files.roadIds[r]);
        ASSERT_TRUE(object);
        EXPECT_EQ(object->GetTypeCode(), static_cast<uint16_t>(town.roads[r].type));
        std::vector<GeoPoint> points;
        ASSERT_TRUE(object->GetPoints(points));
        ASSERT_EQ(points.size(), town.roads[r].points.size());
        for (size_t i = 0; i < points.size(); ++i) {
            EXPECT_FLOAT_EQ(points[i].x, Degrees(town.roads[r].points[i]).x);
            EXPECT_FLOAT_EQ(points[i].y, Degrees(town.roads[r].points[i]).y);
        }
        EXPECT_GT(object->GetLength(), 0.0);
        if (town.roads[r].street >= 0) {
            const std::string& street = town.streets[town.roads[r].street].name;
            EXPECT_NE(object->GetName().find(std::wstring(street.begin(), street.end())), std::wstring::npos);
        }
    }
    for (size_t p = 0; p < town.pois.size(); ++p) {
        SCOPED_TRACE(p);
        MapObjectPtr object;
        dataset->CreateObject(object, files.poiIds[p]);
        ASSERT_TRUE(object);
        EXPECT_EQ(object->GetTypeCode(), static_cast<uint16_t>(town.pois[p].type));
        EXPECT_EQ(object->GetTypeGroup(), 0);
        EXPECT_EQ(object->GetPointCount(), 1);
        EXPECT_EQ(object->GetLength(), 0.0);
        std::vector<EntryPoint> entries;
        EXPECT_EQ(object->GetEntryPoints(entries), !town.pois[p].entryPoints.empty());
    }
    MapObjectPtr none;
    dataset->CreateObject(none, 0);
    EXPECT_FALSE(none);
    dataset->CreateObject(none, -1);
    EXPECT_FALSE(none);
}

TEST_F(ObjectRetrievalTest, RectangleQueriesMatchBruteForce)
{
    const auto all = AllObjects();
    ASSERT_GT(all.size(), 10u);
    const GeoRect e = Extent();
    const float w = e.x2 - e.x1;
    const float h = e.y2 - e.y1;
    const GeoRect rects[] = {
        e,
        {e.x1, e.y1, e.x1 + w / 3, e.y1 + h / 3},
        {e.x1 + w / 2, e.y1 + h / 4, e.x1 + w * 0.6f, e.y2},
        {e.x2 + 1, e.y2 + 1, e.x2 + 2, e.y2 + 2},
    };
    for (const GeoRect& rect : rects) {
        std::vector<int32_t> expected;
        for (const auto& [id, record] : all)
            if (Meets(record.first, rect))
                expected.push_back(id);
        EXPECT_EQ(Ids(rect, -1, -1), expected);
    }
}

TEST_F(ObjectRetrievalTest, TypeRanges)
{
    const auto all = AllObjects();
    std::vector<int32_t> every;
    std::vector<int32_t> streets;
    for (const auto& [id, record] : all) {
        every.push_back(id);
        if (record.second == mapgen::kTypeStreet)
            streets.push_back(id);
    }
    ASSERT_FALSE(streets.empty());
    struct Case {
        int32_t first;
        int32_t end;
        const std::vector<int32_t>* expected;
    };
    const std::vector<int32_t> none;
    const Case cases[] = {
        {-1, -1, &every},
        {5, 5, &every}, // no range: no filter
        {9, 2, &every},
        {mapgen::kTypeStreet, mapgen::kTypeStreet + 1, &streets},
        {0x800 | 3, 0x900, &none}, // an overmap's codes
        {-1, 5, &none},            // compared unsigned: no code lies above 0xFFFFFFFF
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << ".." << c.end);
        EXPECT_EQ(Ids(Extent(), c.first, c.end), *c.expected);
        ObjectCursorPtr cursor;
        dataset->QueryObjectCursor(cursor, Extent(), c.first, c.end);
        std::vector<int32_t> ids;
        if (cursor && cursor->IsValid())
            do
                ids.push_back(cursor->GetId());
            while (cursor->MoveNext());
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(ids, *c.expected);
        EXPECT_EQ(cursor->GetObjectId(), -1);
    }
}

TEST_F(ObjectRetrievalTest, CursorAgreesWithObjects)
{
    ObjectCursorPtr cursor;
    dataset->QueryObjectCursor(cursor, Extent(), -1, -1);
    int checked = 0;
    for (; cursor->IsValid(); cursor->Next(), ++checked) {
        MapObjectPtr object;
        dataset->CreateObject(object, cursor->GetObjectId());
        ASSERT_TRUE(object);
        EXPECT_EQ(cursor->GetTypeCode(), object->GetTypeCode());
        EXPECT_EQ(cursor->GetAttributeByte(), object->GetAttributeByte());
        EXPECT_EQ(cursor->GetTypeGroup(), object->GetTypeGroup());
        EXPECT_EQ(cursor->GetAttributeWord(), object->GetAttributeWord());
        ASSERT_EQ(cursor->GetPointCount(), object->GetPointCount());
        GeoPoint last;
        object->GetPoint(last, object->GetPointCount() - 1);
        EXPECT_EQ(cursor->GetPoint(cursor->GetPointCount() - 1).x, last.x);
        uint32_t word = 0;
        EXPECT_TRUE(dataset->GetObjectAttributeWord(cursor->GetObjectId(), word));
        EXPECT_EQ(word, object->GetAttributeWord());
    }
    EXPECT_GT(checked, 0);
    uint32_t word = 0;
    EXPECT_FALSE(dataset->GetObjectAttributeWord(-1, word));
}

TEST_F(ObjectRetrievalTest, ClosedDatasetAnswersNothing)
{
    dataset->Close();
    ObjectIteratorPtr it;
    dataset->QueryObjects(it, {-180, -90, 180, 90}, -1, -1);
    EXPECT_FALSE(it);
    MapObjectPtr object;
    dataset->GetObject(object, files.roadIds[0]);
    EXPECT_FALSE(object);
}

// An object, an iterator and a cursor of one open must not read the next map with old ids.
TEST_F(ObjectRetrievalTest, ObjectsOfAnEarlierOpenFailCleanly)
{
    MapObjectPtr road;
    dataset->GetObject(road, files.roadIds[0]);
    ASSERT_TRUE(road);
    ASSERT_TRUE(road->IsCurrent());
    ObjectIteratorPtr it;
    dataset->QueryObjects(it, Extent(), -1, -1);
    ObjectCursorPtr cursor;
    dataset->QueryObjectCursor(cursor, Extent(), -1, -1);
    ASSERT_TRUE(it->IsValid());
    const std::vector<GeoPoint> before = [&] {
        std::vector<GeoPoint> p;
        road->GetPoints(p);
        return p;
    }();

    dataset->Close();
    mapgen::RoadNetwork other = mapgen::MakeTown(99, 200);
    other.name = "Town";
    mapgen::MapFiles otherFiles;
    ASSERT_TRUE(dataset->Open(Write(other, otherFiles, L"\\Maps\\Other"), 0));

    EXPECT_FALSE(road->IsCurrent());
    EXPECT_EQ(road->GetName(), L"");
    EXPECT_EQ(road->GetPostalCode(), L"");
    EXPECT_EQ(road->GetAreaKey(), -1);
    EXPECT_EQ(road->GetCountryNumber(), 0);
    std::vector<NameWord> words;
    EXPECT_FALSE(road->GetNameWords(words, false, false));
    std::vector<EntryPoint> entries;
    EXPECT_FALSE(road->GetEntryPoints(entries));
    std::vector<GeoPoint> after;
    road->GetPoints(after); // its own copy stays readable
    ASSERT_EQ(after.size(), before.size());
    EXPECT_FALSE(it->Next());
    EXPECT_FALSE(it->IsValid());
    cursor->Next();
    EXPECT_FALSE(cursor->IsValid());

    MapObjectPtr fresh;
    dataset->GetObject(fresh, otherFiles.roadIds[0]);
    ASSERT_TRUE(fresh);
    EXPECT_TRUE(fresh->IsCurrent());
}

// What the data set handed out may outlive the data set itself (a rebuilt drawer drops it).
TEST_F(ObjectRetrievalTest, ObjectsOfADestroyedDataSetAnswerAsUnknown)
{
    MapObjectPtr road;
    dataset->GetObject(road, files.roadIds[0]);
    ASSERT_TRUE(road);
    ObjectIteratorPtr it;
    dataset->QueryObjects(it, Extent(), -1, -1);
    ObjectCursorPtr cursor;
    dataset->QueryObjectCursor(cursor, Extent(), -1, -1);
    ASSERT_TRUE(it->IsValid() && cursor->IsValid());

    dataset.Reset();

    EXPECT_FALSE(road->IsCurrent());
    EXPECT_EQ(road->GetName(), L"");
    EXPECT_EQ(road->GetAreaKey(), -1);
    EXPECT_EQ(road->GetFederalStateNumber(), 0);
    std::vector<std::wstring> texts;
    EXPECT_FALSE(road->GetRoadNumbers(texts));
    TimeZoneInfoPtr zone;
    EXPECT_FALSE(road->GetTimeZone(zone));
    EXPECT_FALSE(road->IsJunctionOfGroup1(files.roadIds[1]));
    EXPECT_GT(road->GetLength(), 0.0); // its own copy stays readable
    EXPECT_FALSE(it->Next());
    EXPECT_FALSE(cursor->MoveNext());
}

TEST_F(ObjectRetrievalTest, LazyFieldsMayBeSharedBetweenThreads)
{
    size_t r = 0;
    while (town.roads[r].street < 0)
        ++r;
    MapObjectPtr road;
    dataset->GetObject(road, files.roadIds[r]);
    ASSERT_TRUE(road);
    std::wstring names[4];
    int32_t keys[4];
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            names[t] = road->GetName();
            keys[t] = road->GetAreaKey();
            road->GetPostalCode();
        });
    for (auto& t : threads)
        t.join();
    for (int t = 1; t < 4; ++t) {
        EXPECT_EQ(names[t], names[0]);
        EXPECT_EQ(keys[t], keys[0]);
    }
    EXPECT_FALSE(names[0].empty());
}

TEST_F(ObjectRetrievalTest, NearestObject)
{
    const auto all = AllObjects();
    // Brute force of the rule: the first candidate of the query closer than 200 m, else the
    // nearest within 4000 m; at a road's centre some candidate lies within 200 m.
    size_t r = 0;
    while (town.roads[r].street < 0)
        ++r;
    const GeoRect box = all.at(files.roadIds[r]).first;
    const GeoPoint centre = GetCenter(box);
    const int32_t found = dataset->FindNearestObject(centre);
    ASSERT_NE(found, 0);
    MapObjectPtr object;
    dataset->CreateObject(object, found);
    ASSERT_TRUE(object);
    GeoRect foundBox;
    object->GetBoundingRect(foundBox);
    const GeoPoint c = GetCenter(foundBox);
    EXPECT_LT(GeoDistance(centre.x, centre.y, c.x, c.y), 200.0);
    EXPECT_NE(object->GetName(), L""); // objects without a name link are skipped

    const GeoRect e = Extent();
    EXPECT_EQ(dataset->FindNearestObject({e.x2 + 1.0f, e.y2 + 1.0f}), 0);
}

TEST_F(ObjectRetrievalTest, SearchAlongPolylinesMatchesBruteForce)
{
    const auto all = AllObjects();
    const GeoRect e = Extent();
    const GeoPoint mid = GetCenter(e);
    // A route across the town in three pieces; the last one far away in its own chunk.
    const Polylines route = {
        {{e.x1, e.y1}, {mid.x, mid.y}},
        {{mid.x, mid.y}, {e.x2, mid.y}, {e.x2, e.y2}},
        {{e.x2 + 0.5f, e.y2 + 0.5f}, {e.x2 + 0.6f, e.y2 + 0.5f}},
    };
    const int32_t radius = 150;
    TypeCodes types;
    for (const auto& [id, record] : all)
        types.insert(record.second);
    types.erase(mapgen::kTypeFuel);

    std::vector<PolylineHit> both;
    ASSERT_TRUE(dataset->SearchAlongPolylines(route, radius, kSideBoth, types, both));
    std::map<int32_t, double> expected;
    for (const auto& [id, record] : all) {
        if (!types.count(record.second))
            continue;
        const GeoPoint p = GetCenter(record.first);
        double best = 1e300;
        for (const auto& line : route)
            for (size_t s = 0; s + 1 < line.size(); ++s) {
                GeoPoint f;
                ClosestPointOnSegment(p, f, line[s], line[s + 1]);
                best = std::min(best, GeoDistance(p.x, p.y, f.x, f.y));
            }
        if (best < radius)
            expected[id] = best;
    }
    ASSERT_FALSE(expected.empty());
    ASSERT_EQ(both.size(), expected.size());
    for (const PolylineHit& hit : both) {
        ASSERT_TRUE(expected.count(hit.objectId));
        EXPECT_DOUBLE_EQ(hit.distance, expected[hit.objectId]);
        EXPECT_LT(hit.polyline, 2);
        EXPECT_GE(hit.along, 0.0);
    }
    std::vector<PolylineHit> left;
    std::vector<PolylineHit> right;
    dataset->SearchAlongPolylines(route, radius, kSideLeft, types, left);
    dataset->SearchAlongPolylines(route, radius, kSideRight, types, right);
    for (const PolylineHit& hit : left)
        EXPECT_EQ(hit.side, 0);
    for (const PolylineHit& hit : right)
        EXPECT_EQ(hit.side, 1);
    EXPECT_EQ(left.size() + right.size(), both.size());

    std::vector<PolylineHit> none;
    EXPECT_TRUE(dataset->SearchAlongPolylines({}, radius, kSideBoth, types, none));
    EXPECT_TRUE(none.empty());
}

TEST(AttributeWord, FlagBitsMoveToTheirPlaces)
{
    struct Case {
        uint32_t flags;
        uint32_t word;
    };
    const Case cases[] = {
        {0, 0x400},
        {3, 0},
        {1, 0x200},
        {2, 0x600},
        {3u | 1u << 30, 0x10},
        {3u | 1u << 19, 0x800},
        {3u | 0xFu << 15, 0xF000},
        {3u | 0xFu << 26, 0xF0000},
        {3u | 0xFu << 21, 0xF00000},
        {3u | 1u << 31, 1u << 24},
        {3u | 1u << 20, 1u << 25},
        {3u | 1u << 14, 1u << 26},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakeAttributeWord(c.flags), c.word) << std::hex << c.flags;
}

TEST(ObjectAttributesTest, GroupsAndTypedObjects)
{
    ObjectAttributes a;
    a.flags = 0;
    a.typeLetter = 't';
    a.link = 5;
    EXPECT_EQ(ObjectTypeGroup(a), 0);
    EXPECT_TRUE(IsTypedObject(a));
    a.link = -1;
    EXPECT_FALSE(IsTypedObject(a));
    a.flags = 0x4000;
    EXPECT_TRUE(IsTypedObject(a));
    a.typeLetter = 'y';
    EXPECT_EQ(ObjectTypeGroup(a), 2);
    EXPECT_FALSE(IsTypedObject(a));
    a.typeLetter = 'l';
    EXPECT_EQ(ObjectTypeGroup(a), 1);
}

} // namespace
