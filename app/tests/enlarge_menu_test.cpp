// The enlarge menu on a driven clock: the four directions step by step with the far edge
// kept for directions 0 and 2, the overshooting step clamped, the jumps to the end, its
// picture and its stream.
#include <memory>
#include <string>

#include "app/controls/enlarge_menu.h"
#include "app/tests/control_fixture.h"
#include "extcomp/gui/core/gui_properties.h"
#include "extcomp/gui/core/gui_timer.h"
#include "extcomp/gui/core/tests/support/scripted_input_source.h"

namespace {

class EnlargeMenuTest : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        // The growing tests need this property at 1: with 0 the menu reaches its end size in a
        // single step.
        CGUIProperties::GetInstance()->SetGlobalIntegerProperty(2, 1);
        tree->gfx.SetImageSize(5, 80, 40);
    }
    void Tick(uint64_t milliseconds)
    {
        // The clock has to move before the timer is processed, because an entry only becomes due
        // through the new time.
        clock.now += milliseconds;
        CGUITimer::GetInstance()->Process();
    }
    // A menu at (200, 100) growing to 80 x 40 by 3 pixels every 10 ms.
    CNavEnlargeMenu* MakeMenu(int32_t direction)
    {
        // The menu starts at its position without any extent in the growing direction; picture 5
        // is its background and 9 its id.
        auto* menu = new CNavEnlargeMenu(Px(200), Px(100), Px(80), Px(40), direction, Px(3), 10, 5, tree->root, 9);
        child = new TestObject(0, 0, Px(20), Px(20), menu, 1);
        // The child is hidden by hand, so that finding it visible after StartOpen shows that the
        // menu passed its own visibility on.
        child->SetInvisible(true);
        return menu;
    }

    DrivenClock clock;
    TestObject* child = nullptr;
};

// The edge that stays: the right one for direction 0, the bottom one for 2, the left or top
// one (the position) for 1 and 3.
int32_t FixedEdge(CNavEnlargeMenu& menu)
{
    // In directions 0 and 2 the position moves while the size grows, so only their sum is
    // constant: after one step in direction 0 it is 197 + 3 = 200.
    switch (menu.GetDirection()) {
    case 0:
        return menu.GetX() + menu.GetWidth();
    case 1:
        return menu.GetX();
    case 2:
        return menu.GetY() + menu.GetHeight();
    default:
        return menu.GetY();
    }
}

TEST_F(EnlargeMenuTest, EachDirectionGrowsBySpeedPerIntervalAndKeepsItsFixedEdge)
{
    // Indexed by direction. A closed menu has no extent, so its right edge is also at 200 and its
    // bottom edge also at 100.
    const int32_t edges[] = {Px(200), Px(200), Px(100), Px(100)};
    for (int32_t direction = 0; direction < 4; ++direction) {
        SCOPED_TRACE(direction);
        std::unique_ptr<CNavEnlargeMenu> menu(MakeMenu(direction));
        const bool horizontal = direction < 2;
        auto extent = [&] { return horizontal ? menu->GetWidth() : menu->GetHeight(); };
        // The other dimension is set from the start.
        EXPECT_EQ(horizontal ? menu->GetHeight() : menu->GetWidth(), horizontal ? Px(40) : Px(80));
        EXPECT_TRUE(menu->IsInvisible());
        EXPECT_TRUE(menu->IsClosed());

        menu->StartOpen();
        EXPECT_FALSE(menu->IsInvisible());
        EXPECT_FALSE(child->IsInvisible());
        const int32_t final = horizontal ? Px(80) : Px(40);
        int ticks = 0;
        // The menu takes its timer entry out when it reaches the end, which ends the loop. The
        // bound of 100 ticks keeps a menu that never finishes from hanging the test.
        while (CGUITimer::GetInstance()->GetEntryCount() != 0 && ticks < 100) {
            Tick(10);
            ++ticks;
            // Towards 80 the 26th tick gives 78 and the 27th is cut from 81 to 80; towards 40 the
            // 13th gives 39 and the 14th is cut from 42 to 40.
            EXPECT_EQ(extent(), std::min(Px(3) * ticks, final));
            EXPECT_EQ(FixedEdge(*menu), edges[direction]);
        }
        // The last step of 3 pixels overshoots and is clamped.
        EXPECT_EQ(ticks, horizontal ? 27 : 14);
        EXPECT_TRUE(menu->IsOpen());
        EXPECT_FALSE(menu->IsClosed());

        menu->StartClose();
        EXPECT_FALSE(menu->IsOpen());
        ticks = 0;
        while (CGUITimer::GetInstance()->GetEntryCount() != 0 && ticks < 100) {
            Tick(10);
            ++ticks;
            // Closing runs the same steps backwards from the full size: 80 - 27 * 3 would be -1,
            // so the last one stops at 0.
            EXPECT_EQ(extent(), std::max(final - Px(3) * ticks, 0));
            EXPECT_EQ(FixedEdge(*menu), edges[direction]);
        }
        EXPECT_TRUE(menu->IsClosed());
        EXPECT_TRUE(menu->IsInvisible());
        EXPECT_TRUE(child->IsInvisible());
        // Directions 0 and 2 moved the position while opening, to x = 120 or y = 60, and closing
        // has to bring it back exactly.
        EXPECT_EQ(menu->GetX(), Px(200));
        EXPECT_EQ(menu->GetY(), Px(100));
    }
}

TEST_F(EnlargeMenuTest, AnOvershootingStepIsClampedInTheSameTick)
{
    for (int32_t direction : {0, 2}) {
        SCOPED_TRACE(direction);
        std::unique_ptr<CNavEnlargeMenu> menu(MakeMenu(direction));
        menu->StartOpen();
        // DoAnimate is called directly, without the clock. Its argument multiplies the speed, so 5
        // times 3 pixels are added in one call.
        menu->DoAnimate(Px(5));  // 15 pixels
        menu->DoAnimate(Px(30)); // 90 pixels, beyond either size
        EXPECT_TRUE(menu->IsOpen());
        // The clamped step must also end the animation, otherwise the timer would keep calling a
        // menu that is already open.
        EXPECT_EQ(CGUITimer::GetInstance()->GetEntryCount(), 0u);
        EXPECT_EQ(menu->GetExtent(), direction == 0 ? Px(80) : Px(40));
        EXPECT_EQ(FixedEdge(*menu), direction == 0 ? Px(200) : Px(100));
        menu->StartClose();
        menu->DoAnimate(Px(4)); // 12 pixels
        menu->DoAnimate(Px(30));
        EXPECT_TRUE(menu->IsClosed());
        EXPECT_EQ(menu->GetExtent(), 0);
        EXPECT_EQ(menu->GetX(), Px(200));
        EXPECT_EQ(menu->GetY(), Px(100));
    }
}

TEST_F(EnlargeMenuTest, AnimationsOffOrMinusOneEndInOneTickAtTheFarEdge)
{
    // Either condition alone causes the jump: the property at 0 with an ordinary factor, or the
    // property at 1 with a factor of -1.
    const struct {
        int32_t animations, factor;
    } jumps[] = {{0, Px(1)}, {1, -Px(1)}};
    for (const auto& j : jumps) {
        CGUIProperties::GetInstance()->SetGlobalIntegerProperty(2, j.animations);
        for (int32_t direction = 0; direction < 4; ++direction) {
            SCOPED_TRACE(direction);
            std::unique_ptr<CNavEnlargeMenu> menu(MakeMenu(direction));
            menu->StartOpen();
            menu->DoAnimate(j.factor);
            EXPECT_TRUE(menu->IsOpen());
            EXPECT_EQ(menu->GetWidth(), Px(80));
            EXPECT_EQ(menu->GetHeight(), Px(40));
            // A jump has to move the position together with the size: in direction 0 the menu
            // lands at x = 120, and 120 + 80 is still 200.
            EXPECT_EQ(FixedEdge(*menu), direction < 2 ? Px(200) : Px(100));
            menu->StartClose();
            menu->DoAnimate(j.factor);
            EXPECT_TRUE(menu->IsClosed());
            EXPECT_EQ(menu->GetX(), Px(200));
            EXPECT_EQ(menu->GetY(), Px(100));
        }
    }
}

TEST_F(EnlargeMenuTest, ADirectionOutsideTheFourLeavesTheTimerUnchanged)
{
    std::unique_ptr<CNavEnlargeMenu> menu(MakeMenu(5));
    menu->StartOpen();
    Tick(10);
    EXPECT_EQ(CGUITimer::GetInstance()->GetEntryCount(), 0u);
    EXPECT_EQ(menu->GetExtent(), 0);
    // Directions 0 and 1 have their height of 40 from construction on; direction 5 sets neither
    // dimension.
    EXPECT_EQ(menu->GetHeight(), 0);
    EXPECT_FALSE(menu->IsOpen());
}

TEST_F(EnlargeMenuTest, ThePictureMovesWithTheGrowingEdgeAndIsHeldOnce)
{
    ImageScaleX = Px(2);
    std::unique_ptr<CNavEnlargeMenu> menu(MakeMenu(0));
    EXPECT_EQ(Uses(5), 1u);
    menu->StartOpen();
    Tick(10);
    // The picture starts at the moved left edge, 200 - 3 = 197, and keeps its full scaled width of
    // 80 * 2 = 160 although the menu is only 3 pixels wide.
    EXPECT_EQ(Blits(*menu), (std::vector<Blit>{{5, Px(197), Px(100), Px(160), Px(40)}}));
    menu.reset();
    EXPECT_EQ(Uses(5), 0u);
    EXPECT_EQ(Thrown([&] { CNavEnlargeMenu(0, 0, Px(80), Px(40), 0, Px(3), 10, 0, tree->root, 9); }),
              "ERROR: CNavEnlargeMenu::CNavEnlargeMenu: DUMMY_IMAGE is given as background.\n");
    // The constructor that threw must not stay registered with its parent, or the root would keep
    // a pointer to an object that was never completed.
    EXPECT_EQ(tree->root->GetNumberOfObjects(), 0u);
}

std::string Menu(const std::string& version)
{
    // The stored height is 0 because direction 2 grows vertically, while the width is already
    // final. Only the class version varies, so the same text serves the accepted and the refused
    // load.
    return "<CNavEnlargeMenu ClassVersion='" + version +
           "' FinalWidth='80' FinalHeight='40' Direction='2' Speed='2.5' Interval='20' ImageID='5' "
           "CompositeVersion='1' " +
           Obj(At(200, 100, 80, 0), 9, "HasNeighbours='false'") + "><CGUIObject " + Obj(At(0, 0, 20, 20), 11) +
           "/></CNavEnlargeMenu>";
}

TEST_F(EnlargeMenuTest, AStreamedMenuScalesItsSizeButNotItsSpeed)
{
    ScaleX = Px(2);
    ScaleY = Px(3) / 2;
    std::unique_ptr<CGUIObject> dialog(Load(Compile(InDialog(Menu("1")))));
    auto* menu = dynamic_cast<CNavEnlargeMenu*>(dialog->GetObjectByID(9));
    ASSERT_NE(menu, nullptr);
    // The final size follows the two scales: 80 * 2 = 160 and 40 * 1.5 = 60. The speed stays at
    // the 2.5 pixels of the stream.
    EXPECT_EQ(menu->GetFinalWidth(), Px(160));
    EXPECT_EQ(menu->GetFinalHeight(), Px(60));
    EXPECT_EQ(menu->GetSpeed(), Px(5) / 2);
    EXPECT_EQ(menu->GetInterval(), 20);
    EXPECT_EQ(menu->GetNumberOfObjects(), 1u);
    EXPECT_EQ(Uses(5), 1u);
    menu->StartOpen();
    Tick(20);
    EXPECT_EQ(menu->GetHeight(), Px(5) / 2);
    // The bottom edge stays at 100, so one step of 2.5 pixels puts the top at 97.5.
    EXPECT_EQ(menu->GetY(), Px(100) - Px(5) / 2);
    dialog.reset();
    EXPECT_EQ(Uses(5), 0u);

    // Emptied so that the first text belongs to the refused load below; only that first one is
    // compared.
    trace.texts.clear();
    EXPECT_NE(LoadFails(Compile(InDialog(Menu("2")))), "");
    ASSERT_FALSE(trace.texts.empty());
    EXPECT_EQ(trace.texts.front(), "ERROR: CNavEnlargeMenu::ReadFromStream: Incompatible class version! Current "
                                   "version is 1, read version is 2.\n");
    // A load that fails must not leave a use of the picture behind.
    EXPECT_EQ(Uses(5), 0u);
}

} // namespace
