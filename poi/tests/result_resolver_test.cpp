/*
 * Runs result chains through ResultResolver and its helper functions against the town that the
 * TownTest fixture supplies, and checks which objects, streets, areas and texts come out. Most
 * cases start from NamedStreet, which picks one road; its index leads through files_.roadIds to
 * the object id that a lookup has to deliver. Elements are built singly, given the fixture's
 * context by SetFilter where the case needs it, and joined to a chain with MakeResultItemPtr or
 * SetNext. Resolving changes the chain and its elements, so the checks read both again after the
 * call.
 */
#include <gtest/gtest.h>

#include "poi/place_result_items.h"
#include "poi/result_actions.h"
#include "poi/result_resolver.h"
#include "town_context.h"

namespace {

// Kind is named by the caller and the argument types are deduced. The arguments reach the
// constructor as copies. Returning the concrete kind keeps its own setters and getters usable
// after the element has also been wrapped as a ResultItemPtr.
template <class Kind, class... Args> six::RefCntPtr<Kind> Make(Args... args)
{
    return six::RefCntPtr<Kind>(new Kind(args...));
}

// Widens each char by itself, which is right for ASCII only: a two-byte UTF-8 letter would become
// two wide characters and no longer match a name decoded properly.
std::wstring Wide(const std::string& text)
{
    return std::wstring(text.begin(), text.end());
}

class ResultResolverTest : public TownTest {
protected:
    // The middle vertex of the first named street of the town, and its name.
    size_t NamedStreet(GeoPoint& at, std::wstring& name)
    {
        // The first match wins, so the tests that call this all work on the same road of the town.
        for (size_t r = 0; r < town_.roads.size(); ++r) {
            const mapgen::Road& road = town_.roads[r];
            // A negative street index has no entry in town_.streets and would turn into a huge
            // index in the cast below. Two points are needed for the midpoint.
            if (road.street < 0 || road.type != mapgen::kTypeStreet || road.points.size() < 2)
                continue;
            // The result is halfway along the first segment: points (100, 40) and (200, 60) give
            // (150, 50). That keeps it off the segment's ends, where other roads may join.
            const IntPoint a = road.points[0], b = road.points[1];
            at = MicroDegreesToDegrees(IntPoint{(a.x + b.x) / 2, (a.y + b.y) / 2});
            name = Wide(town_.streets[size_t(road.street)].name);
            return r;
        }
        // The fatal gtest macros return without a value and so cannot be used in a function that
        // returns size_t. The test is marked as failed but goes on with road 0 and with the
        // outputs untouched.
        ADD_FAILURE() << "no named street";
        return 0;
    }
    // The pointer is borrowed: the dataset stays owned by raw_ and must not be released by the
    // caller.
    IRetrievalEngine* Engine() { return raw_->dataset.Get(); }
};

} // namespace

TEST_F(ResultResolverTest, AStreetResultIsLocatedAndCompletedForRouting)
{
    GeoPoint at;
    std::wstring name;
    const size_t road = NamedStreet(at, name);
    auto street = Make<ResultItemKind8>();
    street->SetFilter(context_);
    street->SetName(name.c_str());
    street->SetPosition(at.x, at.y);
    // The chain shares the element with street, which is why the map object and street element set
    // by the resolver can be read through street below.
    ResultItemPtr chain = MakeResultItemPtr(street);
    ResultResolver resolver(context_);
    EXPECT_TRUE(resolver.ResolveForRoute(chain));
    ASSERT_TRUE(street->GetMapObject());
    EXPECT_EQ(street->GetMapObject()->GetObjectId(), files_.roadIds[road]) << "the road of that name there";
    ASSERT_TRUE(street->GetStreetElement()) << "tied to the street index's street";
    EXPECT_EQ(street->GetStreetElement()->GetName(), name);
    // The coarser levels the map knows were added below it (the town's city areas are of level 3).
    ResultItemPtr area = FindResultItemOfType(chain, kResultArea3);
    ASSERT_TRUE(area);
    EXPECT_TRUE(area->GetName());
}

TEST_F(ResultResolverTest, APositionOnARoadIsNamedByTheRoadWithItsPostcodeAsText)
{
    GeoPoint at;
    std::wstring name;
    const size_t road = NamedStreet(at, name);
    MapObjectPtr object;
    raw_->dataset->GetObject(object, files_.roadIds[road]);
    ASSERT_TRUE(object);
    auto position = Make<CoordinateResultItem>();
    position->SetFilter(context_);
    position->SetMapObjectWithPosition(object);
    position->SetName(name.c_str());
    ResultItemPtr chain = MakeResultItemPtr(position);
    ResultResolver resolver(context_);
    ASSERT_TRUE(resolver.Resolve(chain));
    // The chain went in with the coordinate element alone, so it has to be searched again by type
    // after the call.
    const ResultItemPtr street = FindResultItemOfType(chain, kResultObject);
    ASSERT_TRUE(street);
    EXPECT_EQ(std::wstring(street->GetName()), name);
    // The line under the street shows the text: the postcode, never the name text with its
    // separators ("~Quinashton Street").
    const std::wstring postcode = object->GetPostalCode();
    ASSERT_FALSE(postcode.empty());
    // Constructing a std::wstring from a null pointer is undefined, so a missing text must stop
    // the test before the comparison.
    ASSERT_TRUE(street->GetText());
    EXPECT_EQ(std::wstring(street->GetText()), postcode);
}

TEST_F(ResultResolverTest, ResultsWithoutPositionOrMapObjectAreNotResolved)
{
    ResultResolver resolver(context_);
    EXPECT_FALSE(resolver.Resolve({}));
    auto street = Make<ResultItemKind8>();
    street->SetFilter(context_);
    street->SetName(L"Nowhere");
    EXPECT_FALSE(resolver.Resolve(MakeResultItemPtr(street))) << "no position to look around";
    // A bare position names no street: there is nothing to look for.
    auto position = Make<CoordinateResultItem>();
    position->SetPosition(13.4f, 52.5f);
    EXPECT_FALSE(resolver.Resolve(MakeResultItemPtr(position)));
    // An element that holds its map object is not located again; its action runs alone.
    GeoPoint at;
    std::wstring name;
    const size_t road = NamedStreet(at, name);
    MapObjectPtr object;
    raw_->dataset->GetObject(object, files_.roadIds[road]);
    auto crossing = Make<ResultItemKind11>();
    // The name differs from the road's on purpose. Resolve accepts that, while ResolveForRoute
    // refuses such a crossing, as the last test shows.
    crossing->SetFilter(context_);
    crossing->SetName(L"Somewhere");
    crossing->SetMapObject(object);
    EXPECT_TRUE(resolver.Resolve(MakeResultItemPtr(crossing))) << "a crossing for display touches no objects";
    auto category = Make<ResultItemKind13>(kResultPoiCategory);
    category->SetFilter(context_);
    category->SetMapObject(object);
    EXPECT_FALSE(resolver.Resolve(MakeResultItemPtr(category))) << "no category catalogue to complete from";
}

TEST_F(ResultResolverTest, LocationQuery)
{
    GeoPoint at;
    std::wstring name;
    const size_t road = NamedStreet(at, name);
    // The box reaches 0.0001 degrees each way, about 11 metres to north and south, and has the
    // street point as its centre, from which the nearest line is judged.
    GeoRect rect{at.x - 0.0001f, at.y - 0.0001f, at.x + 0.0001f, at.y + 0.0001f};
    MapObjectPtr named = QueryLocation(Engine(), rect, name, 1001, 1091, 10, false);
    ASSERT_TRUE(named);
    EXPECT_EQ(named->GetObjectId(), files_.roadIds[road]);
    MapObjectPtr nearest = QueryLocation(Engine(), rect, L"", 1001, 1091, 10, false);
    ASSERT_TRUE(nearest);
    EXPECT_EQ(nearest->GetObjectId(), files_.roadIds[road]) << "the line nearest the centre";
    EXPECT_FALSE(QueryLocation(Engine(), rect, L"No Such Street", 1001, 1091, 10, false))
        << "no point object met as a fallback";
    // Only the pair of -1 values differs from the successful unnamed query above, so it alone
    // accounts for the empty result.
    EXPECT_FALSE(QueryLocation(Engine(), rect, L"", -1, -1, 10, false));
    std::set<int32_t> streets{mapgen::kTypeStreet};
    MapObjectPtr other = QueryLocationExcluding(Engine(), rect, L"", 1001, 1091, 10, false, streets);
    // Nothing else has to lie in so small a box, so an empty result passes too; the null test must
    // come first to guard the call.
    EXPECT_TRUE(!other || other->GetTypeCode() != mapgen::kTypeStreet);
    // A centre on the map's upper edge lies outside it.
    GeoRect bounds;
    Engine()->GetBoundingRect(bounds);
    // The x range is symmetrical about bounds.x2: with an edge at 10 it runs from 9.999 to 10.001,
    // centre 10. The upper bound therefore counts as outside, although half the box overlaps the
    // map.
    GeoRect edge{bounds.x2 - 0.001f, bounds.y1 + 0.001f, bounds.x2 + 0.001f, bounds.y1 + 0.001f};
    EXPECT_FALSE(QueryLocation(Engine(), edge, L"", 1001, 1091, 10, false));
}

// A road whose areas are given: the town's roads lie in areas of one level only.
class AreaObject : public MapObject {
public:
    explicit AreaObject(std::vector<int32_t> level1) : MapObject({}, 0, ShapeRecord{}), level1_(std::move(level1)) {}
    // Appends to out without clearing it, and leaves it alone for types other than 1.
    void GetAreasOfType(std::vector<int32_t>& out, int32_t type) override
    {
        if (type == 1)
            out.insert(out.end(), level1_.begin(), level1_.end());
    }

private:
    std::vector<int32_t> level1_;
};

TEST_F(ResultResolverTest, AreaChoiceByName)
{
    std::vector<int32_t> areas;
    for (int32_t id = 0; id < 400 && areas.size() < 2; ++id) {
        MapObjectPtr object;
        raw_->dataset->GetObject(object, id);
        std::vector<int32_t> found;
        if (object)
            object->GetAreasOfType(found, 3);
        // Skips -1, which is no area, and ids already collected, so that the two areas are
        // distinct.
        if (!found.empty() && found[0] != -1 && std::find(areas.begin(), areas.end(), found[0]) == areas.end())
            areas.push_back(found[0]);
    }
    ASSERT_EQ(areas.size(), 2u) << "two city areas in the town";
    std::wstring second;
    Engine()->GetAreaName(second, areas[1]);
    // An empty name matches nothing, as checked below, so the lookup of the second area would fail
    // for the wrong reason.
    ASSERT_FALSE(second.empty());
    // Real area ids of level 3 are offered as level 1, so the engine can still supply their names.
    AreaObject object(areas);
    // The second area is asked for because the first is also the fallback and would not prove a
    // match by name.
    EXPECT_EQ(FindAreaIdByName(&object, second, Engine()), areas[1]) << "the one named as the city";
    EXPECT_EQ(FindAreaIdByName(&object, L"Elsewhere", Engine()), areas[0]) << "else the first";
    // The list variant has no such fallback and answers -1 when no name fits.
    EXPECT_EQ(FindAreaIdInList(areas, L"Elsewhere", Engine()), -1);
    EXPECT_EQ(FindAreaIdInList(areas, L"", Engine()), -1);
    EXPECT_EQ(FindAreaIdByName(nullptr, second, Engine()), -1);
    AreaObject nowhere({});
    EXPECT_EQ(FindAreaIdByName(&nowhere, second, Engine()), -1);

    GeoPoint at;
    std::wstring name;
    const size_t road = NamedStreet(at, name);
    MapObjectPtr street;
    raw_->dataset->GetObject(street, files_.roadIds[road]);
    ASSERT_TRUE(street);
    EXPECT_TRUE(IsNamedRoad(street.Get()));
    EXPECT_TRUE(ObjectHasName(street.Get(), name));
    EXPECT_FALSE(ObjectHasName(street.Get(), name + L"x"));
}

TEST_F(ResultResolverTest, PlaceStepAcceptsCoarseTopsAndNeedsAPlaceBelowFiner)
{
    ResultKind5Action action(context_, nullptr);
    auto place = Make<PlaceResultItem>();
    ResultItemPtr coarse = MakeResultItemPtr(place);
    EXPECT_TRUE(action.FixCity(coarse)) << "a place on top is left as it is";
    GeoPoint at;
    std::wstring name;
    const size_t road = NamedStreet(at, name);
    MapObjectPtr object;
    raw_->dataset->GetObject(object, files_.roadIds[road]);
    auto street = Make<ResultItemKind9>();
    street->SetMapObject(object);
    ResultItemPtr alone = MakeResultItemPtr(street);
    EXPECT_FALSE(action.FixCity(alone)) << "a street over no place";
    // alone points to this same element, so linking the place below it is enough to change the
    // answer.
    street->SetNext(coarse);
    EXPECT_TRUE(action.FixCity(alone));
}

TEST_F(ResultResolverTest, CrossingForRoutingNeedsAnObjectOfItsNameAmongTheStreets)
{
    GeoPoint at;
    std::wstring name;
    const size_t road = NamedStreet(at, name);
    MapObjectPtr object;
    raw_->dataset->GetObject(object, files_.roadIds[road]);
    struct Case {
        std::wstring crossingName;
        bool display;
        bool route;
    } cases[] = {{name, true, true}, {L"Elsewhere", true, false}};
    for (const Case& c : cases) {
        auto street = Make<ResultItemKind9>();
        street->SetFilter(context_);
        street->SetName(name.c_str());
        // The list holds the road alone, so a crossing matches for routing only under that road's
        // name.
        street->SetObjectIds({static_cast<uint32_t>(files_.roadIds[road])});
        auto crossing = Make<ResultItemKind11>();
        crossing->SetFilter(context_);
        crossing->SetName(c.crossingName.c_str());
        crossing->SetMapObject(object);
        crossing->SetNext(MakeResultItemPtr(street));
        ResultItemPtr chain = MakeResultItemPtr(crossing);
        ResultResolver resolver(context_);
        // Both calls work on one chain, display first; new elements in each round keep one case
        // from affecting the next.
        EXPECT_EQ(resolver.Resolve(chain), c.display) << c.crossingName;
        EXPECT_EQ(resolver.ResolveForRoute(chain), c.route) << c.crossingName;
    }
}
