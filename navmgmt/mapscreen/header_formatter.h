#pragma once
// The map screen's header: the selected road shown as a road sign, its name line and text in
// the sign colours the settings give for its country and kind of road.
#include <cstdint>

#include "base/text_string.h"
#include "navmgmt/frame/nav_formatter.h"

struct HeaderSignData {
    uint32_t background = 0;
    uint32_t foreground = 0;
    uint8_t hidden = 1;
    CTextString objectText;
    CTextString nameLine;
};

class CHeaderFormatter : public CNavFormatter {
public:
    bool GetData(HeaderSignData& out);
};
