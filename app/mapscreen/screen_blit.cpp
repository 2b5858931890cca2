/*
 * Helpers for blitting straight onto the library screen: one tests the clip, the other finds the
 * screen.
 */
#include "app/mapscreen/screen_blit.h"

#include <algorithm>

#include "extcomp/gui/core/gfx_wrap_ergl.h"

bool ClipHoldsAPixel(CGfxWrap& gfx)
{
    const CNavRect clip = gfx.GetCliprect();
    if (!clip.IsValid())
        return false;
    // Edges are cut to whole pixels before the comparison: a clip from 10.2 to 10.9 becomes 10 to
    // 10 and holds none.
    const int32_t x1 = std::max(clip.x1, 0) >> 16;
    const int32_t y1 = std::max(clip.y1, 0) >> 16;
    const int32_t x2 = std::clamp(clip.x2, 0, gfx.GetScreenWidth() << 16) >> 16;
    const int32_t y2 = std::clamp(clip.y2, 0, gfx.GetScreenHeight() << 16) >> 16;
    return x2 - x1 >= 1 && y2 - y1 >= 1;
}

eRGL_Screen* CurrentLibraryScreen()
{
    auto* wrapper = dynamic_cast<CGfxWrapeRGL*>(CurrentGfxWrap);
    return wrapper ? wrapper->GetLibraryScreen() : nullptr;
}
