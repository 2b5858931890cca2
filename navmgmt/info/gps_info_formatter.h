#pragma once
// The GPS popup's record: fix state, the position's time and the local time there,
// coordinates, altitude, heading, satellites, dilution of precision, speed and the address at
// the position; and the popup's command taking the position as the destination.
#include <cstdint>

#include "base/text_string.h"
#include "extcomp/gui/core/gui_text.h"
#include "navmgmt/frame/nav_command.h"
#include "navmgmt/frame/nav_formatter.h"

struct GPSInfoData {
    uint8_t noAddress = 1; // the address list is not filled
    int32_t fixState = 0;  // 0 no fix, 2 a valid fix, 1 any other fix class
    CTextString positionTime;
    CTextString localTime;
    CTextString longitude;
    CTextString latitude;
    CTextString altitude;
    CTextString heading;
    CTextString satellites;
    CTextString dilution;
    CTextString speed;
    CGUIStringList address;
};

class CGPSInfoFormatter : public CNavFormatter {
public:
    explicit CGPSInfoFormatter(uint32_t addressLines) : m_addressLines(addressLines) {}
    // Always true.
    bool GetData(GPSInfoData& out);
    // The address lines it was made for; the GPS popup's filler shows that many.
    uint32_t GetAddressLineCount() const { return m_addressLines; }

private:
    uint32_t m_addressLines;
};

// A clone of the position's target becomes the current target; nothing without one.
class CUsePositionAsTargetCmd : public CNavCommand {
protected:
    void Execute() override;
};
