#include "mapstyle/label_placer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "mapstyle/label_canvas.h"
#include "mapstyle/map_renderer.h"
#include "mapstyle/tests/painter_fixture.h"

namespace {

class LabelPlacerTest : public ::testing::Test {
protected:
    LabelPlacerTest() { ApplyDefaultFontHeights(placer_); }

    bool Text(const IntPoint& at, const std::wstring& text, uint32_t priority, int32_t minY = 0,
              std::vector<std::wstring>* removed = nullptr, bool* blocked = nullptr)
    {
        return placer_.AddText(at, {0, 0}, 0.0, text, priority, nullptr, 0x3C3C3C, 0xDCDCDC, minY, removed, blocked);
    }

    LabelPlacer placer_;
};

TEST_F(LabelPlacerTest, AMoreImportantLabelRemovesTheOneItCovers)
{
    ASSERT_TRUE(Text({5000, 5000}, L"Lesser", 9));
    std::vector<std::wstring> removed{L"Greater"};
    bool blocked = true;
    ASSERT_TRUE(Text({5000, 5000}, L"Greater", 5, 0, &removed, &blocked));
    EXPECT_EQ(removed, (std::vector<std::wstring>{L"Greater", L"Lesser"}));
    EXPECT_FALSE(blocked);
    EXPECT_EQ(placer_.GetLabelCount(), 1u);

    EXPECT_FALSE(Text({5000, 5000}, L"Lesser", 9, 0, nullptr, &blocked));
    EXPECT_FALSE(blocked);
    EXPECT_FALSE(Text({5000, 5000}, L"Greater", 9, 0, nullptr, &blocked));
    EXPECT_TRUE(blocked);
    // Equal priority: the second is refused.
    EXPECT_FALSE(Text({5100, 5000}, L"Other", 5));
    EXPECT_EQ(placer_.GetLabelCount(), 1u);
}

TEST_F(LabelPlacerTest, DuplicatesOfLowImportanceAreRefusedOthersPlacedWhereFree)
{
    ASSERT_TRUE(Text({5000, 5000}, L"Main Street", 500));
    EXPECT_FALSE(Text({50000, 50000}, L"Main Street", 1000));
    EXPECT_EQ(placer_.GetLabelCount(), 1u);
    // Below 1000 the copy is placed where it does not collide, and both are kept (the set
    // used to hold only one of them while reporting success).
    EXPECT_TRUE(Text({50000, 50000}, L"Main Street", 999));
    EXPECT_EQ(placer_.GetLabelCount(), 2u);
    EXPECT_FALSE(Text({5000, 5000}, L"Main Street", 999)); // collides with the first
    EXPECT_EQ(placer_.GetLabelCount(), 2u);
}

// A text is a duplicate only in its own font, wherever it falls among many labels placed in
// another order than their texts'.
TEST_F(LabelPlacerTest, ATextPlacedOnceIsRefusedAgainInItsFontAmongManyLabels)
{
    std::vector<int32_t> order(150);
    for (int32_t i = 0; i < 150; ++i)
        order[static_cast<size_t>(i)] = i;
    std::shuffle(order.begin(), order.end(), std::mt19937(224));
    const auto segment = [](int32_t slot) {
        const IntPoint at{(slot % 10) * 20000, (slot / 10) * 5000};
        return std::vector<IntPoint>{at, {at.x + 1000, at.y}};
    };
    // Roads in font 0 take the even numbers, boxes in font 1 every third.
    int32_t slot = 0;
    for (const int32_t i : order) {
        const std::wstring text = L"Road " + std::to_wstring(i);
        if (i % 2 == 0)
            ASSERT_TRUE(placer_.AddPolylineText(segment(slot++).data(), 2, text, 500, 0)) << i;
        if (i % 3 == 0)
            ASSERT_TRUE(placer_.AddPolylineBox(segment(slot++).data(), 2, text, {0x00FFFF, 0}, 500, nullptr, 0)) << i;
    }
    // Each offer again on a free place of its own: only the text can refuse it.
    int32_t spare = 140;
    for (const int32_t i : {0, 1, 2, 3, 9, 10, 147, 148, 149}) {
        const std::wstring text = L"Road " + std::to_wstring(i);
        EXPECT_EQ(placer_.AddPolylineText(segment(spare++).data(), 2, text, 500, 0), i % 2 != 0) << i;
        EXPECT_EQ(placer_.AddPolylineBox(segment(spare++).data(), 2, text, {0x00FFFF, 0}, 500, nullptr, 0), i % 3 != 0)
            << i;
    }
    EXPECT_TRUE(placer_.AddPolylineText(segment(spare).data(), 2, L"Road 150", 500, 0));
}

TEST_F(LabelPlacerTest, TheTwoHundredAndFirstLabelIsRefused)
{
    for (int32_t i = 0; i < 200; ++i)
        ASSERT_TRUE(Text({(i % 20) * 10000, (i / 20) * 5000}, L"L" + std::to_wstring(i), 500)) << i;
    EXPECT_FALSE(Text({900000, 900000}, L"Last", 0));
    EXPECT_EQ(placer_.GetLabelCount(), 200u);
    placer_.Clear();
    EXPECT_EQ(placer_.GetLabelCount(), 0u);
}

TEST_F(LabelPlacerTest, LabelsAboveTheHorizonAreRefusedUnlessImportant)
{
    const int32_t cy = placer_.MeasureText(L"Far", 0).cy * 100;
    // The label stands on its anchor: its top is one text height above it.
    const IntPoint anchor{5000, 11940 + cy};
    EXPECT_FALSE(Text(anchor, L"Far", 1001, 120));
    EXPECT_TRUE(Text(anchor, L"Far", 1000, 120));
    EXPECT_TRUE(Text({50000, 11940 + cy}, L"Flat", 1001, 0));
}

TEST_F(LabelPlacerTest, FontAnglesStepByTwoDegreesTowardZero)
{
    struct Case {
        double angle;
        int32_t tenths;
    };
    for (const Case& c : {Case{0.5, 280}, Case{0.52, 280}, Case{-0.5, -280}, Case{0.0, 0}, Case{1.5707963, 900}})
        EXPECT_EQ(LabelPlacer::FontAngle(c.angle), c.tenths) << c.angle;
}

TEST_F(LabelPlacerTest, GeometryOfPlainAndTurnedBoxes)
{
    MapLabel flat;
    flat.SetGeometry({1000, 1000}, 400, 200, 0.0);
    EXPECT_EQ(flat.corners[0].x, 800);
    EXPECT_EQ(flat.corners[0].y, 900);
    EXPECT_EQ(flat.corners[2].x, 1200);
    EXPECT_EQ(flat.corners[2].y, 1100);
    EXPECT_EQ(flat.outerBox.left, flat.innerBox.left);

    // A quarter turn: the baseline runs up the screen.
    MapLabel turned;
    turned.SetGeometry({1000, 1000}, 400, 200, M_PI / 2);
    EXPECT_EQ(turned.corners[0].x, 900);
    EXPECT_EQ(turned.corners[0].y, 1200);
    EXPECT_EQ(turned.corners[1].x, 900);
    EXPECT_EQ(turned.corners[1].y, 800);
    EXPECT_LE(turned.innerBox.left, turned.innerBox.right);
    EXPECT_LE(turned.innerBox.top, turned.innerBox.bottom);
}

TEST_F(LabelPlacerTest, OverlapByEdgesAndByContainment)
{
    MapLabel big;
    big.SetGeometry({0, 0}, 4000, 4000, 0.0);
    MapLabel small;
    small.SetGeometry({0, 0}, 400, 400, 0.0);
    EXPECT_TRUE(big.Overlaps(small));
    EXPECT_TRUE(small.Overlaps(big));
    MapLabel apart;
    apart.SetGeometry({5000, 0}, 400, 400, 0.0);
    EXPECT_FALSE(big.Overlaps(apart));
    // A thin turned box crossing a thin flat one whose outer boxes meet.
    MapLabel bar;
    bar.SetGeometry({0, 0}, 4000, 100, 0.0);
    MapLabel diagonal;
    diagonal.SetGeometry({0, 0}, 4000, 100, M_PI / 4);
    EXPECT_TRUE(bar.Overlaps(diagonal));
    MapLabel corner;
    corner.SetGeometry({1900, 1900}, 100, 100, 0.0);
    EXPECT_FALSE(bar.Overlaps(corner));
    // Far off screen the orientation products need more than 32 bits.
    MapLabel farA;
    farA.SetGeometry({100000000, 100000000}, 4000, 100, 0.0);
    MapLabel farB;
    farB.SetGeometry({100000000, 100000000}, 4000, 100, M_PI / 4);
    EXPECT_TRUE(farA.Overlaps(farB));
}

TEST_F(LabelPlacerTest, PlacedLabelsNeverOverlap)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int32_t> coordinate(0, 30000);
    std::uniform_int_distribution<uint32_t> priority(0, 2000);
    std::uniform_real_distribution<double> angle(-1.5, 1.5);
    for (int i = 0; i < 300; ++i) {
        const IntPoint a{coordinate(random), coordinate(random)};
        const double t = angle(random);
        const IntPoint b{a.x + static_cast<int32_t>(6000 * std::cos(t)),
                         a.y + static_cast<int32_t>(6000 * std::sin(t))};
        const IntPoint segment[2] = {a, b};
        if (i % 3 == 0)
            placer_.AddPolylineText(segment, 2, L"Road " + std::to_wstring(i), priority(random), 0);
        else if (i % 3 == 1)
            placer_.AddPolylineBox(segment, 2, L"B" + std::to_wstring(i), {0xFFFFFF, 0}, priority(random), nullptr, 0);
        else
            Text(a, L"Place " + std::to_wstring(i), priority(random));
    }
    const std::vector<MapLabel>& labels = placer_.Labels();
    ASSERT_GT(labels.size(), 10u);
    for (size_t i = 0; i < labels.size(); ++i) {
        for (size_t j = 0; j < labels.size(); ++j) {
            if (i != j) {
                EXPECT_FALSE(labels[i].Overlaps(labels[j])) << i << " " << j;
            }
        }
    }
}

TEST_F(LabelPlacerTest, PolylineTextsFollowTheLongestSimplifiedSegmentOfTheFirstHundredPoints)
{
    // 150 points along x, 1 pixel apart, with a long jump between points 120 and 121 (beyond
    // the hundredth) and a bend at point 50.
    std::vector<IntPoint> points;
    for (int32_t i = 0; i < 150; ++i)
        points.push_back({i * 100 + (i > 120 ? 100000 : 0), i <= 50 ? 10000 : 10000 + (i - 50) * 100});
    ASSERT_TRUE(placer_.AddPolylineText(points.data(), 150, L"Long Road", 2000, 0));
    const MapLabel& label = placer_.Labels().front();
    // The simplified line is 0-50-99: the longer part is 50-99, which runs down the screen,
    // so the angle (counter-clockwise) is negative.
    EXPECT_NEAR(label.angle, -M_PI / 4, 0.02);
    EXPECT_GT(label.centre.x, 5000);
    EXPECT_LT(label.centre.x, 10000);

    const std::vector<bool> kept = SimplifyPolyline(points.data(), 100, 4);
    EXPECT_EQ(std::count(kept.begin(), kept.end(), true), 3);
    EXPECT_TRUE(kept[50]);
}

TEST_F(LabelPlacerTest, BoxedLabelsAreSixPixelsWiderAndThreeTaller)
{
    const IntPoint segment[3] = {{0, 5000}, {4000, 5000}, {20000, 5000}};
    ASSERT_TRUE(placer_.AddPolylineBox(segment, 3, L"A7", {0x00FFFF, 0x000000}, 10, nullptr, 0));
    const plat::TextExtent text = placer_.MeasureText(L"A7", 1);
    const MapLabel& label = placer_.Labels().front();
    EXPECT_EQ(label.width, text.cx * 100 + 600);
    EXPECT_EQ(label.height, text.cy * 100 + 300);
    EXPECT_EQ(label.fontId, 1);
    EXPECT_EQ(label.flags, MapLabel::kBoxed);
    // Half the length (10000) is reached on the second segment, whose middle is 12000.
    EXPECT_EQ(label.centre.x, 12000);
    EXPECT_EQ(label.centre.y, 5000);
    EXPECT_FALSE(placer_.AddPolylineBox(segment, 3, L"A7", {0x00FFFF, 0}, 1, nullptr, 0)); // duplicate
}

TEST_F(LabelPlacerTest, ReprojectKeepsVisibleLabelsAtTheirNewPlace)
{
    FlatViewTransform oldView({0, 0}, 1.0f, 100, 100);
    FlatViewTransform newView({10, 0}, 1.0f, 100, 100); // moved 10 pixels east
    ASSERT_TRUE(Text({5000, 5000}, L"Stays", 1));
    ASSERT_TRUE(Text({50000, 5000}, L"Goes", 1));
    const IntPoint before = placer_.Labels()[1].centre;
    placer_.Reproject(oldView, newView, {0, 0, 100, 100});
    ASSERT_EQ(placer_.GetLabelCount(), 1u);
    EXPECT_EQ(placer_.Labels()[0].text, L"Stays");
    EXPECT_EQ(placer_.Labels()[0].centre.x, before.x - 1000);
    EXPECT_NEAR(placer_.Labels()[0].centre.y, before.y, 50); // whole map units here
}

TEST_F(LabelPlacerTest, DayModeAndDefaultFont)
{
    placer_.SetDayMode(false);
    plat::LogicalFont font;
    uint32_t text = 0;
    uint32_t halo = 0;
    placer_.GetFont(font, text, halo);
    EXPECT_EQ(text, 0xDCDCDCu);
    EXPECT_EQ(halo, 0x3C3C3Cu);
    EXPECT_EQ(font.height, -13);
    EXPECT_FALSE(placer_.IsDay());

    font.height = -20;
    font.SetFace(L"DejaVu Sans");
    placer_.SetFont(font, 0x111111, 0x222222);
    EXPECT_EQ(placer_.defaultFontHeight, 20);
    placer_.GetFont(font, text, halo);
    EXPECT_EQ(font.Face(), L"DejaVu Sans");
    EXPECT_EQ(text, 0x111111u);
    EXPECT_GT(placer_.MeasureText(L"Hg", 0).cy, 20);
}

TEST_F(LabelPlacerTest, DrawnLabelsMatchTheSamePrimitivesDrawnByHand)
{
    TestScreen screen(120, 60, {0, 0}, 1.0f);
    TestScreen reference(120, 60, {0, 0}, 1.0f);
    for (TestScreen* s : {&screen, &reference}) {
        s->Screen()->Lock();
        s->Screen()->Clear(s->Native(0x808080));
        s->Screen()->Unlock(0, 0, 119, 59);
    }
    ASSERT_TRUE(Text({3000, 2500}, L"Town", 1));
    const IntPoint box[2] = {{7000, 4500}, {11000, 4500}};
    ASSERT_TRUE(placer_.AddPolylineBox(box, 2, L"A1", {0x00FFFF, 0x0000FF}, 1, nullptr, 0));
    placer_.DrawAll(screen.Screen(), true);
    EXPECT_GT(screen.Count(0x3C3C3C), 5u);
    EXPECT_GT(screen.Count(0xDCDCDC), 5u);
    EXPECT_GT(screen.Count(0x00FFFF), 20u);

    // By hand: halo and text of the plain label, then the box and its text.
    eRGL_Bitmap* target = reference.Screen();
    target->Lock();
    LabelCanvas canvas(target);
    const MapLabel& plain = placer_.Labels()[0].fontId == 0 ? placer_.Labels()[0] : placer_.Labels()[1];
    const MapLabel& boxed = placer_.Labels()[0].fontId == 1 ? placer_.Labels()[0] : placer_.Labels()[1];
    canvas.SelectFont(placer_.Fonts().Get(0, 0));
    const IntPoint p = RoundPointToInt(plain.corners[0]);
    canvas.SetTextColour(0xDCDCDC);
    for (int32_t dy = -1; dy <= 1; ++dy)
        for (int32_t dx = -1; dx <= 1; ++dx)
            if (dx != 0 || dy != 0)
                canvas.TextOut(p.x + dx, p.y + dy, L"Town");
    canvas.SetTextColour(0x3C3C3C);
    canvas.TextOut(p.x, p.y, L"Town");
    canvas.SelectFont(placer_.Fonts().Get(1, 0));
    canvas.SelectBrush(BrushCache::Instance().Get(0x00FFFF));
    canvas.SelectPen({0x0000FF, 1});
    const IntPoint b0 = RoundPointToInt(boxed.corners[0]);
    const IntPoint b2 = RoundPointToInt(boxed.corners[2]);
    canvas.RoundRect(b0.x, b0.y, b2.x, b2.y, 5, 5);
    canvas.SetTextColour(0x0000FF);
    canvas.TextOut(b0.x + 3, b0.y + 1, L"A1");
    target->Unlock(0, 0, 119, 59);

    size_t differing = 0;
    for (int32_t y = 0; y < 60; ++y)
        for (int32_t x = 0; x < 120; ++x)
            differing += screen.At(x, y) != reference.At(x, y) ? 1 : 0;
    EXPECT_EQ(differing, 0u);
}

// Labels that touched ran into one another ("Ulquinley RingCorsalley Ring"): each keeps a
// little room free, along its text and across it.
TEST_F(LabelPlacerTest, LabelsKeepRoomBetweenThemAlongAndAcross)
{
    const plat::TextExtent extent = placer_.MeasureText(L"Ulquinley Ring", 0);
    const int32_t width = extent.cx * 100, height = extent.cy * 100;
    struct Case {
        int32_t dx, dy; // the second centre from the first, hundredths of a pixel
        bool placed;
    };
    const Case cases[] = {
        {width + 100, 0, false},                              // end to end, a pixel apart
        {width + 2 * LabelPlacer::kLabelGapX + 100, 0, true}, // room enough
        {0, height + 50, false},                              // row on row
        {0, height + 2 * LabelPlacer::kLabelGapY + 100, true},
    };
    for (const Case& c : cases) {
        placer_.Clear();
        ASSERT_TRUE(Text({10000, 10000}, L"Ulquinley Ring", 5));
        EXPECT_EQ(Text({10000 + c.dx, 10000 + c.dy}, L"Ulquinley Ring", 5), c.placed) << c.dx << " " << c.dy;
    }
}

// A label the frame's edge would cut ("ley Ring" at the left edge) or one under the car's arrow
// is refused, and so leaves its place to another; the bounds last over Clear.
TEST_F(LabelPlacerTest, LabelsKeepInsideTheFrameAndOffTheArrow)
{
    const plat::TextExtent extent = placer_.MeasureText(L"Ulquinley Ring", 0);
    const int32_t w = extent.cx * 100, h = extent.cy * 100;
    // A 300 x 200 frame; the arrow covers 20 x 20 pixels around (150, 100).
    placer_.SetBounds({0, 0, 30000, 20000}, {14000, 9000, 16000, 11000});
    struct Case {
        IntPoint anchor; // the middle of the text's lower edge
        bool placed;
    };
    const Case cases[] = {
        {{w / 2 - 500, 5000}, false},           // five pixels past the left edge
        {{w / 2 + 100, 5000}, true},            // a pixel inside it
        {{30000 - w / 2 + 100, 5000}, false},   // past the right edge
        {{15000, h - 100}, false},              // past the top
        {{15000, 20100}, false},                // past the bottom
        {{15000, 10000 + h / 2}, false},        // across the arrow
        {{16100 + w / 2, 10000 + h / 2}, true}, // beside it
    };
    for (const Case& c : cases) {
        placer_.Clear();
        EXPECT_EQ(Text(c.anchor, L"Ulquinley Ring", 5), c.placed) << c.anchor.x << " " << c.anchor.y;
        EXPECT_EQ(placer_.GetLabelCount(), c.placed ? 1u : 0u);
    }
    // Empty bounds limit nothing.
    placer_.SetBounds({}, {});
    placer_.Clear();
    EXPECT_TRUE(Text({w / 2 - 500, 10000 + h / 2}, L"Ulquinley Ring", 5));
}

} // namespace
