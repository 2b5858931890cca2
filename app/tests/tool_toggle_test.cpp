// The map tool toggle: its clicks invert the map control's tool flag, its drawing shows the
// background of the current tool and the two icons in the state images the flag and the
// control's state choose, and it goes without the map control.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/mapscreen/map.h"
#include "app/mapscreen/tool_toggle.h"
#include "app/tests/control_fixture.h"

namespace {

// The toggle at (10, 20), 60 x 40, with its icons at (4, 5) and (30, 5) from its origin.
// Images: second-tool background 21, 22; first-tool background 23, 24; first icon 25, 26,
// 27; second icon 28, 29, 30. The icons are 16 pixels square, 12 when grayed out.
class ToolToggleTest : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        for (int32_t id : {25, 27, 28, 30})
            tree->gfx.SetImageSize(id, 16, 16);
        for (int32_t id : {26, 29})
            tree->gfx.SetImageSize(id, 12, 12);
        map = new CNavMap(0, 0, Px(100), Px(100), tree->root, CNavMap::kObjectId, nullptr);
        toggle = std::make_unique<CNavToolToggle>(Px(10), Px(20), Px(60), Px(40), tree->root, nullptr, 7, Px(4), Px(5),
                                                  Px(30), Px(5));
        toggle->SetBackgroundImages(21, 22, 23, 24);
        toggle->SetIconImages(25, 26, 27, 28, 29, 30);
    }
    void TearDown() override
    {
        toggle.reset();
        ControlTest::TearDown();
    }
    static Blit BlitAt(int32_t id, int32_t x, int32_t y, int32_t w, int32_t h)
    {
        return {id, Px(x), Px(y), Px(w), Px(h)};
    }
    static Blit Background(int32_t id) { return BlitAt(id, 10, 20, 60, 40); }
    static Blit FirstIcon(int32_t id, int32_t size) { return BlitAt(id, 14, 25, size, size); }
    static Blit SecondIcon(int32_t id, int32_t size) { return BlitAt(id, 40, 25, size, size); }

    CNavMap* map = nullptr;
    std::unique_ptr<CNavToolToggle> toggle;
};

TEST_F(ToolToggleTest, EachClickInvertsTheMapsToolAndSwapsTheActiveIcon)
{
    const std::vector<Blit> firstTool = {Background(23), FirstIcon(25, 16), SecondIcon(28, 12)};
    const std::vector<Blit> secondTool = {Background(21), SecondIcon(28, 16), FirstIcon(25, 12)};
    EXPECT_TRUE(map->GetToolFlag());
    EXPECT_EQ(Blits(*toggle), firstTool);
    EXPECT_TRUE(toggle->DoClick(Px(20), Px(30)));
    EXPECT_FALSE(map->GetToolFlag());
    EXPECT_EQ(Blits(*toggle), secondTool);
    EXPECT_TRUE(toggle->DoClick(Px(20), Px(30)));
    EXPECT_TRUE(map->GetToolFlag());
    EXPECT_EQ(Blits(*toggle), firstTool);
    EXPECT_TRUE(trace.texts.empty());
}

TEST_F(ToolToggleTest, TheStateChoosesTheBackgroundAndTheActiveIconsImage)
{
    struct Case {
        bool firstTool, grayedOut, pressed, focused;
        int32_t background, activeIcon;
    } cases[] = {
        {true, false, false, false, 23, 25},
        {true, true, false, false, 23, 26}, // grayed out: normal background
        {true, false, true, false, 23, 27},
        {true, false, false, true, 24, 25}, // focused: only the background shows it
        {false, false, false, true, 22, 28},
        {false, true, false, true, 21, 29}, // grayed out before focused
        {false, false, true, true, 21, 30}, // pressed before everything
    };
    KeyEvent();
    for (const Case& c : cases) {
        map->SetToolFlag(c.firstTool);
        SetState(*toggle, c.grayedOut, c.pressed, c.focused, false);
        const std::vector<Blit> blits = Blits(*toggle);
        ASSERT_EQ(blits.size(), 3u);
        EXPECT_EQ(blits[0], Background(c.background)) << c.background << " " << c.activeIcon;
        const int32_t size = c.activeIcon == 26 || c.activeIcon == 29 ? 12 : 16;
        EXPECT_EQ(blits[1], c.firstTool ? FirstIcon(c.activeIcon, size) : SecondIcon(c.activeIcon, size))
            << c.activeIcon;
        // The inactive icon: its normal image in the box of its grayed-out one.
        EXPECT_EQ(blits[2], c.firstTool ? SecondIcon(28, 12) : FirstIcon(25, 12));
        ClearState();
        toggle->SetGrayedOut(false);
    }
    // After a pointer event the focus does not show.
    PointerEvent();
    map->SetToolFlag(true);
    SetState(*toggle, false, false, true, false);
    EXPECT_EQ(Blits(*toggle)[0], Background(23));
}

TEST_F(ToolToggleTest, WithoutTheMapAClickIsNotConsumedAndNothingIsDrawn)
{
    delete map;
    EXPECT_FALSE(toggle->DoClick(Px(20), Px(30)));
    EXPECT_TRUE(Blits(*toggle).empty());
    EXPECT_EQ(trace.texts,
              (std::vector<std::string>{
                  "ERROR: CNavToolToggle::DoClick: The map pointer is NULL.\n",
                  "ERROR: CNavToolToggle::DoDraw: Maybe the map object is not found or problem with blitting images! "
                  "Not set or standard image not loaded.\n"}));
}

TEST_F(ToolToggleTest, TheStreamScalesTheIconOffsetsAndHoldsEachImageOnce)
{
    toggle.reset();
    ScaleX = 0x8000;
    ScaleY = 0x20000;
    const std::string dialog = InDialog(
        "<CNavToolToggle ClassVersion='1' SecondBackgroundNormal='41' SecondBackgroundFocused='42' "
        "FirstBackgroundNormal='43' FirstBackgroundFocused='44' FirstIconNormal='45' FirstIconGrayedOut='46' "
        "FirstIconPressed='47' SecondIconNormal='48' SecondIconGrayedOut='49' SecondIconPressed='50' FirstIconX='4' "
        "FirstIconY='5' SecondIconX='30' SecondIconY='5.5' " +
        Obj(At(10, 20, 60, 40), 7) + "/>");
    std::unique_ptr<CGUIObject> loaded(Load(Compile(dialog)));
    ASSERT_NE(loaded, nullptr);
    auto* streamed = dynamic_cast<CNavToolToggle*>(loaded->GetObjectByID(7));
    ASSERT_NE(streamed, nullptr);
    for (int32_t id = 41; id <= 50; ++id)
        EXPECT_EQ(Uses(id), 1u) << id;
    tree->gfx.SetImageSize(45, 16, 16);
    tree->gfx.SetImageSize(49, 12, 12);
    ScaleX = ScaleY = 0x10000;
    const std::vector<Blit> blits = Blits(*streamed);
    ASSERT_EQ(blits.size(), 3u);
    // Offsets (4, 5) and (30, 5.5) at half the width and twice the height.
    EXPECT_EQ(blits[1], BlitAt(45, 12, 30, 16, 16));
    EXPECT_EQ(blits[2], BlitAt(48, 25, 31, 12, 12));
    loaded.reset();
    for (int32_t id = 41; id <= 50; ++id)
        EXPECT_EQ(Uses(id), 0u) << id;

    std::string newer = dialog;
    newer.replace(newer.find("<CNavToolToggle ClassVersion='1'"), 32, "<CNavToolToggle ClassVersion='2'");
    EXPECT_NE(LoadFails(Compile(newer)), "");
    const std::string refusal = "ERROR: CNavToolToggle::ReadFromStream: Incompatible class version! Current version "
                                "is 1, read version is 2.\n";
    EXPECT_EQ(std::count(trace.texts.begin(), trace.texts.end(), refusal), 1);
}

} // namespace
