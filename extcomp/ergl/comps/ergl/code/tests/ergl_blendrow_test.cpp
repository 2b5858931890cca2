/*
 * Checks that the row blends listed by eRGL_MaskBlendRowPaths give the same pixels as the portable
 * loop, and that the portable loop equals BlendPixel applied pixel by pixel. With that tie made,
 * the portable loop serves as the reference for random rows and for rows of extreme values. Both
 * row tests go through ExpectSamePixels, which blends copies, so one row can be reused for several
 * alphas.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "extcomp/ergl/comps/ergl/code/ergl_blend.h"
#include "extcomp/ergl/comps/ergl/code/ergl_blendrow.h"

namespace {

// Three parallel arrays that must have equal length: ExpectSamePixels takes the pixel count from d
// alone.
struct Row {
    std::vector<uint32_t> d, s;
    std::vector<uint8_t> m;
};

// Every path this processor runs over a copy of the row, starting at each offset so that
// the vector loops meet unaligned rows and every tail length; all must equal the portable one.
void ExpectSamePixels(const Row& row, uint32_t alpha)
{
    const auto paths = eRGL_MaskBlendRowPaths();
    ASSERT_STREQ(paths.front().name, "portable");
    const auto n = static_cast<int32_t>(row.d.size());
    for (int32_t start : {0, 1, 3}) {
        // A start equal to n is kept and tests a count of 0; a larger one would give a negative
        // count.
        if (start > n)
            continue;
        std::vector<uint32_t> expected = row.d;
        eRGL_MaskBlendRowPortable(expected.data() + start, row.s.data() + start, row.m.data() + start, n - start,
                                  alpha);
        for (const eRGL_MaskBlendPath& path : paths) {
            // The whole row is compared afterwards, so a write before start shows up too.
            std::vector<uint32_t> got = row.d;
            path.row(got.data() + start, row.s.data() + start, row.m.data() + start, n - start, alpha);
            ASSERT_EQ(got, expected) << path.name << ", " << n << " pixels from " << start << ", alpha " << alpha;
        }
    }
}

TEST(ErglMaskBlendRow, PortableLoopIsThePixelBlend)
{
    const Row row{{0xFF123456u, 0x00FFFFFFu, 0x00000000u}, {0x00ABCDEFu, 0x00000000u, 0xFFFFFFFFu}, {200, 255, 255}};
    std::vector<uint32_t> d = row.d;
    eRGL_MaskBlendRowPortable(d.data(), row.s.data(), row.m.data(), 3, 128);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(d[i], eRGL_RGB32::BlendPixel(row.d[i], row.s[i], eRGL_CombinedFactor(row.m[i], 128)));
    EXPECT_EQ(d[0] >> 24, 0u); // every blend clears bits 24-31
}

TEST(ErglMaskBlendRow, VectorPathsGiveThePortablePixelsOnRandomRows)
{
    std::mt19937 random(98);
    // The lengths lie on and beside multiples of 4, 8 and 16; start 1 turns 33 into exactly 32
    // pixels.
    for (int32_t n : {0, 1, 3, 4, 7, 8, 9, 15, 16, 17, 31, 33, 800}) {
        Row row;
        for (int32_t i = 0; i < n; ++i) {
            row.d.push_back(static_cast<uint32_t>(random()));
            row.s.push_back(static_cast<uint32_t>(random()));
            row.m.push_back(static_cast<uint8_t>(random()));
        }
        // 0x1FF is above 255: the paths must agree with the portable loop even there.
        for (uint32_t alpha : {255u, 0u, 1u, 127u, 128u, 200u, 254u, 0x1FFu})
            ExpectSamePixels(row, alpha);
    }
}

TEST(ErglMaskBlendRow, VectorPathsGiveThePortablePixelsOnExtremes)
{
    const uint32_t pixels[] = {0x00000000u, 0xFFFFFFFFu, 0x00FFFFFFu, 0xFF000000u, 0x00FF00FFu,
                               0x0000FF00u, 0x80808080u, 0x7F7F7F7Fu, 0x01010101u, 0xFEFEFEFEu};
    const uint8_t masks[] = {0, 1, 2, 3, 127, 128, 129, 253, 254, 255};
    // Every pairing of destination, source and mask value.
    Row row;
    // This gives 10 * 10 * 10 = 1000 pixels. The mask varies fastest, so neighbouring pixels carry
    // different masks.
    for (uint32_t d : pixels)
        for (uint32_t s : pixels)
            for (uint8_t m : masks) {
                row.d.push_back(d);
                row.s.push_back(s);
                row.m.push_back(m);
            }
    for (uint32_t alpha : {255u, 0u, 1u, 2u, 128u, 254u})
        ExpectSamePixels(row, alpha);
}

} // namespace
