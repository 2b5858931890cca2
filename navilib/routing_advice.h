#pragma once
// What the Routing component reads of an advice, kept in a unit of its own: the advisor's
// advice types and the routing network's do not meet in one unit.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/ref_cnt_ptr.h"
#include "navilib/advice_service.h"
#include "routing/sim_route_data.h"

class IRetrievalEngine;
class MapObjectDescription;

struct AdviceFacts {
    bool valid = false;
    std::wstring text; // the speech text, empty when it has none
    // The shape of the manoeuvre: the junction item's id, the next item's id and the
    // junction item's points (longitude and latitude as two floats in one entry).
    SimRouteData shape;
    // The advice's lanes in list order: type and whether the route takes it.
    std::vector<std::pair<int32_t, bool>> lanes;
};

AdviceFacts ReadAdviceFacts(const AdviceIteratorPtr& advice);
// The description update of the road attributes unit for an advice of the server's list;
// true when the held description was replaced.
bool UpdateMapObjectFromAdvice(MapObjectDescription& held, const AdviceIteratorPtr& advice,
                               const six::IntfPtr<IRetrievalEngine>& engine);
