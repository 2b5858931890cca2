/*
 * Checks a bitmap's format, exact size and row pitch before locking it, so that a decoder can
 * write width x 4 bytes into a row without further checks.
 */
#include "extcomp/ergl/comps/erimg/code/erimg_decoder.h"

uint8_t* eRImg_LockWorkBitmap(eRGL_Bitmap* bitmap, int32_t width, int32_t height)
{
    if (bitmap == nullptr || bitmap->format != eRGL_FORMAT_RGB32 || width <= 0 || height <= 0 ||
        bitmap->width != static_cast<uint32_t>(width) || bitmap->height != static_cast<uint32_t>(height) ||
        bitmap->pitch < int64_t{width} * 4)
        return nullptr;
    auto* pixels = static_cast<uint8_t*>(bitmap->Lock());
    if (pixels == nullptr) {
        bitmap->Unlock(0, 0, 0, 0);
        return nullptr;
    }
    return pixels;
}
