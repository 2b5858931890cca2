/*
 * Generates a town, writes its address files and asks each reader questions whose answers are
 * worked out from the road network itself. A street's number leads through the street index to a
 * set of links, which point into the area lists, the crossing lists and the house number ranges.
 * Looking up a key in a list gives an offset, and the matching representatives file turns that
 * offset into road ids. The name index test loads its own indexes and shares only the town, its
 * numbering and the area keys.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "addresssearch/area_table.h"
#include "addresssearch/house_number_ranges.h"
#include "addresssearch/index_table_reader.h"
#include "addresssearch/name_index.h"
#include "addresssearch/street_cross_files.h"
#include "addresssearch/tests/record_file_fixture.h"
#include "tools/mapgen/address_files.h"
#include "tools/mapgen/town_folder.h"

namespace {

// The generated town's address files, checked against its network.
class TownAddressFiles : public RecordFileTest {
protected:
    // The base fixture runs first because the folder is written below its root_. A failed ASSERT
    // in here keeps the test body from running, so the tests can take every reader as open.
    void SetUp() override
    {
        RecordFileTest::SetUp();
        town_ = mapgen::MakeTown(4, 400);
        std::string error;
        ASSERT_TRUE(mapgen::WriteTownFolder(town_, {}, root_ / "Town", files_, &error)) << error;
        // The numbering is computed again from the town's keys and not read from the files. The
        // tests depend on it agreeing with the numbers the files were written with.
        numbering_ = addresswriter::NumberStreets(mapgen::StreetIndexKeys(town_));
        ASSERT_TRUE(index_.Open(L"\\Town\\CStreets"));
        ASSERT_TRUE(table_.Load(L"\\Town\\AreaRecsFull.bin"));
        ASSERT_TRUE(areas_.Open(L"\\Town\\CStreetAreas.lst"));
        ASSERT_TRUE(reps_.Open(L"\\Town\\CStreetAreaReps.bin"));
        ASSERT_TRUE(cross_.Open(L"\\Town\\CStreetCross.lst"));
        ASSERT_TRUE(crossReps_.Open(L"\\Town\\CStreetCrossReps.bin"));
        ASSERT_TRUE(numbers_.Open(L"\\Town\\CStreetHN.bin"));
    }
    // The lists are searched by the area key without its lowest bit, so a key of 0x2B is looked up
    // as 0x15. The Cities index stores the unshifted key, so do not use this for it.
    uint32_t AreaKey(int32_t city) const { return static_cast<uint32_t>(files_.cityAreaKeys[city]) >> 1; }

    mapgen::RoadNetwork town_;
    mapgen::MapFiles files_;
    addresswriter::StreetNumbering numbering_;
    IndexTableReader index_;
    AreaTable table_;
    // Readers given &table_ are declared after it, so it is constructed before them and destroyed
    // after them. SetUp likewise loads the table before it opens these readers.
    StreetAreaListReader areas_{&table_};
    StreetAreaRepsReader reps_;
    StreetCrossListReader cross_;
    CrossRepsReader crossReps_{nullptr, &table_};
    HouseNumberRangeReader numbers_{&table_};
};

TEST_F(TownAddressFiles, StreetsHaveTheirCitiesRoadsAndNumbers)
{
    ASSERT_EQ(numbering_.groups.size(), 1u);
    // Country and state share one group key, with the state in the low eight bits: 49 and 5 would
    // give 0x3105.
    EXPECT_EQ(numbering_.groups[0].key, (town_.countryNumber << 8) | town_.stateNumber);
    EXPECT_EQ(index_.GetRecordCount(), town_.streets.size());
    // Per street: city -> road ids, and the roads' house-number sides.
    std::vector<std::map<int32_t, std::vector<uint32_t>>> roads(town_.streets.size());
    // A negative street index marks a road without a street, which has no index record to check.
    for (size_t r = 0; r < town_.roads.size(); ++r)
        if (town_.roads[r].street >= 0)
            roads[town_.roads[r].street][town_.roads[r].city].push_back(static_cast<uint32_t>(files_.roadIds[r]));
    for (size_t s = 0; s < town_.streets.size(); ++s) {
        StreetRecordLinks links;
        ASSERT_TRUE(index_.ReadRecord(numbering_.number[s], links));
        std::vector<uint32_t> references;
        uint32_t count = 0;
        ASSERT_TRUE(areas_.ReadAreas(links.areas, references, count));
        std::vector<uint32_t> cities;
        for (const auto& [city, ids] : roads[s]) {
            cities.push_back(static_cast<uint32_t>(city)); // Cities record c is city c
            uint32_t offset = 0;
            bool found = false;
            // The return value reports whether the list could be read, and found whether the key
            // is in it. The offset is used only after both have been checked.
            ASSERT_TRUE(KeyedList::Find(areas_, links.areas, AreaKey(city), offset, found));
            ASSERT_TRUE(found) << town_.streets[s].name;
            std::vector<uint32_t> objects;
            ASSERT_TRUE(reps_.ReadObjects(offset, objects));
            std::vector<uint32_t> expected = ids;
            // The file returns a street's objects in ascending order, so the expected ids are
            // sorted before the two are compared.
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(objects, expected) << town_.streets[s].name;
        }
        // The cities were collected from a std::map and are therefore ascending, which lets them
        // be compared directly with the stored references.
        EXPECT_EQ(references, cities) << town_.streets[s].name;
        EXPECT_EQ(count, cities.size());
    }
    // Every numbered side of a road is found in its city.
    size_t checked = 0;
    for (size_t r = 0; r < town_.roads.size(); ++r) {
        const mapgen::Road& road = town_.roads[r];
        if (road.street < 0 || road.left.scheme != 3)
            continue;
        StreetRecordLinks links;
        ASSERT_TRUE(index_.ReadRecord(numbering_.number[road.street], links));
        for (uint32_t number : {road.left.first, road.left.last, road.right.first}) {
            bool found = false;
            ASSERT_TRUE(numbers_.HasNumberInArea(links.houseNumbers, number, AreaKey(road.city), found));
            EXPECT_TRUE(found) << number;
        }
        ++checked;
    }
    // Guards against an empty pass, since the loop skips roads without a street or with another
    // scheme and could otherwise check nothing.
    EXPECT_GT(checked, 20u);
}

TEST_F(TownAddressFiles, StreetsMeetingAtAPointCross)
{
    // Roads of two streets sharing an end point.
    std::map<std::pair<int32_t, int32_t>, std::vector<size_t>> at;
    for (size_t r = 0; r < town_.roads.size(); ++r)
        if (town_.roads[r].street >= 0)
            for (const IntPoint& p : town_.roads[r].points)
                at[{p.x, p.y}].push_back(r);
    size_t checked = 0;
    for (const auto& [point, list] : at) {
        for (size_t a : list)
            for (size_t b : list) {
                // Both loops run over the same list, so each meeting is tried from either street,
                // once as (a, b) and once as (b, a). Roads of the same street do not cross.
                const int32_t sa = town_.roads[a].street, sb = town_.roads[b].street;
                if (sa == sb)
                    continue;
                StreetRecordLinks links;
                ASSERT_TRUE(index_.ReadRecord(numbering_.number[sa], links));
                uint32_t offset = 0;
                bool found = false;
                // Crossings are keyed by the other street's number within its group, whereas
                // ReadRecord above takes the number across the whole index. Swapping the two would
                // look up the wrong street.
                ASSERT_TRUE(KeyedList::Find(cross_, links.crossings, numbering_.inGroup[sb], offset, found));
                ASSERT_TRUE(found) << town_.streets[sa].name << " x " << town_.streets[sb].name;
                std::vector<ObjectPair> pairs;
                ASSERT_TRUE(crossReps_.ReadCrossing(offset, numbering_.inGroup[sa], numbering_.inGroup[sb],
                                                    AreaKey(town_.roads[a].city), pairs));
                // The order matters: the road of the first street passed to ReadCrossing comes
                // first in the pair.
                const ObjectPair wanted{static_cast<uint32_t>(files_.roadIds[a]),
                                        static_cast<uint32_t>(files_.roadIds[b])};
                EXPECT_NE(std::find(pairs.begin(), pairs.end(), wanted), pairs.end());
                std::vector<uint32_t> references;
                uint32_t count = 0;
                // Without an area key this overload returns the areas of the crossing instead of
                // road pairs. The binary search needs them in ascending order.
                ASSERT_TRUE(
                    crossReps_.ReadCrossing(offset, numbering_.inGroup[sa], numbering_.inGroup[sb], references, count));
                EXPECT_TRUE(std::binary_search(references.begin(), references.end(),
                                               static_cast<uint32_t>(town_.roads[a].city)));
                ++checked;
            }
    }
    EXPECT_GT(checked, 50u);
}

TEST_F(TownAddressFiles, NameIndexesFindEveryStreetAndCity)
{
    NameIndex streets;
    ASSERT_TRUE(streets.Load(L"\\Town\\CStreets"));
    EXPECT_TRUE(streets.HasTrie());
    ASSERT_EQ(streets.GetGroupCount(), numbering_.groups.size());
    EXPECT_EQ(streets.GetGroupKey(0), numbering_.groups[0].key);
    // The street index is divided into groups, and one is selected before searching. The Cities
    // index has none and is searched directly.
    ASSERT_TRUE(streets.SelectGroup(0));
    streets.SetMatchOptions(0, 0x001, 0);
    for (size_t s = 0; s < town_.streets.size(); ++s) {
        const std::string& name = town_.streets[s].name;
        ASSERT_TRUE(streets.StartSearch(std::wstring(name.begin(), name.end()), nullptr));
        NameIndexCursorPtr cursor = streets.TakeCursor();
        ASSERT_TRUE(cursor);
        bool found = false;
        // Other streets can match the same text, so the whole cursor is walked until a hit agrees
        // in both its overall number and its number within the group.
        for (; cursor->IsValid(); cursor->Next()) {
            const NameIndexHitPtr hit = cursor->Current();
            found = found || (hit->reference == numbering_.number[s] && hit->groupRecord == numbering_.inGroup[s]);
        }
        EXPECT_TRUE(found) << name;
    }

    NameIndex cities;
    ASSERT_TRUE(cities.Load(L"\\Town\\Cities"));
    EXPECT_EQ(cities.GetGroupCount(), 0u);
    cities.SetMatchOptions(0, 0x001, 0);
    CharSet256 first;
    ASSERT_TRUE(cities.StartSearch(L"", &first));
    EXPECT_TRUE(cities.TrieGaveNextChars());
    for (size_t c = 0; c < town_.cities.size(); ++c) {
        const std::string& name = town_.cities[c].name;
        // The set may hold a first letter as written or in its folded form, so either one is
        // accepted.
        EXPECT_TRUE(first.Test(static_cast<uint8_t>(name[0])) || first.Test(FoldQueryText(name.substr(0, 1))[0]));
        ASSERT_TRUE(cities.StartSearch(std::wstring(name.begin(), name.end()), nullptr));
        NameIndexCursorPtr cursor = cities.TakeCursor();
        ASSERT_TRUE(cursor && cursor->IsValid()) << name;
        bool found = false;
        for (; cursor->IsValid(); cursor->Next())
            found = found || (cursor->Current()->groupRecord == c &&
                              cursor->Current()->reference == static_cast<uint32_t>(files_.cityAreaKeys[c]));
        EXPECT_TRUE(found) << name;
    }
}

} // namespace
