#pragma once
// The device's bitmap, pixel format 6: one 16-bit word per pixel (red bits 11-15, green 5-10,
// blue 0-4), pitch width * 2. The only bitmap that reads all three source formats: RGB565,
// RGB32 (converted) and A8 (grey). Made by the device screens.
#include <cstdint>

#include "extcomp/ergl/comps/ergl/code/ergl_colorbitmap.h"

class eRGL_BitmapRGB565 : public eRGL_ColorBitmap<eRGL_RGB565> {
public:
    // Without memory it takes width * height * 2 bytes from the heap itself (none when that
    // fails or does not fit). The external flag alone decides whether the destructor frees
    // the memory, also memory passed in.
    eRGL_BitmapRGB565(eRGL_Screen* owner, uint32_t width, uint32_t height, bool external, void* memory);
    ~eRGL_BitmapRGB565() override;
};
