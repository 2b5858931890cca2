#pragma once
// The fillers that show the route's distances and times on the map screen: the navigation
// mode's trip indicator (object 170: the remaining trip to the destination and to the next
// stop), the route mode's labels over the map (one numbered flag per route point in wrap 576,
// one bubble per route section in wrap 577, loaded from dialogs 67 and 68), and two fillers of
// other map layouts that no screen builder makes. Also the small pieces the map mode panels
// share with them: the trip box filling, the map control lookup and the texts of a field.
// Interface thread only.
#include <cstdint>
#include <vector>

#include "app/fillers/filler_cmd.h"
#include "base/text_string.h"
#include "navmgmt/map/map_overlay_formatters.h"

class CGUIText;
class CNavInfo;
class CNavMap;

// The trip to one target. Each hidden flag hides its row; box hidden hides the whole box.
struct TripInfoRecord {
    bool boxHidden = false;
    bool distanceHidden = false;
    CTextString distanceValue;
    CTextString distanceUnit;
    bool durationHidden = false;
    CTextString duration;
    bool arrivalHidden = false;
    CTextString arrivalTime;
};

// What the trip formatter gives: the destination (total) first, then the next stop.
struct TripInfoPair {
    TripInfoRecord total;
    TripInfoRecord next;
};

// The navigation info view's texts, in the formatter's order.
struct MapInfoViewRecord {
    CTextString speedValue;
    CTextString speedUnit;
    CTextString arrivalTime;
    CTextString distanceValue;
    CTextString distanceUnit;
    CTextString duration;
    CTextString targetLine1;
    CTextString targetLine2;
};

namespace tripinfo {
// The first and second text of a field (a text info, a text field's or a button's label, an
// icon info's text); none when the field has no such text.
CGUIText* FirstText(CGUIObject* object);
CGUIText* SecondText(CGUIObject* object);
// Rows 1 to 3 of an info box (distance, duration, arrival); false when one is missing.
bool GetRows(CNavInfo& box, CGUIObject* (&rows)[3]);
// Shows or hides each row by its flag and gives the visible ones their texts; true when all
// three rows end invisible.
bool FillRows(CGUIObject* const (&rows)[3], const TripInfoRecord& record);
// Invalidate, lay the children out again (when it lays them out itself), invalidate.
void Relayout(CGUIObject* container);
// Object 160 from the root; none (or no map control) reports the text and throws it.
CNavMap& MapControl(const char* missingText);
// A screen pixel as a 16.16 position. Pixels beyond +-16383 are clamped first: the label or
// point lies off the view either way, and a larger value would wrap around in 16.16 (a label
// at a wrapped place may land on screen), in the conversion or in the framework's sums of
// position, size and parent offset.
int32_t PixelToFixed(int32_t pixel);

// A 16.16 screen position, wide enough for the sums of a box.
struct FixedPoint {
    int64_t x = 0;
    int64_t y = 0;
};
// One leg's label to place (16.16): its size, the half-way point it is offered at and the
// leg's two route points.
struct LegLabel {
    int64_t width = 0;
    int64_t height = 0;
    FixedPoint halfWay;
    FixedPoint from;
    FixedPoint to;
};
// The top-left corners of the labels, placed in order. A label takes its half-way point unless
// its box would meet one placed before; then it moves along its leg, a pixel at a time, to the
// nearest point where it meets none and lies wholly on the screen (16.16; a size of 0 sets no
// limit). With no such point it goes beside the label it would meet, touching it, never over
// it: on the screen and clear of the others where a side allows.
std::vector<FixedPoint> PlaceLegLabels(const std::vector<LegLabel>& labels, int64_t screenWidth, int64_t screenHeight);
} // namespace tripinfo

// The label lists' sources.
using RouteSectionSource = IFillerDataSource<std::vector<RouteSectionLabel>>;
using TargetIndexSource = IFillerDataSource<std::vector<RoutePointSymbol>>;

// Navigation mode only. Persistent through its subscription (hub kinds 12, 23).
class CTripIndicatorFillerCmd : public CFillerCmdOf<TripInfoPair> {
public:
    using CFillerCmdOf::CFillerCmdOf;
    void Do() override;
};

// The route section bubbles of wrap 577, one per section, centred on its anchor point.
// Persistent from construction; the wrap keeps its children between runs.
class CRouteSectionInfoFillerCmd : public CFillerCmdOf<std::vector<RouteSectionLabel>> {
public:
    CRouteSectionInfoFillerCmd(ui::ObjectId targetId, std::unique_ptr<RouteSectionSource> formatter);
    void Do() override;
};

// The numbered route point flags of wrap 576, placed at their points. Persistent from
// construction.
class CTargetIndexFillerCmd : public CFillerCmdOf<std::vector<RoutePointSymbol>> {
public:
    CTargetIndexFillerCmd(ui::ObjectId targetId, std::unique_ptr<TargetIndexSource> formatter);
    void Do() override;
};

// The navigation view (object 252) of another layout: the destination's row texts.
class CMapDriveInfoFillerCmd : public CFillerCmdOf<TripInfoPair> {
public:
    using CFillerCmdOf::CFillerCmdOf;
    void Do() override;
};

// The navigation info subview (object 248) of another layout.
class CMapInfoViewFillerCmd : public CFillerCmdOf<MapInfoViewRecord> {
public:
    using CFillerCmdOf::CFillerCmdOf;
    void Do() override;
};
