#pragma once
// The true-colour bitmap, pixel format 1: one 32-bit word 0x00RRGGBB per pixel, pitch
// width * 4. Reads RGB32 and A8 (grey) sources; an RGB565 source is refused.
#include <cstdint>

#include "extcomp/ergl/comps/ergl/code/ergl_colorbitmap.h"

class eRGL_BitmapRGB32 : public eRGL_ColorBitmap<eRGL_RGB32> {
public:
    // Without memory the owner's instance allocates it (none with the external flag). The
    // memory is handed back to the instance unless the flag is set, also memory passed in.
    eRGL_BitmapRGB32(eRGL_Screen* owner, uint32_t width, uint32_t height, bool external, void* memory);
    ~eRGL_BitmapRGB32() override;

private:
    eRGL_Instance* instance_; // gives and takes back the pixel memory
};
