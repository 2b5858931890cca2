#pragma once
// The map screen's speed sign: a POI warner warning (a speed camera with its speed, or
// another warned place) before the speed limit of the road being driven, which the display
// settings show always, only past the limit, or never.
#include <cstdint>

#include "base/text_string.h"
#include "navmgmt/frame/nav_formatter.h"

struct SpeedLimitData {
    int32_t signKind = 4;   // 4 plain limit or nothing; 0 to 3 the conditional-limit signs
    int32_t source = 2;     // 1 speed camera, 0 other warned place, 2 road limit or nothing
    CTextString text;       // the speed, or "!" for a camera without one
    int32_t style = 2;      // 1 the sign style of country 49, 0 the standard one, 2 nothing shown
    int32_t alertStyle = 2; // the same for the alert variant
};

class CSpeedLimitFormatter : public CNavFormatter {
public:
    bool GetData(SpeedLimitData& out);
};
