// What map drawing clients draw on the frame canvas after the map: texts, symbols, the flag.
#include "mapview/drawing_surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "extcomp/ergl/comps/ergl/code/ergl_bitmap.h"
#include "extcomp/ergl/comps/ergl/code/ergl_screen.h"
#include "mapview/map_renderer_impl.h"
#include "mapview/view_transform.h"

namespace {

constexpr uint32_t kGrey = 0x808080;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlue = 0xFF0000; // 0x00BBGGRR
constexpr uint32_t kRed = 0x0000FF;

class DrawingSurfaceTest : public ::testing::Test {
protected:
    // Screen points are in hundredths of a pixel, so 20000 by 10000 covers the whole surface of
    // 200 by 100 pixels.
    void Clear()
    {
        surface_.GetRenderer().SetFillColour(kGrey);
        const IntPoint all[4] = {{0, 0}, {20000, 0}, {20000, 10000}, {0, 10000}};
        surface_.GetRenderer().FillPolygon(all, 4, CMapRenderer::kScreenPoints);
    }
    uint16_t At(int32_t x, int32_t y)
    {
        eRGL_Bitmap* bitmap = surface_.GetBitmap()->GetBitmap();
        uint16_t v = 0;
        // Pixels are 16 bits wide and rows are pitch bytes apart: At(3, 2) reads the two bytes at
        // 2 * pitch + 6. Copying them avoids reading the byte buffer through a pointer of another
        // type.
        std::memcpy(&v, static_cast<const uint8_t*>(bitmap->pixels) + y * bitmap->pitch + x * 2, 2);
        return v;
    }
    // Converts a 0x00BBGGRR colour to the surface's own format, so that pixels can be compared
    // exactly. kBlue, 0xFF0000, is passed on as red 0, green 0, blue 255.
    uint16_t Native(uint32_t bgr)
    {
        return static_cast<uint16_t>(
            surface_.GetBitmap()->GetSurface()->MakeColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF));
    }
    struct Box {
        // The limits start inside out, so the first pixel found sets all four. If nothing was
        // drawn, right stays INT_MIN, which the tests use as the sign of an empty canvas.
        int32_t left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
        int32_t text = 0, outline = 0;
    };
    // Where anything but the grey is, and how many pixels are exactly text or outline.
    Box Drawn()
    {
        Box box;
        for (int32_t y = 0; y < 100; ++y)
            for (int32_t x = 0; x < 200; ++x) {
                const uint16_t v = At(x, y);
                if (v == Native(kGrey))
                    continue;
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
                // Pixels of mixed colour widen the box but count neither as text nor as outline.
                box.text += v == Native(kWhite);
                box.outline += v == Native(kBlue);
            }
        return box;
    }

    // Built anew for each test, so colours and tilt do not carry over.
    DrawingSurface surface_{200, 100, IntPoint{0, 0}, 1.0f};
};

TEST_F(DrawingSurfaceTest, TextLiesAgainstItsPointAsTheAlignmentSays)
{
    ASSERT_TRUE(surface_.IsValid());
    surface_.SetColour(kWhite);
    surface_.SetOutlineColour(kBlue);
    const IntPoint at{10000, 5000}; // (100, 50) in pixels
    // The alignment names the spot of the text that lies on the point, laid out as on a numeric
    // keypad. With 8, top centre, the text hangs below the point and is centred across it; with 3,
    // bottom right, it lies to the left and above. 0 and 42 must act like 7.
    struct Case {
        int32_t alignment;
        int column; // -1 text left of the point, 0 centred on it, 1 right of it
        int row;    // -1 above, 0 centred, 1 below
    };
    // Codes outside the keypad are taken as top left.
    const Case cases[] = {{8, 0, 1}, {2, 0, -1}, {5, 0, 0}, {7, 1, 1}, {3, -1, -1}, {0, 1, 1}, {42, 1, 1}};
    for (const Case& c : cases) {
        Clear();
        ASSERT_TRUE(surface_.DrawText(at, L"Harbour", c.alignment)) << c.alignment;
        const Box box = Drawn();
        // Stops the test on an empty box, where right minus left would overflow.
        ASSERT_LE(box.left, box.right) << c.alignment;
        EXPECT_GT(box.text, 0) << c.alignment;
        EXPECT_GT(box.outline, 0) << "the second setting outlines the text " << c.alignment;
        EXPECT_GT(box.right - box.left, 20) << c.alignment;
        const int32_t middleX = (box.left + box.right) / 2;
        const int32_t middleY = (box.top + box.bottom) / 2;
        // The point is at x = 100. Centred text may be 3 pixels off, and text to one side may
        // reach one pixel past the point.
        if (c.column == 0)
            EXPECT_NEAR(middleX, 100, 3) << c.alignment;
        else if (c.column > 0)
            EXPECT_GE(box.left, 99) << c.alignment;
        else
            EXPECT_LE(box.right, 101) << c.alignment;
        if (c.row == 0)
            EXPECT_NEAR(middleY, 50, 4) << c.alignment;
        else if (c.row > 0)
            EXPECT_GE(box.top, 49) << c.alignment;
        else
            EXPECT_LE(box.bottom, 51) << c.alignment;
    }
    Clear();
    // Empty text must report false and also leave every pixel grey.
    EXPECT_FALSE(surface_.DrawText(at, L"", 8));
    EXPECT_EQ(Drawn().right, INT_MIN);
}

TEST_F(DrawingSurfaceTest, SymbolIsADotRingedByTheOutlineColour)
{
    Clear();
    surface_.SetColour(kRed);
    surface_.SetOutlineColour(kBlue);
    IntPoint centre;
    ASSERT_TRUE(surface_.GeoToScreen({0, 0}, centre));
    // GeoToScreen answers in hundredths of a pixel too, while At takes whole pixels.
    const int32_t cx = centre.x / 100;
    const int32_t cy = centre.y / 100;
    ASSERT_TRUE(surface_.DrawSymbol({0, 0}, 8, 0));
    EXPECT_EQ(At(cx, cy), Native(kRed));
    int32_t ring = 0;
    // Walks right from the centre along one row and needs at least one pure outline pixel on the
    // way. The pixel at cx + 12 must be grey again, which bounds the symbol's size.
    for (int32_t x = cx; x < cx + 14; ++x)
        ring += At(x, cy) == Native(kBlue);
    EXPECT_GE(ring, 1);
    EXPECT_EQ(At(cx + 12, cy), Native(kGrey));
    EXPECT_TRUE(surface_.DrawSymbol({0, 0}, 3, 36));
    EXPECT_EQ(At(cx, cy), Native(kRed));
    // A second argument of 0 is refused, while 3 still colours the centre pixel.
    EXPECT_FALSE(surface_.DrawSymbol({0, 0}, 0, 36));
}

TEST_F(DrawingSurfaceTest, ViewFlagTellsThePerspectiveAndEmptySurfacesDrawNothing)
{
    EXPECT_EQ(surface_.GetViewFlag(), 0);
    // The flag has to follow the tilt in both directions, so the view is tilted and then laid flat
    // again.
    surface_.GetView().SetTilt(50);
    EXPECT_EQ(surface_.GetViewFlag(), 1);
    surface_.GetView().SetTilt(0);
    EXPECT_EQ(surface_.GetViewFlag(), 0);

    // A surface without pixels can be constructed, but it reports itself invalid and its draw
    // calls return false.
    DrawingSurface empty(0, 0, IntPoint{0, 0}, 1.0f);
    EXPECT_FALSE(empty.IsValid());
    EXPECT_FALSE(empty.DrawText({0, 0}, L"x", 8));
    EXPECT_FALSE(empty.DrawSymbol({0, 0}, 5, 36));
}

} // namespace
