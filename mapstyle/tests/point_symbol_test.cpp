// Point symbols, their shadows, perspective size and fade, and the symbols drawn after their
// labels survived the frame.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "mapstyle/map_draw_context.h"
#include "mapstyle/map_style_painter.h"
#include "mapstyle/tests/painter_fixture.h"
#include "mapstyle/tests/painter_objects.h"

namespace {

// A one-coloured square picture as a symbol. Both scale limits lie far above the scale of 1.0 that
// the fixture draws at.
mplwriter::Symbol SquareSymbol(uint16_t id, int32_t size)
{
    mplwriter::Dib dib;
    dib.width = size;
    dib.height = size;
    dib.bitsPerPixel = 24;
    dib.pixels.assign(static_cast<size_t>(size) * size, 0xFF0000);
    mplwriter::Symbol symbol;
    symbol.id = id;
    symbol.scaleLimit = 100.0f;
    symbol.detailScaleLimit = 50.0f;
    symbol.image = mplwriter::BuildDib(dib);
    return symbol;
}

// Records what the symbols draw; perspective on request.
class RecordingRenderer : public BitmapRenderer {
public:
    using BitmapRenderer::BitmapRenderer;
    struct Fill {
        std::vector<IntPoint> points;
        uint32_t colour;
        uint8_t alpha;
        uint32_t flags;
    };
    struct Bitmap {
        IntPoint centre;
        int32_t width;
        int32_t height;
        float fade;
    };
    // Stores a copy of the points with the fill colour and alpha in force during the call, as the
    // painter may change both before the test looks at them. The base class is not called, so
    // nothing reaches the pixels.
    bool FillPolygon(const IntPoint* points, int32_t count, uint32_t flags) override
    {
        fills.push_back({std::vector<IntPoint>(points, points + count), GetFillColour(), GetAlpha(), flags});
        return true;
    }
    // Records the picture's own size, while the scaled variant records the size asked for. Both go
    // into one list, so a test reads the drawn size the same way for either call.
    bool DrawBitmap(const IntPoint& centre, IBitmapContext* picture, float fade) override
    {
        bitmaps.push_back({centre, picture->GetWidth(), picture->GetHeight(), fade});
        return true;
    }
    bool DrawBitmapScaled(const IntPoint& centre, IBitmapContext*, int32_t width, int32_t height, float fade) override
    {
        bitmaps.push_back({centre, width, height, fade});
        return true;
    }
    bool IsPerspective() override { return perspective; }

    bool perspective = false;
    std::vector<Fill> fills;
    std::vector<Bitmap> bitmaps;
};

class PointSymbolTest : public MapStylePainterTest {
protected:
    // Builds a second renderer and layer over the view and screen of screen_, so that draw calls
    // are recorded and not painted. The renderer and layer that TestScreen made for itself stay
    // unused here.
    void SetUp() override
    {
        MapStylePainterTest::SetUp();
        mplwriter::Style style = SmallStyle(7);
        // Replaces the symbol that SmallStyle brings. Symbols 5, 20 and 41 are 24 pixels square
        // and 40 is 16, the size that gets neither shadow nor perspective.
        style.symbols.elements = {SquareSymbol(5, 24), SquareSymbol(20, 24), SquareSymbol(40, 16),
                                  SquareSymbol(41, 24)};
        painter_ = LoadPainter(style);
        renderer_ = std::make_unique<RecordingRenderer>(screen_.Screen(), &screen_.View(), 1.0f);
        layer_ = std::make_unique<StandInMapLayer>(renderer_.get(), &screen_.View(), screen_.Screen(), 1.0f,
                                                   IntRect{0, 200, 200, 0});
        layer_->SetPainter(painter_.Get());
    }

    // The link is the label number: SetLabelText(1, ...) names the object made with link 1. The
    // default place is the middle of the screen.
    static std::unique_ptr<TestObject> Point(uint16_t type, int32_t link, const IntPoint& at = {0, 0})
    {
        auto object = std::make_unique<TestObject>('t', type, std::vector<IntPoint>{at});
        object->attributes_.link = link;
        return object;
    }

    // Members are destroyed from the last to the first: the layer goes before the renderer, screen
    // and painter it was given pointers to. Keep this order when adding members.
    MapStylePainterPtr painter_;
    // At scale 1 the world point (x, y) lies at pixel (100 + x, 100 - y), and drawing calls get it
    // in hundredths of a pixel. World (50, 0) becomes (15000, 10000).
    TestScreen screen_{200, 200, {0, 0}, 1.0f};
    std::unique_ptr<RecordingRenderer> renderer_;
    std::unique_ptr<StandInMapLayer> layer_;
};

TEST_F(PointSymbolTest, FlatSymbolsGetAShadowUnlessOfTheReferenceSize)
{
    auto small = Point(40, 1);
    painter_->DrawPointObject(layer_.get(), *small);
    EXPECT_TRUE(renderer_->fills.empty());
    ASSERT_EQ(renderer_->bitmaps.size(), 1u);
    EXPECT_EQ(renderer_->bitmaps[0].centre.x, 10000);
    EXPECT_EQ(renderer_->bitmaps[0].centre.y, 10000);

    auto large = Point(41, 2, {50, 0});
    painter_->DrawPointObject(layer_.get(), *large);
    ASSERT_EQ(renderer_->fills.size(), 1u);
    const RecordingRenderer::Fill& shadow = renderer_->fills[0];
    EXPECT_EQ(shadow.colour, 0x202020u);
    EXPECT_EQ(shadow.alpha, 128);
    EXPECT_EQ(shadow.flags, 33u);
    // The alpha is back at its full value after the shadow, so later drawing does not come out
    // half transparent.
    EXPECT_EQ(renderer_->GetAlpha(), 255);
    // 24 x 24 centred at (150, 100), 3 pixels down and right.
    ASSERT_EQ(shadow.points.size(), 4u);
    // Left edge 150 - 12 + 3 = 141, right edge 150 + 12 + 3 = 165. Points 0 and 2 are opposite
    // corners and so fix the whole square.
    EXPECT_EQ(shadow.points[0].x, 15000 - 900);
    EXPECT_EQ(shadow.points[0].y, 10000 - 900);
    EXPECT_EQ(shadow.points[2].x, 15000 + 1500);
    EXPECT_EQ(shadow.points[2].y, 10000 + 1500);
    // The label stands above the symbol: 2 + 24 / 2 pixels.
    EXPECT_EQ(MapStylePainter::LabelOffset(layer_.get(), *painter_->GetSymbol(41)), -14);
    // The two labels stand 50 pixels apart and both keep their place.
    ASSERT_EQ(layer_->Labels().size(), 2u);
    EXPECT_EQ(layer_->Context()->Labels().GetLabelCount(), 2u);
}

TEST_F(PointSymbolTest, PerspectiveSizeAndFade)
{
    using Screen = MapStylePainter::PerspectiveScreen;
    // The centre is in hundredths of a pixel, but rows and columns count from the symbol's top
    // left corner, 12 pixels up and left for a size of 24. A centre of (11200, 21200) thus means
    // column 100, row 200.
    struct Case {
        Screen screen;
        IntPoint centre;
        int32_t size;
        float fade;
        bool distant;
    };
    // Tilt 0: factor 1, no resizing. Tilt 70 with the top 1 % into the band: 0.15, distant.
    // Row 200 of a 200-row band: fade 0.85 from the row, 0 to 0.15 from the column. A band
    // of no height leaves the size alone instead of dividing by 0.
    const Case cases[] = {
        {{200, 200, 0, 0.0}, {11200, 5200}, 24, 0.0f, false},
        {{200, 200, 0, 70.0}, {11200, 1200 + 200}, 3, 0.0f, true},
        {{200, 200, 0, 0.0}, {1200, 21200}, 24, 1.0f, false},
        {{200, 200, 0, 0.0}, {11200, 21200}, 24, 0.85f, false},
        {{200, 100, 100, 70.0}, {11200, 12000}, 24, 0.0f, false},
    };
    // Size, fade and distant are changed in place, so each case starts with fresh values. In the
    // second case the corner is in row 14 - 12 = 2, which is 1 % of 200, and 24 * 0.15 = 3.6 is
    // cut to 3.
    for (const Case& c : cases) {
        int32_t w = 24;
        int32_t h = 24;
        float fade = 0.0f;
        bool distant = false;
        MapStylePainter::PerspectiveSymbolSize(c.screen, c.centre, w, h, fade, distant);
        EXPECT_EQ(w, c.size) << c.centre.x << "," << c.centre.y;
        EXPECT_EQ(h, c.size);
        EXPECT_NEAR(fade, c.fade, 1e-4);
        EXPECT_EQ(distant, c.distant);
    }
    // At or above the horizon: nothing.
    int32_t w = 24;
    int32_t h = 24;
    float fade = 0.0f;
    bool distant = false;
    // The symbol's top is at 62 - 12 = 50, exactly the horizon, so this checks that equality
    // already counts as above it.
    MapStylePainter::PerspectiveSymbolSize({200, 200, 50, 30.0}, {10000, 6200}, w, h, fade, distant);
    EXPECT_EQ(w, 0);
}

TEST_F(PointSymbolTest, PerspectiveSymbolsFadeOrAreNotDrawn)
{
    // Must be set before drawing, as the renderer reports this flag whenever it is asked.
    renderer_->perspective = true;
    // Row 200 (screen bottom), column 0: fade 1.0, not drawn; column 100: drawn faded.
    auto edge = Point(41, 1, {-88, -112});
    // World (-88, -112) is pixel (12, 212), which puts the symbol's corner at (0, 200). The row
    // gives 0.85 and the column 0.15, together a full fade.
    painter_->DrawPointObject(layer_.get(), *edge);
    EXPECT_TRUE(renderer_->bitmaps.empty());
    auto middle = Point(41, 2, {12, -112});
    painter_->DrawPointObject(layer_.get(), *middle);
    ASSERT_EQ(renderer_->bitmaps.size(), 1u);
    // The corner is now at (100, 200): the middle column adds nothing to the 0.85 of the row.
    EXPECT_NEAR(renderer_->bitmaps[0].fade, 0.85f, 1e-4);
    // A 16 x 16 symbol is drawn as in the flat view.
    auto small = Point(40, 3, {12, -50});
    painter_->DrawPointObject(layer_.get(), *small);
    ASSERT_EQ(renderer_->bitmaps.size(), 2u);
    EXPECT_EQ(renderer_->bitmaps[1].fade, 0.0f);
    EXPECT_EQ(renderer_->bitmaps[1].width, 16);
}

TEST_F(PointSymbolTest, DeferredSymbolsFollowTheirLabels)
{
    // The texts come first because a deferred symbol already carries its label's name when
    // DrawPointObject returns.
    layer_->SetLabelText(1, L"Fuel");
    layer_->SetLabelText(2, L"Inn");
    layer_->SetLabelText(3, L"Park");
    auto fuel = Point(20, 1);
    painter_->DrawPointObject(layer_.get(), *fuel);
    EXPECT_TRUE(renderer_->bitmaps.empty()); // not before the end of the frame
    auto park = Point(20, 3, {60, 60});
    painter_->DrawPointObject(layer_.get(), *park);
    ASSERT_EQ(painter_->GetDeferredSymbols().size(), 2u);
    EXPECT_EQ(painter_->GetDeferredSymbols()[0].name, L"Fuel");

    // A more important label at the same place removes "Fuel" and its symbol.
    auto inn = Point(5, 2);
    painter_->DrawPointObject(layer_.get(), *inn);
    // Still two: "Fuel" left and "Inn" came in. The list keeps drawing order, so "Park" moves to
    // the front and the new entry is last.
    ASSERT_EQ(painter_->GetDeferredSymbols().size(), 2u);
    EXPECT_EQ(painter_->GetDeferredSymbols()[0].name, L"Park");
    EXPECT_EQ(painter_->GetDeferredSymbols()[1].name, L"Inn");

    painter_->DrawDeferredSymbols(layer_.get());
    ASSERT_EQ(renderer_->bitmaps.size(), 2u);
    // "Park" at world (60, 60) is pixel (160, 40). Drawing empties the list, so the next frame
    // does not repeat these symbols.
    EXPECT_EQ(renderer_->bitmaps[0].centre.x, 16000);
    EXPECT_EQ(renderer_->bitmaps[0].centre.y, 4000);
    EXPECT_TRUE(painter_->GetDeferredSymbols().empty());
}

TEST(MapDrawContextTest, MadeWithDefaultFontsAndConfiguredThroughTheHolder)
{
    StyleHolderPtr holder = CreateMapStyleHolder();
    // The context is reached through the holder, so the holder has to stay alive as long as this
    // pointer and the font cache below are used.
    MapDrawContext* context = GetMapDrawContext(holder);
    ASSERT_NE(context, nullptr);
    FontCache& fonts = context->Labels().Fonts();
    EXPECT_TRUE(fonts.HasDevice());
    EXPECT_EQ(fonts.Table().Font0().height, -13);
    EXPECT_EQ(fonts.Table().Font1().height, -12);

    StyleDrawSettings settings;
    settings.origin = {30, -40};
    // The origin set above must have no effect yet, which the zero offset below confirms.
    holder->Configure(settings, 7, 8); // not flagged valid: only the two values
    StyleDrawState state;
    int32_t first = 0;
    int32_t second = 0;
    holder->GetState(state, first, second);
    EXPECT_EQ(first, 7);
    EXPECT_EQ(second, 8);
    EXPECT_EQ(state.offset.x, 0);

    settings.valid = true;
    settings.day = false;
    settings.font.height = -16;
    settings.font.SetFace(L"DejaVu Sans");
    holder->Configure(settings, 1, 2);
    holder->GetState(state, first, second);
    // The offset is the origin with its signs turned: (30, -40) becomes (-30, 40).
    EXPECT_EQ(state.offset.x, -30);
    EXPECT_EQ(state.offset.y, 40);
    EXPECT_FALSE(state.day);
    EXPECT_EQ(state.defaultFontHeight, 16);
    // The reference taken before Configure shows the new height, so the font table is changed in
    // place. Heights are negative here, while defaultFontHeight holds the plain size.
    EXPECT_EQ(fonts.Table().Font0().height, -16);

    FontItem item;
    item.height = -11;
    item.faceName = L"Tahoma";
    const plat::LogicalFont* font = context->FontOf(&item);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->Face(), L"Tahoma");
    EXPECT_EQ(context->StyleCacheSize(), 1u);
    holder->ClearCache();
    EXPECT_EQ(context->StyleCacheSize(), 0u);
}

TEST(MapDrawContextTest, FontsFollowTheScreenResolution)
{
    MapDrawContext context(192);
    // 192 dots per inch is twice the usual 96, so the default height of -13 becomes -26.
    EXPECT_EQ(context.Labels().Fonts().Get(0, 300)->description.height, -26);
    context.ApplyDrawOffset(5, 6);
    // Here the offset is taken as given, unlike the origin passed to Configure.
    EXPECT_EQ(context.Offset().x, 5);
    EXPECT_EQ(context.Offset().y, 6);
}

} // namespace
