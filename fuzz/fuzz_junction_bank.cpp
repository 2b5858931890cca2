// The junction picture bank "JctPngs.bbf": its index checked as the bank opens, then every
// picture it lists read and decoded onto a screen, and a few ids it does not list.
#include <cstddef>
#include <cstdint>
#include <limits>

#include "extcomp/ergl/comps/ergl/code/ergl.h"
#include "extcomp/ergl/comps/ergl/code/ergl_screen.h"
#include "fuzz/fuzz_support.h"
#include "mapview/junction_picture_bank.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::Start();
    static eRGL_Screen* screen = [] {
        eRGL_GetInstance();
        void* none = nullptr;
        return eRGL_CurrentInstance()->CreateScreen(eRGL_FORMAT_RGB565_DEVICE, 16, 16, 1, &none, false);
    }();
    const std::wstring path = L"\\Fuzz\\JunctionView\\JctPngs.bbf";
    if (!fuzzsupport::PutFile(path, data, size))
        return 0;
    JunctionPictureBank bank;
    if (!bank.Open(path))
        return 0;
    // Ids as the index lists them: little-endian words from byte 12, 12 bytes apart.
    for (size_t i = 0; i < bank.GetCount() && 12 + 12 * i + 4 <= size; ++i) {
        const uint8_t* at = data + 12 + 12 * i;
        const int32_t id = static_cast<int32_t>(at[0] | at[1] << 8 | at[2] << 16 | static_cast<uint32_t>(at[3]) << 24);
        bank.Load(id, screen);
        // The next id, which the index may not list; none past the largest.
        if (id < std::numeric_limits<int32_t>::max())
            bank.Has(id + 1);
    }
    bank.Load(-1, screen);
    bank.Close();
    return 0;
}
