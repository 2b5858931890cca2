/*
 * Runs the candidate collector against a fake street engine and checks which objects, name parts
 * and area records end up in the candidate list. CollectByCriteria, CollectByCode and
 * CollectAlongRoute add to the list they are given, so a test that searches twice clears it in
 * between. The kind in the query states the search: 2 is a circle, 3 a route corridor, 4 an area,
 * 5 a label and 7 a code. The last tests use real files, since area blocks are read from disk and
 * can take the place of a search in the own map.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <string>

#include "addresssearch/candidate_collector.h"
#include "addresssearch/tests/fake_street_engine.h"
#include "addresssearch/tests/record_file_fixture.h"

namespace {

// A set hides order and repeats, so tests that depend on either also look at Entries().
std::set<uint32_t> Ids(CandidateList& list)
{
    std::set<uint32_t> ids;
    for (const CandidateEntry& e : list.Entries())
        ids.insert(e.id);
    return ids;
}

TEST(CandidateCollectorTest, ReservedCountFollowsTheRectangle)
{
    // Metres per micro-degree of longitude at the equator.
    const double metresPerMicro = kEarthRadius * kDegToRad * 1e-6;
    // Widths are turned into whole micro-degrees of about 0.11 m. The extra half metre in 1000.5
    // keeps that rounding from dropping the width below 1000. An empty rectangle still reserves
    // 100.
    struct Case {
        double metres;
        int32_t count;
    } cases[] = {{1000.5, 240}, {100, 100}, {50000, 5000}, {0, 100}};
    for (const Case& c : cases) {
        StreetQuery q;
        q.rect = {0, 0, static_cast<int32_t>(std::lround(c.metres / metresPerMicro)), 0};
        EXPECT_EQ(EstimateCount(q), c.count) << c.metres;
    }
}

TEST(CandidateCollectorTest, ChunkSizesGrowWithTheCorridor)
{
    // The limits 200 and 20000 belong to the smaller size; one metre more moves to the next.
    const std::pair<int32_t, int32_t> cases[] = {{200, 25},  {201, 35},    {2000, 35},
                                                 {5000, 80}, {20000, 100}, {20001, 120}};
    for (auto [corridor, size] : cases)
        EXPECT_EQ(RouteChunkSize(corridor), size) << corridor;
}

TEST(CandidateCollectorTest, FiltersOfTypesAndObjects)
{
    StreetQueryOptions range;
    range.typeFrom = 1000;
    range.typeTo = 2000;
    StreetQueryOptions set;
    // A neighbouring area's types are moved to a block of 2048 codes of their own: area 1 starts
    // at 0x1800 = 6144, so its type 1010 becomes 7154. The own area, -1, keeps plain codes, which
    // is why this set misses it.
    set.typeSet = {static_cast<uint16_t>(0x1800 | 1010)};
    EXPECT_TRUE(AreaBlockInFilter(-1, range));
    EXPECT_FALSE(AreaBlockInFilter(1, range)); // [6144, 8191]
    EXPECT_TRUE(AreaBlockInFilter(1, set));
    EXPECT_FALSE(AreaBlockInFilter(-1, set));
    EXPECT_TRUE(AreaBlockInFilter(3, StreetQueryOptions()));

    StreetQuery q;
    q.filter = range;
    // typeFrom belongs to the range and typeTo does not.
    EXPECT_TRUE(TypeCodeInFilter(q, 1000));
    EXPECT_FALSE(TypeCodeInFilter(q, 2000));
    q.filter = set;
    EXPECT_TRUE(TypeCodeInFilter(q, 0x1800 | 1010));
    EXPECT_FALSE(TypeCodeInFilter(q, 1010));

    // For 't' the name reference decides, with -1 meaning no name. For 'a' flag 0x4000 decides and
    // the reference does not matter. The last row has a reference and is still turned down because
    // of its flags.
    struct Case {
        char letter;
        uint32_t flags;
        int32_t nameRef;
        bool named;
    } cases[] = {{'t', 0, 5, true},  {'t', 0, -1, false},     {'a', 0x4000, -1, true},
                 {'a', 0, 5, false}, {'y', 0x4000, 5, false}, {'t', 0x80004000u, 5, false}};
    for (const Case& c : cases) {
        StreetObjectRecord r;
        r.typeLetter = c.letter;
        r.flags = c.flags;
        r.nameRef = c.nameRef;
        EXPECT_EQ(IsNamedObject(r), c.named) << c.letter << ' ' << c.flags;
    }
}

TEST(CandidateCollectorTest, NamesSplitIntoParts)
{
    struct Part {
        std::string name;
        uint16_t flags;
    };
    // The low four bits of the flags number the part. The separator before it adds 0x80 for a
    // slash, 0x40 for a backslash and 0x20 for a tilde, and a tilde that opens the name or follows
    // another separator adds 0x10 as well. For "A/~B" that makes 0x80 + 0x20 + 0x10 + 1 = 0xB1.
    // Separators at the start of a name do not advance the number.
    struct Case {
        std::wstring name;
        std::vector<Part> parts;
    } cases[] = {
        {L"HAUPTSTR", {{"HAUPTSTR", 0}}},
        {L"~~HAUPT", {{"HAUPT", 0x30}}},
        {L"~HAUPT", {{"HAUPT", 0x30}}},
        {L"A~B", {{"A", 0}, {"B", 0x21}}},
        {L"A\\~B", {{"A", 0}, {"B", 0x71}}},
        {L"A/~B", {{"A", 0}, {"B", 0xB1}}},
        {L"/A\\B/C", {{"A", 0x80}, {"B", 0x41}, {"C", 0x82}}},
        {L"A~~B", {{"A", 0}, {"B", 0x31}}},
        {L"A//B", {{"A", 0}, {"B", 0x82}}}, // an empty stretch still counts a part
    };
    for (const Case& c : cases) {
        FakeEngine engine;
        FakeObject& o = engine.map.Add(1, L"X");
        o.fullName = c.name;
        StreetQuery q;
        q.kind = 1;
        AddCandidate(engine.map, nullptr, q, engine.list, o.record, 1, -1.0f);
        ASSERT_EQ(engine.list.Entries().size(), c.parts.size()) << std::string(c.name.begin(), c.name.end());
        for (size_t i = 0; i < c.parts.size(); ++i) {
            EXPECT_STREQ(engine.list.Entries()[i].name, c.parts[i].name.c_str());
            EXPECT_EQ(engine.list.Entries()[i].flags, c.parts[i].flags) << std::string(c.name.begin(), c.name.end());
        }
    }
    // At most 16 parts; a neighbouring area's name stays whole.
    FakeEngine engine;
    FakeObject& o = engine.map.Add(1, L"X");
    // This gives 20 parts, more than the 16 numbers that four bits can hold.
    for (int i = 0; i < 20; ++i)
        o.fullName += L"P/";
    AddCandidate(engine.map, nullptr, StreetQuery(), engine.list, o.record, 1, -1.0f);
    EXPECT_EQ(engine.list.Entries().size(), 16u);
    engine.list.Clear();
    NeighbourArea area{2, &engine.map, nullptr};
    AddCandidate(engine.map, &area, StreetQuery(), engine.list, o.record, 1, -1.0f);
    ASSERT_EQ(engine.list.Entries().size(), 1u);
    EXPECT_EQ(engine.list.Entries()[0].typeCode, 0x2800 | 1010);
    EXPECT_EQ(engine.list.Entries()[0].flags, 0);
}

TEST(CandidateCollectorTest, CircleTakesObjectsUpToTheRadius)
{
    FakeEngine engine;
    // Object centres 0.0009 degrees apart along the equator: about 100 m each.
    for (uint32_t i = 0; i < 5; ++i)
        engine.map.Add(i + 1, L"S" + std::to_wstring(i), i * 0.0009 - 0.00005);
    StreetQuery q;
    q.kind = 2;
    // The rectangle reaches one degree each way, far past the row of objects, so the radius alone
    // shuts out objects 4 and 5. It is the distance to the third centre rounded up, which keeps
    // that object just inside.
    q.rect = {-1000000, -1000000, 1000000, 1000000};
    const double d2 = GeoDistanceHalfAngle(0.0, 0.0, 2 * 0.0009, 0.0);
    q.radius = static_cast<int32_t>(std::ceil(d2));
    q.filter.distanceOrder = 1;
    CollectByCriteria(engine, engine.list, q);
    EXPECT_EQ(Ids(engine.list), (std::set<uint32_t>{1, 2, 3}));
    // In distance order, each with its distance.
    ASSERT_EQ(engine.list.Entries().size(), 3u);
    EXPECT_EQ(engine.list.Entries()[0].id, 1u);
    EXPECT_EQ(engine.list.Entries()[2].id, 3u);
    EXPECT_NEAR(engine.list.Entries()[2].Distance(), d2, 0.5);
}

TEST(CandidateCollectorTest, AreaAndLabelSearches)
{
    FakeEngine engine;
    engine.map.Add(1, L"A").owner = 50;
    engine.map.Add(2, L"B").owner = 60;
    engine.map.Add(3, L"C").owner = 70;
    engine.map.objects[3].label = L"B12";
    // Area 60 is related to area 50, so a search for 50 also brings object 2; object 3 belongs to
    // neither.
    engine.map.related[50] = {60};
    StreetQuery q;
    q.kind = 4;
    q.rect = {-1000000, -1000000, 1000000, 1000000};
    q.areaCode = 50;
    CollectByCriteria(engine, engine.list, q);
    EXPECT_EQ(Ids(engine.list), (std::set<uint32_t>{1, 2}));
    engine.list.Clear();
    StreetQuery label = q;
    label.kind = 5;
    // With -1 the label search is not tied to an area, and "b12" finds "B12" regardless of case.
    label.areaCode = -1;
    label.attributeText = L"b12";
    CollectByCriteria(engine, engine.list, label);
    EXPECT_EQ(Ids(engine.list), (std::set<uint32_t>{3}));
}

// Objects scattered around routes in every direction, at negative coordinates too: the
// corridor's candidates are exactly those a brute-force filter over the whole route keeps.
TEST(CandidateCollectorTest, CorridorMatchesABruteForceFilter)
{
    // The fixed seed makes each run repeat the same objects. They are scattered up to 0.02 * 0.3 =
    // 0.006 degrees from a route point, about 670 m at the equator, so the corridor of 300 m
    // splits them into hits and misses. At 35 points per chunk the 100 route points need several
    // chunks, whose searches can meet the same object.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> jitter(-0.02, 0.02);
    const double starts[][2] = {{-10.0, -20.0}, {10.0, 45.0}, {-0.01, 0.01}, {179.0, -60.0}};
    const double directions[][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {0.7, -0.7}, {-0.6, 0.8}};
    int32_t checked = 0;
    for (const auto& start : starts) {
        for (const auto& dir : directions) {
            FakeEngine engine;
            StreetQuery q;
            q.kind = 3;
            q.corridor = 300;
            for (int i = 0; i < 100; ++i) {
                // A bend half way keeps the route from being a straight line.
                const double t = i * 0.001;
                const double bend = i > 50 ? (i - 50) * 0.0005 : 0.0;
                // The bend is added at right angles to the direction: (-dy, dx) is (dx, dy) turned
                // by 90 degrees.
                q.route.push_back({static_cast<float>(start[0] + dir[0] * t - dir[1] * bend),
                                   static_cast<float>(start[1] + dir[1] * t + dir[0] * bend)});
            }
            for (uint32_t id = 1; id <= 400; ++id) {
                const GeoPoint& near = q.route[id % q.route.size()];
                engine.map.Add(id, L"S", near.x + jitter(random) * 0.3, near.y + jitter(random) * 0.3);
            }
            std::set<uint32_t> expected;
            for (auto& [id, o] : engine.map.objects) {
                const IntRect& r = o.record.rect;
                const GeoPoint c{static_cast<float>((static_cast<double>(r.left) + r.right) * 0.5e-6),
                                 static_cast<float>((static_cast<double>(r.bottom) + r.top) * 0.5e-6)};
                if (DistanceToRoute(c, q.route) <= q.corridor)
                    expected.insert(id);
            }
            CollectAlongRoute(engine.map, nullptr, engine.list, q);
            EXPECT_EQ(Ids(engine.list), expected) << start[0] << ',' << start[1] << " dir " << dir[0] << ',' << dir[1];
            EXPECT_EQ(engine.list.Entries().size(), expected.size()); // each object once
            // Two empty sets would also be equal, so a minimum number of hits keeps the comparison
            // meaningful.
            EXPECT_GT(expected.size(), 10u);
            ++checked;
        }
    }
    EXPECT_EQ(checked, 24);
}

TEST(CandidateCollectorTest, ShortRouteIsOneChunk)
{
    FakeEngine engine;
    engine.map.Add(1, L"S", -5.0, -5.0);
    StreetQuery q;
    q.kind = 3;
    q.corridor = 100;
    // 30 points are more than the 25 that a corridor of 200 takes per chunk, yet the map must be
    // queried just once.
    for (int i = 0; i < 30; ++i)
        q.route.push_back({-5.0f + i * 0.0001f, -5.0f});
    CollectAlongRoute(engine.map, nullptr, engine.list, q);
    EXPECT_EQ(engine.map.queries, 1);
    EXPECT_EQ(Ids(engine.list), std::set<uint32_t>{1});
}

TEST(CandidateCollectorTest, CodesOfTheOwnAndNeighbouringAreas)
{
    FakeEngine engine;
    auto rec = [](uint16_t code, uint16_t sub, uint32_t id) {
        std::string name = "S";
        name += std::to_string(id);
        return CodeRecord{code, 1010, name, id, sub};
    };
    // In the own area sub-code 5 matches exactly and 100 and 150 match as well, while 6 is dropped
    // and code 8 is a different code. The neighbour's record 11 is taken despite its sub-code 6.
    // The alternate flag goes to the hits with sub-codes 5 and 6 and not to those with 100 or 150.
    // Area 4 has no code table and adds nothing.
    engine.codes.records = {rec(7, 5, 1), rec(7, 6, 2), rec(7, 100, 3), rec(7, 150, 4), rec(8, 5, 5)};
    FakeCodeTable other;
    other.records = {rec(7, 6, 11), rec(7, 100, 12)};
    engine.map.neighbours = {{3, &engine.map, &other}, {4, &engine.map, nullptr}};
    StreetQuery q;
    q.kind = 7;
    q.code = 7;
    q.subCode = 5;
    CollectByCode(engine, engine.list, q);
    EXPECT_EQ(Ids(engine.list), (std::set<uint32_t>{1, 3, 4, 11, 12}));
    for (const CandidateEntry& e : engine.list.Entries()) {
        const bool neighbour = e.id > 10;
        EXPECT_EQ(e.area, neighbour ? 3 : -1);
        EXPECT_EQ(e.typeCode, neighbour ? (0x3800 | 1010) : 1010);
        EXPECT_EQ((e.flags & CandidateEntry::kAlternate) != 0, e.id == 1 || e.id == 11) << e.id;
    }
}

class AreaBlockTest : public RecordFileTest {
protected:
    // A stored record is flags, type and id, low byte first, then a length byte and the name
    // without a terminator, so a name can have at most 255 characters.
    static void Record(addresswriter::Bytes& b, uint16_t flags, uint16_t type, uint32_t id, const std::string& name)
    {
        b.push_back(static_cast<uint8_t>(flags));
        b.push_back(static_cast<uint8_t>(flags >> 8));
        b.push_back(static_cast<uint8_t>(type));
        b.push_back(static_cast<uint8_t>(type >> 8));
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<uint8_t>(id >> (8 * i)));
        b.push_back(static_cast<uint8_t>(name.size()));
        b.insert(b.end(), name.begin(), name.end());
    }
    static void U32(addresswriter::Bytes& b, uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
};

TEST_F(AreaBlockTest, LoadsTheAreaBlockAndRefusesDamagedOnes)
{
    // The eight leading bytes put the first block at offset 8, where the index points. Of its
    // three records one is kept: flag 0x100 drops the second, and type 500 lies outside the
    // filter.
    addresswriter::Bytes b(8, 0);
    U32(b, 3); // count
    U32(b, 0); // version 0 word
    Record(b, 0x2F, 1010, 7, "HAUPT");
    Record(b, 0x100, 1010, 8, "SKIPPED");
    Record(b, 0x00, 500, 9, "OUTSIDE");
    const uint32_t damaged = static_cast<uint32_t>(b.size());
    U32(b, 1000000); // a count the file cannot hold
    U32(b, 0);
    const uint32_t shortBlock = static_cast<uint32_t>(b.size());
    U32(b, 2);
    U32(b, 0);
    Record(b, 0, 1010, 10, "ONE");
    b.push_back(1); // the second record is cut short

    StreetFileIndex index;
    index.path = Put("ExStreet.stre", b);
    index.offsets = {{1, 8}, {2, damaged}, {3, shortBlock}, {4, 1u << 30}};
    CandidateList list;
    StreetQuery q;
    q.filter.typeFrom = 1000;
    q.filter.typeTo = 2000;
    std::vector<CandidateEntry> out;
    ASSERT_TRUE(LoadAreaBlock(index, 1, list, out, q));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_STREQ(out[0].name, "HAUPT");
    EXPECT_EQ(out[0].id, 7u);
    // The stored flags are translated, not copied: 0x2F arrives as 0xF0 with 2 and kGrouped added.
    EXPECT_EQ(out[0].flags, 0x10 | 0x20 | 0x40 | 0x80 | 2 | CandidateEntry::kGrouped);
    EXPECT_FLOAT_EQ(out[0].Distance(), -1.0f);
    for (int32_t code : {2, 3, 4, 5}) {
        // Code 3 has a complete first record that passes the filter, and still nothing may be
        // handed out. Code 4 points far past the end of the file, and code 5 is not in the index.
        std::vector<CandidateEntry> none;
        EXPECT_FALSE(LoadAreaBlock(index, code, list, none, q)) << code;
        EXPECT_TRUE(none.empty()) << code;
    }
    index.path = L"\\Addr\\Missing.stre";
    EXPECT_FALSE(LoadAreaBlock(index, 1, list, out, q));
}

TEST_F(AreaBlockTest, AreaSearchesTakeTheFileBlockInsteadOfTheOwnMap)
{
    addresswriter::Bytes b(4, 0);
    U32(b, 1);
    Record(b, 0, 1010, 7, "MITTE");
    FakeEngine engine;
    engine.index.path = Put("ExStreet.stre", b);
    // Without version 0 the records follow the count directly, so this block has no second header
    // word.
    engine.index.version0 = false;
    engine.index.offsets = {{50, 4}};
    engine.map.Add(1, L"OWN").owner = 50;
    FakeMap neighbour;
    neighbour.Add(2, L"NEXT").owner = 99;
    engine.map.neighbours = {{1, &neighbour, nullptr}};
    StreetQuery q;
    q.kind = 4;
    q.areaCode = 50;
    q.rect = {-1000000, -1000000, 1000000, 1000000};
    CollectByCriteria(engine, engine.list, q);
    // The own map is not searched; the neighbour is, without the area restriction.
    EXPECT_EQ(Ids(engine.list), (std::set<uint32_t>{2, 7}));
    EXPECT_EQ(engine.map.queries, 0);
}

} // namespace
