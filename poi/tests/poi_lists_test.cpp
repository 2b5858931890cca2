// POIs around a position in the generated town.
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "poi/place_result_items.h"
#include "poi/poi_lists.h"
#include "poi/tests/town_context.h"
#include "tools/mapgen/road_network.h"

namespace {

class PoiListsTest : public TownTest {
protected:
    // Town coordinates are millionths of GeoPoint's unit, so 8500000 becomes 8.5.
    GeoPoint PoiPoint(size_t i) const
    {
        return {static_cast<float>(town_.pois[i].at.x / 1e6), static_cast<float>(town_.pois[i].at.y / 1e6)};
    }
    // Walks the list to its end, which is an empty item after GetFirst or GetNext. The context is
    // set before the first call.
    std::vector<ResultItemPtr> All(IResultList& list)
    {
        list.SetContext(context_);
        std::vector<ResultItemPtr> items;
        ResultItemPtr item;
        for (list.GetFirst(item); item; list.GetNext(item))
            items.push_back(item);
        return items;
    }
    // Needs an item that is a ResultItemKind15, since the result of the cast is used directly.
    static double Distance(const GeoPoint& a, const ResultItemPtr& item)
    {
        const GeoPoint at = dynamic_cast<ResultItemKind15*>(item.Get())->GetPosition();
        return GeoDistance(a.x, a.y, at.x, at.y);
    }
};

TEST_F(PoiListsTest, AroundAPositionNearestFirstFromTheInnerRadius)
{
    ASSERT_GE(town_.pois.size(), 2u);
    const GeoPoint centre = PoiPoint(0);
    ResultListH list({}, L"", 4, centre, 0, 100000);
    const std::vector<ResultItemPtr> all = All(list);
    ASSERT_EQ(all.size(), town_.pois.size());
    for (size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i]->GetType(), kResultPoi);
        // Its distance in whole metres rides along for the lists to show.
        six::IntfPtr<IResultValues> values = all[i]->GetPayload();
        int32_t metres = -1;
        ASSERT_TRUE(values && values->GetNumber(kValuePoiValue, metres)) << i;
        // The value is cut, not rounded: 49.9 metres gives 49.
        EXPECT_EQ(metres, static_cast<int32_t>(std::floor(Distance(centre, all[i])))) << i;
        if (i > 0) {
            // One metre of slack, because distances within the same whole metre may come in either
            // order: 120.7 before 120.2 passes.
            EXPECT_LE(Distance(centre, all[i - 1]), Distance(centre, all[i]) + 1.0);
        }
    }
    // The centre is the position of the first POI, so the nearest hit is practically at the
    // centre.
    EXPECT_LT(Distance(centre, all[0]), 50.0);
    // The next ring passes over what is nearer than its inner radius.
    const uint32_t inner = static_cast<uint32_t>(Distance(centre, all[1]));
    // The cast cuts the radius to whole metres, say 83.6 to 83, so the second POI stays just
    // outside the inner circle and only the nearest one drops out.
    ResultListH ring({}, L"", 4, centre, inner, 100000);
    EXPECT_EQ(All(ring).size(), all.size() - 1);
    // No position, no search.
    ResultListH nowhere({}, L"", 4, GeoPoint{}, 0, 1000);
    EXPECT_FALSE(nowhere.CanSearch());
    EXPECT_TRUE(list.CanSearch());
}

TEST_F(PoiListsTest, ACategoryRestrictsTheTypes)
{
    six::RefCntPtr<ResultItemKind13> category(new ResultItemKind13(kResultPoiCategory));
    MapObjectKey key;
    key.types = {mapgen::kTypeParking};
    key.SetName(L"Parking");
    category->SetObjectKey(key);
    // The category is handed over as the result chain, and its key's type set is what narrows the
    // search. Centre and range are those of the unrestricted search above.
    ResultListH list(MakeResultItemPtr(category), L"", 4, PoiPoint(0), 0, 100000);
    const std::vector<ResultItemPtr> found = All(list);
    size_t parking = 0;
    for (const mapgen::Poi& poi : town_.pois)
        parking += poi.type == mapgen::kTypeParking ? 1 : 0;
    // Without a parking POI in the town, an empty result would match the expected count of 0 and
    // prove nothing.
    ASSERT_GT(parking, 0u);
    ASSERT_EQ(found.size(), parking);
    for (const ResultItemPtr& item : found)
        EXPECT_EQ(dynamic_cast<ResultItemKind15*>(item.Get())->GetPoiType(), mapgen::kTypeParking);
}

} // namespace
