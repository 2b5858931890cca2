// The schematic field: the gauge by count and percentage (also a count wider than 8 bits),
// icons that do not fit, the replacement image and the hidden picture, the schematic picture
// taken from the map view manager and given back on every path, the stream and its images.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/mapscreen/schematic.h"
#include "app/tests/control_fixture.h"
#include "app/tests/map_screen_fakes.h"
#include "extcomp/ergl/comps/ergl/code/ergl_bitmap.h"
#include "extcomp/ergl/comps/ergl/code/ergl_screen.h"
#include "extcomp/gui/core/gui_text.h"
#include "extcomp/gui/core/tests/support/memory_screen_gfx_wrap.h"

namespace {

// The field spans (10, 20) to (110, 220); the picture (20, 30) 60 x 40 inside it. Images: 30
// the background, 31 and 32 the empty and filled icons (10 x 20), 40 the replacement.
constexpr int32_t kX = 10, kY = 20, kW = 100, kH = 200;
constexpr int32_t kBackground = 30, kEmpty = 31, kFilled = 32, kReplacement = 40;
constexpr int32_t kOffsetX = 5, kOffsetY = 10;

// An icon of the gauge at y (pixels), and the background over the whole field.
Blit Icon(int32_t image, int32_t y)
{
    return {image, Px(kX + kOffsetX), Px(y), Px(10), Px(20)};
}

Blit Background()
{
    return {kBackground, Px(kX), Px(kY), Px(kW), Px(kH)};
}

class SchematicTest : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        tree->gfx.SetImageSize(kBackground, 100, 200);
        tree->gfx.SetImageSize(kEmpty, 10, 20);
        tree->gfx.SetImageSize(kFilled, 10, 20);
        tree->gfx.SetImageSize(kReplacement, 60, 40);
    }
    void TearDown() override
    {
        field.reset();
        ControlTest::TearDown();
    }

    CNavSchematic& Make(uint32_t count, int32_t percentage, int32_t kind = CNavSchematic::kLowerPicture)
    {
        CNavSchematic::Layout layout;
        layout.backgroundImage = kBackground;
        layout.emptyIconImage = kEmpty;
        layout.filledIconImage = kFilled;
        layout.iconOffsetX = Px(kOffsetX);
        layout.iconOffsetY = Px(kOffsetY);
        layout.iconCount = count;
        layout.percentage = percentage;
        layout.pictureX = Px(20);
        layout.pictureY = Px(30);
        layout.pictureWidth = Px(60);
        layout.pictureHeight = Px(40);
        layout.kind = kind;
        field = std::make_unique<CNavSchematic>(Px(kX), Px(kY), Px(kW), Px(kH), tree->root, "Go", nullptr, 176, "2 km",
                                                layout);
        return *field;
    }

    FakeMapViewsScope fake;
    std::unique_ptr<CNavSchematic> field;
};

struct GaugeCase {
    uint32_t count;
    int32_t percentage;
    std::vector<Blit> icons; // lowest first
};

// Five icons of 20 pixels in 200 - 2 x 10: gaps of 20, icon i at 30 + (5 - i) x 40.
const GaugeCase kGauges[] = {
    {0, 50, {}},
    {1, 50, {Icon(kEmpty, kY + kOffsetY)}},
    {1, 100, {Icon(kFilled, kY + kOffsetY)}},
    {5, 50, {Icon(kFilled, 190), Icon(kFilled, 150), Icon(kEmpty, 110), Icon(kEmpty, 70), Icon(kEmpty, 30)}},
};

TEST_F(SchematicTest, TheGaugeFillsFromTheBottomByThePercentage)
{
    for (const GaugeCase& gauge : kGauges) {
        CNavSchematic& s = Make(gauge.count, gauge.percentage);
        s.SetPictureHidden(true);
        std::vector<Blit> expected{Background()};
        expected.insert(expected.end(), gauge.icons.begin(), gauge.icons.end());
        EXPECT_EQ(Blits(s), expected) << gauge.count << " at " << gauge.percentage;
    }
    EXPECT_TRUE(trace.texts.empty());
}

TEST_F(SchematicTest, AGaugeOfMoreIconsThanAnEightBitCounterHoldsEnds)
{
    // A defective icon image of no height passes the gap test in any control.
    tree->gfx.SetImageSize(kEmpty, 10, 0);
    tree->gfx.SetImageSize(kFilled, 10, 0);
    CNavSchematic& s = Make(300, 0);
    s.SetPictureHidden(true);
    const std::vector<Blit> blits = Blits(s);
    ASSERT_EQ(blits.size(), 301u);
    // The highest icon is drawn last, at the top margin.
    EXPECT_EQ(blits.back().y, Px(kY + kOffsetY));
    EXPECT_EQ(blits.back().id, kEmpty);
    EXPECT_TRUE(trace.texts.empty());
}

TEST_F(SchematicTest, IconsThatDoNotFitDrawNeitherTheGaugeNorTheTexts)
{
    tree->gfx.SetImageSize(kEmpty, 10, 50); // 5 x 50 + 2 x 10 > 200
    CNavSchematic& s = Make(5, 50);
    s.SetPictureHidden(true);
    EXPECT_EQ(Blits(s), std::vector<Blit>{Background()});
    EXPECT_TRUE(Texts(s).empty());
    EXPECT_EQ(trace.texts,
              (std::vector<std::string>{
                  "ERROR: CNavSchematic::DoDraw(): Space is not enough for drawing the rectangle icons.\n",
                  "ERROR: CNavSchematic::DoDraw: Problem with blitting images! Not set or image not loaded?.\n",
                  "ERROR: CNavSchematic::DoDraw(): Space is not enough for drawing the rectangle icons.\n",
                  "ERROR: CNavSchematic::DoDraw: Problem with blitting images! Not set or image not loaded?.\n"}));

    // Once they fit the texts come back, the label first; hidden texts stay away.
    tree->gfx.SetImageSize(kEmpty, 10, 20);
    const std::vector<TextLine> texts = Texts(s);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "Go");
    EXPECT_EQ(texts[1].text, "2 km");
    s.SetTextsHidden(true);
    EXPECT_TRUE(Texts(s).empty());
}

TEST_F(SchematicTest, AReplacementImageTakesThePlaceOfThePictureAndAHiddenPictureShowsNeither)
{
    CNavSchematic& s = Make(0, 0);
    s.SetReplacementImage(kReplacement);
    EXPECT_EQ(Uses(kReplacement), 1u);
    EXPECT_EQ(Blits(s), (std::vector<Blit>{Background(), {kReplacement, Px(kX + 20), Px(kY + 30), Px(60), Px(40)}}));
    EXPECT_TRUE(fake.views->schematicCalls.empty());

    s.SetPictureHidden(true);
    EXPECT_EQ(Blits(s), std::vector<Blit>{Background()});
    s.SetReplacementImage(0);
    EXPECT_EQ(Uses(kReplacement), 0u);
    EXPECT_EQ(Blits(s), std::vector<Blit>{Background()});
    EXPECT_TRUE(fake.views->schematicCalls.empty());
}

TEST_F(SchematicTest, ThePictureIsGivenBackAlsoWhenNothingIsDrawnOrTheBlitFails)
{
    // No picture lent (a disabled schematic view): background, gauge and texts only.
    CNavSchematic& s = Make(1, 0, CNavSchematic::kUpperPicture);
    EXPECT_EQ(Blits(s), (std::vector<Blit>{Background(), Icon(kEmpty, kY + kOffsetY)}));
    EXPECT_EQ(fake.views->schematicCalls, (std::vector<std::string>{"get 0", "area 0", "release 0"}));

    // A picture this wrapper cannot blit: reported, the draw goes on no further, and the
    // picture goes back all the same.
    MemoryScreenGfxWrap library;
    ASSERT_TRUE(library.Init());
    ASSERT_TRUE(library.CreateScreen(16, 16));
    eRGL_Bitmap* colour = library.GetLibraryScreen()->CreateBitmap(eRGL_FORMAT_RGB565_DEVICE, 8, 8, false, nullptr);
    eRGL_Bitmap* alpha = library.GetLibraryScreen()->CreateBitmap(eRGL_FORMAT_A8, 8, 8, false, nullptr);
    ASSERT_NE(colour, nullptr);
    ASSERT_NE(alpha, nullptr);
    fake.views->schematic = colour;
    fake.views->schematicAlpha = alpha;
    fake.views->schematicArea = {0, 0, 8, 8};
    fake.views->schematicCalls.clear();
    Make(1, 0, CNavSchematic::kLowerPicture);
    EXPECT_EQ(Blits(*field), std::vector<Blit>{Background()});
    EXPECT_EQ(fake.views->schematicCalls, (std::vector<std::string>{"get 1", "area 1", "release 1"}));
    EXPECT_EQ(trace.texts, std::vector<std::string>{"ERROR: CNavSchematic::DoDraw: Problem with blitting images! "
                                                    "Not set or image not loaded?.\n"});

    // A kind other than 0 and 1 asks for no picture.
    fake.views->schematicCalls.clear();
    Make(1, 0, 2);
    Blits(*field);
    EXPECT_TRUE(fake.views->schematicCalls.empty());
    field.reset();
    colour->Release();
    alpha->Release();
    library.DeInit();
}

// The lent picture stretched through its alpha onto the picture rectangle of a library screen.
TEST_F(SchematicTest, ThePictureIsStretchedOntoItsRectangleAndGivenBack)
{
    MemoryScreenGfxWrap library;
    ASSERT_TRUE(library.Init());
    ASSERT_TRUE(library.CreateScreen(320, 240));
    {
        CurrentGfxWrapScope current(&library);
        library.LockScreen();
        library.SetInvalidArea(0, 0, Px(320), Px(240));
        eRGL_Screen& screen = *library.GetLibraryScreen();
        eRGL_Bitmap* colour = screen.CreateBitmap(eRGL_FORMAT_RGB565_DEVICE, 8, 8, false, nullptr);
        eRGL_Bitmap* alpha = screen.CreateBitmap(eRGL_FORMAT_A8, 8, 8, false, nullptr);
        ASSERT_NE(colour, nullptr);
        ASSERT_NE(alpha, nullptr);
        for (eRGL_Bitmap* bitmap : {colour, alpha}) {
            bitmap->Lock();
            bitmap->Clear(bitmap == colour ? MemoryScreenGfxWrap::DeviceColour(0xFF0000) : 255);
            bitmap->Unlock(0, 0, 0, 0);
        }
        fake.views->schematic = colour;
        fake.views->schematicAlpha = alpha;
        fake.views->schematicArea = {0, 0, 8, 8};
        CNavSchematic& s = Make(0, 0, CNavSchematic::kUpperPicture);
        library.ClearPixels(0);
        // The clip the framework's drawing sets before the control draws.
        library.SetCliprect(s.GetScreenRect());
        EXPECT_TRUE(s.DoDraw());
        const uint16_t red = MemoryScreenGfxWrap::DeviceColour(0xFF0000);
        EXPECT_EQ(library.Pixel(kX + 20, kY + 30), red);
        EXPECT_EQ(library.Pixel(kX + 79, kY + 69), red);
        EXPECT_EQ(library.Pixel(kX + 19, kY + 30), 0);
        EXPECT_EQ(library.Pixel(kX + 80, kY + 69), 0);
        EXPECT_EQ(library.Pixel(kX + 20, kY + 70), 0);
        EXPECT_EQ(fake.views->schematicCalls, (std::vector<std::string>{"get 0", "area 0", "release 0"}));
        EXPECT_TRUE(trace.texts.empty());
        field.reset();
        colour->Release();
        alpha->Release();
        library.UnlockScreen();
    }
    library.DeInit();
}

TEST_F(SchematicTest, ThePictureRectangleIsOnScreenAndValidOnlyWithASize)
{
    CNavSchematic& s = Make(0, 0);
    CNavRect rect;
    s.GetPictureRect(rect);
    EXPECT_EQ(rect, CNavRect(Px(kX + 20), Px(kY + 30), Px(kX + 80), Px(kY + 70)));
    EXPECT_TRUE(rect.IsValid());
    s.SetPictureRect(Px(20), Px(30), 0, Px(40));
    s.GetPictureRect(rect);
    EXPECT_FALSE(rect.IsValid());
}

// The stream at twice the design resolution across: lengths scaled, images held once each.
TEST_F(SchematicTest, TheStreamGivesTheFieldsScaledAndHoldsTheImages)
{
    ScaleX = 0x20000;
    std::unique_ptr<CGUIObject> dialog(Load(Compile(
        InDialog("<CNavSchematic ClassVersion='1' BackgroundImage='30' EmptyIconImage='31' FilledIconImage='32' "
                 "IconOffsetX='5.5' IconOffsetY='10' IconCount='4' Percentage='75' PictureX='20' PictureY='30' "
                 "PictureWidth='60' PictureHeight='40' ReplacementImage='40' SchematicKind='1' ButtonVersion='1' " +
                 Obj(At(kX, kY, kW, kH), 176) + ">" + StringText("2 km") + StringText("Go") + "</CNavSchematic>"))));
    auto* s = dynamic_cast<CNavSchematic*>(dialog->GetObjectByID(176));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetIconOffsetX(), 11 << 16);
    EXPECT_EQ(s->GetIconOffsetY(), Px(10));
    EXPECT_EQ(s->GetIconCount(), 4u);
    EXPECT_EQ(s->GetPercentage(), 75);
    EXPECT_EQ(s->GetKind(), 1);
    CNavRect rect;
    s->GetPictureRect(rect);
    EXPECT_EQ(rect, CNavRect(Px(kX + 40), Px(kY + 30), Px(kX + 160), Px(kY + 70)));
    ASSERT_NE(s->GetSecondText(), nullptr);
    ASSERT_NE(s->GetLabel(), nullptr);
    for (int32_t image : {kBackground, kEmpty, kFilled, kReplacement})
        EXPECT_EQ(Uses(image), 1u) << image;
    dialog.reset();
    for (int32_t image : {kBackground, kEmpty, kFilled, kReplacement})
        EXPECT_EQ(Uses(image), 0u) << image;
}

TEST_F(SchematicTest, ANewerClassVersionIsRefused)
{
    EXPECT_NE(LoadFails(Compile(InDialog(
                  "<CNavSchematic ClassVersion='2' BackgroundImage='30' EmptyIconImage='0' FilledIconImage='0' "
                  "IconOffsetX='0' IconOffsetY='0' IconCount='0' Percentage='0' PictureX='0' PictureY='0' "
                  "PictureWidth='0' PictureHeight='0' ReplacementImage='0' SchematicKind='0' ButtonVersion='1' " +
                  Obj(At(0, 0, 10, 10), 176) + "/>"))),
              "");
    const std::string refusal = "ERROR: CNavSchematic::ReadFromStream: Incompatible class version! Current version "
                                "is 1, read version is 2.\n";
    EXPECT_EQ(std::count(trace.texts.begin(), trace.texts.end(), refusal), 1);
    EXPECT_EQ(Uses(kBackground), 0u);
}

} // namespace
