#include "extcomp/ergl/comps/ergl/code/ergl_rgb565.h"

#include <cstdlib>

namespace {

void* AllocatePixels(uint32_t w, uint32_t h)
{
    // A byte count that does not fit is refused, never wrapped into a too-small block.
    const uint64_t bytes = static_cast<uint64_t>(w) * h * 2;
    if (bytes > SIZE_MAX)
        return nullptr;
    return std::malloc(static_cast<size_t>(bytes));
}

} // namespace

eRGL_BitmapRGB565::eRGL_BitmapRGB565(eRGL_Screen* owner, uint32_t w, uint32_t h, bool external, void* memory)
    : eRGL_ColorBitmap(owner, w, h, external)
{
    pixels = memory != nullptr ? memory : AllocatePixels(w, h);
}

eRGL_BitmapRGB565::~eRGL_BitmapRGB565()
{
    if (!externalMemory)
        std::free(pixels);
}
