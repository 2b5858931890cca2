#pragma once
// What the map screen draws over the map: the labels of the route sections (distance and
// travel time of each leg, half-way between its two points), the numbered symbols of the
// route points, the scrolling mode's anchor and route state, and the texts of the target
// action popup. The fillers of the labels and the symbols run again on hub kind 17, since the
// screen positions come from the last drawn frame. Interface thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "base/geo.h"
#include "base/text_string.h"
#include "navmgmt/frame/nav_formatter.h"

struct RouteSectionLabel {
    CTextString value;
    CTextString unit;
    CTextString duration;
    int32_t x = 0; // map view pixels
    int32_t y = 0;
    // The leg's two route points (map view pixels): a label that meets another moves along it.
    IntPoint from;
    IntPoint to;
};

struct RoutePointSymbol {
    int32_t index = 0; // in the route plan, from 0
    int32_t x = 0;
    int32_t y = 0;
    int32_t role = 0; // 0 first point, 1 intermediate point, 2 last point
};

struct ScrollingModeData {
    uint8_t noRoute = 0; // no route plan, or one without points
    int32_t x = 0;
    int32_t y = 0;
};

struct TargetActionData {
    int32_t guidanceOff = 0;
    CTextString first;
    CTextString second;
    CTextString third;
};

namespace navmgmt {
// The time span format of a section's travel time: hours and minutes under 10 hours, whole
// hours under a day, days and hours under 10 days, else whole days.
const wchar_t* SectionDurationFormat(int32_t seconds);
std::wstring SectionDurationText(int32_t seconds);
// The label's place between two screen points (truncating means).
IntPoint SectionLabelPosition(const IntPoint& a, const IntPoint& b);
} // namespace navmgmt

class CRouteSectionInfoFormatter : public CNavFormatter {
public:
    // Appends a label per section of a plan of more than two points with a known length;
    // none while the route calculation picture shows. False never.
    bool GetData(std::vector<RouteSectionLabel>& out);
};

class CTargetIndexFormatter : public CNavFormatter {
public:
    // Appends a symbol per point that is not the position; false at the first point the plan
    // does not give, with the symbols appended so far kept.
    bool GetData(std::vector<RoutePointSymbol>& out);
};

class CScrollingModeFormatter : public CNavFormatter {
public:
    // False, and the anchor not written, while the map view manager gives the centre (0, 0).
    bool GetData(ScrollingModeData& out);
};

class CTargetActionDlgFormatter : public CNavFormatter {
public:
    // False without a map point target.
    bool GetData(TargetActionData& out);
};
