// Sentences for routes of described maps: the advices carry what the advisor's walk takes
// from the route (junction items, approach lengths, street names), the composer speaks them.
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "advisor/country_rules.h"
#include "speech/tests/composer_fixture.h"

namespace {

// Three manoeuvres: left into North Street, right into Station Road, then the destination on
// the right.
const char* const kRoute = R"(
road A 0,0 0,3200 street="Mill Road"
road B 0,3200 -155,3200 street="North Street"
road C -155,3200 -155,3620 street="Station Road"
route A B C
)";

// Builds kRoute as a real map on the device root and turns its roads into advices. A test calls
// UseTables first, then Build, then Advices: Build reads the general settings out of config, and
// the advices need the opened map for their links and street names.
class DescribedRoute : public ComposerTest {
protected:
    void Build(uint16_t countryNumber)
    {
        std::string error;
        ASSERT_TRUE(map.Parse(kRoute, &error)) << error;
        // Set after Parse and before Write, so that the country is in the map files the rules read
        // back.
        map.network.countryNumber = countryNumber;
        ASSERT_TRUE(map.Write(Host(L"\\Maps\\Town"), &error)) << error;
        dataset = map.Open(L"\\Maps\\Town\\Town.lvl");
        ASSERT_TRUE(dataset);
        rules.SetMapAccess(six::IntfPtr<IRetrievalEngine>(dataset));
        rules.SetGeneralSettings(config->tables.GetGeneral());
    }

    // The advice at the end of the road, announcing the move onto the next one.
    Advice AdviceAt(const std::string& road, const std::string& nextRoad, const std::wstring& key, int32_t walkIndex)
    {
        Advice advice = MakeAdvice(key, walkIndex, ItemLength(road));
        // Replaces the walk index that MakeAdvice put here with the road's own link.
        advice.base.junctionItemId = Link(road);
        std::wstring from;
        rules.GetStreetName(Link(road), from);
        advice.base.fromStreet.Set(from);
        std::wstring country;
        rules.GetCountryName(Link(road), country);
        advice.base.countryName.Set(country);
        if (!nextRoad.empty()) {
            std::wstring to;
            rules.GetStreetName(Link(nextRoad), to);
            advice.base.toStreet.Set(to);
            advice.base.toStreetRouteNumber.Set(to);
        }
        return advice;
    }
    int32_t ItemLength(const std::string& road) const
    {
        for (const RouteItem& item : map.GetRouteItems())
            if (static_cast<int32_t>(item.linkId) == Link(road))
                return static_cast<int32_t>(item.length);
        // Reached when the road is not part of the route; the advice then has an approach of 0 m.
        return 0;
    }
    std::vector<Advice> Advices()
    {
        // The destination is the end of the route, so it has no next road and its to-street fields
        // stay unset.
        Advice destination = AdviceAt("C", "", L"Destination", 3);
        destination.details.destinationSide.Set(L"DestRight");
        return {AdviceAt("A", "B", L"TurnLeft", 1), AdviceAt("B", "C", L"TurnRight", 2), destination};
    }

    CCountrySpecifics rules;
};

TEST_F(DescribedRoute, RouteDescriptionSpeaksEachAdviceOnce)
{
    // Only England has a driving side row, so country 49 yields right-hand traffic below.
    UseTables(Plus(EnglishTables(), L"General.properties", Lines({"England.Drivingside;left"})), TextToSpeech(4));
    Build(49); // USA
    // The map's lengths are whole metres of its geometry.
    ASSERT_NEAR(ItemLength("A"), 3200, 2);
    ASSERT_NEAR(ItemLength("B"), 155, 2);
    ASSERT_NEAR(ItemLength("C"), 420, 2);

    AdviceList list;
    for (const Advice& advice : Advices())
        list.AddAdvice(advice);
    ASSERT_TRUE(composer.ComposeStaticAdvices(list, rules));
    // Lengths are rounded for speech: 3200 m becomes 3.0km and 155 m becomes 150m, and they stay
    // figures because SpokenDistances.csv has no rows under these keys. North Street matches the
    // "north*" row of the street directions and Station Road the "*road" row.
    const struct {
        const wchar_t* text;
        uint8_t rightHandTraffic;
    } expected[] = {
        // US street names go to the engine word by word.
        {L"After 3.0km turn left northwards on  north  street ", 1},
        {L"After 150m turn right along  station  road ", 1},
        {L"Arrive at your destination on the right", 1},
    };
    ASSERT_EQ(list.GetCount(), 3);
    for (int32_t i = 0; i < 3; ++i) {
        Advice advice;
        list.GetAdvice(i, advice);
        EXPECT_EQ(advice.text, expected[i].text) << i;
        EXPECT_EQ(advice.base.rightHandTraffic, expected[i].rightHandTraffic) << i;
    }

    // Written once per composer: a second list keeps its keys.
    AdviceList again;
    again.AddAdvice(Advices()[0]);
    EXPECT_TRUE(composer.ComposeStaticAdvices(again, rules));
    Advice kept;
    again.GetAdvice(0, kept);
    EXPECT_EQ(kept.text, L"TurnLeft");

    AdviceList empty;
    // Uses a new composer, since the fixture's one has already written its descriptions and
    // returns true even for a list it leaves alone.
    EXPECT_FALSE(CSpeechComposer().ComposeStaticAdvices(empty, rules));
}

TEST_F(DescribedRoute, DrivingSideComesFromTheCountryOfTheJunction)
{
    UseTables(Plus(EnglishTables(), L"General.properties", Lines({"England.Drivingside;left"})));
    Build(48); // England
    AdviceList list;
    for (const Advice& advice : Advices())
        list.AddAdvice(advice);
    ASSERT_TRUE(composer.ComposeStaticAdvices(list, rules));
    Advice first;
    list.GetAdvice(0, first);
    EXPECT_EQ(first.text, L"After 3.0km turn left");
    EXPECT_EQ(first.base.rightHandTraffic, 0);
}

TEST_F(DescribedRoute, DriveAlongTheRouteJoinsTheCloseManoeuvres)
{
    UseTables(Plus(EnglishTables(), L"SOD.csv", Lines({"B2B.ShortDBA;300", "B2B.NormalDBA;1000"})));
    Build(48);
    const std::vector<Advice> advices = Advices();
    // The steps run in order on one composer. Between the announcement distances, as at 1200, the
    // text is empty. The last two roads are shorter than the 800 m distance, so their advices are
    // first composed inside it and name the distance at hand, such as 150m.
    const struct {
        size_t advice;    // the current advice; the one after it follows in the list
        int32_t distance; // metres from the vehicle to its junction
        const wchar_t* text;
        uint8_t combined;
    } drive[] = {
        {0, 2500, L"", 0},
        {0, 2000, L"In two kilometres turn left", 0},
        {0, 1200, L"", 0},
        {0, 800, L"In 800 metres turn left, then shortly after turn right ", 1},
        {0, 100, L"Now turn left", 1},
        {1, 150, L"In 150m turn right, then shortly after you reach your destination on the right@ ", 1},
        {1, 100, L"Now turn right", 1},
        {2, 400, L"In 400m you reach your destination on the right", 0},
        {2, 100, L"You have reached your destination on the right", 0},
    };
    for (const auto& step : drive) {
        // Each step starts from the original advice, because Compose replaces the sentence key
        // with the spoken text.
        Advice current = advices[step.advice];
        Advice next;
        const bool hasNext = step.advice + 1 < advices.size();
        if (hasNext) {
            next = advices[step.advice + 1];
            // Distance from the vehicle to the second junction. At 800 m it is 800 + 155 = 955,
            // above the short 300 but within 1000, hence "shortly after"; at 2000 m it is 2155 and
            // the turns stay separate.
            next.base.distance = step.distance + next.details.approachLength;
        }
        ASSERT_TRUE(Compose(current, step.distance, hasNext ? &next : nullptr)) << step.distance;
        EXPECT_EQ(current.text, step.text) << step.advice << " at " << step.distance;
        EXPECT_EQ(current.base.combined, step.combined) << step.advice << " at " << step.distance;
    }
}

} // namespace
