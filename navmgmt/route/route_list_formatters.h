#pragma once
// The route planning dialog's list of the plan's points and the route list dialog's summary.
// Their fillers call the data operations directly. Interface thread only.
#include <cstdint>

#include "base/text_string.h"
#include "extcomp/gui/core/gui_list.h"
#include "navmgmt/frame/nav_formatter.h"

struct RoutePlanningEntry {
    CTextString upperText;
    CTextString lowerText;
    uint8_t firstFlag = 0;
    uint8_t secondFlag = 0; // 1: a position point, the closing and the empty plan's entries
    bool operator==(const RoutePlanningEntry& other) const
    {
        return upperText == other.upperText && lowerText == other.lowerText && firstFlag == other.firstFlag &&
               secondFlag == other.secondFlag;
    }
};
using RoutePlanningList = CGUIList<RoutePlanningEntry>;

class CRoutePlanningListFormatter : public CNavFormatter {
public:
    // Fills an empty list: one entry per point that has a text, then the closing entry (text
    // 47); an empty plan gives the entries 352 and 353. A list that is not empty is reported and
    // thrown; without a plan the list stays empty.
    void GetEntries(RoutePlanningList& list);
};

struct RouteSummaryData {
    CTextString startText;
    CTextString destinationText;
    uint8_t blockedSections = 0;
};

class CShowRouteListFormatter : public CNavFormatter {
public:
    // The start's place; the destination's place with the plan's length and the arrival time,
    // the time whole whatever the time format; whether Routing blocks sections. Without the core
    // or a plan the record is left as it is.
    void GetData(RouteSummaryData& out);
};
