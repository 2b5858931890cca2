#pragma once
// Finds the part of the current map mode's panel that none of its visible controls, the
// volume bar (163) nor the toolbox menu (157) covers, and hands it to the map view manager as
// the rectangle the whole route is fitted into. Posted once; interface thread only.
//
// The search is a bisection from the panel's centre: first all four sides together, then
// each side alone, every step halving (16.16, truncated towards zero) the distance between a
// free rectangle and a bound that is not free. Written as loops; no allocation.
#include <cstdint>

#include "extcomp/gui/core/gui_command.h"
#include "extcomp/gui/core/nav_rect.h"

class CGUIObject;

class CNavCalcCtrlFreeCommand : public CGUICommand {
public:
    CNavCalcCtrlFreeCommand();
    void Do() override;

    // The panel's screen rectangle of the last run (invalid before).
    const CNavRect& GetReference() const { return m_reference; }
    // The free rectangle of the last run, 16.16; invalid while none was computed.
    const CNavRect& GetResult() const { return m_result; }

    bool IsAreaFree(CGUIObject* object, const CNavRect& rectangle);
    bool IsClearOfOverlays(const CNavRect& rectangle);
    CNavRect GrowArea(CGUIObject* object, CNavRect outer, CNavRect inner);
    CNavRect GrowSide(CGUIObject* object, CNavRect bound, CNavRect rectangle, int32_t side);

private:
    CNavRect m_reference;
    CNavRect m_result;
};
