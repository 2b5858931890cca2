// Radio buttons, image radio buttons and their group.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "extcomp/gui/core/gui_radio_button.h"
#include "extcomp/gui/core/gui_resource_manager.h"
#include "extcomp/gui/core/gui_text.h"
#include "extcomp/gui/core/tests/compiled_dialog_fixture.h"
#include "extcomp/gui/core/tests/support/trace_recorder.h"

namespace {

// Every test starts with a group of three unchecked radio buttons with the ids 10 to 12, one below
// the other. The recorder lives as long as the fixture, so reports from the setup are in it too.
class RadioButtonTest : public CompiledDialogTest {
protected:
    void SetUp() override
    {
        // Has to run first, because the group is attached to the root of the tree that the base
        // fixture provides.
        CompiledDialogTest::SetUp();
        group = new CGUIRadioButtonGroup(0, 0, Px(200), Px(100), tree->root, 1);
        for (int i = 0; i < 3; ++i)
            buttons.push_back(new CGUIRadioButton(0, Px(20 * i), Px(100), Px(20), "r", group, 10 + i));
    }
    // Takes the states in order of creation, so index i stands for the button with id 10 + i, and
    // one comparison covers the checked button and those that must be unchecked.
    std::vector<bool> Checked()
    {
        std::vector<bool> states;
        for (CGUIRadioButton* b : buttons)
            states.push_back(b->IsChecked());
        return states;
    }
    // Shows whether a button holds a use of its image and gives it back when it is deleted.
    uint32_t Uses(int32_t imageId) { return CGUIResourceManager::GetInstance()->GetImageUseCount(imageId); }

    CGUIRadioButtonGroup* group = nullptr;
    std::vector<CGUIRadioButton*> buttons;
    TraceRecorder trace;
};

TEST_F(RadioButtonTest, AClickChecksItsButtonAloneAndGoesOn)
{
    EXPECT_EQ(Checked(), (std::vector<bool>{false, false, false}));
    // Gives the click something to clear: without a button checked before, the test would pass
    // even if the others were never unchecked.
    buttons[0]->SetChecked(true);
    // The click returns false although it has changed the states.
    EXPECT_FALSE(buttons[1]->DoClick(-1, -1));
    EXPECT_EQ(Checked(), (std::vector<bool>{false, true, false}));
    // Clicking a checked button never unchecks it.
    buttons[1]->DoClick(-1, -1);
    EXPECT_EQ(Checked(), (std::vector<bool>{false, true, false}));
    // SetChecked alone leaves the others.
    buttons[2]->SetChecked(true);
    EXPECT_EQ(Checked(), (std::vector<bool>{false, true, true}));
    // Passing true here checks the button and clears the rest of the group, unlike SetChecked: two
    // buttons were checked before, and only this one is afterwards.
    buttons[0]->Reposition(0, 0, Px(100), Px(20), true, group);
    EXPECT_EQ(Checked(), (std::vector<bool>{true, false, false}));
}

// Other children of a group, and a radio button outside a group, are left alone.
TEST_F(RadioButtonTest, ChildrenThatAreNotRadioButtonsAndParentsThatAreNotGroupsArePassedOver)
{
    // A child that is not a radio button sits among the siblings a click goes through, and must be
    // skipped without disturbing the clearing.
    auto* plain = new TestObject(0, Px(80), Px(10), Px(10), group, 20);
    buttons[0]->SetChecked(true);
    buttons[1]->DoClick(-1, -1);
    EXPECT_EQ(Checked(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(plain->GetParent(), group);

    auto* loose = new CGUIRadioButton(Px(100), 0, Px(100), Px(20), "loose", nullptr, 21);
    // Gives the button the root as parent, which is not a group. A click then checks only the
    // button itself, and the group beside it keeps its state.
    loose->Reposition(Px(100), 0, Px(100), Px(20), tree->root);
    EXPECT_FALSE(loose->DoClick(-1, -1));
    EXPECT_TRUE(loose->IsChecked());
    EXPECT_EQ(Checked(), (std::vector<bool>{false, true, false}));
}

TEST_F(RadioButtonTest, A100By20ButtonDrawsItsStateBarAndIndicator)
{
    auto* button = new CGUIRadioButton(0, 0, Px(100), Px(20), CTextString(""), nullptr, 30);
    button->SetChecked(true);
    // Removes calls recorded earlier, so the list below holds only what this one DoDraw produced.
    tree->gfx.Clear();
    button->DoDraw();
    std::vector<std::string> ellipses;
    // Keeps the calls whose text begins with the name; other drawing calls are not compared.
    for (const std::string& call : tree->gfx.calls)
        if (call.rfind("FillEllipse", 0) == 0)
            ellipses.push_back(call);
    const auto e = [](int x1, int y1, int x2, int y2) {
        return "FillEllipse " + std::to_string(Px(x1)) + " " + std::to_string(Px(y1)) + " " + std::to_string(Px(x2)) +
               " " + std::to_string(Px(y2)) + " 1";
    };
    // The order counts, since later shapes cover earlier ones. The first two ellipses are as wide
    // as the button is high, 20, and sit at its right end from 80 to 100 and at its left end from
    // 0 to 20. The indicator follows inside the left one, from 3 to 18 and then from 5 to 16.
    EXPECT_EQ(ellipses,
              (std::vector<std::string>{e(80, 0, 100, 20), e(0, 0, 20, 20), e(3, 3, 18, 18), e(5, 5, 16, 16)}));
    delete button;
}

TEST_F(RadioButtonTest, AnImageRadioButtonShowsTheImageOfItsState)
{
    // One image for each state, in the order pressed, highlighted, normal, first for checked and
    // then for unchecked. The ids differ, so the result tells exactly which slot was chosen.
    const int32_t images[CGUIImageRadioButton::kImages] = {1, 2, 3, 4, 5, 6};
    auto* button = new CGUIImageRadioButton(0, Px(60), Px(40), Px(20), "i", group, images, 40);
    // The row for unchecked and pressed also sets the highlight and still expects image 4: pressed
    // is tested before highlighted.
    const struct {
        const char* name;
        bool checked;
        bool pressed;
        bool highlighted;
        int32_t image;
    } cases[] = {
        {"checked pressed", true, true, false, 1},
        {"checked highlighted", true, false, true, 2},
        {"checked", true, false, false, 3},
        {"unchecked pressed", false, true, true, 4},
        {"unchecked highlighted", false, false, true, 5},
        {"unchecked", false, false, false, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        button->SetChecked(c.checked);
        // Pressed and highlighted are not stored in the button; it derives them by asking the
        // event handler which objects are current.
        tree->handler->SetPressedObject(c.pressed ? button : nullptr);
        tree->handler->SetHighlightedObject(c.highlighted ? button : nullptr);
        EXPECT_EQ(button->GetStateImage(), c.image);
    }
    tree->handler->SetPressedObject(nullptr);
    tree->handler->SetHighlightedObject(nullptr);
    buttons[0]->SetChecked(true);
    // An image radio button takes part in the same group as plain ones, so checking it must
    // uncheck the plain button.
    button->DoClick(-1, -1);
    EXPECT_TRUE(button->IsChecked());
    EXPECT_FALSE(buttons[0]->IsChecked());
    // The use is held by the living button whichever image it shows, and deleting the button must
    // return it.
    EXPECT_EQ(Uses(3), 1u);
    delete button;
    EXPECT_EQ(Uses(3), 0u);
}

const std::string kLook = "Template='NO_TEMPLATE' NormalColor='0' FocusedColor='0' GrayedColor='0' "
                          "PressedColor='0' Font='3' FontSize='14' FontParameter='0'";

// Writes the checked state straight into the stream, which allows groups with several checked
// buttons.
std::string Radio(int id, bool checked)
{
    return std::string("<CGUIRadioButton ClassVersion='1' Checked='") + (checked ? "true" : "false") + "' " +
           Obj("X='0' Y='0' Width='100' Height='20'", id) + "/>";
}

TEST_F(RadioButtonTest, AStreamedGroupKeepsItsCheckedButtonsUntilTheNextClick)
{
    // Buttons 2 and 3 are both streamed as checked. Loading keeps the two as they are, and the
    // group is brought down to a single one only by the click on button 4.
    CGUIObject* root = Load(Compile(
        "<Dialog><CGUIRadioButtonGroup ClassVersion='1' CompositeVersion='1' " +
        Obj("X='0' Y='0' Width='200' Height='100'", 1) + ">" + Radio(2, true) + Radio(3, true) + Radio(4, false) +
        "<CGUIImageRadioButton ClassVersion='1' CheckedPressed='11' CheckedHighlighted='12' CheckedNormal='13' "
        "UncheckedPressed='14' UncheckedHighlighted='15' UncheckedNormal='16' RadioVersion='1' Checked='false' " +
        Obj("X='0' Y='60' Width='40' Height='20'", 5) + ">" + Text(kLook, "TextID='1'") +
        "</CGUIImageRadioButton></CGUIRadioButtonGroup></Dialog>"));
    auto* streamed = dynamic_cast<CGUIRadioButtonGroup*>(root);
    ASSERT_NE(streamed, nullptr);
    // The cast also succeeds for id 5, because an image radio button is a radio button too.
    auto radio = [&](int id) { return dynamic_cast<CGUIRadioButton*>(streamed->GetObjectByID(id)); };
    for (int id : {2, 3, 4, 5})
        ASSERT_NE(radio(id), nullptr) << id;
    EXPECT_TRUE(radio(2)->IsChecked());
    EXPECT_TRUE(radio(3)->IsChecked());
    auto* image = dynamic_cast<CGUIImageRadioButton*>(radio(5));
    ASSERT_NE(image, nullptr);
    // Unchecked, neither pressed nor highlighted, so the normal image of the unchecked state is
    // shown.
    EXPECT_EQ(image->GetStateImage(), 16);
    ASSERT_NE(image->GetLabel(), nullptr);
    EXPECT_STREQ(image->GetLabel()->GetText().GetData(), "Yes");
    EXPECT_EQ(Uses(11), 1u);

    radio(4)->DoClick(-1, -1);
    EXPECT_FALSE(radio(2)->IsChecked());
    EXPECT_FALSE(radio(3)->IsChecked());
    EXPECT_TRUE(radio(4)->IsChecked());
    // Deleting the group deletes its children as well, which the released image use proves.
    delete root;
    EXPECT_EQ(Uses(11), 0u);
}

TEST_F(RadioButtonTest, ANewerClassVersionIsRefused)
{
    const std::string at = Obj("X='0' Y='0' Width='40' Height='20'", 2);
    // Only the version of the named class is raised to 2. The nested composite and radio versions
    // stay at 1, so the refusal must come from that class.
    const struct {
        const char* name;
        std::string xml;
    } cases[] = {
        {"CGUIRadioButtonGroup", "<CGUIRadioButtonGroup ClassVersion='2' CompositeVersion='1' " + at + "/>"},
        {"CGUIRadioButton", "<CGUIRadioButton ClassVersion='2' Checked='false' " + at + "/>"},
        {"CGUIImageRadioButton", "<CGUIImageRadioButton ClassVersion='2' CheckedPressed='0' CheckedHighlighted='0' "
                                 "CheckedNormal='0' UncheckedPressed='0' UncheckedHighlighted='0' "
                                 "UncheckedNormal='0' RadioVersion='1' Checked='false' " +
                                     at + "/>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder is shared by all rows, and the first text has to belong to the current one.
        trace.texts.clear();
        EXPECT_NE(LoadFails(Compile("<Dialog>" + c.xml + "</Dialog>")), "");
        ASSERT_FALSE(trace.texts.empty());
        // Only the first report is fixed, because the failing load may add others after it.
        EXPECT_EQ(trace.texts.front(), "ERROR: " + std::string(c.name) +
                                           "::ReadFromStream: Incompatible class version! Current version is 1, read "
                                           "version is 2.\n");
    }
}

} // namespace
