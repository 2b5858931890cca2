// The animated popup on a driven clock: growing and shrinking, pinned and hidden children,
// the jumps to the end state, its image and the refused sizes.
#include <memory>
#include <string>

#include "app/controls/animated_popup.h"
#include "app/tests/control_fixture.h"
#include "extcomp/gui/core/gui_properties.h"
#include "extcomp/gui/core/gui_timer.h"
#include "extcomp/gui/core/tests/support/scripted_input_source.h"

namespace {

// A 100 x 60 popup opening at (60, 40) from the centre of that rectangle, one pixel of height
// every 10 ms; children at (10, 5) and (50, 30).
class AnimatedPopupTest : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        CGUIProperties::GetInstance()->SetGlobalIntegerProperty(2, 1);
    }
    CNavAnimatedPopup* MakePopup(bool pin, int32_t imageId = 0)
    {
        auto* popup = new CNavAnimatedPopup(Px(110), Px(70), Px(60), Px(40), Px(600), Px(300), Px(100), Px(60), imageId,
                                            tree->root, 9, pin);
        first = new TestObject(Px(10), Px(5), Px(20), Px(10), popup, 1);
        second = new TestObject(Px(50), Px(30), Px(20), Px(10), popup, 2);
        return popup;
    }
    void Tick(uint64_t milliseconds)
    {
        clock.now += milliseconds;
        CGUITimer::GetInstance()->Process();
    }
    // Ticks of the interval until the popup leaves the timer; the number of ticks.
    int RunToEnd(uint64_t interval)
    {
        int ticks = 0;
        while (CGUITimer::GetInstance()->GetEntryCount() != 0 && ticks < 1000) {
            Tick(interval);
            ++ticks;
        }
        return ticks;
    }
    // The loader wraps a control's refusal: its own text is the one reported first.
    std::string StreamRefusal(const std::string& xml)
    {
        trace.texts.clear();
        if (LoadFails(Compile(InDialog(xml))).empty() || trace.texts.empty())
            return "";
        return trace.texts.front();
    }

    DrivenClock clock;
    TestObject* first = nullptr;
    TestObject* second = nullptr;
};

TEST_F(AnimatedPopupTest, OpensOnePixelOfHeightPerIntervalAndClosesBackToItsStart)
{
    std::unique_ptr<CNavAnimatedPopup> popup(MakePopup(false));
    EXPECT_TRUE(popup->IsClosed());
    EXPECT_TRUE(popup->IsInvisible());
    popup->StartOpen();
    EXPECT_FALSE(popup->IsClosed());
    EXPECT_TRUE(first->IsInvisible());
    Tick(10);
    // Per pixel of height: 100/60 of width, x and y towards the target by half of that.
    EXPECT_EQ(popup->GetHeight(), Px(1));
    EXPECT_EQ(popup->GetWidth(), 109226);
    EXPECT_EQ(popup->GetX(), Px(110) - 54613);
    EXPECT_EQ(popup->GetY(), Px(70) - Px(1) / 2);
    EXPECT_FALSE(popup->IsAnimationDone());
    EXPECT_EQ(RunToEnd(10), 59);
    EXPECT_EQ(popup->GetX(), Px(60));
    EXPECT_EQ(popup->GetY(), Px(40));
    EXPECT_EQ(popup->GetWidth(), Px(100));
    EXPECT_EQ(popup->GetHeight(), Px(60));
    EXPECT_FALSE(first->IsInvisible());
    EXPECT_TRUE(popup->IsAnimationDone());

    popup->StartClose();
    EXPECT_TRUE(first->IsInvisible());
    // 300 ms over 60 pixels: 5 ms each; the last step reaches 0 and the finish takes over.
    EXPECT_EQ(RunToEnd(5), 60);
    EXPECT_EQ(popup->GetX(), Px(110));
    EXPECT_EQ(popup->GetY(), Px(70));
    EXPECT_EQ(popup->GetWidth(), 0);
    EXPECT_EQ(popup->GetHeight(), 0);
    EXPECT_TRUE(popup->IsClosed());
    EXPECT_TRUE(popup->IsInvisible());
    EXPECT_FALSE(popup->IsAnimationDone());
}

TEST_F(AnimatedPopupTest, ClosingStopsAsSoonAsASideWouldReachZero)
{
    std::unique_ptr<CNavAnimatedPopup> popup(MakePopup(false));
    popup->StartOpen();
    RunToEnd(10);
    popup->StartClose();
    // 40 pixels at once leave 20: it goes on; 25 more would leave less than nothing.
    popup->DoAnimate(Px(40));
    EXPECT_EQ(popup->GetHeight(), Px(20));
    EXPECT_FALSE(popup->IsClosed());
    popup->DoAnimate(Px(25));
    EXPECT_TRUE(popup->IsClosed());
    EXPECT_EQ(popup->GetX(), Px(110));
    EXPECT_EQ(popup->GetWidth(), 0);
    EXPECT_EQ(popup->GetHeight(), 0);
    EXPECT_EQ(CGUITimer::GetInstance()->GetEntryCount(), 0u);
}

// Animations off, or a factor below 1.0 (the timer's -1.0 for an interval of 0), jump to the end.
struct JumpCase {
    const char* name;
    int32_t animations;
    int32_t factor;
};

const JumpCase kJumps[] = {
    {"animations off", 0, Px(1)},
    {"factor -1.0", 1, -Px(1)},
    {"factor 0.5", 1, Px(1) / 2},
};

TEST_F(AnimatedPopupTest, OneCallJumpsToTheEndWithAnimationsOffOrAFactorBelowOne)
{
    for (const JumpCase& c : kJumps) {
        SCOPED_TRACE(c.name);
        CGUIProperties::GetInstance()->SetGlobalIntegerProperty(2, c.animations);
        for (bool pin : {false, true}) {
            std::unique_ptr<CNavAnimatedPopup> popup(MakePopup(pin));
            popup->StartOpen();
            popup->DoAnimate(c.factor);
            EXPECT_EQ(popup->GetX(), Px(60));
            EXPECT_EQ(popup->GetWidth(), Px(100));
            EXPECT_TRUE(popup->IsAnimationDone());
            EXPECT_EQ(first->GetX(), Px(10));
            EXPECT_FALSE(first->IsInvisible());
            popup->StartClose();
            popup->DoAnimate(c.factor);
            EXPECT_TRUE(popup->IsClosed());
            EXPECT_EQ(popup->GetX(), Px(110));
            EXPECT_EQ(popup->GetHeight(), 0);
            EXPECT_EQ(second->GetY(), Px(30));
            EXPECT_EQ(CGUITimer::GetInstance()->GetEntryCount(), 0u);
        }
    }
}

TEST_F(AnimatedPopupTest, PinnedChildrenKeepTheirScreenPositionsOverCycles)
{
    std::unique_ptr<CNavAnimatedPopup> popup(MakePopup(true));
    for (int cycle = 0; cycle < 3; ++cycle) {
        SCOPED_TRACE(cycle);
        popup->StartOpen();
        EXPECT_FALSE(first->IsInvisible());
        for (int step = 0; step < 20; ++step) {
            Tick(10);
            // Where the child stands in the open popup, whatever the popup's size now.
            EXPECT_EQ(popup->GetX() + first->GetX(), Px(70));
            EXPECT_EQ(popup->GetY() + second->GetY(), Px(70));
        }
        RunToEnd(10);
        EXPECT_EQ(first->GetX(), Px(10));
        EXPECT_EQ(first->GetY(), Px(5));
        popup->StartClose();
        Tick(5);
        EXPECT_EQ(popup->GetX() + second->GetX(), Px(110));
        RunToEnd(5);
        EXPECT_EQ(first->GetX(), Px(10));
        EXPECT_EQ(second->GetY(), Px(30));
    }
}

// Fillers add content after the first opening: the design positions cover only the children
// there were, and the later child is never read past them.
TEST_F(AnimatedPopupTest, AChildAddedAfterTheFirstOpeningIsLeftOutOfTheRestore)
{
    std::unique_ptr<CNavAnimatedPopup> popup(MakePopup(true));
    popup->StartOpen();
    RunToEnd(10);
    auto* late = new TestObject(Px(5), Px(5), Px(10), Px(10), popup.get(), 3);
    for (int cycle = 0; cycle < 2; ++cycle) {
        popup->StartClose();
        RunToEnd(5);
        popup->StartOpen();
        RunToEnd(10);
    }
    EXPECT_EQ(first->GetX(), Px(10));
    EXPECT_EQ(second->GetX(), Px(50));
    EXPECT_EQ(popup->GetObjectByIndex(2), late);
}

TEST_F(AnimatedPopupTest, APopupStreamedAtItsFinalSizeOpensInOneTick)
{
    const std::string popup =
        "<CNavAnimatedPopup ClassVersion='1' ImageID='0' CloseDuration='300' OpenDuration='600' PinChildren='false' "
        "TargetX='60' TargetY='40' StartX='110' StartY='70' FinalWidth='100' FinalHeight='60' CompositeVersion='1' " +
        Obj(At(60, 40, 100, 60), 9) + "/>";
    std::unique_ptr<CGUIObject> dialog(Load(Compile(InDialog(popup))));
    auto* loaded = dynamic_cast<CNavAnimatedPopup*>(dialog->GetObjectByID(9));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetFinalWidth(), Px(100));
    EXPECT_EQ(loaded->GetStartX(), Px(110));
    loaded->StartOpen();
    Tick(10);
    EXPECT_EQ(CGUITimer::GetInstance()->GetEntryCount(), 0u);
    EXPECT_EQ(loaded->GetX(), Px(60));
    EXPECT_EQ(loaded->GetWidth(), Px(100));
    EXPECT_EQ(loaded->GetHeight(), Px(60));
}

TEST_F(AnimatedPopupTest, TheImageSetterSwapsTheHeldImageAndKeepsTheFinalSize)
{
    tree->gfx.SetImageSize(5, 80, 40);
    tree->gfx.SetImageSize(6, 10, 10);
    std::unique_ptr<CNavAnimatedPopup> popup(MakePopup(false, 5));
    EXPECT_EQ(popup->GetFinalWidth(), Px(80));
    EXPECT_EQ(Uses(5), 1u);
    popup->SetImageId(6);
    EXPECT_EQ(Uses(5), 0u);
    EXPECT_EQ(Uses(6), 1u);
    EXPECT_EQ(popup->GetFinalWidth(), Px(80));
    EXPECT_EQ(popup->GetFinalHeight(), Px(40));
    popup->StartOpen();
    Tick(15);
    // Stretched over the current rectangle.
    EXPECT_EQ(Blits(*popup), (std::vector<Blit>{{6, popup->GetX(), popup->GetY(), popup->GetWidth(), Px(1)}}));
    popup.reset();
    EXPECT_EQ(Uses(6), 0u);
}

std::string Popup(const std::string& image, const std::string& width, const std::string& height)
{
    return "<CNavAnimatedPopup ClassVersion='1' ImageID='" + image +
           "' CloseDuration='300' OpenDuration='600' PinChildren='true' TargetX='60' TargetY='40' StartX='110' "
           "StartY='70' FinalWidth='" +
           width + "' FinalHeight='" + height + "' CompositeVersion='1' " + Obj(At(60, 40, 100, 60), 9) + "/>";
}

TEST_F(AnimatedPopupTest, DefectiveSizesAreRefusedWithTheirTexts)
{
    tree->gfx.SetImageSize(5, 80, 40);
    struct {
        std::string xml, text;
    } streamed[] = {
        {Popup("0", "0", "60"),
         "ERROR: CNavAnimatedPopup: Defective final dimensions. Final width = 0, final height = 60.\n"},
        {Popup("5", "100", "-2.5"),
         "ERROR: CNavAnimatedPopup: Defective final dimensions. Final width = 100, final height = -2.\n"},
        {Popup("7", "100", "60"), "ERROR: CNavAnimatedPopup: Defective image size!\n"},
    };
    for (const auto& c : streamed) {
        EXPECT_EQ(StreamRefusal(c.xml), c.text);
        EXPECT_EQ(Uses(5), 0u);
    }
    EXPECT_EQ(LoadFails(Compile(InDialog(Popup("0", "100", "60")))), "");

    // In code: the given size needs the same check, since the steps and the interval divide by it.
    EXPECT_EQ(Thrown([&] { CNavAnimatedPopup(0, 0, 0, 0, Px(600), Px(300), Px(100), 0, 0, tree->root, 9, false); }),
              "ERROR: CNavAnimatedPopup: Defective final dimensions. Final width = 100, final height = 0.\n");
    EXPECT_EQ(
        Thrown([&] { CNavAnimatedPopup(0, 0, 0, 0, Px(600), Px(300), Px(100), Px(60), 7, tree->root, 9, false); }),
        "ERROR: CNavAnimatedPopup: Defective Image! \n");
    EXPECT_EQ(Uses(7), 0u);
    EXPECT_EQ(tree->root->GetNumberOfObjects(), 0u);
}

TEST_F(AnimatedPopupTest, AVersionAboveOneIsRefused)
{
    std::string xml = Popup("0", "100", "60");
    xml.replace(xml.find("ClassVersion='1'"), 16, "ClassVersion='2'");
    EXPECT_EQ(StreamRefusal(xml),
              "ERROR: CNavAnimatedPopup::ReadFromStream:             Incompatible class version! Current version is "
              "1, read version is 2.\n");
}

} // namespace
