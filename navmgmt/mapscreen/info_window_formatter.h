#pragma once
// The map screen's info window: the current speed and the height above sea level of the GPS
// fix, in the user's unit system.
#include <cstdint>

#include "base/text_string.h"
#include "navmgmt/frame/nav_formatter.h"

struct InfoWindowData {
    uint8_t hidden = 1;
    uint8_t flag = 0;
    CTextString speedValue;
    CTextString speedUnit;
    int32_t flag32 = 0;
    CTextString height; // the number with its unit, "412m", "1351ft"
};

namespace navmgmt {
// By speed unit code: 0 "km/h", 1 and 2 "mph", else empty.
const wchar_t* SpeedUnitText(int32_t unit);
} // namespace navmgmt

class CInfoWindowFormatter : public CNavFormatter {
public:
    // Always true.
    bool GetData(InfoWindowData& out);
};
