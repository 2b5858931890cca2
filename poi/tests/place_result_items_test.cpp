/*
 * Checks what result elements for positions, cities, streets, address points and points of
 * interest work out from their own values, their map object or the chain below them. The plain
 * tests set the values by hand; the fixture tests take a road or point of the generated town and
 * compare the element with the data it came from. Some pass an element to LinkProjection to see
 * which road object a route point lands on. Elements that read the map get the context through
 * SetFilter before they are asked.
 */
#include <gtest/gtest.h>

#include <thread>

#include "poi/place_result_items.h"
#include "poi/result_text.h"
#include "routing/link_projection.h"
#include "town_context.h"

namespace {

// The new object goes into a counting pointer at once, so no test frees an element itself.
template <class Kind, class... Args> six::RefCntPtr<Kind> Make(Args... args)
{
    return six::RefCntPtr<Kind>(new Kind(args...));
}

// Maps bytes to wide characters one to one, which gives the right text only for ASCII.
std::wstring Wide(const std::string& text)
{
    return std::wstring(text.begin(), text.end());
}

} // namespace

// The name is made from the position when it is first asked for, with five decimals, and kept from
// then on: a later SetPosition moves the position but leaves the name.
TEST(PlaceResultItemTest, PositionsNameTheirElementAndOnlyZeroZeroIsNone)
{
    auto position = Make<CoordinateResultItem>();
    position->SetPosition(8.5f, 49.25f);
    EXPECT_EQ(position->Name(), L"8.50000,49.25000");
    position->SetPosition(9.0f, 50.0f);
    EXPECT_EQ(position->Name(), L"8.50000,49.25000") << "a name once given stays";
    // The single zero coordinate used to remove the position; it is a real place.
    position->SetPosition(0.0f, 51.5f);
    EXPECT_EQ(position->GetPosition().x, 0.0f);
    EXPECT_EQ(position->GetPosition().y, 51.5f);
    EXPECT_TRUE(position->Values().Has(ResultAttributePosition));
    // Setting both coordinates to zero takes the position attribute away again.
    position->SetPosition(0.0f, 0.0f);
    EXPECT_FALSE(position->Values().Has(ResultAttributePosition));
}

TEST(PlaceResultItemTest, CitiesCompareNumbersElseTheirPositionsEitherWayRound)
{
    auto a = Make<ResultItemKind6>();
    auto b = Make<ResultItemKind6>();
    a->SetName(L"Town");
    b->SetName(L"Town");
    // Both cities have a number, so the numbers decide and no position is needed.
    a->SetCityNumber(12);
    b->SetCityNumber(12);
    EXPECT_TRUE(a->IsSameAs(MakeResultItemPtr(b)));
    b->SetCityNumber(13);
    EXPECT_FALSE(a->IsSameAs(MakeResultItemPtr(b)));
    // -1 stands for no number. One missing number is enough to let the positions decide, as the
    // other city still has 12.
    b->SetCityNumber(-1);
    // The tolerance lies somewhere between 0.00005 and 0.0002 degrees. Offsets of both signs,
    // compared in both directions, would catch a difference taken without its absolute value.
    // Float steps near 8.5 are about 0.000001, too small to blur the cases.
    struct Case {
        float dx;
        bool same;
    } cases[] = {{0.0f, true}, {0.00005f, true}, {-0.00005f, true}, {0.0002f, false}, {-0.0002f, false}};
    for (const Case& c : cases) {
        a->SetPosition(8.5f, 49.25f);
        b->SetPosition(8.5f + c.dx, 49.25f);
        EXPECT_EQ(a->IsSameAs(MakeResultItemPtr(b)), c.same) << c.dx;
        EXPECT_EQ(b->IsSameAs(MakeResultItemPtr(a)), c.same) << c.dx << " the other way round";
    }
}

// One object id gives 1 and two give 0. Without ids there is no value at all, so the return value
// has to be checked before the number is used.
TEST(PlaceResultItemTest, StreetsTellWhetherTheyAreOneObject)
{
    auto one = Make<ResultItemKind9>();
    one->SetObjectIds({7});
    int32_t single = -1;
    EXPECT_TRUE(one->GetPayload()->GetNumber(kValueSingleObject, single));
    EXPECT_EQ(single, 1);
    auto two = Make<ResultItemKind9>();
    two->SetObjectIds({7, 8});
    EXPECT_TRUE(two->GetPayload()->GetNumber(kValueSingleObject, single));
    EXPECT_EQ(single, 0);
    auto none = Make<ResultItemKind9>();
    EXPECT_FALSE(none->GetPayload()->GetNumber(kValueSingleObject, single));
    auto number = Make<ResultItemKind16>();
    // -1 means there is no number yet. The value is the number the name begins with, so 12a gives
    // 12.
    EXPECT_EQ(number->GetHouseNumberValue(), -1);
    number->SetName(L"12a");
    EXPECT_EQ(number->GetHouseNumberValue(), 12);
}

class PlaceResultTownTest : public TownTest {
protected:
    // The first named road with house numbers on its left side, as a street element.
    bool FindStreet(size_t& road, StreetElementPtr& element)
    {
        // On success road is the index of the road and element its street; on failure road is left
        // as it was. A road for which the engine gives no street is passed over and the loop goes
        // on.
        for (size_t r = 0; r < town_.roads.size(); ++r) {
            if (town_.roads[r].street < 0 || town_.roads[r].left.first == 0)
                continue;
            element = raw_->engine->GetStreetOfObject(static_cast<uint32_t>(files_.roadIds[r]),
                                                      Wide(town_.streets[size_t(town_.roads[r].street)].name), -1, -1);
            if (element) {
                road = r;
                return true;
            }
        }
        return false;
    }
    // The result has no next element; a test that needs a chain puts its own elements on top.
    six::RefCntPtr<ResultItemKind8> StreetResult(const StreetElementPtr& element)
    {
        auto street = Make<ResultItemKind8>();
        street->SetFilter(context_);
        street->SetStreetElement(element);
        return street;
    }
};

// No position is set on the street result, so it has to work one out from its street element.
TEST_F(PlaceResultTownTest, RoutePointFromAStreetResult)
{
    size_t road = 0;
    StreetElementPtr element;
    ASSERT_TRUE(FindStreet(road, element));
    auto street = StreetResult(element);
    EXPECT_EQ(street->Name(), element->GetName());
    ASSERT_TRUE(street->GetMapObject());
    const GeoPoint at = street->GetPosition();
    EXPECT_TRUE(at.x != 0.0f || at.y != 0.0f) << "taken from the street's places";

    LinkProjection projection(six::IntfPtr<IRetrievalEngine>(raw_->dataset), street.Get(), GeoPoint{});
    ASSERT_EQ(projection.GetCount(), 1);
    // The route point may fall on any part of the street, so the link is looked for among all its
    // objects instead of being compared with one id.
    const std::vector<uint32_t>& ids = element->GetObjectIds();
    EXPECT_NE(std::find(ids.begin(), ids.end(), static_cast<uint32_t>(projection.GetLink())), ids.end())
        << "the route point lies on one of the street's objects";
    EXPECT_EQ(projection.GetKind(), kProjectionResult);

    // The text form carries the midpoint of the object's first two points.
    std::vector<GeoPoint> points;
    street->GetMapObject()->GetPoints(points);
    ASSERT_GE(points.size(), 2u);
    // The element is written to text and read back, so the position checked below has passed
    // through the text.
    ResultItemPtr back = ParseResultChain(context_, street->ChainToText(), 0);
    auto* read = dynamic_cast<ResultItemKind8*>(back.Get());
    ASSERT_TRUE(read);
    // With the first two points at x 8.50 and 8.52 the result would be 8.51. The tolerance leaves
    // room for rounding on the way through the text.
    EXPECT_NEAR(read->GetPosition().x, (points[0].x + points[1].x) * 0.5f, 1e-5);
    EXPECT_NEAR(read->GetPosition().y, (points[0].y + points[1].y) * 0.5f, 1e-5);
}

// The chain is point over number over street. The point has only a position and this chain, and
// must find the place the street gives for the number.
TEST_F(PlaceResultTownTest, RoutePointFromAnAddressPoint)
{
    size_t road = 0;
    StreetElementPtr element;
    ASSERT_TRUE(FindStreet(road, element));
    const uint32_t first = town_.roads[road].left.first;
    std::vector<MapPlaceResultPtr> places;
    element->FindHouseNumberPlaces(places, HouseNumber{first, 0}, 5000);
    ASSERT_FALSE(places.empty());

    auto number = Make<ResultItemKind16>();
    number->SetName(std::to_wstring(first).c_str());
    number->SetNext(MakeResultItemPtr(StreetResult(element)));
    auto point = Make<ResultItemKind17>();
    point->SetFilter(context_);
    point->SetNext(MakeResultItemPtr(number));
    // Exactly the position of a known place, so that place must be the one found.
    point->SetPosition(places.front()->GetPoint().x, places.front()->GetPoint().y);
    // Resolved on two threads at once: the element's lock lets one of them find it.
    std::thread other([&] { point->GetAddressPoint(); });
    MapPlaceResultPtr found = point->GetAddressPoint();
    // Joined before the next ASSERT: a failing ASSERT returns from the test, and destroying a
    // thread that is still joinable ends the program.
    other.join();
    ASSERT_TRUE(found);
    EXPECT_EQ(found->GetObjectNumber(), places.front()->GetObjectNumber());

    LinkProjection projection(six::IntfPtr<IRetrievalEngine>(raw_->dataset), point.Get(), GeoPoint{});
    ASSERT_EQ(projection.GetCount(), 1);
    EXPECT_EQ(static_cast<uint32_t>(projection.GetLink()), found->GetObjectNumber());
    std::vector<RoadPositionPtr> positions;
    point->QueryRoadPositions(positions, GeoPoint{}, 5000);
    ASSERT_EQ(positions.size(), 1u);
    // The side follows from the kind of the place: kind 1 gives side 1, any other kind gives 0.
    EXPECT_EQ(positions[0]->GetSide(), found->GetKind() == 1 ? 1 : 0);

    // A position result offers its place on no particular link; the nearest road is taken.
    auto position = Make<CoordinateResultItem>();
    position->SetPosition(places.front()->GetPoint().x, places.front()->GetPoint().y);
    LinkProjection near(six::IntfPtr<IRetrievalEngine>(raw_->dataset), position.Get(), GeoPoint{});
    EXPECT_EQ(near.GetCount(), 1);
    auto nowhere = Make<CoordinateResultItem>();
    LinkProjection refused(six::IntfPtr<IRetrievalEngine>(raw_->dataset), nowhere.Get(), GeoPoint{});
    EXPECT_EQ(refused.GetCount(), 0) << "no position, no road position";
}

namespace {

// A street whose house-number places are given.
class PlacesStreet : public StreetElement {
public:
    explicit PlacesStreet(std::vector<MapPlaceResultPtr> places) : places_(std::move(places)) {}
    uint32_t GetKey() override { return 0; }
    std::wstring GetName() override { return L"Street"; }
    std::wstring GetPrimaryName() override { return L"Street"; }
    int32_t GetNameKind() override { return 0; }
    std::wstring GetLabel() override { return {}; }
    std::wstring GetTypeName() override { return {}; }
    uint32_t GetType() override { return 1070; }
    void GetAreas(std::vector<int32_t>&, int32_t) override {}
    bool HasObjectGroup() override { return false; }
    const std::vector<uint32_t>& GetObjectIds() override { return ids_; }
    void FindCrossings(std::vector<CrossingHitPtr>&) override {}
    bool HasHouseNumberData(uint32_t) override { return true; }
    // True for every number, so a check made beforehand cannot turn the places away.
    bool HasHouseNumber(const HouseNumber&, uint32_t) override { return true; }
    bool GetHouseNumberSpan(HouseNumberSpan&, uint32_t) override { return false; }
    bool CollectHouseNumbers(std::vector<std::wstring>&, uint32_t) override { return false; }
    // Replaces the content of out and ignores the number and the range, so the choice among the
    // places is left to the address point.
    void FindHouseNumberPlaces(std::vector<MapPlaceResultPtr>& out, const HouseNumber&, uint32_t) override
    {
        out = places_;
    }
    bool CollectObjectTexts(const std::vector<std::wstring>&, std::set<std::wstring>&) override { return false; }

private:
    std::vector<MapPlaceResultPtr> places_;
    std::vector<uint32_t> ids_;
};

// Metres east of (8.5, 49.25).
MapPlaceResultPtr PlaceEast(double metres, uint32_t object)
{
    // Degrees of longitude per metre at this latitude: 0.001 degree divided by its length in
    // metres. That length is about 73 m, so a metre is about 0.000014 degrees.
    const float perMetre = static_cast<float>(1.0 / FlatDistance(GeoPoint{8.5f, 49.25f}, 8.501f, 49.25f) * 0.001);
    return MapPlaceResultPtr(
        new MapPlaceResult(L"12", GeoPoint{static_cast<float>(8.5 + metres * perMetre), 49.25f}, object, 0));
}

} // namespace

TEST(PlaceResultItemTest, AddressPointIsTheOnlyCandidateOrOneWithinOneAndAHalfMetres)
{
    struct Case {
        std::vector<double> metres;
        int32_t chosen; // object number, -1 for none
    } cases[] = {{{1.0, 3.0}, 1}, {{2.0, 3.0}, -1}, {{7.0}, 1}, {{}, -1}};
    for (const Case& c : cases) {
        std::vector<MapPlaceResultPtr> places;
        // Object numbers start at 1 in the order of the distances, so -1 is free to mean that no
        // place was found.
        for (size_t i = 0; i < c.metres.size(); ++i)
            places.push_back(PlaceEast(c.metres[i], static_cast<uint32_t>(i + 1)));
        auto street = Make<ResultItemKind8>();
        street->SetStreetElement(StreetElementPtr(new PlacesStreet(places)));
        auto number = Make<ResultItemKind16>();
        number->SetName(L"12");
        number->SetNext(MakeResultItemPtr(street));
        // No context is set: the places come from the street element alone.
        auto point = Make<ResultItemKind17>();
        point->SetNext(MakeResultItemPtr(number));
        // The origin PlaceEast measures from, so the listed metres are the distances to this
        // point.
        point->SetPosition(8.5f, 49.25f);
        MapPlaceResultPtr found = point->GetAddressPoint();
        EXPECT_EQ(found ? static_cast<int32_t>(found->GetObjectNumber()) : -1, c.chosen) << c.metres.size();
    }
}

TEST_F(PlaceResultTownTest, PoiKnowsTheRoadItStandsBy)
{
    size_t road = 0;
    StreetElementPtr element;
    ASSERT_TRUE(FindStreet(road, element));
    MapObjectPtr object;
    raw_->dataset->GetObject(object, files_.roadIds[road]);
    std::vector<GeoPoint> points;
    ASSERT_TRUE(object && object->GetPoints(points) && points.size() >= 2);
    // The constructor argument is what comes back as the mode below.
    auto poi = Make<ResultItemKind15>(1);
    poi->SetFilter(context_);
    // The middle of the road's first segment, so the road found by position should be this one.
    poi->SetPosition((points[0].x + points[1].x) * 0.5f, (points[0].y + points[1].y) * 0.5f);
    std::wstring roadName;
    EXPECT_TRUE(poi->GetPayload()->GetText(kValuePoiRoadName, roadName));
    EXPECT_EQ(roadName, element->GetName());
    int32_t mode = -1;
    EXPECT_TRUE(poi->GetPayload()->GetNumber(kValuePoiMode, mode));
    EXPECT_EQ(mode, 1);
    auto away = Make<ResultItemKind15>();
    // roadName still holds the name from above, so the empty text proves that it was overwritten.
    // The call itself succeeds even when there is no road to name.
    EXPECT_TRUE(away->GetPayload()->GetText(kValuePoiRoadName, roadName));
    EXPECT_EQ(roadName, L"") << "nowhere to look without a position and a map";
}

TEST_F(PlaceResultTownTest, PoiTakesItsExtendedTextFromItsMapObject)
{
    ASSERT_FALSE(files_.poiIds.empty());
    MapObjectPtr object;
    // The ids and the town's points of interest are matched by index, so entry 0 has to be the
    // same one in both.
    raw_->dataset->GetObject(object, files_.poiIds[0]);
    ASSERT_TRUE(object);
    auto poi = Make<ResultItemKind15>();
    poi->SetFilter(context_);
    poi->SetMapObject(object);
    std::wstring text;
    EXPECT_TRUE(poi->GetPayload()->GetText(ResultAttributeExtended, text));
    EXPECT_EQ(text, Wide(town_.pois[0].description));
    auto bare = Make<ResultItemKind15>();
    // Without a map object the call fails, unlike the one for the road name, which succeeds with
    // an empty text.
    EXPECT_FALSE(bare->GetPayload()->GetText(ResultAttributeExtended, text));
}
