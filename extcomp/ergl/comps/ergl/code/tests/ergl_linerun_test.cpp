// The run writers of the line rasteriser and the thin stencils, on both pixel formats and
// both run directions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "extcomp/ergl/comps/ergl/code/ergl_linerun.h"
#include "extcomp/ergl/comps/ergl/code/tests/ergl_line_fixture.h"

namespace {

// Draws single runs and stencils into small bitmaps and checks the pixels in two ways. The table
// tests give each row of a run an expected state: left, stored, or blended with a weight. The
// comparison tests treat the single-position writers as the reference: a stretch drawn by one call
// of a stepping function must equal, byte for byte, the same stretch drawn one position at a time.
// The second kind therefore relies on the first, since an error shared by both functions would go
// unseen there.
constexpr uint32_t kBack = 0x203040;
// The three channels differ within each of the two colours, so a writer that mixes up channels
// gives a pixel that does not match.
constexpr uint32_t kInk = 0xF0E0D0;

// One table row. Fill cases ignore distance, step and limit, and cap cases ignore limit. An empty
// state list means that the run must leave the bitmap as it was.
struct RunCase {
    const char* name;
    int writer; // 0 fill, 1 cap, 2 bounded
    int mode;
    double top, bottom;
    double distance, step, limit;
    std::vector<int> states; // rows 0.. of the run
};

// Turns a list of row states into pixel checks, so that one table can serve both formats and both
// directions.
class LineRuns : public ErglLines {
protected:
    // Rows 0..15 of column 10 (x-major runs; row 10 for y-major ones) against the states.
    template <class Dst> static void ExpectRun(eRGL_Bitmap* b, const std::vector<int>& states, bool xMajor = true)
    {
        using P = typename Dst::Pixel;
        // Both colours are converted before blending, so the expected value goes through the same
        // rounding of the target format as the pixel written.
        const P back = static_cast<P>(Dst::FromRGB32(kBack)), ink = static_cast<P>(Dst::FromRGB32(kInk));
        for (int r = 0; r < 16; ++r) {
            // Rows past the end of the list must still hold the background. The check runs over
            // the full 16 rows and so also catches a writer that goes on too far.
            const int state = r < static_cast<int>(states.size()) ? states[r] : kLeft;
            const P actual = xMajor ? At<P>(b, 10, r) : At<P>(b, r, 10);
            EXPECT_EQ(actual, (Expected<Dst>(back, ink, state))) << "row " << r;
        }
    }

    template <class Dst, bool XMajor> void RunTable(eRGL_PixelFormat format);
};

// The direction is a template argument of the writers, so it is one here too. The states run along
// the minor axis, which is why the same table holds for columns and for rows.
template <class Dst, bool XMajor> void LineRuns::RunTable(eRGL_PixelFormat format)
{
    using P = typename Dst::Pixel;
    // S and 255 are not interchangeable: S expects the plain colour, 255 a blend with the top
    // weight, which may fall short of it. The anti-aliased fill stores its inner rows, while the
    // bounded and cap writers blend them.
    const int L = kLeft, S = kStored;
    // Anti-aliased ends are weighted by the fraction in 1/256: a top of 3.25 gives 255 - 64 = 191
    // on row 3, a bottom of 7.75 gives 192 on row 7. The distance belongs to the exact top, not to
    // its row: with top 5.25 and distance 2.25, row 5 lies at 2.0. In the anti-aliased cap, the
    // 128 of row 3 comes from distance 0.5, that of row 4 from the bottom at 4.5.
    const RunCase cases[] = {
        {"anti-aliased fill 3.25..7.75", 0, 1, 3.25, 7.75, 0, 0, 0, {L, L, L, 191, S, S, S, 192, L}},
        {"filtered fill 3.0..7.0", 0, 2, 3.0, 7.0, 0, 0, 0, {L, L, L, 93, 255, S, S, 99, 5, L}},
        {"hard fill 3.5..6.2", 0, 0, 3.5, 6.2, 0, 0, 0, {L, L, L, S, S, S, S, L}},
        // A run inside one pixel.
        {"hard fill in one pixel", 0, 0, 5.25, 5.75, 0, 0, 0, {L, L, L, L, L, S, L}},
        {"anti-aliased fill in one pixel", 0, 1, 5.25, 5.75, 0, 0, 0, {}},
        {"filtered fill in one pixel", 0, 2, 5.25, 5.75, 0, 0, 0, {L, L, L, L, L, 53, L}},
        // Filtered cap in one pixel: its first two rows (distances 2.0 and 3.0).
        {"filtered cap in one pixel", 1, 2, 5.25, 5.75, 2.25, 1.0, 0, {L, L, L, L, L, 53, 239, L}},
        // frac8(bottom) = 0: the last pixel is left by fill and bounded writers alike.
        {"anti-aliased fill ending on a whole row", 0, 1, 3.5, 7.0, 0, 0, 0, {L, L, L, 127, S, S, S, L}},
        {"anti-aliased bounded ending on a whole row", 2, 1, 3.5, 7.0, 10.5, 0, 20, {L, L, L, 127, 255, 255, 255, L}},
        // Distances 0 .. 4 per row with the end cap at 3.0: d = 0 is outside, d = limit inside
        // for the hard writer and of weight 0 for the anti-aliased one.
        {"hard bounded at both caps", 2, 0, 0.0, 4.0, 0.0, 1.0, 3.0, {L, S, S, S, L}},
        {"anti-aliased bounded at both caps", 2, 1, 0.0, 4.5, 0.0, 1.0, 3.0, {L, 255, 255, L, L}},
        // Cap weights: rows at distances -0.5, 0.5, 1.5 (cov 0, 128, 255).
        {"hard cap", 1, 0, 2.0, 4.9, -0.5, 1.0, 0, {L, L, L, S, S, L}},
        {"anti-aliased cap", 1, 1, 2.0, 4.5, -0.5, 1.0, 0, {L, L, L, 128, 128, L}},
        {"filtered cap", 1, 2, 2.0, 6.0, -0.5, 1.0, 0, {L, L, L, 128, 255, 255, 99, 5, L}},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.name);
        eRGL_Bitmap* b = Make(format, 16, 16);
        Fill<P>(b, static_cast<P>(Dst::FromRGB32(kBack)));
        const P ink = static_cast<P>(Dst::FromRGB32(kInk));
        // The major coordinate 10.5 has to land in column 10 (or row 10), where ExpectRun looks:
        // its fraction is dropped, not rounded up.
        const int32_t major = Fix(10.5), top = Fix(c.top), bottom = Fix(c.bottom);
        const int32_t d = Fix(c.distance), step = Fix(c.step), limit = Fix(c.limit);
        // The argument is an empty object that just carries its type. decltype gets the class
        // back, whose static writers are then called, so the choice of writer is written once for
        // the three modes.
        auto run = [&](auto runs) {
            using R = decltype(runs);
            // The last argument is the final row that may be written. At 15 it does not cut these
            // runs, so the filtered fill 3.0..7.0 can show its extra row 8 with weight 5.
            if (c.writer == 0)
                R::FillRun(*b, major, top, bottom, ink, 15);
            else if (c.writer == 1)
                R::CapRun(*b, major, top, bottom, d, step, ink, 15);
            else
                R::BoundedRun(*b, major, top, bottom, d, step, limit, 0, ink);
        };
        // The edge mode is a template argument, so the number from the table has to be turned into
        // a type by branches.
        if (c.mode == 0)
            run(eRGL_LineRuns<Dst, XMajor, eRGL_EDGE_HARD>{});
        else if (c.mode == 1)
            run(eRGL_LineRuns<Dst, XMajor, eRGL_EDGE_ANTIALIAS>{});
        else
            run(eRGL_LineRuns<Dst, XMajor, eRGL_EDGE_FILTERED>{});
        ExpectRun<Dst>(b, c.states, XMajor);
    }
}

TEST_F(LineRuns, WritersTableRGB32Columns)
{
    RunTable<eRGL_RGB32, true>(eRGL_FORMAT_RGB32);
}
TEST_F(LineRuns, WritersTableRGB32Rows)
{
    RunTable<eRGL_RGB32, false>(eRGL_FORMAT_RGB32);
}
TEST_F(LineRuns, WritersTableRGB565Columns)
{
    // The weights are the same as for RGB32. What changes is the result of FromRGB32 and
    // BlendPixel, which ExpectRun takes from the format itself.
    RunTable<eRGL_RGB565, true>(eRGL_FORMAT_RGB565_DEVICE);
}

TEST_F(LineRuns, FilteredRowAfterTheRunStaysWithinItsBound)
{
    eRGL_Bitmap* b = Make(eRGL_FORMAT_RGB32, 16, 16);
    Fill<uint32_t>(b, kBack);
    using R = eRGL_LineRuns<eRGL_RGB32, true, eRGL_EDGE_FILTERED>;
    // The run ends on row 7, which is the last row allowed: rows 8 stay untouched.
    R::FillRun(*b, Fix(10), Fix(3), Fix(7), kInk, 7);
    // Distance 5.0 with step 0 keeps each row well past the start cap, so it is the row bound, not
    // the cap, that has to stop the writer.
    R::CapRun(*b, Fix(11), Fix(3), Fix(7), Fix(5), 0, kInk, 7);
    // A run inside one pixel is a case of its own: the table shows such a cap on row 5 also
    // writing row 6. Here that second row would be row 8, beyond the bound.
    R::CapRun(*b, Fix(12), Fix(7.25), Fix(7.5), Fix(5), 0, kInk, 7);
    EXPECT_NE(At<uint32_t>(b, 10, 7), kBack);
    EXPECT_EQ(At<uint32_t>(b, 10, 8), kBack);
    EXPECT_EQ(At<uint32_t>(b, 11, 8), kBack);
    EXPECT_NE(At<uint32_t>(b, 12, 7), kBack);
    EXPECT_EQ(At<uint32_t>(b, 12, 8), kBack);
}

TEST_F(LineRuns, PatternCoordinateWrapsAtSixteenBits)
{
    eRGL_Bitmap* b = Make(eRGL_FORMAT_RGB32, 16, 16);
    Fill<uint32_t>(b, 0);
    // Each entry is a different colour, and the 7 in the low byte keeps even entry 0 apart from
    // the background 0.
    std::vector<uint32_t> table(256);
    for (uint32_t i = 0; i < 256; ++i)
        table[i] = 0x010000 * i + 7;
    eRGL_LinePatternState s;
    // The state holds a plain pointer into the vector, so the table must outlive the runs drawn
    // with it and must not be resized.
    s.table = table.data();
    s.offset = 0x7FF80; // entry 255 of the eighth period
    s.rowStep = 0x80;   // half an entry per row
    s.scale = 0;
    eRGL_LineRuns<eRGL_RGB32, true, eRGL_EDGE_HARD>::PatternRun(*b, Fix(10), 0, Fix(5), Fix(0.5), 0, Fix(9), 0, s);
    // Bits 8 to 15 of the coordinate select the entry. Row 0 has 0x7FF80, entry 255; row 1 has
    // 0x80000, entry 0; row 3 has 0x80100, entry 1; row 5 has 0x80200, entry 2. The carry into bit
    // 16 and above must not reach the index.
    const uint32_t expected[] = {255, 0, 0, 1, 1, 2};
    for (int r = 0; r < 6; ++r)
        EXPECT_EQ(At<uint32_t>(b, 10, r), table[expected[r]]) << r;

    // The scale adds to the coordinate of the first pixel: distance 2.0 at 1/512 is entry 1.
    Fill<uint32_t>(b, 0);
    s.offset = 0;
    s.rowStep = 0;
    s.scale = 0x80;
    // Top and bottom are both 0, which is still a run of one row for the hard writer. Its
    // coordinate is 2 * 0x80 = 0x100, hence entry 1.
    eRGL_LineRuns<eRGL_RGB32, true, eRGL_EDGE_HARD>::PatternRun(*b, Fix(10), 0, 0, Fix(2), 0, Fix(1000), 0, s);
    EXPECT_EQ(At<uint32_t>(b, 10, 0), table[1]);
}

TEST_F(LineRuns, ThinStencils)
{
    const int L = kLeft;
    struct StencilCase {
        const char* name;
        int mode;
        double minor;
        // Both bounds are inclusive.
        int rowMin, rowMax;
        std::vector<int> states;
    };
    // The stencils are one, two and four rows high. The hard one drops the fraction, so 7.9 is row
    // 7. The anti-aliased one splits 255 between two rows, 127 and 128 at 7.5.
    const StencilCase cases[] = {
        {"hard", 0, 7.9, 0, 15, {L, L, L, L, L, L, L, kStored, L}},
        {"anti-aliased at 7.5", 1, 7.5, 0, 15, {L, L, L, L, L, L, L, 127, 128, L}},
        {"filtered at 7.5", 2, 7.5, 0, 15, {L, L, L, L, L, L, L, 26, 198, 204, 29, L}},
        // Rows outside the bounds are left: the stencil stays inside the clip window.
        {"filtered cut at row 8", 2, 7.5, 0, 8, {L, L, L, L, L, L, L, 26, 198, L, L, L}},
        {"anti-aliased cut above row 8", 1, 7.5, 8, 15, {L, L, L, L, L, L, L, L, 128, L}},
    };
    for (const StencilCase& c : cases) {
        SCOPED_TRACE(c.name);
        eRGL_Bitmap* b = Make(eRGL_FORMAT_RGB565_DEVICE, 16, 16);
        const uint16_t back = eRGL_RGB565::FromRGB32(kBack), ink = eRGL_RGB565::FromRGB32(kInk);
        Fill<uint16_t>(b, back);
        for (bool xMajor : {true, false}) {
            // The column and the row cross at pixel (10, 10). The filtered stencil writes it in
            // both directions, so without a fresh background the second pass would blend over the
            // first.
            Fill<uint16_t>(b, back);
            auto stencil = [&](auto runs) {
                decltype(runs)::ThinStencil(*b, Fix(10), Fix(c.minor), ink, c.rowMin, c.rowMax);
            };
            if (c.mode == 0)
                xMajor ? stencil(eRGL_LineRuns<eRGL_RGB565, true, 0>{})
                       : stencil(eRGL_LineRuns<eRGL_RGB565, false, 0>{});
            else if (c.mode == 1)
                xMajor ? stencil(eRGL_LineRuns<eRGL_RGB565, true, 1>{})
                       : stencil(eRGL_LineRuns<eRGL_RGB565, false, 1>{});
            else
                xMajor ? stencil(eRGL_LineRuns<eRGL_RGB565, true, 2>{})
                       : stencil(eRGL_LineRuns<eRGL_RGB565, false, 2>{});
            ExpectRun<eRGL_RGB565>(b, c.states, xMajor);
        }
    }
}

// The stepped thin line against ThinStencil called at every step, on random pixels: random
// lines with slopes up to one either way, and row bounds that cut the stencils, hold exactly
// one, hold less than one or none at all.
class ThinSteps : public ErglLines {
protected:
    // Draws each random case twice from identical pixels, once with ThinSteps and once with a loop
    // over ThinStencil.
    template <class Dst, bool XMajor, int Mode> void Compare(eRGL_PixelFormat format, std::mt19937& random)
    {
        using P = typename Dst::Pixel;
        using Runs = eRGL_LineRuns<Dst, XMajor, Mode>;
        constexpr uint32_t kSize = 64;
        eRGL_Bitmap* fast = Make(format, kSize, kSize);
        eRGL_Bitmap* reference = Make(format, kSize, kSize);
        // The size is taken from the pitch, so bytes between the end of a row and the next one, if
        // there are any, are copied and compared as well.
        const size_t bytes = static_cast<size_t>(fast->pitch) * kSize;
        auto pick = [&random](int32_t lo, int32_t hi) {
            return std::uniform_int_distribution<int32_t>(lo, hi)(random);
        };
        // The borders of the slope range: level, the smallest step either way, exactly one pixel
        // per step, and just under it. The first seven cases use them in turn.
        const int32_t slopes[] = {0, 1, -1, eRGL_ONE, -eRGL_ONE, eRGL_ONE - 1, -eRGL_ONE + 1};
        for (int i = 0; i < 300; ++i) {
            for (uint32_t y = 0; y < kSize; ++y)
                for (uint32_t x = 0; x < kSize; ++x)
                    At<P>(fast, x, y) = static_cast<P>(random());
            // The copy has to follow the random fill and come before either drawing, or the two
            // bitmaps would differ from the start.
            std::memcpy(reference->pixels, fast->pixels, bytes);
            const auto colour = static_cast<P>(random());
            const int32_t position = pick(0, 40) << 16;
            // The end is exclusive and at most 63.0, so the last position drawn is 62 and stays
            // inside the 64 pixels. An end equal to the position is a line without steps, which
            // must change nothing.
            const int32_t end = position + pick(0, 23 << 16);
            const int32_t slope = i < 7 ? slopes[i] : pick(-eRGL_ONE, eRGL_ONE);
            // The line may start up to four pixels outside the bitmap on either side and move
            // further away; the row bounds alone keep the stencils inside.
            const int32_t minor = pick(-4 << 16, 68 << 16);
            // For every third case these values stay as drawn, so rowMin may exceed rowMax. Such
            // an empty range must write nothing.
            int32_t rowMin = pick(0, 63), rowMax = pick(0, 63);
            if (i % 3 == 0) {
                rowMin = 0;
                rowMax = 63;
            } else if (i % 3 == 1) {
                // This gives zero to five rows, against a filtered stencil of four. With rowMin
                // 10, rowMax runs from 9 (empty) to 14.
                rowMax = std::min(63, rowMin + pick(-1, 4)); // around one stencil's height
            }
            SCOPED_TRACE(testing::Message() << "case " << i << " minor " << minor << " slope " << slope << " rows "
                                            << rowMin << ".." << rowMax);
            Runs::ThinSteps(*fast, position, end, minor, slope, colour, rowMin, rowMax);
            int32_t m = minor;
            // The minor coordinate advances by plain integer addition, so the reference has no
            // rounding of its own and ThinSteps must match it to the last bit.
            for (int32_t p = position; p < end; p += eRGL_ONE, m += slope)
                Runs::ThinStencil(*reference, p, m, colour, rowMin, rowMax);
            // Comparing whole bitmaps also finds pixels written outside the row bounds. A mismatch
            // ends this Compare, while CompareAll goes on with the next mode.
            ASSERT_EQ(std::memcmp(fast->pixels, reference->pixels, bytes), 0);
        }
    }

    template <class Dst> void CompareAll(eRGL_PixelFormat format)
    {
        // The fixed seed makes a failure repeatable. One generator runs through the six calls, so
        // adding or reordering a call changes the cases of those after it.
        std::mt19937 random(98);
        Compare<Dst, true, eRGL_EDGE_HARD>(format, random);
        Compare<Dst, true, eRGL_EDGE_ANTIALIAS>(format, random);
        Compare<Dst, true, eRGL_EDGE_FILTERED>(format, random);
        Compare<Dst, false, eRGL_EDGE_HARD>(format, random);
        Compare<Dst, false, eRGL_EDGE_ANTIALIAS>(format, random);
        Compare<Dst, false, eRGL_EDGE_FILTERED>(format, random);
    }
};

TEST_F(ThinSteps, SameAsTheStencilAtEveryStepOnRgb565)
{
    CompareAll<eRGL_RGB565>(eRGL_FORMAT_RGB565_DEVICE);
}

TEST_F(ThinSteps, SameAsTheStencilAtEveryStepOnRgb32)
{
    CompareAll<eRGL_RGB32>(eRGL_FORMAT_RGB32);
}

// The runs of a band's uncut stretch against FillRun at every position, on random pixels:
// random tops and bottoms moving by random steps (the band narrowing below nothing on the
// way), runs inside one pixel or on whole rows, and stretches along the bitmap's first and
// last rows and columns.
class FillRuns : public ErglLines {
protected:
    // Same scheme as in ThinSteps: one call of FillRuns against a loop over FillRun, starting from
    // equal random pixels.
    template <class Dst, bool XMajor, int Mode> void Compare(eRGL_PixelFormat format, std::mt19937& random)
    {
        using P = typename Dst::Pixel;
        using Runs = eRGL_LineRuns<Dst, XMajor, Mode>;
        constexpr int32_t kSize = 48;
        eRGL_Bitmap* fast = Make(format, kSize, kSize);
        eRGL_Bitmap* reference = Make(format, kSize, kSize);
        const size_t bytes = static_cast<size_t>(fast->pitch) * kSize;
        auto pick = [&random](int32_t lo, int32_t hi) {
            return std::uniform_int_distribution<int32_t>(lo, hi)(random);
        };
        // The filtered writers reach a row beyond a run: the bound keeps that inside.
        const int32_t rowMax = kSize - 1;
        // The largest coordinate that still lies on the last row, 47 and 65535/65536.
        const int32_t highest = (kSize - 1) << 16 | 0xFFFF;
        for (int i = 0; i < 400; ++i) {
            const int32_t count = pick(1, 30);
            // Leaves room for the whole stretch: with count 30 the start is at most 18, and the
            // last position is 47.
            const int32_t major = pick(0, kSize - count) << 16;
            // Top and bottom are picked independently, at the start and at the end, so the band
            // may begin, finish or pass through a state with its top below its bottom.
            int32_t top = pick(0, highest), bottom = pick(0, highest);
            int32_t topEnd = pick(0, highest), bottomEnd = pick(0, highest);
            if (i % 4 == 1) { // whole rows, edges of the bitmap
                const int32_t edges[] = {0, eRGL_ONE, highest & ~0xFFFF, highest};
                top = edges[pick(0, 1)];
                bottom = edges[pick(2, 3)];
                topEnd = edges[pick(0, 3)];
                bottomEnd = edges[pick(2, 3)];
            } else if (i % 4 == 2) { // thin runs, often inside one pixel
                // A height of up to 1.5 pixels gives runs within one pixel as well as runs over
                // two or three rows.
                bottom = std::min(highest, top + pick(0, 0x18000));
                bottomEnd = std::min(highest, topEnd + pick(0, 0x18000));
            }
            // The division truncates towards zero, so the last position never passes topEnd and
            // each coordinate stays within 0..highest. A single run would divide by zero; its step
            // is random instead, because it must have no effect.
            const int32_t topStep = count > 1 ? (topEnd - top) / (count - 1) : pick(-eRGL_ONE, eRGL_ONE);
            const int32_t bottomStep = count > 1 ? (bottomEnd - bottom) / (count - 1) : pick(-eRGL_ONE, eRGL_ONE);
            for (int32_t y = 0; y < kSize; ++y)
                for (int32_t x = 0; x < kSize; ++x)
                    At<P>(fast, x, y) = static_cast<P>(random());
            std::memcpy(reference->pixels, fast->pixels, bytes);
            const auto colour = static_cast<P>(random());
            SCOPED_TRACE(testing::Message() << "case " << i << " count " << count << " top " << top << " + " << topStep
                                            << " bottom " << bottom << " + " << bottomStep);
            Runs::FillRuns(*fast, major, count, top, topStep, bottom, bottomStep, colour, rowMax);
            for (int32_t k = 0; k < count; ++k) {
                const int32_t t = top + k * topStep, b = bottom + k * bottomStep;
                // Positions whose top lies below the bottom are skipped here, so FillRuns has to
                // leave them out by itself. Equal values still count as a run.
                if (t <= b)
                    Runs::FillRun(*reference, major + k * eRGL_ONE, t, b, colour, rowMax);
            }
            ASSERT_EQ(std::memcmp(fast->pixels, reference->pixels, bytes), 0);
        }
    }

    template <class Dst> void CompareAll(eRGL_PixelFormat format)
    {
        // Again one generator for the six calls, so each mode and direction gets cases of its own.
        std::mt19937 random(98);
        Compare<Dst, true, eRGL_EDGE_HARD>(format, random);
        Compare<Dst, true, eRGL_EDGE_ANTIALIAS>(format, random);
        Compare<Dst, true, eRGL_EDGE_FILTERED>(format, random);
        Compare<Dst, false, eRGL_EDGE_HARD>(format, random);
        Compare<Dst, false, eRGL_EDGE_ANTIALIAS>(format, random);
        Compare<Dst, false, eRGL_EDGE_FILTERED>(format, random);
    }
};

TEST_F(FillRuns, SameAsTheRunAtEveryPositionOnRgb565)
{
    CompareAll<eRGL_RGB565>(eRGL_FORMAT_RGB565_DEVICE);
}

TEST_F(FillRuns, SameAsTheRunAtEveryPositionOnRgb32)
{
    CompareAll<eRGL_RGB32>(eRGL_FORMAT_RGB32);
}

} // namespace
