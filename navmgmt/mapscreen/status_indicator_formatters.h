#pragma once
// The six status bar indicators (GPS, sound, TMC, logbook, compass, battery) as small state
// numbers, read fresh on every call; and the command through which a filler subscribes to
// the event hub kinds that move its indicator.
#include <cstdint>

#include "appcore/hub_event.h"
#include "navmgmt/frame/nav_command.h"
#include "navmgmt/frame/nav_formatter.h"

class CGUICommand;

namespace navmgmt {
// While the junction view fills the map screen (shown, not dismissed by the user), the
// switch of that name under "/Settings/JunctionView/Screen@Res='<w>x<h>'/" of the application
// settings; true otherwise, and when the key is missing.
bool JunctionViewScreenSwitch(const wchar_t* name);
// The indicators' shared hiding rule: the "StatusIndicators" switch above reads false.
bool AreStatusIndicatorsHidden();
// The colour of the compass letter (RRGGBB): over the map drawn in its night colours a light
// one, since the dialog's dark letter vanishes on the dark map; otherwise the dialog's own.
uint32_t CompassLetterColour(uint32_t dialogColour);
} // namespace navmgmt

struct GpsIndicatorData {
    int32_t state = 0;      // 1 no fix, 2 fix, 3 no position or hidden
    int32_t satellites = 0; // of the fix in state 2, else 0
};

struct VolumeIndicatorData {
    int16_t volume = 0;
    bool muted = false;
    bool visible = false;
};

struct TmcIndicatorData {
    int32_t state = 0; // 0 other status, 1 tuner without TMC, 2 TMC received, 3 no tuner or hidden
    int32_t count = 0; // the manager's count in state 2, else 0
};

class CGPSIndicatorFormatter : public CNavFormatter {
public:
    bool GetData(GpsIndicatorData& out);
};

class CVolumeIndicatorFormatter : public CNavFormatter {
public:
    bool GetData(VolumeIndicatorData& out);
};

class CTMCIndicatorFormatter : public CNavFormatter {
public:
    bool GetData(TmcIndicatorData& out);
};

class CLogbookIndicatorFormatter : public CNavFormatter {
public:
    // 0 while a trip is logged, else 1.
    bool GetData(int32_t& state);
};

class CCompassIndicatorFormatter : public CNavFormatter {
public:
    // 0 to 7 the heading's sector from north clockwise, 8 no compass. A heading whose sector
    // falls outside 0 to 8 writes nothing.
    bool GetData(int32_t& state);
};

class CBatteryIndicatorFormatter : public CNavFormatter {
public:
    // 0 to 3 charge levels on battery, 4, 5, 6 for the other power words. False, writing
    // nothing, for a percentage above 100; some other unknown readings write nothing either.
    bool GetData(int32_t& state);
};

// Subscribes the command under the kind for the object; the command stays the caller's.
class CSubscribeEventCmd : public CNavCommand {
public:
    CSubscribeEventCmd(HubEvent kind, CGUICommand* command, int32_t objectId)
        : m_kind(kind), m_command(command), m_objectId(objectId)
    {}

protected:
    void Execute() override;

private:
    HubEvent m_kind;
    CGUICommand* m_command;
    int32_t m_objectId;
};
