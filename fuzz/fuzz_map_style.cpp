// Map style files ("MPL"): the style tables, symbol pictures from their DIB blocks and masks,
// attachments and background, read onto a screen so that the pictures are made too.
#include <cstddef>
#include <cstdint>

#include "extcomp/ergl/comps/ergl/code/ergl.h"
#include "extcomp/ergl/comps/ergl/code/ergl_screen.h"
#include "fuzz/fuzz_support.h"
#include "mapstyle/map_style.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::Start();
    static eRGL_Screen* screen = [] {
        eRGL_GetInstance();
        void* none = nullptr;
        return eRGL_CurrentInstance()->CreateScreen(eRGL_FORMAT_RGB565_DEVICE, 16, 16, 1, &none, false);
    }();
    const std::wstring path = L"\\Fuzz\\input.mpl";
    if (!fuzzsupport::PutFile(path, data, size))
        return 0;
    CMapStyle style(screen);
    LoadMapStyle(style, path);
    CMapStyle plain;
    LoadMapStyle(plain, path);
    return 0;
}
