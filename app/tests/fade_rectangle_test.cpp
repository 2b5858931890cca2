// The fade rectangle on a driven clock: its alpha steps, the freeze into a snapshot of the
// library screen with the covered siblings hidden, and the way back out.
#include <memory>
#include <string>

#include "app/controls/fade_rectangle.h"
#include "app/tests/control_fixture.h"
#include "extcomp/ergl/comps/ergl/code/ergl_bitmap.h"
#include "extcomp/ergl/comps/ergl/code/ergl_screen.h"
#include "extcomp/gui/core/gui_composite_object.h"
#include "extcomp/gui/core/gui_properties.h"
#include "extcomp/gui/core/gui_timer.h"
#include "extcomp/gui/core/tests/support/memory_screen_gfx_wrap.h"
#include "extcomp/gui/core/tests/support/scripted_input_source.h"

namespace {

constexpr int32_t kW = 32, kH = 24;

// A dialog of a visible sibling, an invisible one, the rectangle (200 alpha units in 1000 ms:
// one every 5 ms) and a sibling above it, drawn on a library screen in memory.
class FadeRectangleTest : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        CGUIProperties::GetInstance()->SetGlobalIntegerProperty(2, 1);
        ASSERT_TRUE(screen.Init());
        ASSERT_TRUE(screen.CreateScreen(kW, kH));
        current = std::make_unique<CurrentGfxWrapScope>(&screen);
        screen.SetInvalidArea(0, 0, Px(kW), Px(kH));
        screen.SetCliprect(CNavRect(0, 0, Px(kW), Px(kH)));
        dialog = new CGUICompositeObject(0, 0, Px(kW), Px(kH), tree->root, 100);
        below = new TestObject(0, 0, Px(10), Px(10), dialog, 1);
        hidden = new TestObject(0, 0, Px(10), Px(10), dialog, 2);
        hidden->SetInvisible(true);
        fade = new CNavFadeRectangle(0, 0, Px(kW), Px(kH), dialog, 3, 200, 1000);
        above = new TestObject(0, 0, Px(10), Px(10), dialog, 4);
    }
    void TearDown() override
    {
        delete dialog;
        current.reset();
        screen.DeInit();
        ControlTest::TearDown();
    }
    void Tick(uint64_t milliseconds)
    {
        clock.now += milliseconds;
        CGUITimer::GetInstance()->Process();
    }
    void FadeInFully()
    {
        fade->StartFadeIn();
        fade->DoAnimate(-Px(1));
        ASSERT_TRUE(fade->IsFrozen());
    }
    uint16_t SnapshotPixel(int32_t id, int32_t x, int32_t y)
    {
        const CGfxImage* image = screen.GetImage(id);
        const eRGL_Bitmap* bitmap = image ? image->colour : nullptr;
        if (!bitmap)
            return 0;
        return static_cast<const uint16_t*>(bitmap->pixels)[y * bitmap->pitch / 2 + x];
    }

    DrivenClock clock;
    MemoryScreenGfxWrap screen;
    std::unique_ptr<CurrentGfxWrapScope> current;
    CGUICompositeObject* dialog = nullptr;
    TestObject* below = nullptr;
    TestObject* hidden = nullptr;
    CNavFadeRectangle* fade = nullptr;
    TestObject* above = nullptr;
};

TEST_F(FadeRectangleTest, AlphaGrowsByTheIntervalsThatPassedAndFreezesAtTheMaximum)
{
    EXPECT_EQ(Uses(CNavFadeRectangle::kDimmingImageId), 1u);
    EXPECT_FALSE(fade->IsFocusable());
    fade->StartFadeIn();
    EXPECT_FALSE(fade->IsInvisible());
    Tick(5);
    EXPECT_EQ(fade->GetAlpha(), 1);
    Tick(50);
    EXPECT_EQ(fade->GetAlpha(), 11);
    // A second fade-in changes nothing.
    fade->StartFadeIn();
    EXPECT_EQ(fade->GetAlpha(), 11);
    Tick(5 * 189);
    EXPECT_EQ(fade->GetAlpha(), 200);
    EXPECT_TRUE(fade->IsFrozen());
    EXPECT_EQ(CGUITimer::GetInstance()->GetEntryCount(), 0u);
    fade->StartFadeOut();
    EXPECT_EQ(fade->GetAlpha(), 200);
    Tick(5 * 199);
    EXPECT_EQ(fade->GetAlpha(), 1);
    Tick(5);
    EXPECT_EQ(fade->GetAlpha(), 0);
    EXPECT_TRUE(fade->IsInvisible());
    EXPECT_FALSE(fade->IsFrozen());
    EXPECT_EQ(CGUITimer::GetInstance()->GetEntryCount(), 0u);
}

TEST_F(FadeRectangleTest, AFadeOutWithoutAFadeInChangesNothing)
{
    fade->StartFadeOut();
    EXPECT_TRUE(fade->IsInvisible());
    EXPECT_EQ(CGUITimer::GetInstance()->GetEntryCount(), 0u);
}

TEST_F(FadeRectangleTest, WithAnimationsOffOrAFactorOfMinusOneAFadeTakesOneStep)
{
    for (int32_t animations : {0, 1}) {
        SCOPED_TRACE(animations);
        CGUIProperties::GetInstance()->SetGlobalIntegerProperty(2, animations);
        const int32_t factor = animations ? -Px(1) : Px(1);
        fade->StartFadeIn();
        fade->DoAnimate(factor);
        EXPECT_EQ(fade->GetAlpha(), 200);
        EXPECT_TRUE(fade->IsFrozen());
        fade->StartFadeOut();
        fade->DoAnimate(factor);
        EXPECT_EQ(fade->GetAlpha(), 0);
        EXPECT_TRUE(fade->IsInvisible());
        EXPECT_EQ(CGUITimer::GetInstance()->GetEntryCount(), 0u);
    }
}

TEST_F(FadeRectangleTest, TheFirstDrawAfterTheFadeInFreezesTheScreenAndHidesTheSiblingsBelow)
{
    FadeInFully();
    const uint16_t dimmed = MemoryScreenGfxWrap::DeviceColour(0x203040);
    screen.ClearPixels(dimmed);
    EXPECT_TRUE(fade->DoDraw());
    const int32_t id = fade->GetSnapshotImageId();
    ASSERT_GE(id, 880);
    EXPECT_EQ(Uses(id), 1u);
    EXPECT_EQ(SnapshotPixel(id, 0, 0), dimmed);
    EXPECT_EQ(SnapshotPixel(id, kW - 1, kH - 1), dimmed);
    EXPECT_TRUE(below->IsInvisible());
    EXPECT_TRUE(hidden->IsInvisible());
    EXPECT_FALSE(above->IsInvisible());

    // Later draws show the snapshot, not what lies on the screen now.
    screen.ClearPixels(0);
    fade->DoDraw();
    EXPECT_EQ(screen.Pixel(kW / 2, kH / 2), dimmed);
    EXPECT_EQ(fade->GetSnapshotImageId(), id);

    fade->StartFadeOut();
    Tick(5);
    EXPECT_FALSE(below->IsInvisible());
    EXPECT_TRUE(hidden->IsInvisible()); // it was hidden before the freeze
    EXPECT_EQ(fade->GetSnapshotImageId(), 0);
    EXPECT_EQ(Uses(id), 0u);
    EXPECT_EQ(screen.GetImage(id), nullptr);
}

// A second popup brings the frozen rectangle over the first one: the old snapshot, taken
// without that popup, would hide it. The rectangle shows what it hid and freezes anew over
// both; put back under the first popup, it shows that popup again.
TEST_F(FadeRectangleTest, MovedWhileFrozenItTakesItsSnapshotAnewOverWhatItCoversNow)
{
    FadeInFully();
    screen.ClearPixels(MemoryScreenGfxWrap::DeviceColour(0x203040));
    fade->DoDraw();
    const int32_t first = fade->GetSnapshotImageId();
    ASSERT_GE(first, 880);
    ASSERT_TRUE(below->IsInvisible());

    const int32_t underAbove = dialog->GetDrawIndexOfObject(fade);
    dialog->BringToFront(fade);
    fade->Refreeze();
    EXPECT_TRUE(fade->IsFrozen());
    EXPECT_FALSE(below->IsInvisible());
    EXPECT_EQ(fade->GetSnapshotImageId(), 0);
    EXPECT_EQ(Uses(first), 0u);
    const uint16_t withPopup = MemoryScreenGfxWrap::DeviceColour(0x405060);
    screen.ClearPixels(withPopup);
    fade->DoDraw();
    const int32_t second = fade->GetSnapshotImageId();
    ASSERT_GE(second, 880);
    EXPECT_EQ(SnapshotPixel(second, kW / 2, kH / 2), withPopup);
    EXPECT_TRUE(below->IsInvisible());
    EXPECT_TRUE(above->IsInvisible());

    dialog->SetDrawIndex(fade, underAbove);
    fade->Refreeze();
    EXPECT_FALSE(above->IsInvisible());
    EXPECT_FALSE(below->IsInvisible());
    EXPECT_TRUE(hidden->IsInvisible()); // hidden before any freeze
    fade->DoDraw();
    EXPECT_TRUE(below->IsInvisible());
    EXPECT_FALSE(above->IsInvisible());

    // Hidden for good while covered: the fade-out leaves it hidden.
    below->SetInvisible(true);
    fade->Uncover(below);

    // Not frozen: nothing to take anew.
    fade->StartFadeOut();
    Tick(5);
    EXPECT_TRUE(below->IsInvisible());
    EXPECT_FALSE(above->IsInvisible());
    fade->Refreeze();
    EXPECT_FALSE(fade->IsFrozen());
    EXPECT_EQ(fade->GetSnapshotImageId(), 0);
}

TEST_F(FadeRectangleTest, WithEveryDynamicIdTakenTheDimmingImageStaysOverTheDialog)
{
    for (int32_t id = 880; id <= 1880; ++id)
        ASSERT_EQ(screen.SetImage(new CGfxImage(), id), nullptr);
    FadeInFully();
    fade->DoDraw();
    fade->DoDraw();
    EXPECT_EQ(fade->GetSnapshotImageId(), 0);
    EXPECT_FALSE(below->IsInvisible());
    ASSERT_EQ(trace.texts.size(), 1u); // tried once per freeze
    EXPECT_EQ(trace.texts[0], "ERROR: Unable to generate dynamic image ID. All IDs are in use.\n");
    screen.SetCliprect(CNavRect(0, 0, Px(kW), Px(kH)));
    // Still drawn with image 72 at the full alpha, as before the freeze.
    CurrentGfxWrapScope recording(&tree->gfx);
    EXPECT_EQ(Blits(*fade), (std::vector<Blit>{{72, 0, 0, Px(kW), Px(kH)}}));
    EXPECT_NE(tree->gfx.calls[0].find(" 200"), std::string::npos) << tree->gfx.calls[0];
    fade->StartFadeOut();
    Tick(5);
    EXPECT_FALSE(below->IsInvisible());
}

// A maximum of 0 has no alpha steps to divide the duration by; 40000 ms is longer than the
// low 16 bits of a duration can hold as a signed number.
TEST_F(FadeRectangleTest, ExtremeMaximumsAndDurationsKeepTheirSteps)
{
    auto* none = new CNavFadeRectangle(0, 0, Px(kW), Px(kH), dialog, 5, 0, 500);
    none->StartFadeIn();
    Tick(1);
    EXPECT_TRUE(none->IsFrozen());
    EXPECT_EQ(none->GetAlpha(), 0);
    delete none;

    auto* slow = new CNavFadeRectangle(0, 0, Px(kW), Px(kH), dialog, 6, 255, 40000);
    slow->StartFadeIn();
    Tick(156); // 40000 / 255
    EXPECT_EQ(slow->GetAlpha(), 1);
    Tick(1560);
    EXPECT_EQ(slow->GetAlpha(), 11);
    delete slow;
}

TEST_F(FadeRectangleTest, ASetDurationIsKeptUntilRestoredAndNegativeOnesAreIgnored)
{
    fade->SetFadeDuration(-5);
    EXPECT_EQ(fade->GetFadeDuration(), 1000);
    fade->RestoreFadeDuration();
    EXPECT_EQ(fade->GetFadeDuration(), 1000);
    fade->SetFadeDuration(400);
    EXPECT_EQ(fade->GetFadeDuration(), 400);
    fade->RestoreFadeDuration();
    EXPECT_EQ(fade->GetFadeDuration(), 1000);
}

TEST_F(FadeRectangleTest, TheStreamKeepsTheLowByteOfTheMaximum)
{
    const std::string xml =
        "<CNavFadeRectangle ClassVersion='1' MaxAlpha='456' FadeDuration='300' " + Obj(At(0, 0, 320, 240), 7) + "/>";
    std::unique_ptr<CGUIObject> loaded(Load(Compile(InDialog(xml))));
    auto* streamed = dynamic_cast<CNavFadeRectangle*>(loaded->GetObjectByID(7));
    ASSERT_NE(streamed, nullptr);
    EXPECT_EQ(streamed->GetMaximumAlpha(), 456 & 0xFF);
    EXPECT_EQ(streamed->GetFadeDuration(), 300);
    EXPECT_FALSE(streamed->SetFocus());
    EXPECT_EQ(Uses(72), 2u);
}

} // namespace
