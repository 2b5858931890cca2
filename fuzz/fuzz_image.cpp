// Pictures through the image loader: PNG, GIF, BMP and JPEG, each decoder picked by the
// loader. Input: a byte choosing the target size and format, then the picture file.
#include <cstddef>
#include <cstdint>

#include "base/memory_file.h"
#include "extcomp/ergl/comps/ergl/code/ergl.h"
#include "extcomp/ergl/comps/ergl/code/ergl_screen.h"
#include "extcomp/ergl/comps/erimg/code/erimg.h"

namespace {

eRGL_Screen* Screen()
{
    static eRGL_Screen* screen = [] {
        eRGL_GetInstance();
        void* none = nullptr;
        eRGL_Screen* made = eRGL_CurrentInstance()->CreateScreen(eRGL_FORMAT_RGB565_DEVICE, 16, 16, 1, &none, false);
        eRImg_Init();
        // Pictures may claim any size; a few megabytes of pixels show the decoding.
        eRImg_SetMemoryLimit(8u * 1024 * 1024);
        return made;
    }();
    return screen;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    eRGL_Screen* screen = Screen();
    if (screen == nullptr || size < 1)
        return 0;
    const uint8_t mode = data[0];
    CMemoryFile stream(const_cast<uint8_t*>(data + 1), static_cast<uint32_t>(size - 1), CFileBase::kModeRead);
    // Bit 0: the picture's own size or scaled to 13 x 7; bit 1: with alpha.
    const uint32_t width = (mode & 1) ? 13 : 0;
    const uint32_t height = (mode & 1) ? 7 : 0;
    if (mode & 2) {
        eRImg_BitmapPair pair;
        if (eRImg_LoadImageWithAlpha(&stream, screen, &pair, eRGL_FORMAT_RGB32, eRGL_FORMAT_A8, width, height, 0)) {
            pair.colour->Release();
            if (pair.alpha != nullptr)
                pair.alpha->Release();
        }
    } else if (eRGL_Bitmap* bitmap = eRImg_LoadImage(&stream, screen, eRGL_FORMAT_RGB565_DEVICE, width, height, 0)) {
        bitmap->Release();
    }
    return 0;
}
