#pragma once
// More points of interest for searches along routes: beside the middle of street roads, a few
// metres off to one side (alternating), each with its entry point on the road; kinds in turn
// fuel, restaurant, parking.
#include <cstdint>

#include "tools/mapgen/road_network.h"

namespace mapgen {

// Adds up to count POIs, one per street road in network order (every step-th road, so they
// spread over the town). Names are "Street <kind> <n>".
void AddStreetPois(RoadNetwork& network, uint32_t count);

} // namespace mapgen
