// DrawLine: width rules of the edge modes, caps, patterns along polylines, clipped pieces, and
// the promise that nothing is written outside the clip rectangle (or, without clipping,
// outside the bitmap).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <utility>
#include <random>
#include <vector>

#include "extcomp/ergl/comps/ergl/code/ergl_linedraw.h"
#include "extcomp/ergl/comps/ergl/code/ergl_renderstate.h"
#include "extcomp/ergl/comps/ergl/code/ergl_rgb32.h"
#include "extcomp/ergl/comps/ergl/code/ergl_rgb565.h"
#include "extcomp/ergl/comps/ergl/code/ergl_texture.h"
#include "extcomp/ergl/comps/ergl/code/tests/ergl_line_fixture.h"

namespace {

constexpr uint32_t kBack = 0x000000;
constexpr uint32_t kInk = 0xFFFFFF;

class LineDrawing : public ErglLines {
protected:
    void TearDown() override
    {
        delete pattern_;
        ErglLines::TearDown();
    }

    // One period over `length` pixels; table entry i is the colour i.
    void SetPattern(eRGL_Bitmap* target, double length)
    {
        std::vector<uint32_t> keys(256);
        for (uint32_t i = 0; i < 256; ++i)
            keys[i] = i;
        delete pattern_;
        pattern_ = screen->CreateLinePattern(keys.data(), 256, target);
        States().SetPointer(eRGL_RS_LINE_PATTERN, pattern_);
        States().SetInt(eRGL_RS_LINE_PATTERN_LENGTH, Fix(length));
        States().SetInt(eRGL_RS_LINE_PATTERN_PHASE, 0);
    }

    std::vector<uint32_t> Draw32(const eRGL_Vec2& from, const eRGL_Vec2& to, uint32_t flags, double w0, double w1)
    {
        eRGL_Bitmap* b = Make(eRGL_FORMAT_RGB32, 48, 48);
        Fill<uint32_t>(b, kBack);
        b->DrawLine(from, to, kInk, flags, Fix(w0), Fix(w1));
        return Snapshot<uint32_t>(b);
    }

    eRGL_LinePattern* pattern_ = nullptr;
};

TEST_F(LineDrawing, WidthRulesAndCapsTable)
{
    const eRGL_Vec2 a{Fix(10.3), Fix(12.6)}, b{Fix(36.2), Fix(30.1)};
    const uint32_t caps = eRGL_LINE_CAPSTART | eRGL_LINE_CAPEND;
    struct Case {
        const char* name;
        uint32_t flagsA;
        double a0, a1;
        uint32_t flagsB;
        double b0, b1;
        bool same;
    };
    const Case cases[] = {
        // Hard 1.5 becomes 1.0: thin, caps dropped.
        {"hard 1.5 with caps is thin", caps, 1.5, 0, 0, 1.0, 0, true},
        {"hard 1.5 is not wide", 0, 1.5, 0, 0, 2.0, 0, false},
        // Anti-aliased 2.0 is wide, with flat ends and no caps; 3.0 keeps its caps.
        {"anti-aliased 2.0 drops caps", eRGL_DRAW_ANTIALIAS | caps, 2.0, 0, eRGL_DRAW_ANTIALIAS, 2.0, 0, true},
        {"anti-aliased 2.0 is not thin", eRGL_DRAW_ANTIALIAS, 2.0, 0, eRGL_DRAW_ANTIALIAS, 1.0, 0, false},
        {"anti-aliased 3.0 keeps caps", eRGL_DRAW_ANTIALIAS | caps, 3.0, 0, eRGL_DRAW_ANTIALIAS, 3.0, 0, false},
        {"filtered 2.75 (3.0) keeps caps", eRGL_DRAW_FILTERED | caps, 2.75, 0, eRGL_DRAW_FILTERED, 2.75, 0, false},
        {"filtered 2.7 drops caps", eRGL_DRAW_FILTERED | caps, 2.7, 0, eRGL_DRAW_FILTERED, 2.7, 0, true},
        {"end width 0 is the start width", 0, 5.0, 0, 0, 5.0, 5.0, true},
        {"end width 0 anti-aliased", eRGL_DRAW_ANTIALIAS, 7.5, 0, eRGL_DRAW_ANTIALIAS, 7.5, 7.5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint32_t> first = Draw32(a, b, c.flagsA, c.a0, c.a1);
        const std::vector<uint32_t> second = Draw32(a, b, c.flagsB, c.b0, c.b1);
        EXPECT_EQ(first == second, c.same);
    }
}

TEST_F(LineDrawing, CapsAreDotsAtTheCallersPoints)
{
    // A hard line of width 8 with both caps covers the discs of radius 4 at its ends.
    eRGL_Bitmap* b = Make(eRGL_FORMAT_RGB32, 48, 48);
    Fill<uint32_t>(b, kBack);
    b->DrawLine({Fix(12), Fix(20)}, {Fix(34), Fix(20)}, kInk, eRGL_LINE_CAPSTART | eRGL_LINE_CAPEND, Fix(8.5), 0);
    EXPECT_EQ(At<uint32_t>(b, 9, 20), kInk);
    EXPECT_EQ(At<uint32_t>(b, 37, 20), kInk);
    EXPECT_EQ(At<uint32_t>(b, 12, 23), kInk);
    EXPECT_EQ(At<uint32_t>(b, 7, 20), kBack);
    EXPECT_EQ(At<uint32_t>(b, 39, 20), kBack);
}

TEST_F(LineDrawing, ClippedPiecesMeetTheInnerPiece)
{
    // Crossing the left edge: a border piece up to the inner window (x = 8 + 5 + 4), then the
    // inner piece. Every column from the edge on holds the same run as the middle (the border
    // piece blends where the inner piece stores: RGB32 blends stop at 127/128).
    auto near = [](uint32_t a, uint32_t b) {
        for (int shift = 0; shift <= 16; shift += 8)
            if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 2)
                return false;
        return true;
    };
    for (uint32_t flags : {0u, eRGL_DRAW_ANTIALIAS}) {
        eRGL_Bitmap* b = Make(eRGL_FORMAT_RGB32, 64, 40);
        Fill<uint32_t>(b, kBack);
        b->SetClipRect(8, 0, 63, 39);
        b->DrawLine({Fix(-10), Fix(20.25)}, {Fix(50), Fix(20.25)}, kInk, flags, Fix(6), 0);
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 8; ++x)
                EXPECT_EQ(At<uint32_t>(b, x, y), kBack);
            for (int x = 8; x <= 45; ++x)
                EXPECT_TRUE(near(At<uint32_t>(b, x, y), At<uint32_t>(b, 30, y))) << flags << " " << x << "," << y;
        }
        EXPECT_EQ(At<uint32_t>(b, 30, 20), kInk);
    }
    // A diagonal one leaves no gap along its axis.
    eRGL_Bitmap* b = Make(eRGL_FORMAT_RGB32, 64, 64);
    Fill<uint32_t>(b, kBack);
    b->SetClipRect(8, 6, 63, 63);
    b->DrawLine({Fix(-6), Fix(-3)}, {Fix(50), Fix(45)}, kInk, 0, Fix(5), 0);
    for (int x = 8; x <= 48; ++x) {
        const double y = -3 + (x + 6) * 48.0 / 56;
        if (y >= 7) {
            EXPECT_EQ(At<uint32_t>(b, x, static_cast<int>(y + 0.5)), kInk) << x;
        }
    }
}

TEST_F(LineDrawing, ThinAxisLinesGetHalfAPixelMoreRoom)
{
    eRGL_Bitmap* b = Make(eRGL_FORMAT_RGB32, 32, 32);
    b->SetClipRect(0, 0, 31, 9);
    // Horizontal on the last row: drawn from its first column.
    Fill<uint32_t>(b, kBack);
    b->DrawLine({Fix(2), Fix(9)}, {Fix(12), Fix(9)}, kInk, 0, eRGL_ONE, 0);
    EXPECT_EQ(At<uint32_t>(b, 2, 9), kInk);
    EXPECT_EQ(At<uint32_t>(b, 12, 9), kInk);
    // Rising from the same point: its first step (9.5) is beyond the limit.
    Fill<uint32_t>(b, kBack);
    b->DrawLine({Fix(2), Fix(9)}, {Fix(12), Fix(4)}, kInk, 0, eRGL_ONE, 0);
    EXPECT_EQ(At<uint32_t>(b, 2, 9), kBack);
    EXPECT_EQ(At<uint32_t>(b, 3, 9), kInk);
    // Vertical on the last column.
    b->SetClipRect(0, 0, 9, 31);
    Fill<uint32_t>(b, kBack);
    b->DrawLine({Fix(9), Fix(2)}, {Fix(9), Fix(12)}, kInk, 0, eRGL_ONE, 0);
    EXPECT_EQ(At<uint32_t>(b, 9, 2), kInk);
}

TEST_F(LineDrawing, PatternPhaseAdvancesOverSegments)
{
    eRGL_Bitmap* b = Make(eRGL_FORMAT_RGB32, 48, 48);
    SetPattern(b, 4);
    Fill<uint32_t>(b, kBack);
    const uint32_t flags = eRGL_LINE_PATTERN | eRGL_LINE_PATTERN_ADVANCE;
    b->DrawLine({Fix(10), Fix(10)}, {Fix(13), Fix(10)}, 0, flags, Fix(3), 0);
    EXPECT_EQ(States().GetInt(eRGL_RS_LINE_PATTERN_PHASE), Fix(0.75));
    b->DrawLine({Fix(13), Fix(10)}, {Fix(13), Fix(15)}, 0, flags, Fix(3), 0);
    EXPECT_EQ(States().GetInt(eRGL_RS_LINE_PATTERN_PHASE), Fix(2));
    // Without the advance flag the phase stays.
    b->DrawLine({Fix(13), Fix(15)}, {Fix(20), Fix(15)}, 0, eRGL_LINE_PATTERN, Fix(3), 0);
    EXPECT_EQ(States().GetInt(eRGL_RS_LINE_PATTERN_PHASE), Fix(2));
    // Fitted: one period per segment, whatever its length.
    b->DrawLine({Fix(13), Fix(15)}, {Fix(40), Fix(15)}, 0, flags | eRGL_LINE_PATTERN_FIT, Fix(3), 0);
    EXPECT_EQ(States().GetInt(eRGL_RS_LINE_PATTERN_PHASE), Fix(3));
}

TEST_F(LineDrawing, FittedPatternShowsOnePeriod)
{
    eRGL_Bitmap* b = Make(eRGL_FORMAT_RGB32, 48, 48);
    SetPattern(b, 4);
    Fill<uint32_t>(b, 0xFF000000);
    b->DrawLine({Fix(5), Fix(20.5)}, {Fix(37), Fix(20.5)}, 0, eRGL_LINE_PATTERN | eRGL_LINE_PATTERN_FIT, Fix(4), 0);
    uint32_t previous = 0;
    for (int x = 6; x <= 36; ++x) {
        const uint32_t entry = At<uint32_t>(b, x, 21);
        ASSERT_LT(entry, 256u) << x;
        EXPECT_GE(entry, previous) << x;
        previous = entry;
    }
    EXPECT_LE(At<uint32_t>(b, 6, 21), 16u);
    EXPECT_GE(At<uint32_t>(b, 36, 21), 240u);
}

TEST_F(LineDrawing, PatternWithoutPatternObjectIsSolid)
{
    States().SetPointer(eRGL_RS_LINE_PATTERN, nullptr);
    const eRGL_Vec2 a{Fix(5), Fix(7)}, b{Fix(40), Fix(30)};
    EXPECT_EQ(Draw32(a, b, eRGL_LINE_PATTERN | eRGL_DRAW_ANTIALIAS, 4, 0), Draw32(a, b, eRGL_DRAW_ANTIALIAS, 4, 0));
}

TEST_F(LineDrawing, NoClipLineInsideIsDrawnAsAClippedOne)
{
    const eRGL_Vec2 a{Fix(14.3), Fix(15.8)}, b{Fix(33.1), Fix(29.4)};
    for (uint32_t flags : {0u, eRGL_DRAW_ANTIALIAS, eRGL_DRAW_FILTERED, eRGL_LINE_CAPSTART | eRGL_LINE_CAPEND})
        for (double w : {1.0, 4.0, 6.0})
            EXPECT_EQ(Draw32(a, b, flags | eRGL_DRAW_NOCLIP, w, 0), Draw32(a, b, flags, w, 0)) << flags << " " << w;
}

TEST_F(LineDrawing, NoClipFilteredRowAfterTheBandStaysInTheClipRectangle)
{
    // The caller's promise: the band lies inside the clip rectangle (rows 0..15). Its last run
    // ends on row 15; the filtered writers' extra row (16) is left.
    for (double y : {13.0, 13.2}) {
        eRGL_Bitmap* b = Make(eRGL_FORMAT_RGB565_DEVICE, 48, 48);
        Fill<uint16_t>(b, 0);
        b->SetClipRect(0, 0, 47, 15);
        b->DrawLine({Fix(10), Fix(y)}, {Fix(30), Fix(y + 0.5)}, 0xFFFF, eRGL_DRAW_FILTERED | eRGL_DRAW_NOCLIP, Fix(4),
                    0);
        bool onLastRow = false;
        for (int x = 0; x < 48; ++x) {
            onLastRow = onLastRow || At<uint16_t>(b, x, 15) != 0;
            for (int row = 16; row < 48; ++row)
                EXPECT_EQ(At<uint16_t>(b, x, row), 0) << x << "," << row;
        }
        EXPECT_TRUE(onLastRow);
    }
}

TEST_F(LineDrawing, ShortLinesWhoseWidthChangesALotStayInside)
{
    // Drawn as inner pieces without clipping: over a line shorter than a pixel or two, the
    // half span changes by many pixels per step and keeps changing past the end, beyond the
    // band. The walk stays within the clip rectangle all the same.
    eRGL_Bitmap* b = Make(eRGL_FORMAT_RGB565_DEVICE, 640, 640);
    Fill<uint16_t>(b, 0xA5A5);
    b->SetClipRect(60, 60, 579, 579);
    std::mt19937 random(5);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int i = 0; i < 600; ++i) {
        const double x = 310 + 20 * unit(random), y = 310 + 20 * unit(random);
        const double length = 0.01 + 2 * unit(random), angle = 6.28 * unit(random);
        double w0 = 0.5 + 1.5 * unit(random), w1 = 20 + 280 * unit(random);
        if (i % 2 == 0)
            std::swap(w0, w1);
        const uint32_t flags = (i % 4) << 16 | (i / 4 % 4);
        b->DrawLine({Fix(x), Fix(y)}, {Fix(x + length * std::cos(angle)), Fix(y + length * std::sin(angle))}, 0xFFFF,
                    flags, Fix(w0), Fix(w1));
    }
    int outside = 0;
    for (uint32_t y = 0; y < 640; ++y)
        for (uint32_t x = 0; x < 640; ++x)
            if (x < 60 || x > 579 || y < 60 || y > 579)
                outside += At<uint16_t>(b, x, y) != 0xA5A5 ? 1 : 0;
    EXPECT_EQ(outside, 0);
    EXPECT_NE(At<uint16_t>(b, 320, 320), 0xA5A5);
}

TEST_F(LineDrawing, ExtremeCoordinatesAndWidthsStayInside)
{
    // Far points are clamped by the clipper, widths beyond 4096 pixels are drawn as 4096 and
    // negative ones as none; nothing leaves the clip rectangle and no sum overflows.
    eRGL_Bitmap* b = Make(eRGL_FORMAT_RGB32, 64, 48);
    SetPattern(b, 0.0001);
    Fill<uint32_t>(b, 0xA5A5A5);
    b->SetClipRect(6, 5, 57, 40);
    const int32_t coords[] = {INT32_MIN, INT32_MAX, -1, 0, Fix(30), Fix(63), 1 << 30, -(1 << 30), 0x2FFFFFFF};
    const int32_t widths[] = {0, -5, 1, eRGL_ONE, 3 << 16, 1 << 24, 1 << 28, INT32_MAX, INT32_MIN};
    std::mt19937 random(9);
    for (int i = 0; i < 3000; ++i) {
        const eRGL_Vec2 p{coords[random() % 9], coords[random() % 9]}, q{coords[random() % 9], coords[random() % 9]};
        const uint32_t flags = (random() % 4) | (random() % 4) << 16 | (random() % 3 == 0 ? 0x38000000u & random() : 0);
        b->DrawLine(p, q, 0xFFFFFF, flags, widths[random() % 9], widths[random() % 9]);
        b->DrawDot(coords[random() % 9], coords[random() % 9], widths[random() % 9], 0xFFFFFF, flags);
    }
    int outside = 0;
    for (uint32_t y = 0; y < 48; ++y)
        for (uint32_t x = 0; x < 64; ++x)
            if (x < 6 || x > 57 || y < 5 || y > 40)
                outside += At<uint32_t>(b, x, y) != 0xA5A5A5 ? 1 : 0;
    EXPECT_EQ(outside, 0);
}

// Random segments of every kind: widths from thin to wide, changing widths, caps, patterns.
struct RandomLines {
    std::mt19937 random;
    explicit RandomLines(uint32_t seed) : random(seed) {}

    double Uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(random); }

    void Draw(eRGL_Bitmap* b, double lo, double hi, uint32_t extraFlags)
    {
        const eRGL_Vec2 from{Fix(Uniform(lo, hi)), Fix(Uniform(lo, hi))};
        const eRGL_Vec2 to{Fix(Uniform(lo, hi)), Fix(Uniform(lo, hi))};
        const int kind = static_cast<int>(random() % 3);
        const double w0 = kind == 0 ? Uniform(0.3, 2.5) : kind == 1 ? Uniform(2.5, 8) : Uniform(8, 30);
        const double w1 = random() % 2 == 0 ? 0 : Uniform(0.5, 20);
        static constexpr uint32_t kModes[] = {0, eRGL_DRAW_ANTIALIAS, eRGL_DRAW_FILTERED,
                                              eRGL_DRAW_FILTERED | eRGL_DRAW_ANTIALIAS};
        uint32_t flags = kModes[random() % 4] | (random() % 4) | extraFlags;
        if (random() % 4 == 0)
            flags |= eRGL_LINE_PATTERN | (random() % 2 == 0 ? eRGL_LINE_PATTERN_ADVANCE : eRGL_LINE_PATTERN_FIT);
        b->DrawLine(from, to, 0xFFFFFF, flags, Fix(w0), Fix(w1));
    }
};

template <class P> P Sentinel(uint32_t x, uint32_t y)
{
    return static_cast<P>(0x1357 + x * 31 + y * 977);
}

TEST_F(LineDrawing, RandomClippedLinesNeverWriteOutsideTheClipRectangle)
{
    for (eRGL_PixelFormat format : {eRGL_FORMAT_RGB32, eRGL_FORMAT_RGB565_DEVICE}) {
        eRGL_Bitmap* b = Make(format, 80, 60);
        SetPattern(b, 9);
        const eRGL_ClipRect clip{10, 8, 61, 45};
        b->SetClipRect(clip.x0, clip.y0, clip.x1, clip.y1);
        for (uint32_t y = 0; y < 60; ++y)
            for (uint32_t x = 0; x < 80; ++x) {
                if (format == eRGL_FORMAT_RGB32)
                    At<uint32_t>(b, x, y) = Sentinel<uint32_t>(x, y);
                else
                    At<uint16_t>(b, x, y) = Sentinel<uint16_t>(x, y);
            }
        RandomLines lines(format);
        for (int i = 0; i < 3000; ++i)
            lines.Draw(b, -40, 110, 0);
        int outside = 0, inside = 0;
        for (uint32_t y = 0; y < 60; ++y)
            for (uint32_t x = 0; x < 80; ++x) {
                const bool changed = format == eRGL_FORMAT_RGB32 ? At<uint32_t>(b, x, y) != Sentinel<uint32_t>(x, y)
                                                                 : At<uint16_t>(b, x, y) != Sentinel<uint16_t>(x, y);
                const bool in = static_cast<int>(x) >= clip.x0 && static_cast<int>(x) <= clip.x1 &&
                                static_cast<int>(y) >= clip.y0 && static_cast<int>(y) <= clip.y1;
                (in ? inside : outside) += changed ? 1 : 0;
            }
        EXPECT_EQ(outside, 0) << format;
        EXPECT_GT(inside, 1000) << format;
    }
}

TEST_F(LineDrawing, RandomNoClipLinesNeverWriteOutsideTheBitmap)
{
    // The bitmap is a 64 x 48 window of a larger memory block; lines that break the no-clip
    // promise are clipped to the bitmap, so the memory around it keeps its values.
    constexpr uint32_t kStride = 100, kRows = 80, kLeft = 16, kTop = 12;
    std::vector<uint32_t> memory32(kStride * kRows, 0xA5A5A5A5u);
    std::vector<uint16_t> memory16(kStride * kRows, 0xA5A5);
    auto* b32 = new eRGL_BitmapRGB32(screen, 64, 48, true, &memory32[kTop * kStride + kLeft]);
    auto* b16 = new eRGL_BitmapRGB565(screen, 64, 48, true, &memory16[kTop * kStride + kLeft]);
    b32->pitch = kStride * 4;
    b16->pitch = kStride * 2;
    SetPattern(b32, 7);
    RandomLines lines(77);
    for (int i = 0; i < 2000; ++i) {
        lines.Draw(b32, -30, 95, eRGL_DRAW_NOCLIP);
        lines.Draw(b16, -30, 95, eRGL_DRAW_NOCLIP);
    }
    int changedInside = 0;
    for (uint32_t y = 0; y < kRows; ++y)
        for (uint32_t x = 0; x < kStride; ++x) {
            const bool in = x >= kLeft && x < kLeft + 64 && y >= kTop && y < kTop + 48;
            if (in) {
                changedInside += memory32[y * kStride + x] != 0xA5A5A5A5u ? 1 : 0;
                continue;
            }
            EXPECT_EQ(memory32[y * kStride + x], 0xA5A5A5A5u) << x << "," << y;
            EXPECT_EQ(memory16[y * kStride + x], 0xA5A5) << x << "," << y;
        }
    EXPECT_GT(changedInside, 1000);
    b32->Release();
    b16->Release();
}

} // namespace
