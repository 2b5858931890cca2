#include <gtest/gtest.h>

#include "extcomp/ergl/comps/ergl/code/ergl_blend.h"

namespace {

TEST(ErglBlend, Rgb32BlendPixel)
{
    struct Case {
        uint32_t d, s, factor, expected;
    } cases[] = {
        {0xAA123456, 0xFFFFFF, 0, 0x123456}, // weight 0 keeps the channels, clears bits 24-31
        {0xAA123456, 0xFFFFFF, 1, 0x123456},
        {0x000000, 0xFFFFFF, 255, 0xFDFDFD}, // weight 127 of 128: never an exact copy
        {0x000000, 0xFFFFFF, 128, 0x7F7F7F},
        {0xFFFFFF, 0x000000, 128, 0x7F7F7F}, // rounds towards minus infinity downwards too
        {0x123456, 0xABCDEF, 77, 0x3F6183},
        {0xABCDEF, 0x123456, 200, 0x335577},
        {0x000000, 0xFFFFFF, 0x180, 0x7F7F7F}, // only the low 8 bits count
    };
    for (const Case& c : cases)
        EXPECT_EQ(eRGL_RGB32::BlendPixel(c.d, c.s, c.factor), c.expected) << std::hex << c.d << " " << c.factor;
}

// The blend per channel as its rule reads, c + floor((t - c) w / 128), against the packed form
// over every factor and every pair of channel values.
TEST(ErglBlend, Rgb32BlendPixelMatchesTheChannelRuleEverywhere)
{
    auto channel = [](int32_t c, int32_t t, int32_t w) { return c + (((t - c) * w) >> 7); };
    int wrong = 0;
    for (uint32_t factor = 0; factor < 256; ++factor) {
        const int32_t w = static_cast<int32_t>(factor >> 1);
        for (uint32_t x = 0; x < 256; ++x) {
            for (uint32_t y = 0; y < 256; ++y) {
                const uint32_t z = (x * 7 + y) & 0xFF;
                const uint32_t d = 0xC0000000u | (x << 16) | (y << 8) | z;
                const uint32_t s = (y << 16) | (z << 8) | x;
                const uint32_t expected = (static_cast<uint32_t>(channel(x, y, w)) << 16) |
                                          (static_cast<uint32_t>(channel(y, z, w)) << 8) |
                                          static_cast<uint32_t>(channel(z, x, w));
                wrong += eRGL_RGB32::BlendPixel(d, s, factor) != expected;
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST(ErglBlend, Rgb565BlendPixel)
{
    struct Case {
        uint16_t d, s;
        uint32_t factor;
        uint16_t expected;
    } cases[] = {
        {0xFFFF, 0x0000, 128, 0x7BEF}, {0x0000, 0xFFFF, 128, 0x7BEF},
        {0x1234, 0xABCD, 255, 0xABCD}, // an odd factor is raised to even: 255 copies exactly
        {0x0000, 0xFFFF, 1, 0x0000},   // weight 2: every field floor(31 * 2 / 256) = 0
        {0x1234, 0xABCD, 77, 0x3A91},  {0xABCD, 0x1234, 200, 0x3272},
    };
    for (const Case& c : cases)
        EXPECT_EQ(eRGL_RGB565::BlendPixel(c.d, c.s, c.factor), c.expected) << std::hex << c.d << " " << c.factor;
}

// Each channel widened to 8 bits, blended as c + floor((t - c) w / 256) and packed again,
// against the packed form over every factor and every pair of field values.
TEST(ErglBlend, Rgb565BlendPixelMatchesTheWidenedChannelRuleEverywhere)
{
    using namespace eRGL_Pixels;
    int wrong = 0;
    for (uint32_t factor = 0; factor < 256; ++factor) {
        const int32_t w = static_cast<int32_t>(factor + (factor & 1));
        for (uint32_t x = 0; x < 64; ++x) {
            for (uint32_t y = 0; y < 64; ++y) {
                const auto d = static_cast<uint16_t>(((x & 31) << 11) | (x << 5) | (y & 31));
                const auto s = static_cast<uint16_t>(((y & 31) << 11) | (y << 5) | (x & 31));
                const uint16_t expected = Pack565(Lerp(Red8(d), Red8(s), w, 8), Lerp(Green8(d), Green8(s), w, 8),
                                                  Lerp(Blue8(d), Blue8(s), w, 8));
                wrong += eRGL_RGB565::BlendPixel(d, s, factor) != expected;
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST(ErglBlend, A8BlendAndCombinedFactor)
{
    EXPECT_EQ(eRGL_A8::BlendPixel(0, 255, 128), 127);
    EXPECT_EQ(eRGL_A8::BlendPixel(200, 100, 128), 150);
    EXPECT_EQ(eRGL_A8::BlendPixel(0, 255, 255), 254);
    EXPECT_EQ(eRGL_CombinedFactor(200, 255), 200u);
    EXPECT_EQ(eRGL_CombinedFactor(255, 128), 127u);
    EXPECT_EQ(eRGL_CombinedFactor(0, 128), 0u);
}

TEST(ErglBlend, ColourEncodingsAndConversions)
{
    EXPECT_EQ(eRGL_RGB32::MakeColor(255, 255, 255), 0xFFFFFFu);
    EXPECT_EQ(eRGL_RGB32::MakeColor(0x12, 0x34, 0x56), 0x123456u);
    EXPECT_EQ(eRGL_RGB32::ColorFromRGB(0xFF123456), 0x123456u);
    EXPECT_EQ(eRGL_RGB565::MakeColor(255, 255, 255), 0xFFFF);
    EXPECT_EQ(eRGL_RGB565::MakeColor(7, 3, 7), 0);
    EXPECT_EQ(eRGL_RGB565::MakeColor(255, 0, 0), 0xF800);
    EXPECT_EQ(eRGL_RGB565::ColorFromRGB(0x00FF00), 0x07E0);
    EXPECT_EQ(eRGL_RGB32::FromA8(0x80), 0x808080u);
    EXPECT_EQ(eRGL_RGB565::FromA8(0x80), 0x8410);
    EXPECT_EQ(eRGL_RGB565::FromRGB32(0xFF0884FF), 0x0C3F); // truncated fields, bits 24-31 ignored
}

TEST(ErglBlend, BilinearSamples)
{
    // Fractions 0 give p00 whatever the neighbours (RGB32 without bits 24-31).
    EXPECT_EQ(eRGL_RGB32::Bilinear(0xFF112233, 0xFFFFFF, 0xABCDEF, 0x000000, 0, 0), 0x112233u);
    EXPECT_EQ(eRGL_RGB565::Bilinear(0x1234, 0xFFFF, 0xABCD, 0x0000, 0, 0), 0x1234);
    EXPECT_EQ(eRGL_A8::Bilinear(17, 255, 99, 0, 0, 0), 17);
    // RGB32 takes 7-bit weights: fx 255 is weight 127.
    EXPECT_EQ(eRGL_RGB32::Bilinear(0x000000, 0xFFFFFF, 0x000000, 0xFFFFFF, 255, 0), 0xFDFDFDu);
    EXPECT_EQ(eRGL_RGB32::Bilinear(0x102030, 0xF0E0D0, 0x405060, 0x708090, 100, 200), 0x566371u);
    // A8 rounds towards minus infinity in both directions.
    EXPECT_EQ(eRGL_A8::Bilinear(0, 255, 0, 255, 128, 0), 127);
    EXPECT_EQ(eRGL_A8::Bilinear(255, 0, 255, 0, 128, 0), 127);
    EXPECT_EQ(eRGL_RGB565::Bilinear(0x0000, 0xFFFF, 0x0000, 0xFFFF, 128, 128), 0x7BEF);
    EXPECT_EQ(eRGL_RGB565::Bilinear(0x1234, 0xABCD, 0x5678, 0xFEDC, 77, 130), 0x6495);
    // The intermediate rows keep 8 bits (truncating them would give 0xAA91).
    EXPECT_EQ(eRGL_RGB565::Bilinear(0x504E, 0x39F6, 0xBE5B, 0xF029, 126, 194), 0xB2B2);
}

} // namespace
