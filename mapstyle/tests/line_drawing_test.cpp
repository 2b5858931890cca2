// Lines, areas and one-way arrows of the style painter, and the line batcher that joins them.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "extcomp/ergl/comps/ergl/code/ergl_screen.h"
#include "mapstyle/line_batcher.h"
#include "mapstyle/map_style_painter.h"
#include "mapstyle/tests/painter_fixture.h"
#include "mapstyle/tests/painter_objects.h"

namespace {

// Neither the line colour nor the border colour is white, so the arrow tests can count white
// pixels without picking up the line itself.
mplwriter::Line Bordered(uint16_t id, int16_t width, int16_t borderWidth)
{
    mplwriter::Line line = LineOf(id, 0x00AA00, 10000.0f, 1000.0f);
    line.width = width;
    line.borderWidth = borderWidth;
    line.borderColour = 0x0000AA;
    return line;
}

// The style holds one type for each width rule: 100 has no border, 200 and 1100 share the same
// border settings but 1100 is drawn patterned, and 300 stops being visible at a low scale. The
// arrow fixture below draws with the same painter.
class LineDrawingTest : public MapStylePainterTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first, before a style is built and loaded.
        MapStylePainterTest::SetUp();
        mplwriter::Style style = SmallStyle(8);
        mplwriter::Line plain = LineOf(100, 0x00AA00, 10000.0f, 1000.0f);
        plain.width = 3;
        style.lines.elements = {plain, Bordered(200, 5, 2), Bordered(1100, 5, 2), LineOf(300, 0x112233, 10.0f, 5.0f)};
        painter_ = LoadPainter(style);
    }

    MapStylePainterPtr painter_;
};

// Widths grow by 4 / scale below scale 4 and keep the style's value from there on: width 3 gives 6
// at scale 2, 12 at scale 1 and 3 at scale 8. The bordered type 200 comes out at 7 at scale 2, not
// at the 10 that a borderless width of 5 reaches. A hidden type reports width 1.
TEST_F(LineDrawingTest, WidthsGrowBelowTheReferenceScale)
{
    struct Case {
        uint16_t type;
        float scale;
        int32_t width;
    };
    // Type 300 is hidden above scale 5; a scale of 0 keeps the style's width instead of an
    // infinite factor.
    for (const Case& c : {Case{100, 2.0f, 6}, Case{100, 4.0f, 3}, Case{100, 8.0f, 3}, Case{100, 1.0f, 12},
                          Case{200, 2.0f, 7}, Case{300, 20.0f, 1}, Case{100, 0.0f, 3}}) {
        TestScreen screen(16, 16, {0, 0}, c.scale);
        int32_t width = 0;
        uint32_t colour = 0;
        painter_->ComputeLineWidth(&screen.Layer(), c.type, width, colour);
        EXPECT_EQ(width, c.width) << c.type << " at " << c.scale;
    }
    TestScreen screen(16, 16, {0, 0}, 2.0f);
    // With the option off, scale 2 no longer doubles the width, so type 100 keeps its 3.
    screen.Layer().Options().scaleWidths = false;
    int32_t width = 0;
    uint32_t colour = 0;
    painter_->ComputeLineWidth(&screen.Layer(), 100, width, colour);
    EXPECT_EQ(width, 3);
    EXPECT_EQ(colour, 0x00AA00u);
}

// The painter remembers the width of the last styled line, and the border pass reuses it. The
// order of the calls therefore matters: main pass, border pass, reset, border pass.
TEST_F(LineDrawingTest, BorderPassTakesTheWidthOfTheLastStyledLine)
{
    TestScreen screen(32, 32, {0, 0}, 2.0f);
    screen.Layer().SetPainter(painter_.Get());
    // Screen points are in hundredths of a pixel, so this is a horizontal line at pixel row 16
    // from column 2 to column 30.
    const std::vector<IntPoint> points{{200, 1600}, {3000, 1600}};
    painter_->DrawPolyline(&screen.Layer(), 200, false, 0, points);
    EXPECT_EQ(screen.Renderer().GetLineWidth(), 7);
    EXPECT_EQ(screen.Renderer().GetLineColour(), 0x00AA00u);
    // The colour changes to the border's while the width stays at the 7 left by the main pass.
    painter_->DrawPolyline(&screen.Layer(), 200, true, 0, points);
    EXPECT_EQ(screen.Renderer().GetLineWidth(), 7);
    EXPECT_EQ(screen.Renderer().GetLineColour(), 0x0000AAu);
    // After a reset the border pass draws the border's own width.
    painter_->ResetWidthCache();
    painter_->DrawPolyline(&screen.Layer(), 200, true, 0, points);
    EXPECT_EQ(screen.Renderer().GetLineWidth(), 2);
}

// The result tells the caller whether the object is finished. False asks for a second call for the
// border, which the plain bordered type 200 needs. Type 1100 has a border too but reports done, as
// its border is drawn within the main pass. At scale 5000 the line is beyond its visible range of
// 1000, so no border pass is asked for.
TEST_F(LineDrawingTest, LineObjectsAskForABorderPassWhenTheirStyleHasOne)
{
    TestScreen screen(32, 32, {0, 0}, 2.0f);
    screen.Layer().SetPainter(painter_.Get());
    struct Case {
        uint16_t type;
        float scale;
        bool done;
    };
    for (const Case& c :
         {Case{200, 2.0f, false}, Case{1100, 2.0f, true}, Case{100, 2.0f, true}, Case{200, 5000.0f, true}}) {
        TestScreen at(32, 32, {0, 0}, c.scale);
        at.Layer().SetPainter(painter_.Get());
        TestObject line('l', c.type, {{-4, 0}, {4, 0}});
        EXPECT_EQ(painter_->DrawLineObject(&at.Layer(), line, 0, 0), c.done) << c.type;
        // The second call passes 1 and is the last one for each type, so a caller that repeats
        // until it gets true makes at most two calls here.
        EXPECT_TRUE(painter_->DrawLineObject(&at.Layer(), line, 1, 0)) << c.type;
    }
    // Off screen or a single screen point: nothing to do.
    TestObject outside('l', 200, {{1000, 1000}, {1004, 1000}});
    EXPECT_TRUE(painter_->DrawLineObject(&screen.Layer(), outside, 0, 0));
    TestObject dot('l', 200, {{0, 0}, {0, 0}});
    EXPECT_TRUE(painter_->DrawLineObject(&screen.Layer(), dot, 0, 0));
    // Both skipped objects must leave the layer's batch empty, or a later flush would draw them.
    EXPECT_TRUE(screen.Layer().GetLineBatcher()->Points().empty());
}

// Patterned types switch the width scaling and the pattern state for their own drawing. Both must
// be put back afterwards, or the next ordinary line would come out unscaled or patterned.
TEST_F(LineDrawingTest, PatternedTypesDrawUnscaledAndLeaveThePatternOff)
{
    mplwriter::Style style = SmallStyle(8);
    mplwriter::Line patterned = LineOf(1400, 0x00AA00, 10000.0f, 1000.0f);
    patterned.width = 3;
    // Here 1100 has no border, unlike the fixture's, which selects the other way of drawing the
    // same type.
    mplwriter::Line twoPass = LineOf(1100, 0x00AA00, 10000.0f, 1000.0f);
    twoPass.width = 5;
    style.lines.elements = {twoPass, patterned, LineOf(2130, 0x0000AA, 10000.0f, 1000.0f)};
    MapStylePainterPtr painter = LoadPainter(style);
    // The expected widths below hold for a painter in this state, so the test stops if the style
    // does not produce it.
    ASSERT_TRUE(painter->GetFillWithoutBorder());
    TestScreen screen(32, 32, {0, 0}, 2.0f);
    screen.Layer().SetPainter(painter.Get());
    eRGL_RenderState* states = screen.Screen()->RenderStates();
    const std::vector<IntPoint> points{{200, 1600}, {3000, 1600}};

    painter->DrawPolyline(&screen.Layer(), 1400, false, 0, points);
    EXPECT_EQ(screen.Renderer().GetLineWidth(), 3); // not scaled to 6
    EXPECT_TRUE(screen.Layer().Options().scaleWidths);
    EXPECT_EQ(states->GetInt(eRGL_RS_LINE_PATTERN_ENABLE), 0);

    // Without a border: the full width (10 at factor 2), then 0.8 of it patterned.
    painter->DrawPolyline(&screen.Layer(), 1100, false, 0, points);
    // Width 5 doubles to 10 at scale 2, and the second, patterned stroke is 0.8 of that. The
    // renderer keeps the width of the last stroke, hence 8.
    EXPECT_EQ(screen.Renderer().GetLineWidth(), 8);
    EXPECT_EQ(states->GetInt(eRGL_RS_LINE_PATTERN_ENABLE), 0);

    // With a border (the fixture's 1100): the border drawn patterned in its own width.
    painter_->ResetWidthCache();
    // The call goes straight to the fixture's painter, although the layer still has the local one
    // set.
    painter_->DrawPolyline(&screen.Layer(), 1100, false, 0, points);
    EXPECT_EQ(screen.Renderer().GetLineWidth(), 2);
    EXPECT_EQ(screen.Renderer().GetLineColour(), 0x0000AAu);
}

// Pixels of the arrows' white fill.
size_t WhiteNear(TestScreen& screen, int32_t cx, int32_t cy, int32_t radius)
{
    // The coordinates are clamped to 0..63, so this works for a 64 x 64 screen. A radius of 32
    // around (32, 32) covers the whole picture, which is how the tests show that there is no arrow
    // anywhere.
    size_t n = 0;
    for (int32_t y = std::max(cy - radius, 0); y <= std::min(cy + radius, 63); ++y)
        for (int32_t x = std::max(cx - radius, 0); x <= std::min(cx + radius, 63); ++x)
            n += screen.At(x, y) == screen.Native(0xFFFFFF) ? 1 : 0;
    return n;
}

// Draws a polyline as the border pass of type 200, the pass in which these tests expect the
// arrows, and leaves the pixels for the tests to count.
class ArrowTest : public LineDrawingTest {
protected:
    void Draw(TestScreen& screen, const std::vector<IntPoint>& points, uint8_t direction)
    {
        screen.Screen()->Lock();
        // Clearing at the start of each call lets one test draw several pictures on the same
        // screen without counting the arrows of the previous one.
        screen.Screen()->Clear(0);
        screen.Screen()->Unlock(0, 0, 63, 63);
        painter_->SetArrowsEnabled(true);
        screen.Layer().SetPainter(painter_.Get());
        painter_->DrawPolyline(&screen.Layer(), 200, true, direction, points);
    }
};

// The segment runs from pixel 10 to pixel 40, so its middle is 25. The white head is looked for on
// one side of that point and must be absent on the other. A polyline of a single point has no
// segment and gets no arrow.
TEST_F(ArrowTest, OneArrowWithItsTipAtTheMiddleOfTheSegment)
{
    TestScreen screen(64, 64, {0, 0}, 8.0f);
    Draw(screen, {{1000, 3200}}, 1);
    EXPECT_EQ(WhiteNear(screen, 32, 32, 32), 0u);
    Draw(screen, {{1000, 3200}, {4000, 3200}}, 1);
    EXPECT_GT(WhiteNear(screen, 23, 32, 3), 0u); // the head lies behind the tip at 25
    EXPECT_EQ(WhiteNear(screen, 30, 32, 2), 0u);
    Draw(screen, {{1000, 3200}, {4000, 3200}}, 2); // backwards: the head lies beyond the tip
    EXPECT_GT(WhiteNear(screen, 27, 32, 3), 0u);
    EXPECT_EQ(WhiteNear(screen, 20, 32, 2), 0u);
    Draw(screen, {{1000, 3200}, {4000, 3200}}, 3); // both ways: no arrow
    EXPECT_EQ(WhiteNear(screen, 32, 32, 32), 0u);
}

// The squared segment lengths are added up, not the lengths. In hundredths of a pixel 2000 squared
// is 4000000 and 1000 squared is 1000000. One segment of 30 pixels gives 9000000 and gets its
// arrow at once, while 20 + 10 pixels give 5000000 and do not.
TEST_F(ArrowTest, ArrowsAreSpacedBySquaredLengths)
{
    TestScreen screen(64, 64, {0, 0}, 8.0f);
    // 20 pixels (4000000), then 10 (5000000): no arrow; a third of 10 reaches 6000000.
    Draw(screen, {{0, 3200}, {2000, 3200}, {3000, 3200}}, 1);
    EXPECT_EQ(WhiteNear(screen, 32, 32, 32), 0u);
    const std::vector<IntPoint> line{{0, 3200}, {2000, 3200}, {3000, 3200}, {4000, 3200}};
    Draw(screen, line, 1);
    EXPECT_GT(WhiteNear(screen, 32, 32, 32), 0u);

    // The same picture made from the primitives: the border line, then one arrow on the
    // third segment.
    TestScreen reference(64, 64, {0, 0}, 8.0f);
    // Direction 0 draws the line without arrows. The arrow is added afterwards so that it covers
    // the line as it does in the tested picture.
    Draw(reference, line, 0);
    // DrawArrow takes whole pixels, so the segment from 3000 to 4000 becomes 30 to 40.
    MapStylePainter::DrawArrow(reference.Screen(), reference.Layer().GetPrimitive(), {30, 32}, {40, 32}, true, 0xFFFFFF,
                               0);
    size_t differing = 0;
    for (int32_t y = 0; y < 64; ++y)
        for (int32_t x = 0; x < 64; ++x)
            differing += screen.At(x, y) != reference.At(x, y) ? 1 : 0;
    // Comparing each pixel also shows that no second arrow was drawn elsewhere on the line.
    EXPECT_EQ(differing, 0u);
}

// The length is 100000 hundredths, whose square is 10000000000, above the 4294967296 values of 32
// bits. The ends lie at -468 and 532 pixels, so the middle falls on pixel 32 and the head just
// behind it is visible.
TEST_F(ArrowTest, LongSegmentsStillGetTheirArrow)
{
    // 1000 pixels: the squared length no longer fits 32 bits.
    TestScreen screen(64, 64, {0, 0}, 8.0f);
    Draw(screen, {{-46800, 3200}, {53200, 3200}}, 1);
    EXPECT_GT(WhiteNear(screen, 30, 32, 3), 0u);
}

// A painter that records the polylines the batcher hands back.
class RecordingPainter : public MapStylePainter {
public:
    struct Call {
        uint16_t typeId;
        bool border;
        uint8_t direction;
        std::vector<IntPoint> points;
    };
    // Replaces the drawing, so the batcher can be tested without a loaded style and without
    // looking at pixels.
    void DrawPolyline(MapLayer*, uint16_t typeId, bool border, uint8_t direction,
                      const std::vector<IntPoint>& points) override
    {
        // The points are copied because the reference belongs to the caller, which may reuse its
        // vector after the call.
        calls.push_back({typeId, border, direction, points});
    }
    std::vector<Call> calls;
};

bool SamePoints(const std::vector<IntPoint>& a, const std::vector<IntPoint>& b)
{
    // The form of std::equal with both end iterators returns false for different lengths, so
    // neither vector is read past its end.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const IntPoint& p, const IntPoint& q) { return p.x == q.x && p.y == q.y; });
}

class LineBatcherTest : public ::testing::Test {
protected:
    LineBatcherTest() { screen_.Layer().SetPainter(&painter_); }

    // Declared before the screen, so it is destroyed after it. The layer holds a pointer to this
    // member.
    RecordingPainter painter_;
    TestScreen screen_{64, 64, {0, 0}, 1.0f};
    LineBatcher batcher_;
    MapLayer* layer_ = &screen_.Layer();
};

// Each segment of P, Q, R, S turns against the one before, so no point is dropped as lying on a
// straight line.
const IntPoint P{100, 100}, Q{200, 100}, R{300, 200}, S{400, 200};

// Segments wait in the batch until Flush. Each shares its start with the end of the previous one,
// so the shared point is stored once. The second Flush finds an empty batch and draws nothing.
TEST_F(LineBatcherTest, ConsecutiveSegmentsBecomeOnePolyline)
{
    batcher_.AddLine(layer_, 0, P, Q, 10);
    batcher_.AddLine(layer_, 0, Q, R, 10);
    batcher_.AddLine(layer_, 0, R, S, 10);
    EXPECT_TRUE(painter_.calls.empty());
    batcher_.Flush(layer_, 0);
    ASSERT_EQ(painter_.calls.size(), 1u);
    EXPECT_TRUE(SamePoints(painter_.calls[0].points, {P, Q, R, S}));
    EXPECT_EQ(painter_.calls[0].typeId, 10);
    batcher_.Flush(layer_, 0);
    EXPECT_EQ(painter_.calls.size(), 1u);
}

// A street of short segments in a line is drawn as one segment; a bend or a turn back keeps
// its point.
TEST_F(LineBatcherTest, SegmentsStraightOnFromOneAnotherBecomeOneSegment)
{
    // A to D all advance by multiples of (100, 50), so B and C are dropped. D to E is vertical,
    // and E to D has the opposite direction, which must not count as straight on.
    const IntPoint A{0, 0}, B{100, 50}, C{300, 150}, D{500, 250}, E{500, 400};
    batcher_.AddLine(layer_, 0, A, B, 10);
    batcher_.AddLine(layer_, 0, B, C, 10);
    batcher_.AddLine(layer_, 0, D, C, 10); // joined in reverse, still straight on
    batcher_.AddLine(layer_, 0, D, E, 10); // a bend
    batcher_.AddLine(layer_, 0, E, D, 10); // back over itself
    batcher_.Flush(layer_, 0);
    ASSERT_EQ(painter_.calls.size(), 1u);
    EXPECT_TRUE(SamePoints(painter_.calls[0].points, {A, D, E, D}));
}

// Without arrows a segment may be turned round to fit the end of the batch. With arrows that would
// reverse a one-way street, so R to Q starts a new batch and keeps its own order of points.
TEST_F(LineBatcherTest, ReversedSegmentsJoinOnlyWithoutDirection)
{
    batcher_.AddLine(layer_, 0, P, Q, 10);
    batcher_.AddLine(layer_, 0, R, Q, 10);
    batcher_.Flush(layer_, 0);
    ASSERT_EQ(painter_.calls.size(), 1u);
    EXPECT_TRUE(SamePoints(painter_.calls[0].points, {P, Q, R}));

    painter_.calls.clear();
    painter_.SetArrowsEnabled(true);
    batcher_.AddLine(layer_, 1, P, Q, 10);
    batcher_.AddLine(layer_, 1, R, Q, 10);
    batcher_.Flush(layer_, 0);
    ASSERT_EQ(painter_.calls.size(), 2u);
    EXPECT_TRUE(SamePoints(painter_.calls[0].points, {P, Q}));
    EXPECT_EQ(painter_.calls[0].direction, 1);
    EXPECT_TRUE(SamePoints(painter_.calls[1].points, {R, Q}));

    // Arrows off: the direction bits are ignored.
    painter_.calls.clear();
    painter_.SetArrowsEnabled(false);
    batcher_.AddLine(layer_, 2, P, Q, 10);
    batcher_.AddLine(layer_, 1, Q, R, 10);
    batcher_.Flush(layer_, 0);
    ASSERT_EQ(painter_.calls.size(), 1u);
    EXPECT_EQ(painter_.calls[0].direction, 0);
}

// The waiting batch is drawn with the border flag of the call that pushes it out: the first
// segment came with flags 0, yet it is recorded as border because the next call carries 4.
TEST_F(LineBatcherTest, ATypeChangeOrAGapDrawsTheBatchFirst)
{
    batcher_.AddLine(layer_, 0, P, Q, 10);
    batcher_.AddLine(layer_, 4, Q, R, 11); // border pass flags
    ASSERT_EQ(painter_.calls.size(), 1u);
    EXPECT_EQ(painter_.calls[0].typeId, 10);
    EXPECT_TRUE(painter_.calls[0].border);
    batcher_.AddLine(layer_, 0, R, S, 11);
    batcher_.AddLine(layer_, 0, P, Q, 11); // not continuing
    ASSERT_EQ(painter_.calls.size(), 2u);
    EXPECT_TRUE(SamePoints(painter_.calls[1].points, {Q, R, S}));
    EXPECT_TRUE(SamePoints(batcher_.Points(), {P, Q}));
}

TEST_F(LineBatcherTest, AFullBatchIsDrawnBeforeTheNextSegment)
{
    // A zigzag: no segment goes straight on from the one before.
    const auto at = [](int32_t x) { return IntPoint{x, x % 2}; };
    batcher_.AddLine(layer_, 0, at(0), at(1), 10);
    // The first segment brings 2 points and the 1020 turns of the loop one each, which fills the
    // batch to 1022.
    for (int32_t x = 2; x < 1022; ++x)
        batcher_.AddLine(layer_, 0, at(x - 1), at(x), 10);
    ASSERT_EQ(batcher_.Points().size(), 1022u);
    EXPECT_TRUE(painter_.calls.empty());
    batcher_.AddLine(layer_, 0, at(1021), at(1022), 10);
    ASSERT_EQ(painter_.calls.size(), 1u);
    EXPECT_EQ(painter_.calls[0].points.size(), 1022u);
    // The new batch starts with both ends of the segment, repeating the last point drawn, so the
    // line has no gap.
    EXPECT_EQ(batcher_.Points().size(), 2u);
}

// The label number comes from the object's link attribute and its kind from the last argument. The
// border pass walks the same outline again and must not add the label a second time.
TEST_F(LineBatcherTest, OutlinesRequestTheirLabelOnTheMainPassOnly)
{
    // Map units are pixels here: (0, 0) is the middle of the 64 x 64 screen.
    TestObject area('p', 10, {{0, 0}, {10, 0}, {10, 10}});
    area.attributes_.link = 77;
    MapObjectPointIterator points(area);
    batcher_.AddArea(points, layer_, area, 0, true, false, 10, 3);
    ASSERT_EQ(screen_.Layer().Labels().size(), 1u);
    EXPECT_EQ(screen_.Layer().Labels()[0].label, 77);
    EXPECT_EQ(screen_.Layer().Labels()[0].labelKind, 3);
    // The map's y axis points up and the screen's down, so 10 units up turn 3200 into 2200.
    EXPECT_TRUE(SamePoints(batcher_.Points(), {{3200, 3200}, {4200, 3200}, {4200, 2200}}));

    MapObjectPointIterator again(area);
    batcher_.AddArea(again, layer_, area, 4, true, true, 10, 3); // border pass
    EXPECT_EQ(screen_.Layer().Labels().size(), 1u);

    // Every segment collapses to one screen point: nothing added, no label.
    LineBatcher empty;
    TestObject tiny('p', 10, {{0, 0}, {0, 0}, {0, 0}});
    MapObjectPointIterator dots(tiny);
    empty.AddArea(dots, layer_, tiny, 0, false, true, 10, 0);
    EXPECT_TRUE(empty.Points().empty());
    EXPECT_EQ(screen_.Layer().Labels().size(), 1u);
}

} // namespace
