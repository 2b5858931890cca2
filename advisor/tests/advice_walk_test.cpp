#include <gtest/gtest.h>

#include "advisor/tests/advice_walk_fixture.h"

namespace {

// Left at a T-junction, straight on past nothing, right at a T-junction, then the end.
const char* const kTwoTurns = "road A 0,0 100,0 street=\"Alpha\"\n"
                              "road L 100,0 100,100 street=\"Lima\"\n"
                              "road R 100,0 100,-100\n"
                              "road L2 100,100 100,200 street=\"Lima\"\n"
                              "road E 100,200 200,200 street=\"Echo\"\n"
                              "road W 100,200 0,200\n"
                              "road E2 200,200 300,200 street=\"Echo\"\n"
                              "route A L L2 E E2\n";

struct Expected {
    const wchar_t* text;
    const char* junction;
    const char* next; // "" at the route's end
    int32_t code;
};

void ExpectAdvices(const std::vector<Advice>& advices, const std::vector<Expected>& expected,
                   const advisortest::DescribedMap& map)
{
    ASSERT_EQ(advices.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const Advice& a = advices[i];
        EXPECT_EQ(a.text, expected[i].text) << i;
        EXPECT_EQ(a.base.junctionItemId, map.LinkOf(expected[i].junction)) << i;
        EXPECT_EQ(a.base.nextItemId, *expected[i].next ? map.LinkOf(expected[i].next) : -1) << i;
        EXPECT_EQ(a.base.manoeuvreCode, expected[i].code) << i;
    }
}

TEST_F(AdviceWalkTest, TurnsBecomeAdvicesUpToTheCrossingsLimitAndTheNextCallAppends)
{
    Load(kTwoTurns);
    PutConfig(General(2), Tables());
    const AdvisorPtr advisor = MakeAdvisor();
    Advisor* a = Of(advisor);
    ASSERT_FALSE(a->IsInert());
    // The new advisor walked to its second announced junction.
    ExpectAdvices(AdvicesOf(a->GetAdviceList()), {{L"TurnLeft", "A", "L", 2}, {L"TurnRight", "L2", "E", 4}}, map);
    EXPECT_EQ(a->GetItemsWalked(), 3u);
    EXPECT_EQ(a->GetDecisions().GetResults().size(), 3u);

    const AdviceIteratorPtr all = advisor->BuildAdvices();
    ASSERT_TRUE(all);
    const std::vector<Advice> advices = AdvicesOf(a->GetAdviceList());
    ExpectAdvices(advices, {{L"TurnLeft", "A", "L", 2}, {L"TurnRight", "L2", "E", 4}, {L"Arrive", "E2", "", 36}}, map);
    const auto length = [&](int32_t i) { return CurrentItemKey(*At(i)).length; };
    ASSERT_GT(length(0), 90);
    // Distances from the previous junction include the junction item itself.
    EXPECT_EQ(advices[0].base.distance, length(0));
    EXPECT_EQ(advices[1].base.distance, length(1) + length(2));
    EXPECT_EQ(advices[2].base.distance, length(3) + length(4));
    EXPECT_EQ(advices[1].details.approachLength, length(1) + length(2));
    // To the route's end from the junction item, plus the items passed unadvised since the
    // last advice.
    const int32_t total = length(0) + length(1) + length(2) + length(3) + length(4);
    EXPECT_EQ(advices[0].base.remainingLength, total);
    EXPECT_EQ(advices[1].base.remainingLength, total - length(0) - length(1) + length(1));
    EXPECT_EQ(advices[2].base.remainingLength, length(4) + length(3));
    EXPECT_EQ(advices[0].base.fromStreet.Get(), L"Alpha");
    EXPECT_EQ(advices[0].base.toStreet.Get(), L"Lima");
    EXPECT_EQ(advices[1].details.walkIndex, 2);
    EXPECT_EQ(advices[0].details.decisionKey.Get(), L"T_Street");
    EXPECT_EQ(advices[0].details.nextDirection.Get(), L"Left");
    // Every walked item has its decision; the walk ended at the destination.
    EXPECT_EQ(a->GetDecisions().GetResults().size(), 5u);
    EXPECT_EQ(a->GetItemsWalked(), 5u);
    EXPECT_EQ(a->GetItemLengthSum(), 0);

    // Nothing more to walk: the list stays.
    advisor->BuildAdvices();
    EXPECT_EQ(a->GetAdviceList().GetCount(), 3);
}

// The sign at a junction names the street turned into for the screen: an exit's number in
// brackets after the street's own name, and the sign's destination for a road without a name.
TEST_F(AdviceWalkTest, TheSignOfAJunctionNamesItsExitAndAnUnnamedRoad)
{
    struct Case {
        const char* route;
        const char* sign;
        const wchar_t* expected;
    } const cases[] = {
        {"route A R\n", "", L""}, // first: a map written later leaves the sign table of the last
        {"route A L L2 E E2\n", "sign A L exits=3 dest=\"1;NorthtownXXXX;\"\n", L"Lima [3]"},
        {"route A R\n", "sign A R exits=3 dest=\"1;NorthtownXXXX;\"\n", L"Northtown [3]"},
        {"route A R\n", "sign A R dest=\"1;NorthtownXXXX;\"\n", L"Northtown"},
    };
    for (const Case& c : cases) {
        const std::string text = kTwoTurns;
        Load(text.substr(0, text.find("route ")) + c.sign + c.route);
        PutConfig(General(2), Tables());
        const AdvisorPtr advisor = MakeAdvisor();
        const std::vector<Advice> advices = AdvicesOf(Of(advisor)->GetAdviceList());
        ASSERT_FALSE(advices.empty()) << c.route << c.sign;
        EXPECT_EQ(advices[0].base.toStreet.Get(), c.expected) << c.route << c.sign;
    }
}

// A junction the decision tables have no module for still takes its place in the decision
// list, so the turns after it are announced (the list used to stay one entry short).
TEST_F(AdviceWalkTest, AnUndecidableJunctionInTheMiddleKeepsTheLaterAdvices)
{
    Load(kTwoTurns);
    std::vector<std::string> tables = Tables();
    // Without T_Street nothing but the destination can be decided.
    tables.erase(tables.begin(), tables.begin() + 4);
    PutConfig(General(0), tables);
    const AdvisorPtr advisor = MakeAdvisor(5);
    Advisor* a = Of(advisor);
    ExpectAdvices(AdvicesOf(a->GetAdviceList()), {{L"Arrive", "E2", "", 36}}, map);
    EXPECT_EQ(a->GetDecisions().GetResults().size(), 5u);
    // The undecided turns' lengths led up to the destination's advice.
    int32_t all = 0;
    for (int32_t i = 0; i < 5; ++i)
        all += CurrentItemKey(*At(i)).length;
    EXPECT_EQ(AdvicesOf(a->GetAdviceList())[0].base.distance, all);
}

TEST_F(AdviceWalkTest, RouteDescriptionWalksTheWholeRouteWithTextsAndPictograms)
{
    Load(kTwoTurns);
    PutConfig(General(2), Tables());
    const AdvisorPtr advisor = MakeAdvisor(3);
    const std::vector<Advice> advices = AdvicesOf(Of(advisor)->GetAdviceList());
    ExpectAdvices(
        advices,
        {{L"TurnLeft.Static", "A", "L", 2}, {L"TurnRight.Static", "L2", "E", 4}, {L"Arrive.Static", "E2", "", 36}},
        map);
    // Every advice but the last carries its pictogram: T-junctions with the side street opposite.
    ASSERT_EQ(advices[0].base.pictograms.size(), 1u);
    const ManoeuvrePictogram& left = *advices[0].base.pictograms[0];
    EXPECT_EQ(left.kind, ManoeuvrePictogram::kJunction);
    EXPECT_FLOAT_EQ(left.targetAngle, -90.0f);
    EXPECT_EQ(left.firstAngles, std::vector<float>{90.0f});
    ASSERT_EQ(advices[1].base.pictograms.size(), 1u);
    EXPECT_FLOAT_EQ(advices[1].base.pictograms[0]->targetAngle, 90.0f);
    EXPECT_EQ(advices[1].base.pictograms[0]->firstAngles, std::vector<float>{-90.0f});
    EXPECT_TRUE(advices[2].base.pictograms.empty());
}

} // namespace
