/*
 * Runs road objects of a generated town through an opened data set: junction roles, time zones,
 * names and road numbers. The shared pattern is to change town or files first, write them into a
 * new folder, open the data set there, and ask the objects fetched by id. Changes made to town
 * after Open do not reach the open data set, because the folder is written from town at that
 * point. Tests that write several folders close the data set before the next one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "mapdata/map_dataset.h"
#include "mapdata/map_object.h"
#include "mapdata/tests/town_fixture.h"
#include "tools/tables/table_writer.h"

namespace {

// Object flag bit of a junction role: group 1 in flags 15-18, group 2 in 26-29, group 3 in
// 21-24; X at the first point, X at the last, Y at the first, Y at the last.
uint32_t Role(int group, bool y, bool last)
{
    // Role(2, true, true) is bit 26 + 2 + 1 = 29. The group must be 1 to 3, as it indexes kBase
    // directly.
    static constexpr int kBase[] = {15, 26, 21};
    return 1u << (kBase[group - 1] + (y ? 2 : 0) + (last ? 1 : 0));
}

class MapObjectTest : public TownDatasetTest {
protected:
    void SetUp() override
    {
        TownDatasetTest::SetUp();
        // A crossing where at least four road elements end.
        std::map<std::pair<int32_t, int32_t>, std::vector<End>> ends;
        for (size_t r = 0; r < town.roads.size(); ++r) {
            const auto& p = town.roads[r].points;
            ends[{p.front().x, p.front().y}].push_back({r, false});
            ends[{p.back().x, p.back().y}].push_back({r, true});
        }
        // Four ends are needed because the junction test uses two roads plus up to two extra ones.
        // The first such point in map order is kept.
        for (const auto& [at, list] : ends)
            if (list.size() >= 4 && crossing.empty())
                crossing = list;
        ASSERT_FALSE(crossing.empty());
    }
    void Open()
    {
        // The counter gives each writing its own folder, T1, T2 and so on, so a later case reads
        // nothing left by an earlier one.
        const std::wstring folder = L"\\Maps\\T" + std::to_wstring(++opens);
        std::string error;
        ASSERT_TRUE(mapgen::WriteTownFolder(town, {}, Host(folder), files, &error)) << error;
        ASSERT_TRUE(dataset->Open(folder + L"\\Town.lvl", 0));
    }
    // files.roadIds runs parallel to town.roads, so files has to be filled before a road index can
    // be turned into an object.
    MapObjectPtr Road(size_t r)
    {
        MapObjectPtr object;
        dataset->GetObject(object, files.roadIds[r]);
        return object;
    }
    struct End {
        size_t road;
        bool last;
    };

    std::vector<End> crossing;
    int opens = 0;
};

TEST_F(MapObjectTest, JunctionsCountTheRoleEndsAtTheSharedPoint)
{
    const End o = crossing[0];
    const End p = crossing[1];
    struct Case {
        int group;
        int extraEnds; // further elements at the crossing with a role of the group
        bool expected;
    };
    // The count at the crossing includes the two roads themselves: group 1 holds with 2 + 1 = 3
    // role ends and fails with 2 or 4, while group 3 holds with 2 and fails with 3.
    const Case cases[] = {
        {1, 1, true}, {1, 0, false}, {1, 2, false}, {2, 1, true}, {3, 0, true}, {3, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "group " << c.group << " extra " << c.extraEnds);
        for (auto& road : town.roads)
            road.flags = 0;
        // This element's role is read at the other's end there (first or last) as well as
        // at its own end when the ends at the crossing are counted.
        town.roads[o.road].flags = Role(c.group, false, p.last) | Role(c.group, false, o.last);
        town.roads[p.road].flags = Role(c.group, true, p.last);
        for (int e = 0; e < c.extraEnds; ++e)
            town.roads[crossing[2 + e].road].flags = Role(c.group, true, crossing[2 + e].last);
        Open();
        MapObjectPtr road = Road(o.road);
        const int32_t other = files.roadIds[p.road];
        const bool results[] = {road->IsJunctionOfGroup1(other), road->IsJunctionOfGroup2(other),
                                road->IsJunctionOfGroup3(other)};
        for (int g = 1; g <= 3; ++g)
            EXPECT_EQ(results[g - 1], g == c.group && c.expected) << g;
        EXPECT_FALSE(road->IsJunctionOfGroup1(-1));
        // The other element must have role Y, this one role X.
        EXPECT_FALSE(Road(p.road)->IsJunctionOfGroup1(files.roadIds[o.road]));
        dataset->Close();
    }
}

TEST_F(MapObjectTest, TimeZoneOfTheStateRefinedByTheCity)
{
    Open();
    std::vector<int32_t> states;
    dataset->GetAreasOfType(states, files.cityAreaKeys[0], 8);
    ASSERT_FALSE(states.empty());
    const int32_t state = states[0];
    ASSERT_NE(state, -1);
    dataset->Close();
    size_t inCity0 = 0;
    // Stays at the road count when no road lies outside city 0; the check further down is then
    // skipped.
    size_t elsewhere = town.roads.size();
    for (size_t r = 0; r < town.roads.size(); ++r)
        if (town.roads[r].city != 0)
            elsewhere = r;
    while (town.roads[inCity0].city != 0)
        ++inCity0;
    // A record is the key, then a tail of two bytes and the zero-terminated name: 2 + 4 + 1 = 7
    // tail bytes for "City".
    auto zone = [](int32_t key, uint8_t refine, const std::string& name) {
        tablewriter::Bytes tail(2 + name.size() + 1, 0); // sized whole, the terminator stays 0
        tail[0] = 4;
        tail[1] = refine;
        std::copy(name.begin(), name.end(), tail.begin() + 2);
        return tablewriter::RecordBuilder({kFieldInt32}).Int(key).Tail(tail).Build();
    };
    // Both records are in the table each time. Only the second tail byte of the state's record
    // differs, and it decides whether the city's zone replaces the state's.
    for (const uint8_t refine : {0, 1}) {
        SCOPED_TRACE(int(refine));
        std::string error;
        files = {};
        ASSERT_TRUE(mapgen::BuildMapFiles(town, {}, files, &error)) << error;
        tablewriter::Bytes table;
        ASSERT_TRUE(tablewriter::BuildFsx(
            {kFieldInt32}, {zone(state, refine, "State"), zone(files.cityAreaKeys[0], 0, "City")}, {}, table));
        // The table must be in files before the folder is written from it.
        files.Set(L"TimeZone.fsx", table);
        const std::wstring folder = L"\\Maps\\Z" + std::to_wstring(refine);
        ASSERT_TRUE(mapgen::WriteMapFolder(files, Host(folder), &error)) << error;
        ASSERT_TRUE(dataset->Open(folder + L"\\Town.lvl", 0));
        TimeZoneInfoPtr found;
        ASSERT_TRUE(Road(inCity0)->GetTimeZone(found));
        EXPECT_EQ(found->GetName(), refine ? "City" : "State");
        if (elsewhere < town.roads.size()) {
            ASSERT_TRUE(Road(elsewhere)->GetTimeZone(found));
            EXPECT_EQ(found->GetName(), "State");
        }
        dataset->Close();
    }
}

TEST_F(MapObjectTest, NamesAreFetchedOnce)
{
    size_t unnamed = town.roads.size();
    for (size_t r = 0; r < town.roads.size(); ++r)
        if (town.roads[r].street < 0)
            unnamed = r;
    Open();
    if (unnamed < town.roads.size()) {
        MapObjectPtr road = Road(unnamed);
        EXPECT_EQ(road->GetName(), L"");
        std::vector<std::wstring> parts;
        EXPECT_FALSE(road->GetNameParts(parts));
        EXPECT_FALSE(road->GetRoadNumbers(parts));
    }
    MapObjectPtr named = Road(0);
    const std::wstring name = named->GetName();
    dataset->Close(); // a second call does not ask the data set again
    EXPECT_EQ(named->GetName(), name);
}

} // namespace

namespace {

TEST_F(MapObjectTest, RoadNumbersOfAGeneratedStreetInTheCountrysOrder)
{
    // Set before Open, which writes the country number and the street into the folder.
    town.countryNumber = 4;
    size_t r = 0;
    while (town.roads[r].street < 0)
        ++r;
    mapgen::Street& street = town.streets[town.roads[r].street];
    street.roadNumbers = {"S 6", "A 4", "B 1", "A 21"};
    Open();
    MapObjectPtr road = Road(r);
    std::vector<std::wstring> parts;
    ASSERT_TRUE(road->GetNameParts(parts));
    EXPECT_EQ(parts, std::vector<std::wstring>{std::wstring(street.name.begin(), street.name.end())});
    std::vector<std::wstring> numbers;
    ASSERT_TRUE(road->GetRoadNumbers(numbers));
    // "A 4" comes before "A 21", which a plain text comparison would turn round, and S comes
    // before B for country 4.
    EXPECT_EQ(numbers, (std::vector<std::wstring>{L"A 4", L"A 21", L"S 6", L"B 1"}));
}

} // namespace
