/*
 * Appends points of interest beside the first segment of evenly spaced street roads, leaving the
 * roads themselves unchanged.
 */
#include "tools/mapgen/street_pois.h"

#include <string>
#include <vector>

namespace mapgen {

void AddStreetPois(RoadNetwork& network, uint32_t count)
{
    static const int16_t kinds[] = {kTypeFuel, kTypeRestaurant, kTypeParking};
    static const char* const kindNames[] = {"Fuel", "Restaurant", "Parking"};
    constexpr int32_t kOffset = 200; // micro-degrees beside the road, some 15 to 20 metres
    std::vector<size_t> streets;
    for (size_t r = 0; r < network.roads.size(); ++r)
        if (network.roads[r].type == kTypeStreet && network.roads[r].points.size() >= 2)
            streets.push_back(r);
    if (streets.empty() || count == 0)
        return;
    // The return above keeps a zero count out of this division. Rounding down leaves enough
    // streets: 10 with count 4 give step 2, so 0, 2, 4 and 6 are used.
    const size_t step = streets.size() > count ? streets.size() / count : 1;
    uint32_t added = 0;
    for (size_t k = 0; k < streets.size() && added < count; k += step, ++added) {
        const Road& road = network.roads[streets[k]];
        const IntPoint& a = road.points.front();
        const IntPoint& b = road.points[1];
        // Dividing first cuts the midpoint to a multiple of 10: ends 100 and 250 give 170, not
        // 175.
        const IntPoint middle{(a.x + b.x) / 20 * 10, (a.y + b.y) / 20 * 10};
        const bool horizontal = a.y == b.y;
        const int32_t side = added % 2 == 0 ? kOffset : -kOffset;
        Poi poi;
        // Only an exactly level segment shifts in y; a slanted one shifts in x, like a vertical
        // one.
        poi.at = horizontal ? IntPoint{middle.x, middle.y + side} : IntPoint{middle.x + side, middle.y};
        poi.type = kinds[added % 3];
        poi.name = "Street " + std::string(kindNames[added % 3]) + " " + std::to_string(added + 1);
        poi.description = "Beside the street";
        poi.city = road.city;
        poi.entryPoints = {middle};
        network.pois.push_back(poi);
    }
}

} // namespace mapgen
