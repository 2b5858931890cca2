/*
 * Tests the street geometry code on a handful of map objects held in memory: crossings at the ends
 * of a street, display names, places of house numbers, sampling along a line and the distance to
 * it. The search asks a fake source for shapes, names, objects at a point and house numbers, so
 * the expected results follow from a few coordinates. The fixture builds the same objects before
 * each of its tests, and a test may change them before it searches. The last two tests call the
 * geometry helpers directly and need no map.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "addresssearch/street_geometry.h"

namespace {

// Micro degrees: the origin is 10 degrees east, 50 degrees north, and At() adds small offsets to
// it.
constexpr int32_t X0 = 10000000, Y0 = 50000000;

// A map of a few objects given by the test.
class FakeGeometry : public IStreetGeometrySource {
public:
    struct Object {
        uint16_t type = 1010;
        std::vector<IntPoint> points;
        std::vector<std::wstring> names;
        std::wstring fullName;
        std::vector<HouseNumber> even; // left side, scheme 2
        // 1 spreads the numbers along the line; a test sets 0 to get the middle point instead.
        uint32_t positionMode = 1;
    };
    std::map<uint32_t, Object> objects;

    bool GetShape(uint32_t id, std::vector<IntPoint>& points, uint16_t& type) override
    {
        const auto it = objects.find(id);
        if (it == objects.end())
            return false;
        points = it->second.points;
        type = it->second.type;
        return true;
    }
    bool GetNames(uint32_t id, std::vector<std::wstring>& names) override
    {
        // An unknown id gives an empty list and still succeeds, unlike GetShape and GetFullName,
        // which return false.
        names = objects.count(id) ? objects[id].names : std::vector<std::wstring>{};
        return true;
    }
    bool GetFullName(uint32_t id, std::wstring& text) override
    {
        if (!objects.count(id))
            return false;
        text = objects[id].fullName;
        return true;
    }
    void QueryAt(const IntPoint& p, uint16_t low, uint16_t high, std::vector<uint32_t>& ids) override
    {
        ids.clear();
        for (const auto& [id, o] : objects) {
            if (o.type < low || o.type > high || o.points.empty())
                continue;
            // Starts from the first point, which exists because objects without points were
            // skipped above.
            IntRect r{o.points[0].x, o.points[0].y, o.points[0].x, o.points[0].y};
            for (const IntPoint& q : o.points) {
                r.left = std::min(r.left, q.x);
                r.right = std::max(r.right, q.x);
                r.bottom = std::min(r.bottom, q.y);
                r.top = std::max(r.top, q.y);
            }
            // The borders count as inside. A level line has a box of no height, so its end points
            // are found only because of this.
            if (r.left <= p.x && p.x <= r.right && r.bottom <= p.y && p.y <= r.top)
                ids.push_back(id);
        }
    }
    bool FindHouseNumbers(uint32_t id, HouseNumberQuery& query, uint32_t) override
    {
        if (!objects.count(id) || objects[id].even.empty())
            return false;
        query.leftScheme = 2;
        query.leftNumbers = objects[id].even;
        query.positionMode = objects[id].positionMode;
        return true;
    }
    NameSeparators GetSeparators() override { return {}; }
};

IntPoint At(int32_t dx, int32_t dy)
{
    return {X0 + dx, Y0 + dy};
}

HouseNumber Number(uint32_t n)
{
    HouseNumber h;
    h.number = n;
    return h;
}

class StreetGeometry : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The street: object 1 from A to B. Objects 2 and 3 cross at its ends, 7 touches both
        // ends, 4 is of a type that is no street, 5 bears the street's own name.
        map_.objects[1] = {1010, {At(0, 0), At(1000, 0)}, {L"MAIN"}, L"G/F~MAIN", {}};
        map_.objects[2] = {1010, {At(1000, 0), At(1000, 1000)}, {L"OAK"}, L"OAK", {}};
        map_.objects[3] = {1020, {At(-1000, 0), At(0, 0)}, {L"ELM", L"B 5"}, L"ELM/B 5", {}};
        map_.objects[4] = {1002, {At(0, 0), At(0, -1000)}, {L"PINE"}, L"PINE", {}};
        map_.objects[5] = {1010, {At(1000, 0), At(2000, 0)}, {L"MAIN", L"X"}, L"MAIN/X", {}};
        map_.objects[7] = {1010, {At(0, 0), At(500, 500), At(1000, 0)}, {L"BIRCH"}, L"BIRCH", {}};
    }
    // Declared before search_, which is built with its address, so the map also outlives the
    // search.
    FakeGeometry map_;
    StreetGeometrySearch search_{&map_};
};

TEST_F(StreetGeometry, CrossingsAtTheObjectEndsSortedByName)
{
    const std::vector<CrossingHitPtr> hits = search_.FindCrossings(L"MAIN", {1});
    ASSERT_EQ(hits.size(), 3u);
    // ELM stands for object 3 although that also bears "B 5": one object gives one hit, under its
    // first name.
    const std::vector<std::pair<std::wstring, uint32_t>> expected = {{L"BIRCH", 7}, {L"ELM", 3}, {L"OAK", 2}};
    for (size_t i = 0; i < hits.size(); ++i) {
        EXPECT_EQ(hits[i]->GetSecondName(), expected[i].first);
        EXPECT_EQ(hits[i]->GetFirstName(), L"");
        EXPECT_EQ(hits[i]->GetSecondObject(), expected[i].second);
        EXPECT_EQ(hits[i]->GetFirstObject(), 1u);
    }
    // BIRCH touches both ends: reported at the first.
    const GeoPoint start = MicroDegreesToDegrees(At(0, 0));
    EXPECT_EQ(hits[0]->GetPoint().x, start.x);
    EXPECT_EQ(hits[2]->GetPoint().x, MicroDegreesToDegrees(At(1000, 0)).x);

    // With display names on, the text starts with F, taken from the full name "G/F~MAIN" of object
    // 1.
    search_.SetDisplayNames(true);
    const std::vector<CrossingHitPtr> named = search_.FindCrossings(L"MAIN", {1});
    ASSERT_EQ(named.size(), 3u);
    EXPECT_EQ(named[2]->GetText(), L"F|OAK");
    // An object of the street itself is no crossing.
    EXPECT_EQ(search_.FindCrossings(L"MAIN", {1, 2}).size(), 2u);
}

TEST(StreetDisplayName, BaseNameAfterTheFullName)
{
    // The part before "~" is wanted where the part after it is exactly MAIN. An empty part gives
    // the base name itself, MAINX does not match and the next entry is tried, and without a match
    // the output keeps its old value.
    const std::vector<std::pair<std::wstring, std::wstring>> cases = {
        {L"G/F~MAIN", L"F"},        {L"~MAIN", L"MAIN"},     {L"G/~MAIN", L"MAIN"},   {L"F~MAIN/A7", L"F"},
        {L"F~MAINX\\E~MAIN", L"E"}, {L"NO BASE", L"before"}, {L"F~MAINX", L"before"},
    };
    for (const auto& [text, expected] : cases) {
        std::wstring out = L"before";
        StreetGeometrySearch::DisplayNameOf(text, L"MAIN", NameSeparators{}, out);
        EXPECT_EQ(out, expected) << text;
    }
}

TEST_F(StreetGeometry, HouseNumberPlaces)
{
    map_.objects[1].even = {Number(2), Number(8)};
    // 6 is number 2 of 2, 4, 6, 8: the centre of the third quarter.
    std::vector<MapPlaceResultPtr> places = search_.FindHouseNumberPlaces({1}, Number(6), false, L"MAIN", 0);
    ASSERT_EQ(places.size(), 1u);
    const GeoPoint a = MicroDegreesToDegrees(At(0, 0)), b = MicroDegreesToDegrees(At(1000, 0));
    // Number 6 has index 2 of 4, so it lies at (2 + 0.5) / 4 = 0.625 of the line. The tolerance is
    // about two steps of a float near 10.
    EXPECT_NEAR(places[0]->GetPoint().x, a.x + (b.x - a.x) * 0.625, 2e-6);
    EXPECT_NEAR(places[0]->GetPoint().y, a.y, 2e-6);
    EXPECT_EQ(places[0]->GetKind(), 0u);
    EXPECT_EQ(places[0]->GetName(), L"MAIN");
    EXPECT_EQ(places[0]->GetObjectNumber(), 1u);

    // Not spread: the middle point.
    map_.objects[7].even = {Number(2), Number(8)};
    map_.objects[7].positionMode = 0;
    places = search_.FindHouseNumberPlaces({7}, Number(4), false, L"MAIN", 0);
    ASSERT_EQ(places.size(), 1u);
    EXPECT_EQ(places[0]->GetPoint().x, MicroDegreesToDegrees(At(500, 500)).x);

    // Nobody holds 99: one estimated place with fallback, none without.
    EXPECT_TRUE(search_.FindHouseNumberPlaces({1, 2}, Number(99), false, L"MAIN", 0).empty());
    places = search_.FindHouseNumberPlaces({1, 2, 7}, Number(99), true, L"MAIN", 0);
    ASSERT_EQ(places.size(), 1u);
    EXPECT_EQ(places[0]->GetKind(), 3u);
    EXPECT_EQ(places[0]->GetObjectNumber(), 7u); // its line passes nearest the centroid

    // Object 2 has no numbers, so the search must go on to object 1. Number 4 is held because the
    // span from 2 to 8 is counted in steps of two.
    EXPECT_TRUE(StreetGeometrySearch::HasHouseNumber(&map_, {2, 1}, Number(4), 0));
    EXPECT_FALSE(StreetGeometrySearch::HasHouseNumber(&map_, {1}, Number(0), 0));
    EXPECT_FALSE(StreetGeometrySearch::HasHouseNumber(&map_, {}, Number(4), 0));
    std::vector<std::wstring> numbers;
    // Both objects hold 2 to 8, yet each number is listed once.
    EXPECT_TRUE(StreetGeometrySearch::CollectHouseNumbers(&map_, {1, 7}, numbers, 0));
    EXPECT_EQ(numbers, (std::vector<std::wstring>{L"2", L"4", L"6", L"8"}));
}

// Objects without points, or a line too short to give the sample, give no place.
TEST_F(StreetGeometry, ObjectsWithoutAPlaceAreRefused)
{
    map_.objects[8] = {1010, {}, {L"MAIN"}, L"MAIN", {}};
    // Two equal points make a line of zero length, on which no position can be sampled.
    map_.objects[9] = {1010, {At(5, 5), At(5, 5)}, {L"MAIN"}, L"MAIN", {Number(2), Number(8)}};
    EXPECT_TRUE(search_.FindHouseNumberPlaces({8}, Number(4), true, L"MAIN", 0).empty());
    EXPECT_TRUE(search_.FindHouseNumberPlaces({9}, Number(4), false, L"MAIN", 0).empty());
    EXPECT_TRUE(search_.FindCrossings(L"MAIN", {8}).empty());
}

TEST(ShapeSampler, CentresOfEqualParts)
{
    const std::vector<GeoPoint> line = {{10.0f, 50.0f}, {10.001f, 50.0f}, {10.002f, 50.0f}};
    ShapeSampler sampler(line);
    // A degree of longitude shrinks with the cosine of the latitude: 0.002 degrees at 50 north are
    // about 143 metres.
    EXPECT_NEAR(sampler.GetLength(), 0.002 * std::cos(50.0 * 0.017453292) * 111132.86273636513, 0.05);
    std::vector<GeoPoint> out;
    // The four centres lie at 10.00025, 10.00075, 10.00125 and 10.00175, two on each side of the
    // middle point, so sampling runs across the joint of the segments.
    sampler.SamplePositions(4, out);
    ASSERT_EQ(out.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(out[i].x, 10.0 + 0.002 * (i + 0.5) / 4, 2e-6) << i;
    ShapeSampler single({{10.0f, 50.0f}});
    // out still holds the four samples from above, so the check also shows that it is emptied.
    single.SamplePositions(3, out);
    EXPECT_TRUE(out.empty());

    std::vector<GeoPoint> kept = {{1.0f, 2.0f}};
    // At latitude 90 the cosine is zero and east-west distances collapse; the output is left as it
    // was.
    ShapeSampler::ToLocalMetres({10.0f, 90.0f}, line, kept);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].x, 1.0f);
}

TEST(DistanceToLine, NearestPointOfTheSegments)
{
    const std::vector<GeoPoint> line = {{10.0f, 50.0f}, {10.01f, 50.0f}};
    // The nearest point lies inside the segment, straight below, about 111 metres away.
    EXPECT_NEAR(DistanceToLine({10.005f, 50.001f}, line), GeoDistance(10.005, 50.001, 10.005, 50.0), 0.5);
    // This point lies west of the line, so the distance runs to the end point and not to the
    // line's extension.
    EXPECT_NEAR(DistanceToLine({9.99f, 50.0f}, line), GeoDistance(9.99, 50.0, 10.0, 50.0), 0.5);
}

} // namespace
