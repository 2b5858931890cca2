#include "appcore/view_canvas_impl.h"

#include <gtest/gtest.h>

#include "extcomp/ergl/comps/ergl/code/ergl_bitmap.h"
#include "extcomp/ergl/comps/ergl/code/ergl_screen.h"

namespace {

// 0x00BBGGRR colours chosen to be exact in RGB565.
constexpr uint32_t kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000, kWhite = 0xFFFFFF;
constexpr uint16_t kRoute = 0xF800, kBorder = 0x07E0, kSide = 0x001F, kBack = 0xFFFF, kUntouched = 0x1234;

SchematicStyle Style()
{
    SchematicStyle style;
    style.ArrowSize = 10;
    style.Radius = 40;
    style.RARadius = 15;
    style.RouteWidth = 6;
    style.AllWidth = 4;
    style.ForWidth = 4;
    style.LineBorderWidth = 3;
    style.BackgroundColor = kWhite;
    style.LineBorderColor = kGreen;
    style.RouteColor = kRed;
    style.AllColor = kBlue;
    style.ForColor = kBlue;
    return style;
}

uint16_t Pixel(const IBitmapContextFPtr& context, int32_t x, int32_t y)
{
    eRGL_Bitmap* bitmap = context->GetBitmap();
    auto* pixels = static_cast<uint16_t*>(bitmap->Lock());
    const uint16_t value = pixels[y * (bitmap->pitch / 2) + x];
    bitmap->Unlock(0, 0, 0, 0);
    return value;
}

IBitmapContextFPtr Output(int32_t size, uint16_t fill = kUntouched)
{
    IBitmapContextFPtr out = CreateIBitmapContext(size, size);
    eRGL_Bitmap* bitmap = out->GetBitmap();
    bitmap->Lock();
    bitmap->Clear(fill);
    bitmap->Unlock(0, 0, 0, 0);
    return out;
}

SchematicInfo Info(std::initializer_list<SchematicElement> elements)
{
    SchematicInfo info;
    for (const SchematicElement& element : elements)
        info.Add(element);
    return info;
}

struct Probe {
    int32_t x;
    int32_t y;
    uint16_t pixel;
};

class ViewCanvasTest : public ::testing::Test {
protected:
    void SetUp() override { SetStyle(Style()); }
    void SetStyle(const SchematicStyle& style) { canvas_.SetStyles(style, style); }
    // Draws into a 100 x 100 primary output and answers it.
    IBitmapContextFPtr DrawOne(const SchematicElement& element)
    {
        IBitmapContextFPtr out1 = Output(100);
        IBitmapContextFPtr out2 = Output(100);
        EXPECT_EQ(canvas_.Draw(Info({element}), out1, {100, 100}, out2, {100, 100}), 1);
        return out1;
    }
    void ExpectPixels(const IBitmapContextFPtr& out, std::initializer_list<Probe> probes)
    {
        for (const Probe& probe : probes)
            EXPECT_EQ(Pixel(out, probe.x, probe.y), probe.pixel) << probe.x << "," << probe.y;
    }

    ViewCanvasImpl canvas_;
};

TEST_F(ViewCanvasTest, JunctionDrawsTheIncomingArmTheExitWithItsArrowheadAndTheSideRoads)
{
    // Centre (50, 50); exit to the right, one side road to the left.
    SchematicElement element;
    element.angle = 90.0f;
    element.sideRoads = {-90.0f};
    const IBitmapContextFPtr out = DrawOne(element);
    ExpectPixels(out, {
                          {50, 70, kRoute},  // incoming arm, from below
                          {54, 70, kBorder}, // its outline: route half-width 3, outline 3 more
                          {45, 70, kBorder},
                          {57, 70, kBack},
                          {70, 50, kRoute},  // exit arm
                          {90, 50, kRoute},  // inside the arrowhead
                          {25, 50, kSide},   // side road to the left
                          {25, 53, kBorder}, // side half-width 2, outline 3 more
                          {5, 5, kBack},
                      });
}

TEST_F(ViewCanvasTest, RoundaboutDrivesTheRingFromTheBottomToTheExitInItsDirection)
{
    // Exit straight up, arms left and right; clockwise ring (flag set) passes the right side.
    SchematicElement element;
    element.kind = 10;
    element.angle = 0.0f;
    element.sideRoads = {90.0f, -90.0f};
    element.ringDirection = 1;
    ExpectPixels(DrawOne(element), {{65, 50, kRoute}, {35, 50, kSide}, {50, 75, kRoute}, {50, 20, kRoute}});
    element.ringDirection = 0;
    ExpectPixels(DrawOne(element), {{65, 50, kSide}, {35, 50, kRoute}});
}

TEST_F(ViewCanvasTest, ArcShorterThanOneStepIsNotDrawn)
{
    SchematicStyle style = Style();
    style.AllWidth = 0; // no whole ring under the driven part
    SetStyle(style);
    SchematicElement element;
    element.kind = 10;
    element.angle = 181.0f;
    element.ringDirection = 1; // from 180 to 181 clockwise: less than 2 degrees
    ExpectPixels(DrawOne(element), {{50, 35, kBack}, {65, 50, kBack}, {35, 50, kBack}});
    element.ringDirection = 0; // anticlockwise from -180 to 181: nearly the whole ring
    ExpectPixels(DrawOne(element), {{50, 35, kRoute}, {65, 50, kRoute}, {35, 50, kRoute}});
}

TEST_F(ViewCanvasTest, UTurnBendsAboveTheMovedCentreOnEitherSide)
{
    // r = 27; the centre moves down by r x (sin 40 + cos 40 - 1), about 11 pixels; the legs
    // lie about 17 pixels either side of x = 50, the bend's top about 17 above the legs' top.
    struct Case {
        float angle;
        int32_t enterX; // the leg the driver comes up
        int32_t tipX;   // the leg the arrow points down
    };
    for (const Case& c : {Case{1.0f, 32, 67}, Case{-1.0f, 67, 32}}) {
        SchematicElement element;
        element.kind = 12;
        element.angle = c.angle;
        const IBitmapContextFPtr out = DrawOne(element);
        EXPECT_EQ(Pixel(out, c.enterX, 65), kRoute) << c.angle;
        EXPECT_EQ(Pixel(out, c.tipX, 50), kRoute) << c.angle;
        EXPECT_EQ(Pixel(out, 50, 24), kRoute) << c.angle; // top of the bend
        EXPECT_EQ(Pixel(out, 50, 60), kBack) << c.angle;  // between the legs
        EXPECT_EQ(Pixel(out, 50, 19), kBorder) << c.angle;
    }
}

TEST_F(ViewCanvasTest, RouteWidthZeroLeavesOnlyTheFilledArrowheadOfAJunctionAndNothingOfAUTurn)
{
    SchematicStyle style = Style();
    style.RouteWidth = 0;
    SetStyle(style);
    SchematicElement junction;
    junction.angle = 90.0f;
    ExpectPixels(DrawOne(junction), {{50, 70, kBack}, {70, 50, kBack}, {90, 50, kRoute}});

    SchematicElement uturn;
    uturn.kind = 12;
    const IBitmapContextFPtr out = DrawOne(uturn);
    for (int32_t y = 0; y < 100; y += 3)
        for (int32_t x = 0; x < 100; x += 3)
            ASSERT_EQ(Pixel(out, x, y), kBack) << x << "," << y;
}

TEST_F(ViewCanvasTest, OneElementLeavesTheSecondOutputUntouchedAndAnEmptyListBoth)
{
    IBitmapContextFPtr out1 = Output(100);
    IBitmapContextFPtr out2 = Output(60);
    EXPECT_EQ(canvas_.Draw(SchematicInfo(), out1, {100, 100}, out2, {60, 60}), 0);
    EXPECT_EQ(Pixel(out1, 5, 5), kUntouched);

    EXPECT_EQ(canvas_.Draw(Info({SchematicElement{}}), out1, {100, 100}, out2, {60, 60}), 1);
    EXPECT_EQ(Pixel(out1, 5, 5), kBack);
    EXPECT_EQ(Pixel(out2, 5, 5), kUntouched);

    SchematicElement second;
    second.kind = 11;
    EXPECT_EQ(canvas_.Draw(Info({SchematicElement{}, second}), out1, {100, 100}, out2, {60, 60}), 2);
    EXPECT_EQ(Pixel(out2, 5, 5), kBack);
    EXPECT_EQ(Pixel(out2, 30, 45), kRoute); // incoming arm of the secondary view (centre 30, 30)
}

TEST_F(ViewCanvasTest, KindsAboveTwelveDrawNothingButAreCounted)
{
    SchematicElement unknown;
    unknown.kind = 13;
    SchematicElement other;
    other.kind = 99;
    IBitmapContextFPtr out1 = Output(100);
    IBitmapContextFPtr out2 = Output(100);
    EXPECT_EQ(canvas_.Draw(Info({unknown, other}), out1, {100, 100}, out2, {100, 100}), 2);
    ExpectPixels(out1, {{50, 50, kBack}, {50, 70, kBack}});
    ExpectPixels(out2, {{50, 50, kBack}, {50, 70, kBack}});
}

TEST_F(ViewCanvasTest, WholeCanvasPicturesCoverTheCanvasWhateverTheirSize)
{
    for (int32_t size : {10, 40}) {
        SchematicStyle style = Style();
        style.pictureA = Output(size, kRoute);
        style.pictureB = Output(size, kSide);
        SetStyle(style);
        for (int32_t kind : {1, 2}) {
            SchematicElement element;
            element.kind = kind;
            IBitmapContextFPtr out1 = Output(40);
            IBitmapContextFPtr out2 = Output(40);
            ASSERT_EQ(canvas_.Draw(Info({element}), out1, {40, 40}, out2, {40, 40}), 1);
            const uint16_t expected = kind == 1 ? kRoute : kSide;
            ExpectPixels(out1, {{0, 0, expected}, {20, 20, expected}, {39, 39, expected}});
        }
    }
}

TEST_F(ViewCanvasTest, FinalCopyScalesTheCanvasToTheRequestedOutput)
{
    // The canvas is made for the requested size, so the copy is one-to-one; an output larger
    // than the size asked for keeps its pixels beyond it.
    IBitmapContextFPtr out1 = Output(120);
    IBitmapContextFPtr out2 = Output(120);
    ASSERT_EQ(canvas_.Draw(Info({SchematicElement{}}), out1, {100, 100}, out2, {100, 100}), 1);
    ExpectPixels(out1, {{50, 70, kRoute}, {99, 99, kBack}, {100, 100, kUntouched}});
}

TEST(ViewCanvasMaker, InstalledMakerHandsOutDrawingCanvases)
{
    InstallViewCanvasMaker();
    ViewCanvasPtr canvas = CreateViewCanvas();
    ViewCanvasSlot::Clear();
    ASSERT_TRUE(canvas);
    canvas->SetStyles(Style(), Style());
    IBitmapContextFPtr out1 = Output(50);
    IBitmapContextFPtr out2 = Output(50);
    EXPECT_EQ(canvas->Draw(Info({SchematicElement{}}), out1, {50, 50}, out2, {50, 50}), 1);
    EXPECT_EQ(Pixel(out1, 0, 0), kBack);
}

} // namespace
