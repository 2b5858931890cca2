/*
 * Checks the rules that depend on a road's country: its name, driving side, road category, street
 * name and area name. The first two tests need no map, while the others edit the generated town,
 * call Open and then ask a CCountrySpecifics built by Rules. The order matters, since roads,
 * streets and the country number must be in the town before it is opened. Settings are looked up
 * by the country's name, as in "England.RoadB", so the town's country number decides which of them
 * apply.
 */
#include <gtest/gtest.h>

#include "advisor/country_rules.h"
#include "routing/tests/town_map.h"

namespace {

TEST(CountryNames, ListedNumbersAndGermanyForTheRest)
{
    // The numbers are the map's own, not telephone codes: 49 is the USA here. Anything unlisted,
    // including 0 and -1, falls back to Germany.
    const struct {
        int32_t number;
        const wchar_t* name;
    } cases[] = {{48, L"England"}, {49, L"USA"},    {3, L"Australia"}, {39, L"SanMarino"}, {61, L"SouthAfrica"},
                 {17, L"Germany"}, {5, L"Germany"}, {0, L"Germany"},   {-1, L"Germany"},   {62, L"Germany"}};
    for (const auto& c : cases)
        EXPECT_EQ(CountryNameOf(c.number), c.name) << c.number;
}

// The setting is found under country, ".Road" and letter, and its value is searched in each route
// number. "A" occurs in "A40", so one fitting number is enough although "M6" does not fit.
TEST(CountryRoadList, SubstringOfARouteNumberMakesTheMatch)
{
    CCountrySpecifics rules;
    rules.SetGeneralSettings({{L"England.RoadB", L"A"}, {L"France.RoadB", L""}, {L"Italy.RoadB", L"ss"}});
    const std::vector<std::wstring> numbers{L"M6", L"A40"};
    EXPECT_TRUE(rules.MatchesRoadList(L"England", L"B", numbers));
    EXPECT_FALSE(rules.MatchesRoadList(L"England", L"A", numbers)) << "no key";
    EXPECT_FALSE(rules.MatchesRoadList(L"France", L"B", {L"A1", L""})) << "an empty value matches nothing";
    EXPECT_FALSE(rules.MatchesRoadList(L"Italy", L"B", {L"SS1"})) << "case matters";
    EXPECT_FALSE(rules.MatchesRoadList(L"England", L"B", {}));
    for (int32_t roadClass : {1020, 1030, 1040, 1050})
        EXPECT_TRUE(CCountrySpecifics::IsMainRoadClass(roadClass));
    for (int32_t roadClass : {1010, 1060, 1070, 0})
        EXPECT_FALSE(CCountrySpecifics::IsMainRoadClass(roadClass));
}

class CountryRulesTest : public TownMapTest {
protected:
    // Gives the town's first road of the type a street of its own.
    int32_t NameRoad(int16_t type, const std::string& name, std::vector<std::string> numbers)
    {
        const int32_t road = FirstRoad(type);
        EXPECT_GE(road, 0);
        town.streets.push_back({name, town.roads[size_t(road)].city, std::move(numbers)});
        // The street just added is the last one, so its index is the new size minus 1.
        town.roads[size_t(road)].street = int32_t(town.streets.size() - 1);
        return road;
    }
    // Hands over the engine of the opened map, so the tests call it after Open.
    CCountrySpecifics Rules(const CCountrySpecifics::SettingsMap& settings)
    {
        CCountrySpecifics rules;
        rules.SetMapAccess(Engine());
        rules.SetGeneralSettings(settings);
        return rules;
    }
};

TEST_F(CountryRulesTest, CategoriesAndSidesOfAnEnglishMap)
{
    town.countryNumber = 48;
    const int32_t top = NameRoad(mapgen::kTypeRing, "Ring", {"A40"});
    const int32_t main = NameRoad(mapgen::kTypeArterial, "High Street", {"A40"});
    const int32_t minor = NameRoad(mapgen::kTypeStreet, "Mill Lane", {"A40"});
    const int32_t plain = NameRoad(mapgen::kTypeRamp, "Slip", {"M6"});
    const int32_t numberOnly = NameRoad(mapgen::kTypeRoundabout, "", {"A3", "B7"});
    // A fatal failure inside Open leaves just Open; this wrapper stops the test too.
    ASSERT_NO_FATAL_FAILURE(Open());

    const CCountrySpecifics rules = Rules({{L"England.RoadB", L"A"}, {L"England.Drivingside", L"Left"}});
    std::wstring text;
    ASSERT_TRUE(rules.GetCountryName(LinkOf(main), text));
    EXPECT_EQ(text, L"England");
    ASSERT_TRUE(rules.GetDrivingSide(LinkOf(main), text));
    EXPECT_EQ(text, L"Left");

    // main and minor both carry A40, but only main belongs to a main road class and becomes B. The
    // ring is A by its class alone, and everything left over is S.
    const struct {
        int32_t road;
        const wchar_t* category;
    } cases[] = {{top, L"A"}, {main, L"B"}, {minor, L"S"}, {plain, L"S"}};
    for (const auto& c : cases) {
        // A leftover text would show that the category had not been written.
        text = L"stale";
        ASSERT_TRUE(rules.GetRoadCategory(LinkOf(c.road), text)) << c.road;
        EXPECT_EQ(text, c.category) << c.road;
    }

    // An empty B list makes no B road; the top class stays A whatever the list.
    const CCountrySpecifics emptyList = Rules({{L"England.RoadB", L""}});
    ASSERT_TRUE(emptyList.GetRoadCategory(LinkOf(main), text));
    EXPECT_EQ(text, L"S");
    ASSERT_TRUE(emptyList.GetRoadCategory(LinkOf(top), text));
    EXPECT_EQ(text, L"A");
    // No driving side key: right; a key with an empty value gives the empty text.
    ASSERT_TRUE(emptyList.GetDrivingSide(LinkOf(main), text));
    EXPECT_EQ(text, L"Right");
    ASSERT_TRUE(Rules({{L"England.Drivingside", L""}}).GetDrivingSide(LinkOf(main), text));
    EXPECT_EQ(text, L"");

    ASSERT_TRUE(rules.GetStreetName(LinkOf(main), text));
    EXPECT_EQ(text, L"High Street");
    // Without a name of its own the street is named by its route number.
    ASSERT_TRUE(rules.GetStreetName(LinkOf(numberOnly), text));
    // Of the numbers A3 and B7 the first one is used.
    EXPECT_EQ(text, L"A3");
}

TEST_F(CountryRulesTest, UnknownItemLeavesTheAnswersAlone)
{
    town.countryNumber = 5;
    const int32_t road = NameRoad(mapgen::kTypeArterial, "Hauptstrasse", {});
    const int32_t unnamed = FirstRoad(mapgen::kTypeStreet);
    // Cuts the road off from its street, so there is neither a name nor a number to fall back on.
    town.roads[size_t(unnamed)].street = -1;
    ASSERT_NO_FATAL_FAILURE(Open());
    const CCountrySpecifics rules = Rules({});
    std::wstring text = L"kept";
    EXPECT_FALSE(rules.GetStreetName(LinkOf(unnamed), text)) << "a street without any name";
    EXPECT_EQ(text, L"kept");
    ASSERT_TRUE(rules.GetCountryName(LinkOf(road), text));
    EXPECT_EQ(text, L"Germany");

    const int32_t unknown = 0x7FFFFFF0;
    // Failed questions leave the caller's text as it was, with GetRoadCategory as the exception:
    // it empties the text even when it fails.
    text = L"kept";
    EXPECT_FALSE(rules.GetCountryName(unknown, text));
    EXPECT_FALSE(rules.GetDrivingSide(unknown, text));
    EXPECT_FALSE(rules.GetStreetName(unknown, text));
    EXPECT_EQ(text, L"kept");
    EXPECT_FALSE(rules.GetRoadCategory(unknown, text));
    EXPECT_EQ(text, L"");
    Text64 area(L"kept");
    EXPECT_FALSE(rules.GetAreaName(unknown, area));
    EXPECT_EQ(area.Get(), L"kept");

    // Without map access nothing is fetched.
    EXPECT_FALSE(CCountrySpecifics().GetCountryName(LinkOf(road), text));
}

TEST_F(CountryRulesTest, AreaNameOnlyAtAnIntersectionAndCutToItsField)
{
    const int32_t crossing = NameRoad(mapgen::kTypeArterial, "Broadway", {});
    const int32_t other = NameRoad(mapgen::kTypeStreet, "Elm Street", {});
    town.roads[size_t(crossing)].flags |= 1u << 20; // part of an intersection
    // "Times Square " has 13 characters, so 50 of the 80 letters fit before the 63 characters of
    // the field are used up.
    const std::string longName(80, 'q');
    town.streets.push_back({"Times Square " + longName, town.roads[size_t(crossing)].city, {}});
    mapgen::Road area;
    area.type = 920;
    area.street = int32_t(town.streets.size() - 1);
    area.city = town.roads[size_t(crossing)].city;
    // A square around the crossing road's first point.
    const IntPoint at = town.roads[size_t(crossing)].points.front();
    // A closed ring whose last point repeats the first. Each side is 1000 map units long, with the
    // crossing road's first point in the middle.
    area.points = {{at.x - 500, at.y - 500},
                   {at.x + 500, at.y - 500},
                   {at.x + 500, at.y + 500},
                   {at.x - 500, at.y + 500},
                   {at.x - 500, at.y - 500}};
    // Appended at the end, so the indices held in crossing and other stay valid.
    town.roads.push_back(area);
    ASSERT_NO_FATAL_FAILURE(Open());

    const CCountrySpecifics rules = Rules({});
    Text64 name;
    ASSERT_TRUE(rules.GetAreaName(LinkOf(crossing), name));
    EXPECT_EQ(name.Get(), (L"Times Square " + std::wstring(50, L'q'))) << "63 characters kept";
    // Set again so that the refused call can be seen to leave the text alone.
    name.Set(L"kept");
    EXPECT_FALSE(rules.GetAreaName(LinkOf(other), name)) << "not part of an intersection";
    EXPECT_EQ(name.Get(), L"kept");
}

} // namespace
