/*
 * Turns spoken advices into map object descriptions and checks which link becomes the object,
 * which the street, which texts are taken over and how the road kind is found. The tests build an
 * advice over a list of link ids and pass it to DescribeAdviceObject, or to UpdateMapObject, which
 * keeps a held description until the object id changes. The ids come from the town fixture and are
 * sorted into streets and ring roads beforehand, so a case picks its road kinds by picking its
 * links. A description with nothing found has -1 for both ids, 17 as object type and kNotEvaluated
 * as kind.
 */
#include <gtest/gtest.h>

#include <vector>

#include "advisor/advice_list.h"
#include "navilib/road_attributes.h"
#include "navilib/tests/town_map_fixture.h"
#include "routing/tests/fake_route.h"

namespace {

// An advice at the first of the links, turning into the second.
SpokenAdvicePtr AdviceOver(const std::vector<int32_t>& links, const wchar_t* name = L"Mill Lane",
                           const wchar_t* number = L"B 27", const wchar_t* area = L"Oldtown")
{
    // Only linkId is filled in below; the other fields keep what the vector's value initialization
    // gives them.
    std::vector<RouteItem> items(links.size());
    for (size_t i = 0; i < links.size(); ++i)
        items[i].linkId = static_cast<uint32_t>(links[i]);
    AdviceBase base;
    base.junctionIterator = FakeRouteSequence::Over(items);
    base.toStreetVoiceName.Set(name);
    base.toStreetRouteNumber.Set(number);
    base.areaName.Set(area);
    return SpokenAdvicePtr(new SpokenAdvice(base, L"Now turn left", L"Now turn left"));
}

class MapObjectDescriptionTest : public TownMapTest {
protected:
    void SetUp() override
    {
        TownMapTest::SetUp();
        // town.roads and files.roadIds run in parallel: index i is the same road in both, so the
        // type from the one sorts the id from the other.
        for (size_t i = 0; i < town.roads.size(); ++i)
            (town.roads[i].type == mapgen::kTypeRing ? rings : streets).push_back(files.roadIds[i]);
        // RingAt(7) copies eight streets from the front, so a shorter list would be read past its
        // end. A failed ASSERT in SetUp keeps the test body from running.
        ASSERT_GE(streets.size(), 9u);
        ASSERT_FALSE(rings.empty());
    }
    // Junction on a street, the street turned into, then further streets with a ring road as
    // the examined'th item counted from the street turned into.
    std::vector<int32_t> RingAt(size_t examined) const
    {
        // The count starts at zero. With examined = 6 this copies streets[0] to streets[6], so the
        // ring road lands at index 7, which is the seventh item when index 1, the street turned
        // into, is the first.
        std::vector<int32_t> links(streets.begin(), streets.begin() + examined + 1);
        links.push_back(rings[0]);
        return links;
    }

    std::vector<int32_t> streets;
    std::vector<int32_t> rings;
};

} // namespace

TEST_F(MapObjectDescriptionTest, AnAdviceWithoutStreetGivesAnEmptyDescription)
{
    // At the route's last item there is no street to turn into.
    const MapObjectDescription description = DescribeAdviceObject(*AdviceOver({streets[0]}), Engine());
    EXPECT_TRUE(description.primaryText.empty());
    EXPECT_TRUE(description.secondaryText.empty());
    EXPECT_TRUE(description.names.empty());
    EXPECT_EQ(description.objectType, 17);
    EXPECT_EQ(description.objectId, -1);
    EXPECT_EQ(description.streetId, -1);
    EXPECT_EQ(description.kind, MapObjectDescription::kNotEvaluated);
}

TEST_F(MapObjectDescriptionTest, TheStreetRecordNamesTheStreetTurnedInto)
{
    const MapObjectDescription description = DescribeAdviceObject(
        *AdviceOver({streets[0], streets[1]}, L"Mill Lane", L"B 27 long route number", L"Oldtown"), Engine());
    // The two ids come from different links: the object is the link at the junction, the street is
    // the one after it.
    EXPECT_EQ(description.streetId, streets[1]);
    EXPECT_EQ(description.objectId, streets[0]);
    EXPECT_EQ(description.objectType, mapgen::kTypeStreet);
    EXPECT_EQ(description.names, std::vector<std::wstring>{L"Mill Lane"});
    // The route number becomes the primary text and loses its " number" at the end, while the area
    // name, short enough, arrives whole as the secondary text.
    EXPECT_EQ(description.primaryText, L"B 27 long route") << "a short text holds 15 characters";
    EXPECT_EQ(description.secondaryText, L"Oldtown");
    EXPECT_EQ(description.kind, MapObjectDescription::kMinorRoad);
}

TEST_F(MapObjectDescriptionTest, TheKindLooksAtTheObjectAndSevenItemsFromTheStreet)
{
    // A ring road makes the kind major wherever it stands among the items looked at. RingAt(6)
    // puts it at index 7, the last one that counts; RingAt(7) puts it at index 8, where it no
    // longer matters.
    struct Case {
        const char* what;
        std::vector<int32_t> links;
        int32_t kind;
    } cases[] = {
        {"the object itself is a ring road", {rings[0], streets[0]}, MapObjectDescription::kMajorRoad},
        {"the street turned into is a ring road", {streets[0], rings[0]}, MapObjectDescription::kMajorRoad},
        {"a ring road as the seventh item examined", RingAt(6), MapObjectDescription::kMajorRoad},
        {"a ring road as the eighth item", RingAt(7), MapObjectDescription::kMinorRoad},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DescribeAdviceObject(*AdviceOver(c.links), Engine()).kind, c.kind);
    }
    // The same links as in the first case, which gave a major road. Without an engine the object
    // id can still be read from the advice, but type and kind need the map and keep their initial
    // values.
    const MapObjectDescription blind =
        DescribeAdviceObject(*AdviceOver({rings[0], streets[0]}), six::IntfPtr<IRetrievalEngine>());
    EXPECT_EQ(blind.kind, MapObjectDescription::kNotEvaluated) << "without retrieval engine";
    EXPECT_EQ(blind.objectId, rings[0]);
    EXPECT_EQ(blind.objectType, 17);
}

TEST_F(MapObjectDescriptionTest, EqualityComparesTheIdsOnlyAndResetKeepsTheNames)
{
    MapObjectDescription a = DescribeAdviceObject(*AdviceOver({streets[0], streets[1]}, L"Mill Lane"), Engine());
    MapObjectDescription b = DescribeAdviceObject(*AdviceOver({streets[0], streets[1]}, L"Other Name"), Engine());
    EXPECT_TRUE(a == b) << "different texts, same ids";
    // Only the street id is changed here, so equality has to look at it as well as at the object
    // id.
    b.streetId = streets[2];
    EXPECT_FALSE(a == b);

    a.Reset();
    EXPECT_EQ(a.names, std::vector<std::wstring>{L"Mill Lane"});
    EXPECT_EQ(a.objectId, -1);
    EXPECT_EQ(a.streetId, -1);
    EXPECT_EQ(a.objectType, 17);
    EXPECT_EQ(a.kind, MapObjectDescription::kNotEvaluated);
    EXPECT_TRUE(a.primaryText.empty());
}

TEST_F(MapObjectDescriptionTest, TheHeldDescriptionChangesOnlyWithANewObject)
{
    MapObjectDescription held;
    // The held description starts with object id -1, so the first real object counts as new.
    EXPECT_TRUE(UpdateMapObject(held, *AdviceOver({streets[0], streets[1]}, L"Mill Lane"), Engine()));
    EXPECT_EQ(held.names, std::vector<std::wstring>{L"Mill Lane"});
    EXPECT_FALSE(UpdateMapObject(held, *AdviceOver({streets[0], streets[2]}, L"Other"), Engine()))
        << "the same object id is not described again";
    // The second advice turned into streets[2], yet the description keeps streets[1]: a changed
    // street alone does not refresh it while the object stays streets[0].
    EXPECT_EQ(held.streetId, streets[1]);
    EXPECT_TRUE(UpdateMapObject(held, *AdviceOver({streets[3], streets[4]}), Engine()));
    EXPECT_EQ(held.objectId, streets[3]);

    // An advice without street describes nothing new against an empty description.
    MapObjectDescription empty;
    // Both sides have object id -1 here, so there is no change to report.
    EXPECT_FALSE(UpdateMapObject(empty, *AdviceOver({streets[5]}), Engine()));
}
