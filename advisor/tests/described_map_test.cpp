/*
 * Proves that a described map comes back as written through the code the advisor reads it with.
 * Each map test passes a text to Load, which parses, writes and opens it, and then compares roads,
 * lanes, signs, views or route items with that text. Link turns a road's name into the id the map
 * gave it, so the tests need no fixed ids, but Load must have run first. The last test uses the
 * parser alone, without a map on disk.
 */
#include <gtest/gtest.h>

#include "advisor/advisor_street.h"
#include "advisor/tests/described_map_fixture.h"

namespace {

// A motorway with an exit ramp that ends at a T-junction of a country road.
const char* const kExit = R"(
road M1 0,0 400,0 class=1010 numbers=A7 lanes=3
road M2 400,0 800,0 class=1010 numbers=A7
road R  400,0 500,-100 class=1040 oneway
road W  500,-100 400,-200 class=1020 street="Westroad"
road E  500,-100 600,-200 class=1060 street="Eastroad"
lane M1 R span=2 lanes=3/1 links=3/1 exit=1
sign M1 R routes=A7 exits=12 dest="1;NorthtownXXXX;"
view M1 R arrow=7 first=3 second=-1 fourth=-1 mirrored=1 data=JV1
route M1 R E
)";

using DescribedMapLanguage = DescribedMapTest;

TEST_F(DescribedMapLanguage, WritesRoadsLanesSignsAndViewsTheAdvisorReads)
{
    Load(kExit);
    const AdvisorStreet m1 = AdvisorStreet::Find(Engine(), Link("M1"));
    ASSERT_TRUE(m1.IsValid());
    EXPECT_EQ(m1.GetRoadClass(), 1010);
    // A class outside the generator's own kinds joins the element type tree.
    EXPECT_EQ(AdvisorStreet::Find(Engine(), Link("W")).GetRoadClass(), 1020);
    std::vector<std::wstring> numbers;
    m1.GetRouteNumbers(numbers);
    EXPECT_EQ(numbers, std::vector<std::wstring>{L"A7"});

    std::vector<LaneConnectivityPtr> lanes;
    m1.GetLaneConnectivity(lanes);
    ASSERT_EQ(lanes.size(), 1u);
    // The lane line leads from M1 to R, so the entry hangs on M1 and names R as its goal; the 2
    // below is the line's span.
    EXPECT_EQ(lanes[0]->GetToId(), Link("R"));
    EXPECT_EQ(lanes[0]->GetValueAt8(), 2);
    EXPECT_EQ(lanes[0]->GetLowBitsAt14(), 7); // every lane of three
    EXPECT_EQ(lanes[0]->GetLowBitsAt16(), 1);
    EXPECT_EQ(lanes[0]->GetLaneMask(3), 1u);

    std::vector<SignpostInfo> signs;
    m1.GetSignposts(signs);
    ASSERT_EQ(signs.size(), 1u);
    EXPECT_EQ(int32_t(signs[0].number), Link("R"));
    EXPECT_EQ(signs[0].shortText1, L"A7");
    EXPECT_EQ(signs[0].shortText2, L"12");
    EXPECT_EQ(signs[0].text, L"1;NorthtownXXXX;");

    std::vector<JunctionViewEntry> views;
    ASSERT_TRUE(Engine()->GetJunctionViews(Link("M1"), views));
    ASSERT_EQ(views.size(), 1u);
    EXPECT_EQ(views[0].viewId, Link("R"));
    EXPECT_EQ(views[0].viewValue, 7);
    EXPECT_EQ(views[0].common2, 3);
    EXPECT_EQ(views[0].flag, 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(views[0].name), 3), "JV1");
    // A road without a view is no failure: the call still succeeds, and it empties the list that
    // held M1's entry.
    EXPECT_TRUE(Engine()->GetJunctionViews(Link("E"), views));
    EXPECT_TRUE(views.empty());
}

TEST_F(DescribedMapLanguage, RouteItemsRunInTravelOrderWithTheirJunctions)
{
    Load(kExit);
    ASSERT_EQ(route->GetCount(), 3);
    const ItemKey first = CurrentItemKey(*route);
    EXPECT_EQ(first.itemId, Link("M1"));
    EXPECT_NEAR(first.length, 400, 2);
    route->Next();
    // Where the ramp begins the motorway goes on: a branch of the junction.
    std::vector<ItemKey> branches;
    std::vector<ItemKey> second;
    // GetBranches looks at the junction where the current item begins and leaves out the two roads
    // the route uses. M1, M2 and R meet at 400,0, so with the route on R just M2 remains.
    GetBranches(*route, branches, second);
    ASSERT_EQ(branches.size(), 1u);
    EXPECT_EQ(branches[0].itemId, Link("M2"));
    EXPECT_TRUE(second.empty());
    route->Next();
    // At the T-junction the other arm is a branch too.
    GetBranches(*route, branches, second);
    ASSERT_EQ(branches.size(), 1u);
    EXPECT_EQ(branches[0].itemId, Link("W"));
    EXPECT_EQ(NextItemKey(*route).itemId, 0);
    // Leaving the last item returns false but still moves the route past it, where the current id
    // is 0. Prev then steps back onto E.
    EXPECT_FALSE(route->Next());
    EXPECT_EQ(CurrentItemKey(*route).itemId, 0);
    EXPECT_TRUE(route->Prev());
    EXPECT_EQ(CurrentItemKey(*route).itemId, Link("E"));
}

TEST_F(DescribedMapLanguage, UTurnsAndFlagsOnItems)
{
    Load(R"(
road A 0,0 100,0 flags=0x10
road B 100,0 200,0
route A B B~:0x800 A~
)");
    ASSERT_EQ(route->GetCount(), 4);
    // The route line gives this item no flags, so the 0x10 comes from the road itself.
    EXPECT_EQ(CurrentItemKey(*route).flags, 0x10u);
    // The map's attribute word has the roundabout bit too.
    EXPECT_TRUE(IsRoundAbout(AdvisorStreet::Find(Engine(), Link("A")).GetAttributes()));
    EXPECT_FALSE(IsRoundAbout(AdvisorStreet::Find(Engine(), Link("B")).GetAttributes()));
    route->Next();
    route->Next();
    const ItemKey back = CurrentItemKey(*route);
    EXPECT_EQ(back.itemId, Link("B"));
    EXPECT_EQ(back.flags, 0x800u | kItemReversed);
    // B runs from x 100 to 200; driven backwards its shape is turned round, so it starts at 200,
    // and the item's position is that first point.
    EXPECT_NEAR(back.position.x, route->Current().geometry.front().x, 1e-6);
    EXPECT_GT(route->Current().geometry.front().x, route->Current().geometry.back().x);
}

TEST(DescribedMapText, FaultsNameTheirLine)
{
    advisortest::DescribedMap map;
    std::string error;
    EXPECT_FALSE(map.Parse("road A 0,0 1,0\nroute A X\n", &error));
    EXPECT_EQ(error, "line 2: unknown road X");
    EXPECT_FALSE(map.Parse("road A 0,0\n", &error));
    EXPECT_EQ(error, "line 1: a road needs a new name and two points");
    EXPECT_FALSE(map.Parse("road A 0,0 1,0 class=x\n", &error));
    EXPECT_FALSE(map.Parse("lane A B\n", &error));
    EXPECT_FALSE(map.Parse("bridge A\n", &error));
    EXPECT_TRUE(map.Parse("# nothing\n\n", &error));
    EXPECT_FALSE(map.MakeRoute()); // not written yet
}

} // namespace
