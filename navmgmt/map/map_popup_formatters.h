#pragma once
// What the map screen's additional popup, the map options handler and the controller keys
// read to decide what they show: whether guidance runs, the current target in two lines, the
// distances offered for blocking the road ahead and the states of the popup's buttons. Each
// reads the navigation library afresh on every call, on the interface thread.
#include <cstdint>
#include <string>

#include "base/text_string.h"
#include "navmgmt/frame/nav_command.h"
#include "navmgmt/frame/nav_formatter.h"

class CRouteStateFormatter : public CNavFormatter {
public:
    // noGuidance: no route guidance runs.
    bool GetData(bool& noGuidance);
};

class CCurrentTargetFormatter : public CNavFormatter {
public:
    // Without a current target true, the lines as they were; false when the target gives no
    // line. The second line stays as it was when the target gives only one.
    bool GetData(CTextString& first, CTextString& second);
};

struct BlockingDistanceEntry {
    CTextString text;
    int32_t value = 0; // the blocking length in metres
};
constexpr int kBlockingDistanceEntries = 6;

// One offered blocking distance: its text and its length in metres, the same distance.
struct BlockingDistance {
    std::wstring text;
    int32_t metres = 0;
};

namespace navmgmt {
// A number of the metric list: metres.
BlockingDistance MetricBlockingDistance(float metres);
// A number of the imperial list: yards. The blocking length is metres, so the value is the
// yards converted (rounded to the metre); the text reads the yards as they stand below a mile,
// miles with one decimal up to 10 km and whole miles (cut) beyond.
BlockingDistance ImperialBlockingDistance(float yards);
} // namespace navmgmt

class CBlockingDistanceFormatter : public CNavFormatter {
public:
    // "/Settings/Blocking/Distance/Meter" (metres), or with imperial units
    // "/Settings/Blocking/Distance/Yard" (yards), of the application settings, in list order:
    // at most six entries filled, the rest left as given. A number that is no positive
    // distance is left out.
    bool GetData(BlockingDistanceEntry (&entries)[kBlockingDistanceEntries]);
};

// 1: the named state holds.
struct MapPopupState {
    int32_t not3D = 1;
    int32_t nightMode = 0;
    int32_t notBlocked = 1;
    uint8_t noGuidance1 = 1;
    uint8_t noGuidance2 = 1;
    uint8_t noFurtherTarget = 1;
    uint8_t noRouteInfo = 1;
};

class CMapPopupStateFormatter : public CNavFormatter {
public:
    bool GetData(MapPopupState& out);
};

// The voice popup attaches one to each of its two entries; the value is not used.
class CVoicePopupCmd : public CNavCommand {
public:
    explicit CVoicePopupCmd(int32_t value) : m_value(value) {}

protected:
    void Execute() override {}

private:
    [[maybe_unused]] int32_t m_value;
};
