#pragma once
// The JPEG decoder driven straight, on files in memory, into an RGB32 bitmap that starts out
// filled with a marker colour, so that rows it does not write stay recognisable.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "base/memory_file.h"
#include "extcomp/ergl/comps/erimg/code/erimg_jpeg.h"
#include "extcomp/ergl/comps/erimg/code/tests/erimg_fixture.h"
#include "tools/imagewriter/jpeg_writer.h"

constexpr uint32_t kUnwritten = 0xA5123456;

struct JpegResult {
    bool opened = false;
    bool decoded = false;
    int32_t error = 0;
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;
};

class JpegTest : public ErimgTest {
protected:
    JpegResult DecodeJpeg(std::vector<uint8_t> file)
    {
        JpegResult result;
        eRImg_JpegDecoder decoder;
        CMemoryFile stream(file.data(), static_cast<uint32_t>(file.size()), CFileBase::kModeRead);
        result.opened = decoder.Open(&stream);
        result.error = decoder.GetError();
        if (!result.opened)
            return result;
        result.width = decoder.GetWidth();
        result.height = decoder.GetHeight();
        eRGL_Bitmap* bitmap = screen->CreateBitmap(eRGL_FORMAT_RGB32, static_cast<uint32_t>(result.width),
                                                   static_cast<uint32_t>(result.height), false, nullptr);
        if (bitmap == nullptr)
            return result;
        auto* pixels = static_cast<uint8_t*>(bitmap->Lock());
        for (int32_t y = 0; y < result.height; ++y)
            for (int32_t x = 0; x < result.width; ++x)
                reinterpret_cast<uint32_t*>(pixels + y * bitmap->pitch)[x] = kUnwritten;
        bitmap->Unlock(0, 0, 0, 0);
        result.decoded = decoder.Decode(bitmap);
        result.error = decoder.GetError();
        result.pixels = Rgb32Pixels(bitmap);
        bitmap->Release();
        return result;
    }
};

// Largest difference of one colour channel between two pictures of equal size; 256 when
// the sizes differ.
inline int MaxChannelDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
{
    if (a.size() != b.size() || a.empty())
        return 256;
    int worst = 0;
    for (size_t i = 0; i < a.size(); ++i)
        for (int shift = 0; shift <= 16; shift += 8) {
            const int d = std::abs(static_cast<int>((a[i] >> shift) & 0xFF) - static_cast<int>((b[i] >> shift) & 0xFF));
            worst = std::max(worst, d);
        }
    return worst;
}
