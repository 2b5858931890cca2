#include <gtest/gtest.h>

#include "advisor/signpost_collector.h"
#include "advisor/tests/described_map_fixture.h"

namespace {

using Names = std::vector<std::wstring>;

Names NamesOf(const std::vector<SignDestination>& list)
{
    Names out;
    for (const SignDestination& d : list)
        out.push_back(d.name);
    return out;
}

TEST(SignDestinations, ParsedFromTheSignsText)
{
    struct Case {
        const wchar_t* text;
        Names names;
        std::vector<int32_t> languages;
    };
    const Case cases[] = {
        {L"1;CityXXXX;2;TownYYYY", {L"City", L"Town"}, {1, 2}},
        {L"1;CityXXXX;2;TownYYYY;", {L"City", L"Town"}, {1, 2}},
        {L"CityXXXX", {}, {}}, // no ";": no candidate
        {L"", {}, {}},
        // A name field of four characters or fewer holds no name (it was cut into nothing).
        {L"1;ABC;2;TownYYYY;", {L"Town"}, {2}},
        {L"1;XXXX;", {}, {}},
    };
    for (const Case& c : cases) {
        const std::vector<SignDestination> parsed = CSignpostCollector::ParseDestinations(c.text);
        EXPECT_EQ(NamesOf(parsed), c.names) << c.text;
        std::vector<int32_t> languages;
        for (const SignDestination& d : parsed) {
            languages.push_back(d.language);
            EXPECT_TRUE(d.matched.empty());
        }
        EXPECT_EQ(languages, c.languages) << c.text;
    }
}

TEST(SignDestinations, SplitAndIntersected)
{
    EXPECT_EQ(CSignpostCollector::SplitRouteNumbers(L"A7;B3"), (Names{L"A7", L"B3"}));
    EXPECT_EQ(CSignpostCollector::SplitRouteNumbers(L""), Names{L""});
    EXPECT_EQ(CSignpostCollector::SplitExitNumbers(L"12/12a/"), (Names{L"12", L"12a", L""}));
    EXPECT_EQ(CSignpostCollector::IntersectTexts({L"A7", L"B3", L"A7"}, {L"A7", L"E45"}), (Names{L"A7", L"A7"}));
}

TEST(SignDestinations, MatchingKeepsEachCandidateOnce)
{
    CSignpostCollector collector;
    const std::vector<SignDestination> previous = {{1, L"", L"Northtown"}};
    // A merged sign that lists the same destination twice once doubled the candidates.
    const std::vector<SignDestination> next = {{1, L"", L"Northtown-East"}, {1, L"", L"Northtown-East"}};
    const std::vector<SignDestination> matched = collector.MatchDestinations(previous, next);
    ASSERT_EQ(matched.size(), 1u);
    EXPECT_EQ(matched[0].matched, L"Northtown");
    EXPECT_EQ(matched[0].name, L"Northtown");
    // The longer name of the earlier sign keeps its name; the matched text narrows.
    const std::vector<SignDestination> narrowed =
        collector.MatchDestinations({{2, L"", L"Northtown-East"}}, {{1, L"", L"Northtown"}, {1, L"", L"Westfield"}});
    ASSERT_EQ(narrowed.size(), 1u);
    EXPECT_EQ(narrowed[0], (SignDestination{2, L"Northtown", L"Northtown-East"}));
}

class SignpostCollectorTest : public DescribedMapTest {
protected:
    void Collect()
    {
        collector.Clear();
        for (RouteItemSequencePtr at = map.MakeRoute(); at->IsValid(); at->Next())
            collector.InsertSignpost(Engine(), *at);
    }
    AdviceSignpost Find(int32_t junction, int32_t maxDistance = 300)
    {
        return collector.FindSignposts(Engine(), *At(junction), 5, maxDistance, language);
    }

    CSignpostCollector collector;
    int32_t language = -7;
};

// Five roads of about 100 m in a row and a side road.
const char* const kRoads = R"(
road A 0,0 100,0
road B 100,0 200,0
road C 200,0 300,0
road D 300,0 400,0
road E 400,0 500,0
road X 200,0 200,100
)";

TEST_F(SignpostCollectorTest, CollectsSignsLeadingAheadAndMergesPairs)
{
    Load(std::string(kRoads) + R"(
sign B C routes=A7 exits=12 dest="1;NorthtownXXXX;"
sign B C routes=B3 exits=12 dest="2;WestfieldYYYY;"
sign B C routes=E45;E55 exits=13
sign B C dest="1;NorthtownXXXX"
sign C B routes=A1 dest="1;BackXXXX;"   # leads behind
sign C X routes=A2 dest="1;SideXXXX;"   # leads off the route
route A B C D E
)");
    Collect();
    ASSERT_EQ(collector.GetSignposts().size(), 1u);
    const SignpostInfo& merged = collector.GetSignposts().at({Link("B"), Link("C")});
    // "A7;B3;E45;E55" does not fit the sign's ten characters: the last route numbers stay out.
    EXPECT_EQ(merged.shortText1, L"A7;B3");
    EXPECT_EQ(merged.shortText2, L"12/13");
    // Joined by ";", but never doubled after an entry that ends in one: every name is read back.
    // The same destination again is joined too.
    EXPECT_EQ(merged.text, L"1;NorthtownXXXX;2;WestfieldYYYY;1;NorthtownXXXX");
    EXPECT_EQ(NamesOf(CSignpostCollector::ParseDestinations(merged.text)),
              (Names{L"Northtown", L"Westfield", L"Northtown"}));
    EXPECT_EQ(collector.GetBranchSignposts().at(Link("B")), (std::vector<int32_t>(4, Link("C"))));
    EXPECT_EQ(collector.GetBranchSignposts().count(Link("C")), 0u);
}

TEST_F(SignpostCollectorTest, ConsecutiveSignsAgreeOnDestinationAndNumbers)
{
    Load(std::string(kRoads) + R"(
sign B C routes=A7 exits=12 dest="1;NorthtownXXXX;"
sign C D routes=A7;B3 exits=12/12a dest="1;Northtown-EastXXXX;2;WestfieldYYYY;"
sign D E dest="3;Northtown-EastZZZZ;4;WestfieldYYYY;"
route A B C D E
)");
    Collect();
    // Junction at C: its own signs are not looked at; B's (the item before) are, at distance 0.
    const AdviceSignpost first = Find(2, 0);
    EXPECT_EQ(first.found, 1);
    EXPECT_EQ(first.id, Link("C"));
    EXPECT_EQ(first.text.Get(), L"Northtown");
    EXPECT_EQ(first.routeNumber.Get(), L"A7");
    EXPECT_EQ(first.exitNumber.Get(), L"12");
    EXPECT_EQ(language, 1);
    EXPECT_EQ(collector.GetLastDestination(), L"Northtown");
    EXPECT_EQ(collector.GetUsedSignposts().at(Link("B")), Link("C"));
    EXPECT_EQ(collector.GetBranchSignposts().count(Link("B")), 0u);

    // The sign served an advice: a search that comes back to B stops there.
    language = -7;
    const AdviceSignpost again = Find(2);
    EXPECT_EQ(again.found, 0);
    EXPECT_EQ(again.id, -1);
    EXPECT_EQ(language, -7);

    // With the last destination Northtown the next sign keeps only Northtown-East.
    const AdviceSignpost next = Find(4);
    EXPECT_EQ(next.found, 1);
    EXPECT_EQ(next.id, Link("E"));
    EXPECT_EQ(next.text.Get(), L"Northtown-East");
    EXPECT_EQ(language, 3);
    // An empty route-number text still counts as found, with an empty number.
    EXPECT_TRUE(next.routeNumber.IsEmpty());
}

TEST_F(SignpostCollectorTest, BackwardSearchIsBoundedByDistance)
{
    Load(std::string(kRoads) + R"(
sign A B routes=A7
route A B C D E
)");
    Collect();
    // From the junction at C, A lies one item (B, about 100 m) further back than B.
    struct Case {
        int32_t maxDistance;
        bool found;
    };
    for (const Case c : {Case{50, false}, Case{300, true}}) {
        Collect();
        const AdviceSignpost sign = Find(2, c.maxDistance);
        EXPECT_EQ(sign.found != 0, c.found) << c.maxDistance;
        if (c.found) {
            EXPECT_EQ(sign.routeNumber.Get(), L"A7");
            EXPECT_TRUE(sign.text.IsEmpty());
            EXPECT_EQ(language, -7); // written only with a destination
        }
    }
    // Nothing before the route's first item.
    EXPECT_EQ(Find(0).found, 0);
}

TEST_F(SignpostCollectorTest, ForwardPassStopsAfterTheAllowedMismatches)
{
    Load(std::string(kRoads) + R"(
sign B C exits=1/2 dest="1;NorthtownXXXX;"
sign C D exits=1/2 dest="1;SouthbayXXXX;"
sign D E exits=2 dest="1;NorthtownXXXX;"
route A B C D E
)");
    struct Case {
        int32_t allowed;
        const wchar_t* exit;
    };
    for (const Case c : {Case{1, L"1"}, Case{5, L"2"}}) {
        Collect();
        const AdviceSignpost sign = collector.FindSignposts(Engine(), *At(2), c.allowed, 300, language);
        EXPECT_EQ(sign.text.Get(), L"Northtown") << c.allowed;
        EXPECT_EQ(sign.exitNumber.Get(), c.exit) << c.allowed;
    }
}

TEST_F(SignpostCollectorTest, LongTextsAreCutToTheAdviceFields)
{
    Load(std::string(kRoads) + R"(
sign B C routes=A1234567890 exits=1234567890 dest="1;AVeryLongDestinationNameThatGoesOnAndOnBeyondSixtyThreeCharactersXXXX;"
route A B C D E
)");
    Collect();
    const AdviceSignpost sign = Find(2);
    EXPECT_EQ(sign.found, 1);
    EXPECT_EQ(sign.text.Get().size(), 63u);
    EXPECT_EQ(sign.routeNumber.Get(), L"A123456789"); // the map's field holds ten characters
    EXPECT_EQ(sign.exitNumber.Get(), L"1234567890");
}

} // namespace
