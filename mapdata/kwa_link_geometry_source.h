#pragma once
// What a routing level reads of the drawing map: whether its retrieval engine is open, the
// first map link of a graph link, and the points of a map link. The routing data set's
// retrieval adapter provides it; a level whose node positions are not stored derives them
// from this geometry.
#include <cstdint>
#include <vector>

#include "base/geo.h"

class KwaLinkGeometrySource {
public:
    virtual ~KwaLinkGeometrySource() = default;
    virtual bool IsEngineOpen() const = 0;
    // The map link id of the graph link's first map link; -1 when it has none.
    virtual uint32_t FirstMapLink(uint32_t linkId) = 0;
    // The map link's points; false when the map has no such link.
    virtual bool GetLinkGeometry(uint32_t mapLinkId, std::vector<GeoPoint>& points) = 0;
};
