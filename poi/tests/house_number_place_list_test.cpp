/*
 * Checks how house number hits that mean the same address are merged, and which chains make a
 * house number list searchable. Places come from a fake lookup that counts its calls, and the hits
 * of a case differ in their x position, so a test can tell which ones stayed. The merging tests
 * need no map at all; the last test builds chains of elements and shows that a list without a map
 * stays empty.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "poi/house_number_place_list.h"
#include "poi/result_lists.h"

namespace {

// Places by id; counts how often each is looked up.
class FakePlaces : public IHouseNumberPlaceLookup {
public:
    // An unknown id counts as a lookup too and gives a default place. The return value is the
    // found flag of the place handed out.
    bool LookUpPlace(int32_t placeId, HouseNumberPlace& out) override
    {
        ++lookups[placeId];
        const auto found = places.find(placeId);
        out = found == places.end() ? HouseNumberPlace() : found->second;
        return out.found;
    }
    std::map<int32_t, HouseNumberPlace> places;
    std::map<int32_t, int> lookups;
};

// The place is marked as found. Area lists left out are empty, which is not the same as a list
// holding -1.
HouseNumberPlace Named(const wchar_t* name, std::vector<int32_t> level1 = {}, std::vector<int32_t> level2 = {})
{
    return HouseNumberPlace{true, name, std::move(level1), std::move(level2)};
}

// x tells the hits of a case apart; equal hits merge although it differs.
HouseNumberPlaceHit Hit(const wchar_t* text, int32_t place, float x = 0)
{
    HouseNumberPlaceHit hit;
    hit.text = text;
    hit.placeId = place;
    hit.position = GeoPoint{x, 1};
    return hit;
}

} // namespace

// Hits in one place need only equal texts, ignoring case. In two places, two names decide, also
// ignoring case. If a name is missing, the level 1 areas decide, and level 2 only when both level
// 1 lists are {-1}: {7, 8} twice merges, {7} and {8} do not. Empty lists and unknown places match
// nothing.
TEST(HouseNumberPlaceHits, EqualHitsAreOneAndTheFirstStaysInOrder)
{
    struct Case {
        const char* what;
        std::map<int32_t, HouseNumberPlace> places;
        std::vector<HouseNumberPlaceHit> hits;
        std::vector<float> kept; // positions of the hits that stay
    };
    // Equality does not carry over: Oakby equals the unnamed place and that equals Elm, yet Oakby
    // and Elm differ. The order therefore matters: places 1, 2, 3 leave hits 0 and 2, while 2, 1,
    // 3 leave only hit 0.
    const std::vector<Case> cases = {
        {"12a and 12A in one place", {}, {Hit(L"12a", 1, 0), Hit(L"12A", 1, 1)}, {0}},
        {"12 and 12a in one place", {}, {Hit(L"12", 1, 0), Hit(L"12a", 1, 1)}, {0, 1}},
        {"unnamed places, level 1 unset, equal level 2",
         {{1, Named(L"", {-1}, {7, 8})}, {2, Named(L"", {-1}, {7, 8})}},
         {Hit(L"4", 1, 0), Hit(L"4", 2, 1)},
         {0}},
        {"unnamed places, level 1 unset, level 2 differ",
         {{1, Named(L"", {-1}, {7})}, {2, Named(L"", {-1}, {8})}},
         {Hit(L"4", 1, 0), Hit(L"4", 2, 1)},
         {0, 1}},
        {"names differ in case only",
         {{1, Named(L"Oakby")}, {2, Named(L"OAKBY")}},
         {Hit(L"4", 1, 0), Hit(L"4", 2, 1)},
         {0}},
        {"different names, same areas",
         {{1, Named(L"Oakby", {5})}, {2, Named(L"Elm", {5})}},
         {Hit(L"4", 1, 0), Hit(L"4", 2, 1)},
         {0, 1}},
        {"unnamed places, level 1 set and different",
         {{1, Named(L"", {5, 6})}, {2, Named(L"", {5, 9})}},
         {Hit(L"4", 1, 0), Hit(L"4", 2, 1)},
         {0, 1}},
        {"one level 1 list unset",
         {{1, Named(L"", {-1}, {7})}, {2, Named(L"", {7}, {7})}},
         {Hit(L"4", 1, 0), Hit(L"4", 2, 1)},
         {0, 1}},
        {"an empty area list", {{1, Named(L"", {})}, {2, Named(L"", {})}}, {Hit(L"4", 1, 0), Hit(L"4", 2, 1)}, {0, 1}},
        {"a place the map does not know", {{1, Named(L"", {5})}}, {Hit(L"4", 1, 0), Hit(L"4", 2, 1)}, {0, 1}},
        {"three equal hits among others",
         {},
         {Hit(L"7", 3, 0), Hit(L"9", 3, 1), Hit(L"7", 3, 2), Hit(L"8", 3, 3), Hit(L"7", 3, 4)},
         {0, 1, 3}},
        // Only a hit that stays removes others: a named place and an unnamed one with its areas
        // are the same, two differently named ones are not.
        {"a removed hit removes nothing",
         {{1, Named(L"Oakby", {5})}, {2, Named(L"", {5})}, {3, Named(L"Elm", {5})}},
         {Hit(L"4", 1, 0), Hit(L"4", 2, 1), Hit(L"4", 3, 2)},
         {0, 2}},
        {"the unnamed place first takes both",
         {{1, Named(L"Oakby", {5})}, {2, Named(L"", {5})}, {3, Named(L"Elm", {5})}},
         {Hit(L"4", 2, 0), Hit(L"4", 1, 1), Hit(L"4", 3, 2)},
         {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakePlaces lookup;
        lookup.places = c.places;
        // The hits are edited in place, so each case works on a copy and with a lookup of its own.
        std::vector<HouseNumberPlaceHit> hits = c.hits;
        RemoveDuplicateHouseNumberHits(hits, lookup);
        std::vector<float> kept;
        for (const HouseNumberPlaceHit& hit : hits)
            kept.push_back(hit.position.x);
        EXPECT_EQ(kept, c.kept);
    }
}

// A place comes with one text only, since i and i % 50 are both even or both odd. Places p and p +
// 25 share an area but differ in text: hit 0 is 12a and hit 25 is 12, both in area 0. So hits 0 to
// 49 all differ, and hit 50 repeats hit 0.
TEST(HouseNumberPlaceHits, FiveThousandHitsLookEachPlaceUpOnce)
{
    FakePlaces lookup;
    std::vector<HouseNumberPlaceHit> hits;
    for (int32_t place = 0; place < 50; ++place)
        lookup.places[place] = Named(L"", {-1}, {place % 25}); // pairs of places with equal areas
    for (int i = 0; i < 5000; ++i)
        hits.push_back(Hit(i % 2 ? L"12" : L"12a", i % 50, static_cast<float>(i)));
    RemoveDuplicateHouseNumberHits(hits, lookup);
    // Each text stays once per area: the first hit of each.
    ASSERT_EQ(hits.size(), 50u);
    for (size_t i = 0; i < hits.size(); ++i)
        EXPECT_EQ(hits[i].position.x, static_cast<float>(i));
    EXPECT_EQ(lookup.lookups.size(), 50u);
    // A lookup per comparison instead of one per place would raise these counts.
    for (const auto& [place, count] : lookup.lookups)
        EXPECT_EQ(count, 1) << place;
}

// The house number must be on top with a street or an object below it; a city directly below is
// not enough.
TEST(HouseNumberPlaceList, SearchableWithAHouseNumberOverAStreet)
{
    struct Case {
        std::vector<int32_t> types; // top down
        bool searchable;
    };
    const std::vector<Case> cases = {
        {{kResultHouseNumber, kResultStreet, kResultCity}, true},
        {{kResultHouseNumber, kResultObject, kResultCity}, true},
        {{kResultHouseNumber, kResultCity}, false},
        {{kResultStreet, kResultCity}, false},
        {{}, false},
    };
    for (const Case& c : cases) {
        ResultItemPtr chain;
        // Builds from the bottom up, so each element is set over a finished chain: city, then
        // street, then number. Without types the chain stays null, and a list is still made for
        // it.
        for (auto type = c.types.rbegin(); type != c.types.rend(); ++type) {
            ResultItemPtr element = CreateResultItem(*type, 0);
            // Every element gets the same name, so only the kinds make a difference.
            AsResultItemImpl(element)->SetName(L"12");
            AsResultItemImpl(element)->SetNext(chain);
            chain = element;
        }
        six::RefCntPtr<IResultList> list;
        CreateHouseNumberResultList(list, chain);
        ASSERT_TRUE(list);
        EXPECT_EQ(list->IsSearchable(), c.searchable) << c.types.size();
        ResultItemPtr first;
        // Whether a list is searchable depends on the chain alone. No context is set, so even a
        // searchable list finds nothing.
        list->GetFirst(first);
        EXPECT_FALSE(first) << "nothing to search without a map";
        EXPECT_EQ(list->CountUpTo(1), 0u);
    }
}
