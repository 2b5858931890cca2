#pragma once
// A TMC message as the engine keeps it: the decoded message located on the map.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "routing/route_planner.h"

// The avoidance a message asks for: a speed value, or a range when bit 15 of value is set
// (the middle of the range is taken); value 0 closes the road.
struct TmcAvoidance {
    uint16_t value = 0;
    uint16_t lower = 0;
    uint16_t upper = 0;
};

struct TmcMessage {
    uint32_t id = 0;
    bool flag = false;              // the event asks for a detour
    float rect[4] = {0, 0, 0, 0};   // west, south, east, north in degrees
    std::vector<AvoidedLink> links; // in driving order from the secondary location
    TmcAvoidance avoidance;
    // What it was decoded from.
    uint16_t pi = 0;
    uint16_t event = 0;
    uint16_t location = 0;  // primary location
    uint16_t secondary = 0; // the location the extent reaches
    uint8_t extent = 0;
    bool negative = false;
    bool bothDirections = false;
    bool diversion = false;
    uint8_t duration = 0;
    uint8_t updateClass = 0;
    std::vector<uint16_t> additionalEvents;
    std::wstring eventText;
    std::wstring locationText; // composed, of the primary location
    // Of the primary location and its tables.
    std::wstring roadNumber;
    std::array<std::wstring, 4> locationTexts;
    uint8_t roadClass = 2; // 0 motorway, 1 main road, 2 other
    int32_t country = 0;
    std::wstring countryCode;
};

// The event of the changed list.
struct TmcMessageChange {
    std::shared_ptr<const TmcMessage> before;
    std::shared_ptr<const TmcMessage> after;
};
