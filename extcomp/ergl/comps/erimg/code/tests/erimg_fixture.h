#pragma once
// A library instance, a device screen and the decoder table for the loader tests, with
// loads from memory that copy the resulting pixels out.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "base/memory_file.h"
#include "extcomp/ergl/comps/ergl/code/ergl.h"
#include "extcomp/ergl/comps/ergl/code/ergl_screen.h"
#include "extcomp/ergl/comps/erimg/code/erimg.h"

// Pixels of a loaded picture; alpha is empty when the load made no alpha bitmap.
struct Loaded {
    bool ok = false;
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint32_t> colour;
    std::vector<uint8_t> alpha;
};

// Pixels of an RGB32, respectively A8, bitmap row after row.
inline std::vector<uint32_t> Rgb32Pixels(const eRGL_Bitmap* bitmap)
{
    std::vector<uint32_t> out(size_t{bitmap->width} * bitmap->height);
    for (uint32_t y = 0; y < bitmap->height; ++y)
        std::memcpy(&out[size_t{y} * bitmap->width], static_cast<const uint8_t*>(bitmap->pixels) + y * bitmap->pitch,
                    bitmap->width * 4);
    return out;
}

inline std::vector<uint8_t> A8Pixels(const eRGL_Bitmap* bitmap)
{
    std::vector<uint8_t> out(size_t{bitmap->width} * bitmap->height);
    for (uint32_t y = 0; y < bitmap->height; ++y)
        std::memcpy(&out[size_t{y} * bitmap->width], static_cast<const uint8_t*>(bitmap->pixels) + y * bitmap->pitch,
                    bitmap->width);
    return out;
}

class ErimgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(eRGL_GetInstance(), nullptr);
        void* none = nullptr;
        screen = eRGL_CurrentInstance()->CreateScreen(eRGL_FORMAT_RGB565_DEVICE, 16, 16, 1, &none, false);
        ASSERT_NE(screen, nullptr);
        eRImg_Init();
        eRImg_SetMemoryLimit(eRImg_DefaultMemoryLimit);
    }

    void TearDown() override
    {
        eRImg_Exit();
        eRImg_SetMemoryLimit(eRImg_DefaultMemoryLimit);
        if (screen != nullptr)
            screen->Release();
        eRGL_ReleaseInstance();
    }

    // eRImg_LoadImageWithAlpha into RGB32 and A8 at the picture's own size.
    Loaded LoadWithAlpha(std::vector<uint8_t> file)
    {
        Loaded result;
        if (file.empty())
            return result;
        CMemoryFile stream(file.data(), static_cast<uint32_t>(file.size()), CFileBase::kModeRead);
        eRImg_BitmapPair pair;
        result.ok = eRImg_LoadImageWithAlpha(&stream, screen, &pair, eRGL_FORMAT_RGB32, eRGL_FORMAT_A8, 0, 0, 0);
        if (!result.ok)
            return result;
        result.width = pair.colour->width;
        result.height = pair.colour->height;
        result.colour = Rgb32Pixels(pair.colour);
        pair.colour->Release();
        if (pair.alpha != nullptr) {
            result.alpha = A8Pixels(pair.alpha);
            pair.alpha->Release();
        }
        return result;
    }

    // eRImg_LoadImage into RGB32.
    Loaded Load(std::vector<uint8_t> file, uint32_t width = 0, uint32_t height = 0, uint32_t flags = 0)
    {
        Loaded result;
        if (file.empty())
            return result;
        CMemoryFile stream(file.data(), static_cast<uint32_t>(file.size()), CFileBase::kModeRead);
        eRGL_Bitmap* bitmap = eRImg_LoadImage(&stream, screen, eRGL_FORMAT_RGB32, width, height, flags);
        result.ok = bitmap != nullptr;
        if (bitmap != nullptr) {
            result.width = bitmap->width;
            result.height = bitmap->height;
            result.colour = Rgb32Pixels(bitmap);
            bitmap->Release();
        }
        return result;
    }

    // The decoder that takes the file, opened on it (the stream must outlive its use).
    static eRImg_Decoder* Open(CMemoryFile& stream) { return eRImg_FindDecoder(&stream); }

    eRGL_Screen* screen = nullptr;
};
