/*
 * Builds small styles in memory, loads them through a painter and checks the result by asking its
 * lookups or by drawing on a small off-screen bitmap and reading back pixels or the renderer's
 * colour. The drawing tests hand the painter to the screen's layer before anything is drawn, and
 * lines batched by type reach the renderer only when their pass is closed. Style colours are
 * written 0x00BBGGRR, while picture pixels are 0x00RRGGBB, so the same number means different
 * colours in the two places. The distance test needs no painter, and the last test loads painters
 * on two threads.
 */
#include "mapstyle/map_style_painter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "extcomp/ergl/comps/ergl/code/ergl_debug.h"
#include "extcomp/ergl/comps/ergl/code/ergl_texture.h"
#include "mapstyle/tests/painter_fixture.h"
#include "mapstyle/tests/painter_objects.h"
#include "mapstyle/tests/style_fixture.h"

namespace {

// A symbol with a 2 x 2 picture, masked or keyed.
mplwriter::Symbol PictureSymbol(uint16_t id, bool mask, float scale = 100.0f)
{
    mplwriter::Dib dib;
    dib.width = 2;
    dib.height = 2;
    dib.bitsPerPixel = 24;
    // Top row first, as 0x00RRGGBB: red, the key colour, then green and blue. The second pixel
    // equals 0x008080 in the style's 0x00BBGGRR order, which is what makes it transparent when
    // there is no mask.
    dib.pixels = {0xFF0000, 0x808000, 0x00FF00, 0x0000FF};
    mplwriter::Symbol symbol;
    symbol.id = id;
    symbol.scaleLimit = scale;
    symbol.detailScaleLimit = scale / 2;
    symbol.image = mplwriter::BuildDib(dib);
    // The picture doubles as its own mask. Alpha is taken from blue, so the four pixels get 0, 0,
    // 0 and 255.
    if (mask)
        symbol.mask = mplwriter::BuildDib(dib);
    return symbol;
}

TEST_F(MapStylePainterTest, LookupsUseTheDefaultOutsideTheRangeAndAnswerNoneThere)
{
    mplwriter::Style style = SmallStyle(8);
    style.lines.defaultElement.colour = 0x0000AA;
    // The two ids set the range 1030 to 1070. An id inside it without an element, such as 1050,
    // gets the default item, while 1029 and 1071 get null.
    style.lines.elements = {LineOf(1030, 0x00AA00, 100, 50), LineOf(1070, 0xAA0000, 100, 50)};
    MapStylePainterPtr painter = LoadPainter(style);
    EXPECT_EQ(painter->GetBackgroundColour(), 0x00E0F0u);
    ASSERT_NE(painter->GetLineStyle(1070), nullptr);
    EXPECT_EQ(painter->GetLineStyle(1070)->GetColour(), 0xAA0000u);
    EXPECT_EQ(painter->GetLineStyle(1050)->GetColour(), 0x0000AAu); // inside the range, no element
    EXPECT_EQ(painter->GetLineStyle(1071), nullptr);
    EXPECT_EQ(painter->GetLineStyle(1029), nullptr);
    EXPECT_EQ(painter->GetColourStyle(21)->GetColour(), 0x336699u);
    ASSERT_NE(painter->GetSymbol(11), nullptr);
    EXPECT_EQ(painter->GetSymbol(11)->width, 0); // the size of its empty picture

    // Drawing a type above the largest id takes the default line style.
    TestScreen screen(16, 16, {0, 0}, 1.0f);
    // The layer draws with this painter, so it has to be set before the first object. The lookup
    // gives null for ids past 1070, yet drawing type 1500 must still work with the default colour.
    screen.Layer().SetPainter(painter.Get());
    TestObject road('l', 1500, {{-4, 0}, {4, 0}});
    EXPECT_EQ(DrawMapObject(&screen.Layer(), road, 0, 0), 0);
    screen.Layer().ClassPassDone(0, true); // lines are batched until the pass ends
    EXPECT_EQ(screen.Renderer().GetLineColour(), 0x0000AAu);
}

TEST_F(MapStylePainterTest, FontItemsFollowTheLogicalFontRules)
{
    mplwriter::Style style = SmallStyle(8);
    // A copy, so that the push_back below may reallocate the list without harm. The original has
    // id 1070, size -12 and flags 3, which the loaded item shows as height -12, weight 700 and
    // italic.
    mplwriter::Font positive = style.fonts.elements[0];
    positive.id = 1010;
    positive.size = 12.0f;
    positive.flags = 0;
    positive.faceName = std::wstring(40, L'F');
    style.fonts.elements.push_back(positive);
    MapStylePainterPtr painter = LoadPainter(style);
    const FontItem* negative = painter->GetFont(1070);
    ASSERT_NE(negative, nullptr);
    EXPECT_EQ(negative->height, -12);
    EXPECT_EQ(negative->weight, 700);
    EXPECT_EQ(negative->italic, 1);
    EXPECT_EQ(negative->faceName, L"Tahoma");
    EXPECT_EQ(negative->outlineColour, 0xEEEEEEu);
    const FontItem* sized = painter->GetFont(1010);
    ASSERT_NE(sized, nullptr);
    // A positive size does not become a height: 12.0 gives 0, while -12 is carried over as it is.
    // Flags 0 give the normal weight 400, and the face name of 40 characters is cut to 32.
    EXPECT_EQ(sized->height, 0);
    EXPECT_EQ(sized->weight, 400);
    EXPECT_EQ(sized->faceName.size(), 32u);
    EXPECT_EQ(painter->GetFont(1071), nullptr);
}

TEST_F(MapStylePainterTest, VisibilityComesFromColoursThenLinesThenSymbols)
{
    mplwriter::Style style = SmallStyle(8);
    // Id 21 is also a colour element, and 1020 is also a symbol below, so the table has to choose
    // between two sources for both of them.
    style.lines.elements = {LineOf(21, 0, 500, 400), LineOf(1020, 0, 800, 400), LineOf(1040, 0, 800, 400),
                            LineOf(1070, 0, 300, 150)};
    mplwriter::Symbol special;
    special.id = 1020;
    special.scaleLimit = 2000.0f;
    special.detailScaleLimit = 1000.0f;
    style.symbols.elements = {special};
    MapStylePainterPtr painter = LoadPainter(style);
    const VisibilityTable& table = painter->GetVisibilityTable();
    EXPECT_EQ(table.Get(21).scaleLimit, 900.0f); // the colour element wins over the line style
    // The line's 400 stays in the ordinary entry. The symbol's 1000 for the same id is kept apart
    // in specialLimits.
    EXPECT_EQ(table.Get(1020).detailScaleLimit, 400.0f);
    // Twice the detail limit: 2 * 150 = 300.
    EXPECT_EQ(table.Get(1070).doubleDetailScaleLimit, 300.0f);
    // The largest ordinary limit is the colour's 900, ahead of the lines' 800. The special
    // symbol's 2000 does not raise it.
    EXPECT_EQ(table.maxScaleLimit, 900.0f);
    EXPECT_EQ(table.Get(60000).scaleLimit, 0.0f);
    ASSERT_EQ(table.specialLimits.count(1020), 1u);

    struct Case {
        uint16_t type;
        float scale;
        bool shown;
        bool hidden;
    };
    // Type 1070 has a detail limit of 150. Both tests are strict, so at exactly 150 the type is
    // neither shown nor hidden; one answer can't be replaced by the negation of the other.
    const Case limits[] = {{1070, 100.0f, true, false}, {1070, 150.0f, false, false}, {1070, 200.0f, false, true}};
    for (const Case& c : limits) {
        EXPECT_EQ(painter->IsShownAtScale(c.type, c.scale), c.shown) << c.scale;
        EXPECT_EQ(painter->IsHiddenAtScale(c.type, c.scale), c.hidden) << c.scale;
    }

    struct Label {
        uint16_t type;
        float scale;
        int32_t kind;
        bool shown;
    };
    // There is a lower bound too: at scale 1.5 the label is refused for 'x' and '1' alike,
    // although 1.5 is far below the upper limits of 400 and 1000.
    const Label labels[] = {
        {1020, 300.0f, 'x', true},  {1020, 450.0f, 'x', false}, // beyond the limit of 400
        {1040, 300.0f, 'x', false},                             // only 1010 to 1030 for other kinds
        {1020, 1.5f, 'x', false},   {1020, 600.0f, '1', true},  // kind '1' takes the symbol's special limit of 1000
        {1020, 600.0f, '\n', true}, {1020, 1.5f, '1', false},   {1070, 100.0f, '1', false}, // not a special label type
        {1040, 300.0f, '1', true}, // no special limit: the ordinary entry (400)
    };
    for (const Label& l : labels)
        EXPECT_EQ(painter->IsLineLabelShown(l.type, l.scale, l.kind), l.shown) << l.type << " " << l.scale;
}

TEST_F(MapStylePainterTest, LabelKindsAboveFiveHundredAreNotShown)
{
    mplwriter::Style style = SmallStyle(8);
    // The detail limit of 1000 would admit both scales tested below. The refusal at 600 therefore
    // comes from a separate cap on the scale for kind 'x', which still lets 499 through. Kind '1'
    // is not held to it at 600 in the test above.
    style.lines.elements = {LineOf(1020, 0, 2000, 1000)};
    MapStylePainterPtr painter = LoadPainter(style);
    EXPECT_FALSE(painter->IsLineLabelShown(1020, 600.0f, 'x'));
    EXPECT_TRUE(painter->IsLineLabelShown(1020, 499.0f, 'x'));
}

TEST_F(MapStylePainterTest, AFailedLoadKeepsTheLoadedStyle)
{
    MapStylePainterPtr painter = LoadPainter(SmallStyle(8));
    EXPECT_FALSE(painter->Load(L"\\missing.mpl"));
    mplwriter::Bytes damaged = mplwriter::BuildMpl(SmallStyle(8));
    // Cutting only the last three bytes lets most of the file be read before the failure. A loader
    // that filled the painter as it went would already have replaced the old items by then.
    damaged.resize(damaged.size() - 3);
    EXPECT_FALSE(painter->Load(Put("damaged.mpl", damaged)));
    EXPECT_EQ(painter->GetBackgroundColour(), 0x00E0F0u);
    ASSERT_NE(painter->GetLineStyle(1070), nullptr);
    EXPECT_EQ(painter->GetLineStyle(1070)->GetColour(), 0x00FF00u);
}

TEST_F(MapStylePainterTest, LinePatternsOfTheSpecialStyles)
{
    mplwriter::Style style = SmallStyle(8);
    mplwriter::Line twoPass = LineOf(1100, 0x0000FF, 100, 50);
    style.lines.elements = {twoPass, LineOf(1400, 0x00FF00, 100, 50)};
    style.colours.defaultElement.colour = 0xFF0000;
    // Colour 2130 lies outside the colour set's range: the default colour is the second key.
    MapStylePainterPtr painter = LoadPainter(style);
    // Follows the border of style 1100: true while it has none, false once its border width is set
    // to 2 further down.
    EXPECT_TRUE(painter->GetFillWithoutBorder());
    ASSERT_NE(painter->GetLinePattern1100(), nullptr);
    const eRGL_LinePattern* pattern = painter->GetLinePattern1400();
    ASSERT_NE(pattern, nullptr);
    eRGL_Screen* screen = painter->GetSharedContext()->GetSurface();
    // Entry 0 takes the colour of line style 1400 and entry 128 that of colour 2130. The default
    // 0xFF0000 is blue in 0x00BBGGRR order, hence (0, 0, 255).
    EXPECT_EQ(pattern->Colours()[0], screen->MakeColor(0, 255, 0));
    EXPECT_EQ(pattern->Colours()[128], screen->MakeColor(0, 0, 255));

    mplwriter::Colour second;
    second.id = 2130;
    second.colour = 0x0000FF; // red
    style.colours.elements.push_back(second);
    style.lines.elements[0].borderWidth = 2;
    painter = LoadPainter(style, "second.mpl");
    EXPECT_FALSE(painter->GetFillWithoutBorder());
    EXPECT_EQ(painter->GetLinePattern1400()->Colours()[128], screen->MakeColor(255, 0, 0));
}

// A highlight gives the object a style of its own without restyling its type or any other.
TEST_F(MapStylePainterTest, CustomStylesTravelWithTheObject)
{
    mplwriter::Style style = SmallStyle(8);
    style.lines.defaultElement.colour = 0x0000AA;
    // Element 6500 stretches the range so that 6000 falls inside it and 8000 outside. The
    // highlights below use 6000, 2000 and 8000 for types 5123, 1030 and 7001.
    style.lines.elements = {LineOf(1030, 0x00AA00, 100, 50), LineOf(2000, 0xAA0000, 100, 50),
                            LineOf(6500, 0x00AAAA, 100, 50)};
    MapStylePainterPtr painter = LoadPainter(style);
    TestScreen screen(16, 16, {0, 0}, 1.0f);
    screen.Layer().SetPainter(painter.Get());

    // Type 5123 gets style 6000, which lies inside the range without an element: the default
    // item is copied, not changed.
    TestObject line('l', 5123, {{-4, 0}, {4, 0}});
    // For a line the given colour and width become the border of the object's own style; the main
    // colour still comes from the highlight style.
    ASSERT_TRUE(painter->AddCustomStyle(0, line, 0x123456, 3));
    EXPECT_EQ(line.GetTypeId(), 5123);
    ASSERT_NE(line.GetCustomLineStyle(), nullptr);
    // The id of the default item, which shows that the copy was made from it and not from an
    // element.
    EXPECT_EQ(line.GetCustomLineStyle()->style.id, 0xFFFF);
    EXPECT_TRUE(line.GetCustomLineStyle()->HasBorder());
    EXPECT_EQ(line.GetCustomLineStyle()->GetBorderColour(), 0x123456u);
    EXPECT_EQ(line.GetCustomLineStyle()->GetBorderWidth(), 3);
    EXPECT_FALSE(painter->GetLineStyle(6000)->HasBorder());
    EXPECT_EQ(painter->GetLineStyle(6000)->GetColour(), 0x0000AAu);

    // A real road style (type 1030 highlights as 2000) stays as it is; the object's border pass
    // draws the highlight colour, its main pass the colour of 2000.
    TestObject road('m', 1030, {{-4, 0}, {4, 0}});
    ASSERT_TRUE(painter->AddCustomStyle(0, road, 0x654321, 2));
    EXPECT_EQ(road.GetCustomLineStyle()->GetColour(), 0xAA0000u);
    EXPECT_FALSE(painter->GetLineStyle(2000)->HasBorder());
    // Pass 1 is the border, pass 0 the main line. An object with its own style sets the renderer's
    // colour at once, so no ClassPassDone is needed before the check, unlike the plain object
    // below.
    DrawMapObject(&screen.Layer(), road, 1, 0);
    EXPECT_EQ(screen.Renderer().GetLineColour(), 0x654321u);
    DrawMapObject(&screen.Layer(), road, 0, 0);
    EXPECT_EQ(screen.Renderer().GetLineColour(), 0xAA0000u);
    TestObject plain('m', 1030, {{-4, 0}, {4, 0}});
    DrawMapObject(&screen.Layer(), plain, 0, 0);
    screen.Layer().ClassPassDone(0, true);
    EXPECT_EQ(screen.Renderer().GetLineColour(), 0x00AA00u);

    // Above the largest id: a new style of width 1 and limits 10000.
    TestObject high('p', 7001, {{0, 0}, {4, 0}, {4, 4}});
    ASSERT_TRUE(painter->AddCustomStyle(0, high, 0x111111, 1));
    EXPECT_EQ(high.GetCustomLineStyle()->style.id, 8000);
    EXPECT_EQ(high.GetCustomLineStyle()->GetWidth(), 1);
    EXPECT_EQ(high.GetCustomLineStyle()->style.scaleLimit, 10000.0f);
    // The new style belongs to the object alone; the painter's table does not grow.
    EXPECT_EQ(painter->GetLineStyle(8000), nullptr);

    TestObject area('y', 21, {{0, 0}, {4, 0}, {4, 4}});
    ASSERT_TRUE(painter->AddCustomStyle(0, area, 0x00FFFF, 0));
    // An area has its fill colour replaced instead of getting a border. The object made with 't'
    // takes no custom style, and the call says so by returning false.
    EXPECT_EQ(area.GetCustomColour()->GetColour(), 0x00FFFFu);
    EXPECT_EQ(painter->GetColourStyle(21)->GetColour(), 0x336699u);
    TestObject point('t', 11, {{0, 0}});
    EXPECT_FALSE(painter->AddCustomStyle(0, point, 0, 0));
}

TEST_F(MapStylePainterTest, BackgroundDotsAndColouredObjectsReachTheScreen)
{
    MapStylePainterPtr painter = LoadPainter(SmallStyle(8));
    TestScreen screen(20, 20, {0, 0}, 1.0f);
    screen.Layer().SetPainter(painter.Get());
    // Plants a known last report. Filling the background must leave it in place, so a newer report
    // from the fill would show up as a difference.
    eRGL_Report("before the background");
    const std::string before = eRGL_LastReport();
    screen.Layer().BeginMap(); // fills the background
    EXPECT_EQ(screen.Count(0x00E0F0), 400u);
    EXPECT_EQ(eRGL_LastReport(), before) << "the fill reached an unlocked bitmap";

    // World (0, 0) is pixel (10, 10) and y points up, so this square covers pixels 2 to 10 both
    // ways: (4, 4) is inside and (15, 15) outside.
    TestObject area('y', 21, {{-8, 8}, {0, 8}, {0, 0}, {-8, 0}});
    EXPECT_EQ(DrawMapObject(&screen.Layer(), area, 0, 0), 0);
    EXPECT_EQ(screen.At(4, 4), screen.Native(0x336699));
    EXPECT_EQ(screen.At(15, 15), screen.Native(0x00E0F0));

    // The position is in world units: (5, -5) lands on pixel (15, 15).
    EXPECT_TRUE(painter->DrawDot(&screen.Layer(), {5, -5}, 2, 0x0000FF));
    EXPECT_EQ(screen.At(15, 15), screen.Native(0x0000FF));

    // Objects whose flags are negative are not drawn.
    TestObject hidden('y', 21, {{0, 0}, {8, 0}, {8, -8}, {0, -8}});
    // Sets only the sign bit. The square would cover pixels 10 to 18, and (12, 12) is clear of the
    // dot, so background there proves nothing was drawn. Skipping still returns 0, the same as a
    // successful draw.
    hidden.attributes_.flags = 0x80000000;
    EXPECT_EQ(DrawMapObject(&screen.Layer(), hidden, 0, 0), 0);
    EXPECT_EQ(screen.At(12, 12), screen.Native(0x00E0F0));
}

TEST_F(MapStylePainterTest, SymbolPicturesDrawWithTheirMaskOrKeyColour)
{
    mplwriter::Style style = SmallStyle(7);
    style.symbols.elements = {PictureSymbol(11, true), PictureSymbol(12, false)};
    MapStylePainterPtr painter = LoadPainter(style);
    TestScreen screen(20, 20, {0, 0}, 1.0f);
    screen.Layer().SetPainter(painter.Get());
    screen.Layer().BeginMap();
    const uint16_t background = screen.Native(0x00E0F0);

    // Keyed: every pixel but the key colour's.
    ASSERT_TRUE(screen.Renderer().DrawBitmap({1000, 1000}, painter->GetSymbol(12)->image.Get(), 0.0f));
    // The position is in hundredths of a pixel and marks the picture's centre: 1000 is pixel 10,
    // so the 2 x 2 picture covers 9 and 10 both ways.
    EXPECT_EQ(screen.At(9, 9), screen.Native(0x0000FF)); // red, as 0x00BBGGRR
    EXPECT_EQ(screen.At(10, 9), background);
    EXPECT_EQ(screen.At(9, 10), screen.Native(0x00FF00));
    EXPECT_EQ(screen.At(10, 10), screen.Native(0xFF0000));

    // Masked: the mask's alpha is its blue channel, so only the blue pixel shows.
    const SymbolItem* masked = painter->GetSymbol(11);
    IBitmapContextFPtr withMask = CreateIBitmapContext();
    // The symbol holds picture and mask in separate contexts, so a third one joins them for
    // drawing. The false leaves ownership with the symbol.
    ASSERT_TRUE(withMask->AttachBitmap(masked->image->GetBitmap(), false));
    withMask->SetAlphaMask(masked->mask->GetBitmap());
    ASSERT_TRUE(screen.Renderer().DrawBitmap({500, 500}, withMask.Get(), 0.0f));
    // The picture now covers pixels 4 and 5. Red at (4, 4) and the key colour at (5, 4) have no
    // blue, so their alpha is 0.
    EXPECT_EQ(screen.At(4, 4), background);
    EXPECT_EQ(screen.At(5, 4), background);
    EXPECT_EQ(screen.At(5, 5), screen.Native(0xFF0000));
    EXPECT_TRUE(withMask->Clear()); // not owned: the picture and mask stay the symbol's
}

TEST(ApproxDistanceTest, DistancesStayRightFarOffScreen)
{
    struct Case {
        int32_t p[2];
        int32_t a[2];
        int32_t b[2];
        int32_t expected;
    };
    // In the last case even the segment's length, 4000000000, exceeds a signed 32-bit value, so
    // the differences have to be widened before they are multiplied.
    const Case cases[] = {
        {{0, 10}, {0, 0}, {30, 0}, 10}, // beside the segment
        {{-9, 0}, {0, 0}, {30, 0}, 9},  // before A: to A
        {{40, 3}, {0, 0}, {30, 0}, 11}, // beyond B: to B (10 + 3 / 3)
        // Hundredths of a pixel far off screen: the products exceed 32 bits.
        {{1000000, 3000000}, {0, 0}, {2000000, 0}, 3000000},
        {{-1999999990, 5}, {-2000000000, 0}, {2000000000, 0}, 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ApproxDistanceToSegment(c.p[0], c.p[1], c.a[0], c.a[1], c.b[0], c.b[1]), c.expected)
            << c.p[0] << "," << c.p[1];
    // The larger difference plus a third of the smaller: 9 + 3 / 3 = 10 whichever axis is longer,
    // where the exact length is about 9.49.
    EXPECT_EQ(ApproxDistance(0, 0, 3, 9), 10);
    EXPECT_EQ(ApproxDistance(0, 0, 9, 3), 10);
    // The true value of 4000000000 does not fit the result and is held at the maximum instead of
    // wrapping to a negative number.
    EXPECT_EQ(ApproxDistance(-2000000000, 0, 2000000000, 0), INT32_MAX);
}

// Painters made off the drawing thread load their symbols at the same time.
TEST_F(MapStylePainterTest, TwoThreadsLoadStylesWithSymbolsAtOnce)
{
    mplwriter::Style style = SmallStyle(7);
    // Even ids get a mask and odd ones the key colour, so both ways of loading a picture run on
    // both threads. Id 11 is already in the small style without a picture; the later element added
    // here is the one found.
    for (uint16_t id = 11; id < 41; ++id)
        style.symbols.elements.push_back(PictureSymbol(id, id % 2 == 0));
    // Written once before the threads start, so that they only read the file.
    const std::wstring path = Put("symbols.mpl", mplwriter::BuildMpl(style));
    std::atomic<int> failures{0};
    // Failures are counted in an atomic and checked on the main thread. The captures are
    // references, which is sound because both threads are joined before the locals go away.
    auto load = [&] {
        for (int round = 0; round < 15; ++round) {
            MapStylePainterPtr painter;
            // Creating and loading both happen on the worker thread, with a fresh painter each
            // round. A failed load counts once and skips the symbol checks.
            if (!CreateMapStylePainter(painter) || !painter->Load(path)) {
                ++failures;
                continue;
            }
            for (uint16_t id = 11; id < 41; ++id) {
                const SymbolItem* symbol = painter->GetSymbol(id);
                if (symbol == nullptr || symbol->width != 2 || symbol->height != 2 ||
                    static_cast<bool>(symbol->mask) != (id % 2 == 0))
                    ++failures;
            }
        }
    };
    std::thread first(load);
    std::thread second(load);
    // Both joins must come before the count is read, and destroying a thread that is still
    // joinable would end the program.
    first.join();
    second.join();
    EXPECT_EQ(failures.load(), 0);
}

} // namespace
