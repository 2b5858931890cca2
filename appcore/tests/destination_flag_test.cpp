/*
 * Draws destination flags on a 200 by 200 surface and reads single pixels back to tell which
 * picture landed where. The fixture feeds the flag classes through a fake source that maps setting
 * paths to picture names and names to one-colour pictures, so a pixel's colour identifies its
 * picture. A test puts its targets into the source's plan, draws, and compares pixels around the
 * expected corner with the background. Loops that draw repeatedly refill the surface first, since
 * flags of the previous round would still be there.
 */
#include "appcore/destination_flag.h"

#include <gtest/gtest.h>

#include "base/settings_manager.h"
#include "appcore/tests/overlay_fakes.h"

using namespace overlaytest;

namespace {

constexpr uint16_t kFlag = 0xF800, kLeft = 0x07E0, kRight = 0x001F;

class DestinationFlagTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        source_ = std::make_shared<FakeSource>();
        source_->strings[{kSettingsApplication, L"/Settings/TargetFlag/Pic"}] = L"flag.png";
        source_->strings[{kSettingsApplication, L"/Settings/TargetFlag/DestLeft"}] = L"left.png";
        source_->strings[{kSettingsApplication, L"/Settings/TargetFlag/DestRight"}] = L"right.png";
        // Odd sizes: the half-size offset is rounded toward zero.
        source_->AddPicture(L"flag.png", 5, 7, kFlag);
        source_->AddPicture(L"left.png", 5, 7, kLeft);
        source_->AddPicture(L"right.png", 5, 7, kRight);
        FillSurface(surface_, kBack);
    }
    // Scales coordinates by a million before projecting, so b_ becomes (30, 20). Rounding matters:
    // 0.00003 * 1e6 may come out just below 30, and a plain cast would turn that into 29.
    IntPoint Screen(const GeoPoint& at)
    {
        IntPoint screen;
        EXPECT_TRUE(surface_.WorldToScreen(
            IntPoint{static_cast<int32_t>(std::lround(at.x * 1e6)), static_cast<int32_t>(std::lround(at.y * 1e6))},
            screen, 0));
        return screen;
    }
    // The picture's lower left corner sits on the destination: the pixel just inside it, and
    // the pixels just left of it and just below it.
    void ExpectFlagAt(const GeoPoint& at, uint16_t colour, const char* what)
    {
        const IntPoint screen = Screen(at);
        // A picture 5 pixels wide that covers columns 0 and 4 must begin exactly at the corner's
        // column. Its 7 rows reach both -1 and -6 whether they span -7 to -1 or -6 to 0, and
        // either passes.
        EXPECT_EQ(PixelAt(surface_, screen, 0, -1), colour) << what;
        EXPECT_EQ(PixelAt(surface_, screen, 4, -6), colour) << what << " (its top right)";
        EXPECT_EQ(PixelAt(surface_, screen, -2, -1), kBack) << what << " (left of it)";
        EXPECT_EQ(PixelAt(surface_, screen, 0, 1), kBack) << what << " (below it)";
    }

    std::shared_ptr<FakeSource> source_;
    DrawingSurface surface_{200, 200, IntPoint{0, 0}, 1.0f};
    const GeoPoint a_{0.0, 0.0};
    const GeoPoint b_{0.00003, 0.00002};
};

TEST_F(DestinationFlagTest, FlagsEveryShownDestinationButBareMapPositions)
{
    const GeoPoint far{80.0, 80.0};
    // Uses the same scaling as Screen (80 * 1e6); the far target shows nothing unless it is truly
    // out of view.
    ASSERT_FALSE(surface_.IsVisible(IntPoint{80000000, 80000000}));
    // Two targets share b_, so the one background pixel checked there covers both reasons for
    // having no flag.
    source_->plan->targets = {MakeTarget(1, a_), MakeTarget(2, b_), MakeTarget(1, far), MakeTarget(1, b_, 2, false)};
    CDestinationFlag flag(source_);
    EXPECT_TRUE(flag.Draw(surface_));
    ExpectFlagAt(a_, kFlag, "a destination");
    const IntPoint bare = Screen(b_);
    EXPECT_EQ(PixelAt(surface_, bare, 0, -1), kBack) << "a bare map position (or one without a position)";
}

TEST_F(DestinationFlagTest, APlanOfOneBareMapPositionShowsNoFlag)
{
    source_->plan->targets = {MakeTarget(2, a_)};
    CDestinationFlag flag(source_);
    flag.Draw(surface_);
    EXPECT_EQ(PixelAt(surface_, Screen(a_), 0, -1), kBack);
}

TEST_F(DestinationFlagTest, WithoutItsPictureNothingIsDrawnAndTheNextFrameTriesAgain)
{
    source_->pictures.erase(L"flag.png");
    source_->plan->targets = {MakeTarget(1, a_)};
    CDestinationFlag flag(source_);
    // The same flag object draws again below, so a failed load must not be remembered.
    EXPECT_FALSE(flag.Draw(surface_));
    EXPECT_EQ(PixelAt(surface_, Screen(a_), 0, -1), kBack);
    source_->AddPicture(L"flag.png", 5, 7, kFlag);
    EXPECT_TRUE(flag.Draw(surface_));
    ExpectFlagAt(a_, kFlag, "once the picture can be loaded");
}

TEST_F(DestinationFlagTest, SideFlagPicksThePictureBySide)
{
    struct Case {
        int32_t side;
        uint16_t colour;
    } cases[] = {{0, kLeft}, {1, kRight}, {2, kFlag}, {3, kFlag}, {-1, kFlag}};
    // One object serves all the cases, which gives the load counts below their meaning: flag.png
    // is needed for three sides but fetched once.
    CDestinationSideFlag flag(source_);
    for (const Case& c : cases) {
        FillSurface(surface_, kBack);
        // The second target has side 0, which would bring up left.png if its kind were not
        // considered.
        source_->plan->targets = {MakeTarget(1, a_, c.side), MakeTarget(2, b_, 0)};
        flag.Draw(surface_);
        ExpectFlagAt(a_, c.colour, ("side " + std::to_string(c.side)).c_str());
        EXPECT_EQ(PixelAt(surface_, Screen(b_), 0, -1), kBack) << "a bare map position";
    }
    EXPECT_EQ(source_->loads[L"left.png"], 1) << "each picture is loaded once";
    EXPECT_EQ(source_->loads[L"flag.png"], 1);
}

TEST_F(DestinationFlagTest, SideFlagWhosePictureFailsSkipsOnlyThatDestination)
{
    source_->pictures.erase(L"left.png");
    // The failing target comes first, so the right flag appears only if drawing goes on past it.
    source_->plan->targets = {MakeTarget(1, a_, 0), MakeTarget(1, b_, 1)};
    CDestinationSideFlag flag(source_);
    flag.Draw(surface_);
    EXPECT_EQ(PixelAt(surface_, Screen(a_), 0, -1), kBack);
    ExpectFlagAt(b_, kRight, "the right-side destination");
}

// Each draw attaches the cached picture's own alpha to the context: a context that kept the
// previous picture's mask would destroy it when the next one is attached.
TEST_F(DestinationFlagTest, PicturesWithAlphaStayWholeOverManyDraws)
{
    source_->AddPicture(L"flag.png", 5, 7, kFlag, true);
    source_->AddPicture(L"left.png", 5, 7, kLeft, true);
    source_->AddPicture(L"right.png", 5, 7, kRight, true);
    source_->plan->targets = {MakeTarget(1, a_, 0), MakeTarget(1, b_, 1)};
    CDestinationSideFlag sideFlag(source_);
    CDestinationFlag flag(source_);
    // A mask destroyed in one draw would show up only in a later one, hence several frames.
    for (int frame = 0; frame < 3; ++frame) {
        FillSurface(surface_, kBack);
        sideFlag.Draw(surface_);
        ExpectFlagAt(a_, kLeft, "left");
        ExpectFlagAt(b_, kRight, "right");
        FillSurface(surface_, kBack);
        flag.Draw(surface_);
        ExpectFlagAt(a_, kFlag, "plain");
    }
    for (const auto& [name, picture] : source_->pictures)
        EXPECT_NE(picture->GetAlpha(), nullptr);
}

} // namespace
