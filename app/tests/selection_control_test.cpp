// The selection control: radio and check-box marks, the icon's room and the focus look.
#include <string>
#include <vector>

#include "app/controls/selection_control.h"
#include "app/tests/control_fixture.h"
#include "extcomp/gui/core/gui_text.h"

namespace {

// Streams one control into a dialog and compares its blits and image use counts. Pointers from
// Load belong to dialog and end with it or with the next Load.
class SelectionControlTest : public ControlTest {
protected:
    // A streamed control at (10, 20), 200 x 40, label at x 40 and 100 wide, icon 7 at (8, 4),
    // check offset (170, 10), tick offset (2, 3).
    CNavSelectionControl* Load(bool checkBox, int icon = 7)
    {
        const std::string xml =
            InDialog("<CNavSelectionControl ClassVersion='1' CheckBox='" + std::string(checkBox ? "true" : "false") +
                     "' UnselectedImage='595' SelectedImage='594' CheckX='170' CheckY='10' TickX='2' TickY='3' Icon='" +
                     std::to_string(icon) + "' IconX='8' IconY='4' SpareX='5' SpareY='6' " +
                     ImageButtonPart(At(10, 20, 200, 40), 9) + ">" + StringText("Second", 40, 100) +
                     StringText("Label", 40, 100) + "</CNavSelectionControl>");
        // The base Load is named in full because this class's Load hides it. The check is an
        // EXPECT, since ASSERT cannot be used in a function that returns a value; a null result is
        // for the caller to assert.
        dialog.reset(ControlTest::Load(Compile(xml)));
        EXPECT_NE(dialog, nullptr);
        return dialog ? dynamic_cast<CNavSelectionControl*>(dialog->GetObjectByID(9)) : nullptr;
    }
    // The blits after the image button's face (the first blit).
    std::vector<Blit> Marks(CNavSelectionControl& control)
    {
        // Relies on the face being drawn first. On a control without a face image this would drop
        // the mark itself, so such a test must compare Blits directly.
        std::vector<Blit> blits = Blits(control);
        if (!blits.empty())
            blits.erase(blits.begin());
        return blits;
    }
    void TearDown() override
    {
        // The state was set for a control inside dialog, so it is cleared while that control still
        // exists, and the dialog goes before the base fixture is torn down.
        ClearState();
        dialog.reset();
        ControlTest::TearDown();
    }
    std::unique_ptr<CGUIObject> dialog;
};

TEST_F(SelectionControlTest, RadioStyleShowsOneMarkAtTheCheckOffset)
{
    tree->gfx.SetImageSize(594, 16, 16);
    tree->gfx.SetImageSize(595, 16, 16);
    CNavSelectionControl* control = Load(false, 0);
    ASSERT_NE(control, nullptr);
    // The control's position plus the check offset: 10 + 170 = 180 and 20 + 10 = 30. The size is
    // the image's own.
    const Blit off{595, Px(180), Px(30), Px(16), Px(16)};
    const Blit on{594, Px(180), Px(30), Px(16), Px(16)};
    EXPECT_EQ(Marks(*control), std::vector<Blit>{off});
    control->SetSelected(true);
    EXPECT_EQ(Marks(*control), std::vector<Blit>{on});
    control->ToggleSelected();
    EXPECT_FALSE(control->IsSelected());
}

TEST_F(SelectionControlTest, CheckBoxStyleDrawsTheTickOverTheBoxWhenSelected)
{
    tree->gfx.SetImageSize(79, 16, 16);
    tree->gfx.SetImageSize(533, 10, 8);
    CNavSelectionControl* control = Load(false, 0);
    ASSERT_NE(control, nullptr);
    control->SetCheckBoxStyle(true);
    // Changing the style swaps the held images: the radio image is given back and the box image
    // requested, each counted once.
    EXPECT_EQ(Uses(595), 0u);
    EXPECT_EQ(Uses(79), 1u);
    const Blit box{79, Px(180), Px(30), Px(16), Px(16)};
    EXPECT_EQ(Marks(*control), std::vector<Blit>{box});
    control->SetSelected(true);
    // The tick comes after the box in the list, so it lies on top. Its offset counts from the box:
    // 180 + 2 = 182 and 30 + 3 = 33.
    EXPECT_EQ(Marks(*control), (std::vector<Blit>{box, {533, Px(182), Px(33), Px(10), Px(8)}}));
    control->SetCheckBoxStyle(false);
    EXPECT_EQ(Uses(79), 0u);
    EXPECT_EQ(Uses(594), 1u);
}

TEST_F(SelectionControlTest, WithoutAnIconTheLabelTakesItsRoomAndAnIconGivesItBack)
{
    tree->gfx.SetImageSize(7, 20, 20);
    CNavSelectionControl* control = Load(false, 7);
    ASSERT_NE(control, nullptr);
    CGUIText& label = *control->GetLabel();
    EXPECT_EQ(label.GetOffsetX(), Px(40));
    EXPECT_EQ(label.GetWidth(), Px(100));
    // The icon is drawn before the mark, at 10 + 8 = 18 and 20 + 4 = 24.
    EXPECT_EQ(Marks(*control).front(), (Blit{7, Px(18), Px(24), Px(20), Px(20)}));

    control->SetIcon(0);
    EXPECT_EQ(Uses(7), 0u);
    // The label moves to the icon's x and grows by the same distance: 40 - 8 = 32, so the width
    // goes from 100 to 132.
    EXPECT_EQ(label.GetOffsetX(), Px(8));
    EXPECT_EQ(label.GetWidth(), Px(132));  // the right edge stays at 140
    EXPECT_EQ(Marks(*control).size(), 1u); // the mark alone

    control->SetIcon(8);
    EXPECT_EQ(Uses(8), 1u);
    // The label returns to its streamed place. That place does not follow from the icon's size:
    // icon 7 at x 8 and 20 wide would end at 28, not 40.
    EXPECT_EQ(label.GetOffsetX(), Px(40));
    EXPECT_EQ(label.GetWidth(), Px(100));
}

// The same widening as SetIcon(0), but done while reading, without a setter call.
TEST_F(SelectionControlTest, AStreamedIconOfZeroGivesTheLabelTheIconsRoom)
{
    CNavSelectionControl* control = Load(true, 0);
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(control->IsCheckBoxStyle());
    EXPECT_EQ(control->GetLabel()->GetOffsetX(), Px(8));
    EXPECT_EQ(control->GetLabel()->GetWidth(), Px(132));
    EXPECT_EQ(control->GetSecondLabel()->GetOwner(), control);
    control->SetTexts(CTextString("one"), CTextString("two"));
    EXPECT_EQ(control->GetLabel()->GetText().GetData(), std::string("one"));
    EXPECT_EQ(control->GetSecondLabel()->GetText().GetData(), std::string("two"));
}

TEST_F(SelectionControlTest, FocusedUnderThePointerTheFocusedImageLiesOverTheNormalOne)
{
    CNavSelectionControl* control = Load(false, 0);
    ASSERT_NE(control, nullptr);
    // The kind of the last input decides the look of the same focused state: after a key the
    // focused image 25 comes first, after a pointer event it follows the normal image 21.
    KeyEvent();
    SetState(*control, false, false, true, false);
    EXPECT_EQ(Blits(*control).front().id, 25);
    PointerEvent();
    SetState(*control, false, false, true, false);
    const std::vector<Blit> blits = Blits(*control);
    // Guards the two index accesses below.
    ASSERT_GE(blits.size(), 2u);
    EXPECT_EQ(blits[0].id, 21);
    EXPECT_EQ(blits[1].id, 25);
}

TEST_F(SelectionControlTest, ImagesAreGivenBackAndOthersUsesAreLeftAlone)
{
    CNavSelectionControl* control = Load(false, 7);
    ASSERT_NE(control, nullptr);
    // A second holder of the same images, so that a control giving back more than it requested
    // would show as a count of 0 instead of 1. It has no icon, so 7 stays at one use.
    CNavSelectionControl other;
    other.SetCheckBoxStyle(false); // holds 595 and 594 too
    EXPECT_EQ(Uses(595), 2u);
    EXPECT_EQ(Uses(7), 1u);
    dialog.reset();
    EXPECT_EQ(Uses(595), 1u);
    EXPECT_EQ(Uses(594), 1u);
    EXPECT_EQ(Uses(7), 0u);
}

TEST_F(SelectionControlTest, OffsetSettersScaleByThePositionFactors)
{
    // Factors of 2.0 and 1.5, set before the offset is given. An offset of 10, 10 becomes 20, 15,
    // while the image keeps its size of 4 x 4.
    ScaleX = 0x20000;
    ScaleY = 0x18000;
    tree->gfx.SetImageSize(595, 4, 4);
    auto* control = new CNavSelectionControl();
    tree->root->AddObject(control);
    control->SetCheckBoxStyle(false);
    control->SetCheckOffset(Px(10), Px(10));
    // No face image: the mark is the only blit.
    EXPECT_EQ(Blits(*control), (std::vector<Blit>{{595, Px(20), Px(15), Px(4), Px(4)}}));
    delete control;
}

} // namespace
