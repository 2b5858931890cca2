/*
 * Drives the command that opens the route planning entry menu, and the move commands it puts on
 * the menu's buttons, against real controls in a command kit. The fixture builds the dialog's
 * objects by ID; its tests post the opening command, pump the kit and then look at greying, label
 * text and command pointers. The move commands keep a point index and a pointer to each other, so
 * state from one opening carries over to the next click or opening. A separate test loads a
 * submenu closing command from a dialog stream, which needs its builders installed first.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/commands/route_planning_entry_commands.h"
#include "app/commands/tests/support/command_test_kit.h"
#include "app/controls/enlarge_menu.h"
#include "app/controls/scrollable_list.h"
#include "extcomp/gui/core/gui_button.h"
#include "extcomp/gui/core/gui_properties.h"
#include "extcomp/gui/core/gui_text.h"

namespace {

// Coordinates are 16.16 fixed point: the pixel count sits in the upper 16 bits, so Px(10) is
// 655360. Counts above 32767 do not fit.
constexpr int32_t Px(int32_t pixels)
{
    return pixels << 16;
}
constexpr auto kLabel = ui::ObjectId(80);

// Stands for a command of another class: casting it to CNavMoveRoutePlanningEntryCommand gives
// null.
class Foreign : public CGUICommand {
public:
    Foreign() : CGUICommand(0) {}
    void Do() override {}
};

// The route planning dialog: list 69 of six point buttons (200 to 205), entry menu 72 with
// 'move up', 'move down' and 'remove', the label button.
class EntryMenuTest : public testing::Test {
protected:
    // The properties go in before the first control is made, since texts read them while being
    // constructed.
    EntryMenuTest()
    {
        // What a text built in code starts with: font, size, colour and font parameter.
        CGUIProperties& properties = *CGUIProperties::GetInstance();
        properties.SetGlobalIntegerProperty(-21, 7);
        properties.SetGlobalIntegerProperty(-20, 12);
        properties.SetGlobalIntegerProperty(-29, 0x102030);
        properties.SetGlobalFloatProperty(-19, 0.0f);
        CGUICompositeObject* dialog = kit.fillers.AddComposite(55);
        list =
            new CNavScrollableList(Px(10), Px(20), Px(100), Px(200), Px(4), dialog, nullptr, {.repeatInterval = 100});
        list->SetID(CNavOpenRoutePlanningEntryMenuCommand::kListId);
        for (int32_t n = 0; n < 6; ++n)
            list->AddEntry(new CGUIButton(0, 0, Px(80), Px(20), -1, nullptr, 200 + n, nullptr), -1);
        menu = new CNavEnlargeMenu(Px(120), Px(20), Px(80), Px(40), CNavEnlargeMenu::kRight, Px(40), 10, 5, dialog,
                                   CNavOpenRoutePlanningEntryMenuCommand::kEntryMenuId);
        for (int32_t id : {73, 74, 75})
            new CGUIButton(0, 0, Px(20), Px(20), -1, menu, id, nullptr);
        label = new CGUIButton(Px(110), 0, Px(20), Px(20), -1, dialog, kLabel, nullptr);
        kit.Pump();
    }
    CGUIButton* Button(int32_t id) { return dynamic_cast<CGUIButton*>(kit.Object(id)); }
    // Index 3 means the point button with ID 203. The pump runs the posted command, so its effects
    // on menu, label and commands can be checked as soon as this returns.
    void Open(int32_t index, ui::ObjectId labelId = kLabel)
    {
        kit.PostOnce(new CNavOpenRoutePlanningEntryMenuCommand(ui::ObjectId(200 + index), labelId, ui::OBJ_ENTRY_MENU,
                                                               ui::ObjectId{}, 0, false, 0));
        kit.Pump();
    }
    std::string LabelText(CGUIButton* button)
    {
        return button->GetLabel() ? std::string(button->GetLabel()->GetText().GetData()) : std::string();
    }

    CommandTestKit kit;
    CNavScrollableList* list = nullptr;
    CNavEnlargeMenu* menu = nullptr;
    CGUIButton* label = nullptr;
};

TEST_F(EntryMenuTest, TheEndsOfTheListGreyTheirMoveButton)
{
    // Three below the object count is the last index that may still move down; were the count 6,
    // that would be 3. Index 1 then greys only 'move up', 2 greys neither and 3 only 'move down'.
    const int32_t lastFree = static_cast<int32_t>(list->GetNumberOfObjects()) - 3;
    for (int32_t index : {1, 2, lastFree}) {
        // Closing first lets each pass open the menu afresh; in the first pass it has not been
        // opened yet.
        menu->StartClose();
        kit.Pump();
        Open(index);
        EXPECT_EQ(Button(73)->IsGrayedOut(), index <= 1) << index;
        EXPECT_EQ(Button(74)->IsGrayedOut(), index >= lastFree) << index;
        EXPECT_EQ(LabelText(label), std::to_string(index));
    }
    EXPECT_TRUE(kit.fillers.trace.texts.empty());
}

TEST_F(EntryMenuTest, AForeignCommandOnMoveUpIsReplacedNotWrittenInto)
{
    Button(73)->SetCommand(new Foreign());
    Open(3);
    auto* up = dynamic_cast<CNavMoveRoutePlanningEntryCommand*>(Button(73)->GetCommand());
    ASSERT_NE(up, nullptr) << "the foreign command stays and would be taken for a move";
    auto* down = dynamic_cast<CNavMoveRoutePlanningEntryCommand*>(Button(74)->GetCommand());
    ASSERT_NE(down, nullptr);
    EXPECT_EQ(up->GetDirection(), CNavMoveRoutePlanningEntryCommand::kUp);
    EXPECT_EQ(up->GetPointIndex(), 3);
    EXPECT_EQ(up->GetPartner(), down);
    EXPECT_EQ(down->GetPartner(), up);

    // A second opening reuses our own commands.
    menu->StartClose();
    kit.Pump();
    Open(2);
    // The same pointer with a new index, 2 instead of 3, shows that the command was updated in
    // place.
    EXPECT_EQ(Button(73)->GetCommand(), up);
    EXPECT_EQ(up->GetPointIndex(), 2);
}

TEST_F(EntryMenuTest, MovingUpTwiceFromThreeEndsAtOne)
{
    Open(3);
    for (int n = 0; n < 2; ++n) {
        Button(73)->DoClick(-1, -1);
        // Pumping after each click lets the second one start from the index the first left: 3,
        // then 2, then 1.
        kit.Pump();
    }
    EXPECT_EQ(dynamic_cast<CNavMoveRoutePlanningEntryCommand*>(Button(73)->GetCommand())->GetPointIndex(), 1);
    EXPECT_TRUE(Button(73)->IsGrayedOut());
    EXPECT_EQ(LabelText(label), "1");
}

TEST_F(EntryMenuTest, TheAddMenuCloseButtonKeepsItsText)
{
    auto* fixed = new CGUIButton(Px(110), 0, Px(20), Px(20), CTextString("P"), label->GetParent(),
                                 ui::OBJ_ADD_MENU_CLOSE, nullptr);
    // If the opening wrote its label text to this button, the "P" would become "2".
    Open(2, ui::OBJ_ADD_MENU_CLOSE);
    EXPECT_EQ(LabelText(fixed), "P");
}

} // namespace

namespace {

std::string StreamButton(int32_t id, const std::string& command)
{
    return "<CGUIButton ClassVersion='1' " + KitDialogs::Object(id, 0, 0, 10, 10) + ">" + command + "</CGUIButton>";
}

TEST(RoutePlanningSubMenuTest, TheStreamEndsWithTheCloseRollMenuRecord)
{
    CommandTestKit kit;
    InstallRoutePlanningEntryCommandBuilders();
    kit.dialogs.Add(12, 120,
                    KitDialogs::Dialog(120, StreamButton(121, "<CNavCloseRoutePlanningSubMenuCommand ClassVersion='1' "
                                                              "VisualParentID='300' CloseButtonID='301' "
                                                              "RollMenuClassVersion='1' NewButtonID='17' MenuID='23' "
                                                              "OldButtonID='16' FadeRectangleID='0'/>")));
    kit.dialogs.Install();
    CGUIObject* loaded = kit.dialogs.Open(12);
    ASSERT_NE(loaded, nullptr);
    auto* command = dynamic_cast<CNavCloseRoutePlanningSubMenuCommand*>(
        dynamic_cast<CGUIButton*>(loaded->GetObjectByID(121))->GetCommand());
    ASSERT_NE(command, nullptr);
    // The stream gives these five IDs different values, so fields read in the wrong order would
    // show up as a mismatch.
    EXPECT_EQ(command->GetVisualParentId(), 300);
    EXPECT_EQ(command->GetCloseButtonId(), 301);
    EXPECT_EQ(command->GetMenuId(), 23);
    EXPECT_EQ(command->GetNewButtonId(), 17);
    EXPECT_EQ(command->GetOldButtonId(), 16);
    EXPECT_TRUE(kit.fillers.trace.texts.empty());
    UninstallRoutePlanningEntryCommandBuilders();
}

} // namespace
