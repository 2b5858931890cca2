#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "extcomp/ergl/comps/ergl/code/ergl_blend.h"
#include "extcomp/ergl/comps/ergl/code/ergl_stretchrow.h"

namespace {

struct Rows {
    std::vector<uint32_t> row0, row1;
};

struct Walk {
    int32_t n;
    int64_t startX;
    int32_t stepX;
};

// Every path this processor runs, from each destination offset so that the vector loops meet
// unaligned rows and every tail length; all must equal the portable loop.
void ExpectSamePixels(const Rows& rows, const Walk& walk, uint32_t fy)
{
    const auto paths = eRGL_BilinearRowPaths();
    ASSERT_STREQ(paths.front().name, "portable");
    const auto width = static_cast<int32_t>(rows.row0.size());
    for (int32_t start : {0, 1, 3}) {
        std::vector<uint32_t> expected(static_cast<size_t>(walk.n + start), 0xDEADBEEFu);
        eRGL_BilinearRowPortable(expected.data() + start, rows.row0.data(), rows.row1.data(), width, walk.n,
                                 walk.startX, walk.stepX, fy);
        for (const eRGL_BilinearPath& path : paths) {
            std::vector<uint32_t> got(expected.size(), 0xDEADBEEFu);
            path.row(got.data() + start, rows.row0.data(), rows.row1.data(), width, walk.n, walk.startX, walk.stepX,
                     fy);
            ASSERT_EQ(got, expected) << path.name << ", width " << width << ", " << walk.n << " pixels from "
                                     << walk.startX << " by " << walk.stepX << ", fy " << fy;
        }
    }
}

// n pixels from startX spread evenly over the row, the last on its last column.
Walk Across(int32_t width, int32_t n, int64_t startX = 0)
{
    const int64_t span = (int64_t{width} << 16) - 1 - startX;
    return {n, startX, n > 1 ? static_cast<int32_t>(span / (n - 1)) : 0};
}

TEST(ErglBilinearRow, PortableLoopIsThePixelBilinear)
{
    const Rows rows{{0xFF102030u, 0x00F0E0D0u, 0x00000000u}, {0x00FFFFFFu, 0x80010203u, 0x00FF00FFu}};
    std::vector<uint32_t> d(4);
    eRGL_BilinearRowPortable(d.data(), rows.row0.data(), rows.row1.data(), 3, 4, 0x8000, 0xA000, 0x40);
    int64_t x = 0x8000;
    for (size_t c = 0; c < d.size(); ++c, x += 0xA000) {
        const auto column = static_cast<size_t>(x >> 16);
        const size_t next = column + 1 < 3 ? column + 1 : column; // the last column is its own neighbour
        EXPECT_EQ(d[c], eRGL_RGB32::Bilinear(rows.row0[column], rows.row0[next], rows.row1[column], rows.row1[next],
                                             static_cast<uint32_t>((x >> 8) & 0xFF), 0x40));
    }
    EXPECT_EQ(d[0] >> 24, 0u);
}

TEST(ErglBilinearRow, VectorPathsGiveThePortablePixelsOnRandomRows)
{
    std::mt19937 random(193);
    for (int32_t width : {1, 2, 3, 5, 8, 17, 400}) {
        Rows rows;
        for (int32_t i = 0; i < width; ++i) {
            rows.row0.push_back(static_cast<uint32_t>(random()));
            rows.row1.push_back(static_cast<uint32_t>(random()));
        }
        for (int32_t n : {0, 1, 3, 4, 7, 8, 9, 15, 16, 17, 33, 800}) {
            const uint32_t fy = static_cast<uint32_t>(random()) & 0xFF;
            ExpectSamePixels(rows, Across(width, n), fy);
            ExpectSamePixels(
                rows, Across(width, n, static_cast<int64_t>(random() % (static_cast<uint32_t>(width) << 16))), fy);
            // Standing still (a one-pixel destination's step) and one source pixel per step.
            ExpectSamePixels(rows, {n, static_cast<int64_t>(random() % (static_cast<uint32_t>(width) << 16)), 0}, fy);
            if (n <= width)
                ExpectSamePixels(rows, {n, 0x1234, 0x10000}, fy);
        }
    }
}

TEST(ErglBilinearRow, VectorPathsGiveThePortablePixelsOnExtremes)
{
    const uint32_t pixels[] = {0x00000000u, 0xFFFFFFFFu, 0x00FFFFFFu, 0xFF000000u, 0x00FF00FFu,
                               0x0000FF00u, 0x80808080u, 0x7F7F7F7Fu, 0x01010101u, 0xFEFEFEFEu};
    // Every pairing of left and right neighbour in both rows, read at weights 0, 127 and
    // between (fx 0xFF and 0xFE both give the largest weight).
    Rows rows;
    for (uint32_t a : pixels)
        for (uint32_t b : pixels) {
            rows.row0.push_back(a);
            rows.row0.push_back(b);
            rows.row1.push_back(b);
            rows.row1.push_back(a);
        }
    const auto width = static_cast<int32_t>(rows.row0.size());
    for (int64_t fraction : {0x0000, 0x0100, 0x7F00, 0x8000, 0xFE00, 0xFF00, 0xFFFF})
        for (uint32_t fy : {0u, 1u, 2u, 0x7Fu, 0x80u, 0xFEu, 0xFFu}) {
            // Each pair's left pixel at the fraction, then every pixel in turn.
            ExpectSamePixels(rows, {width / 2, fraction, 0x20000}, fy);
            ExpectSamePixels(rows, {width, fraction, 0x10000}, fy);
        }
    // The largest steps a stretch makes (a 32767-pixel source onto two columns): the lanes'
    // positions wrap while the columns do not.
    Rows wide{std::vector<uint32_t>(32767, 0x00FF8000u), std::vector<uint32_t>(32767, 0x000080FFu)};
    for (size_t i = 0; i < wide.row0.size(); i += 97)
        wide.row0[i] = 0x00123456u;
    ExpectSamePixels(wide, {2, 0x8000, 0x7FFD0000}, 0x80);
    ExpectSamePixels(wide, {9, 0x1357, 0x0FFF1234}, 0x33);
}

} // namespace
