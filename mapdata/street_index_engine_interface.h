#pragma once
// What the map data's address tables ask of the street index engine.
#include <cstdint>

#include "base/geo.h"

class IStreetIndexEngine {
public:
    virtual ~IStreetIndexEngine() = default;
    // Country 0: the whole map data set's rectangle; otherwise the country's from the area
    // index.
    virtual GeoRect GetCountryRect(int32_t countryNumber) = 0;
};
