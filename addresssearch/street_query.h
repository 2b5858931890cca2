#pragma once
// The query record of a street search and the options the result lists set on the street
// index. Kinds: 1 rectangle, 2 circle around a point, 3 corridor along a route, 4 related to
// an area object, 5 attribute text, 6 area object and attribute text, 7 postal code.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "base/geo.h"

struct StreetQueryOptions {
    int32_t typeFrom = -1; // -1: no range
    int32_t typeTo = -1;
    std::set<uint16_t> typeSet; // replaces the range when not empty
    uint32_t mask = 0xFFF;      // acceptance mask of the name matcher set
    uint8_t distanceOrder = 0;
    uint8_t noAlternates = 0;
    uint8_t noRelatedStreets = 0;
    uint8_t reserved = 0; // carried only
    uint8_t noUmlautForms = 0;
    int32_t subCode = -1; // code searches: -1 any
};

struct StreetQuery {
    int32_t kind = 0;
    IntRect rect; // micro-degrees
    uint8_t basePartsOnly = 0;
    std::vector<uint32_t> relatedIds; // sorted
    std::wstring attributeText;
    GeoPoint centre;      // degrees
    int32_t radius = 0;   // metres
    int32_t corridor = 0; // metres
    std::vector<GeoPoint> route;
    StreetQueryOptions filter;
    int32_t areaCode = -1;
    uint16_t code = 0;
    int32_t subCode = -1; // -1: any
    std::wstring text;    // typed so far

    // Radius and corridor searches may keep their entries in distance order.
    bool InDistanceOrder() const { return filter.distanceOrder != 0 && (kind == 2 || kind == 3); }
};
