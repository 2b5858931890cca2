#pragma once
// The map screen's trip indicator (distance, travel time and arrival clock to the destination
// and, with stops between, to the next stop) and the calculate-route screen's route overview.
#include <cstdint>
#include <string>

#include "base/text_string.h"
#include "navmgmt/frame/nav_formatter.h"

namespace navmgmt {
// Whole hours (days counted in) and minutes of a travel time, "%02d:%02d": 26:05, and 00:00
// below a minute.
std::wstring TravelDurationText(int32_t seconds);
} // namespace navmgmt

// Each hidden byte is 1 when its value is not shown.
struct TripIndicatorData {
    uint8_t hidden = 0;
    uint8_t totalDistanceHidden = 0;
    CTextString totalDistanceValue;
    CTextString totalDistanceUnit;
    uint8_t totalTimeHidden = 0;
    CTextString totalTime;
    uint8_t totalArrivalHidden = 0;
    CTextString totalArrival;
    uint8_t singleStop = 0; // the next target is the last: the next-stop values stay unfilled
    uint8_t nextDistanceHidden = 0;
    CTextString nextDistanceValue;
    CTextString nextDistanceUnit;
    uint8_t nextTimeHidden = 0;
    CTextString nextTime;
    uint8_t nextArrivalHidden = 0;
    CTextString nextArrival;
};

struct RouteOverviewData {
    int32_t noRoute = 0; // the plan's total length is not positive
    uint8_t moving = 0;  // driving above 7 km/h on a calculated route of one leg
    uint8_t calculatedRoute = 0;
    uint8_t calculating = 0;
    uint8_t spare1 = 0;
    uint8_t calculatingAgain = 0;
    uint8_t spare2 = 0;
    uint8_t valuesHidden = 0;
    uint8_t distanceHidden = 0;
    CTextString distanceValue;
    CTextString distanceUnit;
    uint8_t timeHidden = 0;
    CTextString travelTime;
    uint8_t arrivalHidden = 0;
    CTextString arrivalTime;
};

class CTripIndicatorFormatter : public CNavFormatter {
public:
    // Always true.
    bool GetData(TripIndicatorData& out);
};

class CRouteOverviewFormatter : public CNavFormatter {
public:
    // False without a route plan.
    bool GetData(RouteOverviewData& out);
};
