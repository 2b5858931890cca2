/*
 * Gives the library a screen whose pixels lie in this object's own vector, and converts RGB values
 * to the device's 16 bits.
 */
#include "extcomp/gui/core/tests/support/memory_screen_gfx_wrap.h"

#include <algorithm>

#include "extcomp/ergl/comps/ergl/code/ergl.h"
#include "extcomp/ergl/comps/ergl/code/ergl_lock.h"
#include "extcomp/ergl/comps/ergl/code/ergl_screen.h"
#include "extcomp/gui/core/gui_trace.h"

bool MemoryScreenGfxWrap::CreateScreen(int32_t width, int32_t height)
{
    eRGL_Screen* screen = nullptr;
    // Without a library or with a side below 1, the old screen and its pixels stay and the error
    // below is thrown.
    if (m_library && width > 0 && height > 0) {
        DestroyScreen(); // the old screen may lie over the old memory
        eRGL_DrawGuard draw(eRGL_DrawLock());
        m_pixels.assign(static_cast<size_t>(width) * height, 0);
        void* memory = m_pixels.data();
        screen = m_library->CreateScreen(eRGL_FORMAT_RGB565_DEVICE, static_cast<uint32_t>(width),
                                         static_cast<uint32_t>(height), 1, &memory, true);
    }
    if (!screen)
        throw CGUITrace::ReportError("ERROR: ", "MemoryScreenGfxWrap::CreateScreen: Could not create screen.\n");
    return AdoptScreen(screen, width, height);
}

uint16_t MemoryScreenGfxWrap::DeviceColour(uint32_t rgb)
{
    const uint32_t red = (rgb >> 16) & 0xFF, green = (rgb >> 8) & 0xFF, blue = rgb & 0xFF;
    // The low bits of each channel are dropped: 0xFF8040 gives 31, 32 and 8, together 0xFC08.
    return static_cast<uint16_t>(((red >> 3) << 11) | ((green >> 2) << 5) | (blue >> 3));
}
