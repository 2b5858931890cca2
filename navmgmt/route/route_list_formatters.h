#pragma once
// The route planning dialog's list of the plan's points, the route list dialog's summary and
// its entries, one per manoeuvre of the route description.
// Their fillers call the data operations directly. Interface thread only.
#include <cstdint>
#include <memory>

#include "base/text_string.h"
#include "extcomp/gui/core/gui_list.h"
#include "mapview/view_canvas.h"
#include "navilib/route_description.h"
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

class eRGL_Bitmap;

struct RouteListPictureRelease {
    void operator()(eRGL_Bitmap* bitmap) const;
};
// A bitmap of the graphics wrapper's screen; the filler takes it over.
using RouteListPicture = std::unique_ptr<eRGL_Bitmap, RouteListPictureRelease>;

struct RouteListEntryData {
    CTextString distanceValue;
    CTextString distanceUnit;
    CTextString instruction;
    RouteListPicture picture;
    uint8_t canBlock = 0;
};

class CRouteListEntryFormatter : public CNavFormatter {
public:
    // Reads the drawing style for the current screen size and makes the canvas.
    CRouteListEntryFormatter();
    // A fresh route description of the current route, at its first entry.
    void First();
    void Next();
    // False without the core, a route description or a current entry.
    bool GetData(RouteListEntryData& out);

    // 68 pixels on a VGA screen in either orientation, else 34.
    static int32_t PictureSize();

private:
    RouteListPicture DrawManoeuvre(const RouteDescriptionEntry& entry, int32_t size);
    RouteListPicture DrawFlag(int32_t size);

    six::RefCntPtr<ViewCanvas> canvas_;
    RouteDescriptionPtr description_;
    SchematicStyle style_;
};
