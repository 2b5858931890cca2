#pragma once
// The graphics wrapper over the library with a screen that shows something: the library
// screen is laid over memory this object owns (device format, 16 bits a pixel, one buffer),
// so that tests can read every pixel and images can be decoded.
#include <cstdint>
#include <vector>

#include "extcomp/gui/core/gfx_wrap_ergl.h"

class MemoryScreenGfxWrap : public CGfxWrapeRGL {
public:
    bool CreateScreen(int32_t width, int32_t height) override;

    // Device colour at the pixel (red 11-15, green 5-10, blue 0-4).
    uint16_t Pixel(int32_t x, int32_t y) const { return m_pixels[static_cast<size_t>(y) * m_screenWidth + x]; }
    const std::vector<uint16_t>& Pixels() const { return m_pixels; }
    void ClearPixels(uint16_t value = 0) { std::fill(m_pixels.begin(), m_pixels.end(), value); }
    // The device colour of 0x00RRGGBB.
    static uint16_t DeviceColour(uint32_t rgb);

private:
    std::vector<uint16_t> m_pixels;
};
