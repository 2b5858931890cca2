#pragma once
// What the map's single-click popup, the destination selection dialog and the tour button may
// offer right now, as flat records of flags the fillers turn into button states. Each value is
// asked anew on every call; a missing object gives the neutral value (0, position state 1 or
// 2) and nothing is reported. Interface thread only.
//
// Names elsewhere: the route planning dialog's CRoutePlanningDialogFormatter fills the same
// record as CSingleClickDlgFormatter.
#include <cstdint>

#include "navmgmt/frame/nav_formatter.h"

// Position states of the single-click record.
constexpr int32_t kPositionValidFix = 0;
constexpr int32_t kPositionLastKnown = 1;
constexpr int32_t kPositionNone = 2;

struct SingleClickDlgData {
    int32_t positionState = kPositionNone;
    uint8_t homeSet = 0;
    uint8_t favouritesPresent = 0;
    uint8_t recentPresent = 0;
    uint8_t severalRoutePoints = 0;
    uint8_t severalRoutePointsCopy = 0;
    uint8_t storedRoutesAvailable = 0;
    uint8_t routePlanNotEmpty = 0;
    uint8_t noGpsReplay = 0;
    uint8_t tmcReceiver = 0;
    uint8_t always = 1;
    // A route is calculated or guided: the abstract route has one to show.
    uint8_t routeCalculated = 0;
};

class CSingleClickDlgFormatter : public CNavFormatter {
public:
    // Always fills the whole record.
    void GetData(SingleClickDlgData& out);
};

// The destination selection record, eleven bytes by position.
struct TargetSelectionData {
    uint8_t bytes[11] = {};
};

class CTargetSelectionFormatter : public CNavFormatter {
public:
    // Always true.
    virtual bool GetData(TargetSelectionData& out);
};

// The number of routes of the ExtPoi tour storage; 0 without an ExtPoi category.
class CRIVOTourCountFormatter : public CNavFormatter {
public:
    void GetData(int32_t* count);
};

// The number of ExtPoi entries of the current destination; 0 without one.
class CRIVOOvermapRouteFormatter : public CNavFormatter {
public:
    void GetData(int32_t* value);
};
