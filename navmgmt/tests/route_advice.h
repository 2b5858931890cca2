#pragma once
// The current advice as Routing reports it, built in code for the map screen tests. Kept apart
// from the session's headers: the advisor's types clash with the routing network's.
#include <cstdint>
#include <string>
#include <vector>

#include "navilib/advice_service.h"

struct RouteAdviceSpec {
    std::wstring toStreet;
    int32_t manoeuvreDistance = 0; // metres
    int32_t remainingLength = 0;   // metres to the next target
    int32_t remainingSeconds = 0;
    int16_t progress = 0;
    std::vector<int32_t> pictograms; // kinds
};

AdviceIteratorPtr MakeRouteAdvice(const RouteAdviceSpec& spec);
