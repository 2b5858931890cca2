#pragma once
// The generated town's roads standing in for the map objects behind a routing data set: the
// link ids are the roads' object ids, the geometry and type codes the roads' own.
#include <cstdint>
#include <map>
#include <vector>

#include "mapdata/kwa_dataset.h"
#include "tools/mapgen/road_network.h"

namespace mapgen {

class TownLinks final : public KwaMapLinks {
public:
    bool IsOpen() override { return true; }
    bool GetLinkGeometry(uint32_t id, std::vector<GeoPoint>& points) override
    {
        const auto it = roads.find(id);
        if (it == roads.end())
            return false;
        points.clear();
        for (const IntPoint& p : it->second->points)
            points.push_back(MicroDegreesToDegrees(p));
        return true;
    }
    bool GetLinkAttributes(uint32_t id, uint32_t& word, uint32_t& typeCode) override
    {
        const auto it = roads.find(id);
        if (it == roads.end())
            return false;
        word = attributeWord;
        typeCode = typeOverride != 0 ? typeOverride : uint32_t(it->second->type);
        return true;
    }

    std::map<uint32_t, const Road*> roads;
    uint32_t attributeWord = 0x80000000u; // a bit the route flags keep
    uint32_t typeOverride = 0;            // type code every link reports; 0: the road's own
};

} // namespace mapgen
