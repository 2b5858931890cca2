#pragma once
// The route information the map screen shows: the current advice Routing last reported, which
// the event hub keeps in the session (empty while none, and while a recalculation runs). Each
// operation reads the advice as it was reported:
// - GetNextStreetName: the street the next manoeuvre turns into (the advice's to-street);
// - GetManoeuvreDistance: metres from the vehicle to the next junction;
// - GetTargetDistance, GetTargetTime: metres and seconds left of the route Routing guides on,
//   which ends at the plan's next target;
// - GetProgress: the approach to the junction in per cent;
// - GetElements: the kinds of the advice's manoeuvre pictograms, in their order (11: the
//   destination, which has no schematic picture).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "navilib/advice_service.h"

class CNavSessionState;

class IRouteInformation {
public:
    virtual ~IRouteInformation() = default;
    virtual std::wstring GetNextStreetName() = 0;
    virtual int32_t GetManoeuvreDistance() = 0;
    virtual int32_t GetTargetDistance() = 0;
    virtual int32_t GetTargetTime() = 0;
    virtual int16_t GetProgress() = 0;
    virtual std::vector<int32_t> GetElements() = 0;
};

// The pictogram kind of the destination.
constexpr int32_t kElementWithoutSchematic = 11;

namespace navmgmt {
// The session's current route information; empty when there is none.
std::shared_ptr<IRouteInformation> GetCurrentRoute(CNavSessionState& session);
// The route information of an advice as Routing reported it; empty for none.
std::shared_ptr<IRouteInformation> RouteInformationOf(const AdviceIteratorPtr& route);
} // namespace navmgmt
