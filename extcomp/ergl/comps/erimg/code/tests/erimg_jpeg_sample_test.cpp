/*
 * Tests the arithmetic stages of the JPEG decoder by themselves, without any file: the inverse DCT
 * and the conversion from YCbCr to RGB. The transform is compared with hand-computed values, with
 * the exact formula in floating point, and bit for bit with a plain reference version. Random
 * blocks come from generators with fixed seeds, so a reported round fails again on the next run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

#include "extcomp/ergl/comps/erimg/code/erimg_jpeg_sample.h"

namespace {

// A lone DC value gives dc / 8 + 128 everywhere, halves rounded up and the result clamped: 100
// gives 140.5 and so 141, -100 gives 115.5 and so 116, 4000 gives 628 and so 255.
TEST(JpegSample, DcOnlyBlockGivesEqualSamples)
{
    const struct {
        int dc;
        uint8_t sample;
    } cases[] = {{0, 128}, {100, 141}, {-100, 116}, {1016, 255}, {4000, 255}, {-1024, 0}, {-4000, 0}};
    for (const auto& c : cases) {
        int16_t block[64] = {static_cast<int16_t>(c.dc)};
        uint8_t samples[64];
        eRImg_JpegIdct(block, samples);
        for (uint8_t s : samples)
            ASSERT_EQ(s, c.sample) << c.dc;
    }
}

TEST(JpegSample, InverseDctFollowsTheExactTransform)
{
    uint32_t state = 12345;
    for (int round = 0; round < 200; ++round) {
        int16_t block[64] = {};
        for (int i = 0; i < 64; ++i) {
            state = state * 1103515245u + 12345u;
            // Mostly low frequencies, as in real pictures, some blocks with a single row or column.
            const int spread = (i % 8 + i / 8 < 4) ? 300 : 40;
            block[i] = static_cast<int16_t>(static_cast<int>((state >> 16) % (2 * spread + 1)) - spread);
            // One round in three keeps only the first row of coefficients, another only the first
            // column.
            if ((round % 3 == 1 && i >= 8) || (round % 3 == 2 && i % 8 != 0))
                block[i] = 0;
        }
        uint8_t samples[64];
        eRImg_JpegIdct(block, samples);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                // The textbook sum, with u running along x and v along y. For a block with DC only
                // it reduces to dc / 8.
                double sum = 0;
                for (int v = 0; v < 8; ++v)
                    for (int u = 0; u < 8; ++u)
                        sum += (u == 0 ? std::sqrt(0.5) : 1.0) * (v == 0 ? std::sqrt(0.5) : 1.0) * block[v * 8 + u] *
                               std::cos((2 * x + 1) * u * std::numbers::pi / 16) *
                               std::cos((2 * y + 1) * v * std::numbers::pi / 16) / 4;
                const double expected = std::clamp(sum + 128, 0.0, 255.0);
                ASSERT_NEAR(samples[y * 8 + x], expected, 1.0) << round << " " << x << "," << y;
            }
    }
}

// The results must be identical, not just close, including for blocks no encoder would produce.
TEST(JpegSample, FastInverseDctMatchesThePlainOneOnEveryBlock)
{
    // Random blocks of several shapes, and blocks built from the extreme 16-bit values that
    // damaged data can bring, so that the wrapped intermediates of the fast transform are hit.
    constexpr int16_t kExtreme[] = {-32768, 32767, -32767, 16384, -16384, 8192, 1, -1, 0, 0};
    uint32_t state = 2024;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    for (int round = 0; round < 60000; ++round) {
        const int shape = round % 6;
        int16_t block[64];
        for (int i = 0; i < 64; ++i) {
            const uint32_t r = next();
            const int u = i % 8;
            const int v = i / 8;
            const auto any = static_cast<int16_t>(r);
            const auto small = static_cast<int16_t>(static_cast<int>(r % 2001) - 1000);
            const auto tiny = static_cast<int16_t>(static_cast<int>(r % 129) - 64);
            // Shapes: 0 full 16-bit range, 1 extreme values, 2 about a quarter of the entries, 3
            // the low 4 x 4 corner, 4 first row and column, 5 DC plus about one entry in seven.
            const bool kept = shape == 0 || shape == 1 || (shape == 2 && r % 4 == 0) ||
                              (shape == 3 && u < 4 && v < 4) || (shape == 4 && (u == 0 || v == 0)) ||
                              (shape == 5 && (i == 0 || r % 7 == 0));
            const int16_t value = shape == 1 ? kExtreme[r % 10] : shape == 3 ? small : shape == 5 ? tiny : any;
            block[i] = kept ? value : int16_t{0};
        }
        uint8_t fast[64];
        uint8_t plain[64];
        eRImg_JpegIdct(block, fast);
        eRImg_JpegIdctReference(block, plain);
        ASSERT_EQ(std::memcmp(fast, plain, 64), 0) << "round " << round;
    }
}

// Neutral chroma 128 counts as half a step above the centre, which after rounding adds 1 to red
// and blue and takes 1 from green.
TEST(JpegSample, ColourTablesAreCentredAtHalfAStep)
{
    eRImg_JpegColour colour;
    colour.Build();
    const struct {
        int y, cb, cr;
        uint32_t rgb;
    } cases[] = {
        {100, 128, 128, 0x656365}, // R = Y + 1, G = Y - 1, B = Y + 1
        {0, 128, 128, 0x010001},
        {255, 128, 255, 0xFFA4FF}, // red clamps
        {128, 0, 0, 0x00FF00},     // red and blue clamp low, green high
    };
    for (const auto& c : cases)
        EXPECT_EQ(colour.Pixel(c.y, c.cb, c.cr), c.rgb) << c.y << " " << c.cb << " " << c.cr;
}

} // namespace
