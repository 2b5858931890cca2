#pragma once
// A composite that stacks its visible children in one direction with a fixed gap and takes
// the size that holds them; fillers and the info boxes lay it out again after changing which
// children show. The container itself is never picked, only its children. Interface thread
// only.
#include <cstdint>

#include "extcomp/gui/core/gui_composite_object.h"

class CNavRepositionCompositeObject : public CGUICompositeObject {
public:
    // 0 top-down, 1 bottom-up (bottom edge fixed), 2 left to right, 3 right to left (right
    // edge fixed).
    enum Stacking : int32_t { kTopDown = 0, kBottomUp = 1, kLeftToRight = 2, kRightToLeft = 3 };

    // The factory's form: stacking 0, no gap.
    CNavRepositionCompositeObject();
    // The gap is 16.16 pixels.
    CNavRepositionCompositeObject(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent,
                                  int32_t id, int32_t stacking, int32_t gap);
    ~CNavRepositionCompositeObject() override = default;

    // Invisible children take no room; a stacking outside 0 to 3 does nothing.
    virtual void RepositionElements();
    // Stacking, gap (scaled by the axis it runs along), then the composite part.
    void ReadFromStream() override;

    int32_t GetStacking() const { return m_stacking; }
    int32_t GetGap() const { return m_gap; }

private:
    void Stack(bool vertical, bool fromFarEdge);

    int32_t m_stacking = kTopDown;
    int32_t m_gap = 0; // 16.16 pixels
};
