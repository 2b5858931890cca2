/*
 * Drives CNavHandlePowerWarningPopupCmd through its two steps, chosen by the button number: 0
 * starts a warning and 2 puts the picture for the warning state on button 643. With the popup's
 * objects present, step 0 queues step 2 directly; without them it queues a load of dialog 49 that
 * carries step 2 as its follow-up. The tests run one step by hand, inspect what waits in the
 * handler, and pump the queue where the final picture or the input lock matters.
 */
#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/commands/destroy_popup_cmd.h"
#include "app/commands/load_popup_cmd.h"
#include "app/commands/popup_command_builders.h"
#include "app/commands/power_popup_commands.h"
#include "app/commands/tests/support/command_test_kit.h"
#include "app/controls/generic_button.h"
#include "appcore/ui_names.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_composite_object.h"
#include "extcomp/gui/core/gui_event_handler.h"
#include "extcomp/gui/core/gui_properties.h"

namespace {

using Images = std::array<int32_t, 5>;

class PowerWarningTest : public testing::Test {
protected:
    PowerWarningTest()
    {
        // The font parameter every code-built text reads.
        CGUIProperties::GetInstance()->SetGlobalFloatProperty(-19, 1.0f);
        InstallPopupCommandBuilders();
    }
    ~PowerWarningTest() override
    {
        // Some tests end with commands still waiting, such as the popup's destroy command. They
        // are cleared while the kit and the builders are still there, as members are destroyed
        // only after this body.
        kit.Handler().DeleteAllCommands();
        UninstallPopupCommandBuilders();
    }

    // Popup 49 as it is open: the mark 642 and the picture button 643.
    void BuildOpenPopup()
    {
        CGUICompositeObject* popup = kit.fillers.AddComposite(490);
        kit.fillers.AddObject(642, popup);
        picture = new CNavGenericButton(0, 0, 0, 0, 10 << 16, 10 << 16, 0, 0, {.parent = popup, .id = 643});
        // Five distinct values that no warning state uses, so an untouched picture can be told
        // from an updated one.
        picture->SetImages(1, 2, 3, 4, 5);
    }
    Images Shown() const
    {
        const int32_t* icons = picture->GetIconImages();
        return {icons[0], icons[1], icons[2], icons[3], icons[4]};
    }
    void RunOnce(int32_t button, int32_t state)
    {
        auto* handler = new CNavHandlePowerWarningPopupCmd(button, state, CTextString("low"), ui::OBJ_FADE_RECTANGLE);
        handler->Do();
        // Do was called directly and the command never posted, so it is removed by hand and does
        // not count among the waiting ones.
        kit.Handler().RemoveCommand(handler);
    }

    CommandTestKit kit;
    CNavGenericButton* picture = nullptr;
};

TEST_F(PowerWarningTest, ASecondWarningOnlyRefreshesThePicture)
{
    BuildOpenPopup();
    // No load runs on this path to block input, so the lock is set by hand; otherwise the last
    // check would hold without anything having released it.
    CGUIEventHandler::GetInstance()->SetInputLock(true);
    RunOnce(0, 3);
    EXPECT_TRUE(kit.fillers.WaitingOf<CNavLoadPopupCmd>().empty());
    std::vector<CNavHandlePowerWarningPopupCmd*> shows = kit.fillers.WaitingOf<CNavHandlePowerWarningPopupCmd>();
    ASSERT_EQ(shows.size(), 1u);
    EXPECT_EQ(shows[0]->GetButton(), 2);
    EXPECT_EQ(shows[0]->GetWarningState(), 3);
    EXPECT_STREQ(shows[0]->GetWarningText().GetData(), "low");
    // Step 0 was given the fade rectangle, but the step it queues carries an empty id.
    EXPECT_EQ(shows[0]->GetFadeRectangle(), ui::ObjectId{});
    kit.Pump();
    EXPECT_EQ(Shown(), (Images{859, 860, 859, 859, 859}));
    EXPECT_FALSE(kit.InputLocked());
}

TEST_F(PowerWarningTest, OnlyState3ChangesThePictures)
{
    BuildOpenPopup();
    struct Case {
        int32_t state;
        Images images;
    };
    // States 0 to 2 give 857 with 858 in the second place, and 3 gives 859 with 860. The values 4
    // and -1 on either side leave the images as they were.
    for (const Case& c :
         {Case{0, {857, 858, 857, 857, 857}}, Case{1, {857, 858, 857, 857, 857}}, Case{2, {857, 858, 857, 857, 857}},
          Case{3, {859, 860, 859, 859, 859}}, Case{4, {1, 2, 3, 4, 5}}, Case{-1, {1, 2, 3, 4, 5}}}) {
        // The button is shared by all cases; without this reset, state 4 would still show 859 and
        // 860 from state 3.
        picture->SetImages(1, 2, 3, 4, 5);
        RunOnce(2, c.state);
        EXPECT_EQ(Shown(), c.images) << c.state;
    }
    EXPECT_TRUE(kit.fillers.trace.texts.empty());
}

// Dialog 49 is not in the table: the load fails and gives the input back.
TEST_F(PowerWarningTest, AFailingPopupLoadLeavesInputUnblocked)
{
    // Object 90 is the open dialog that the load is expected to name as its parent.
    kit.dialogs.Add(9, 90, KitDialogs::Dialog(90, ""));
    kit.dialogs.Install();
    ASSERT_NE(kit.dialogs.Open(9), nullptr);
    RunOnce(0, 1);
    std::vector<CNavLoadPopupCmd*> loads = kit.fillers.WaitingOf<CNavLoadPopupCmd>();
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0]->GetDialogNumber(), 49);
    EXPECT_EQ(loads[0]->GetParentObjectId(), 90);
    EXPECT_EQ(loads[0]->GetFadeRectangleId(), ui::OBJ_FADE_RECTANGLE);
    EXPECT_TRUE(loads[0]->GetSetModalDialog());
    auto* show = dynamic_cast<CNavHandlePowerWarningPopupCmd*>(loads[0]->GetFollowUpCommand());
    ASSERT_NE(show, nullptr);
    EXPECT_EQ(show->GetButton(), 2);
    EXPECT_EQ(show->GetWarningState(), 1);
    EXPECT_TRUE(kit.InputLocked());

    kit.Pump();
    EXPECT_FALSE(kit.InputLocked());
    // Shows that the lock went away although the popup was never built.
    EXPECT_EQ(kit.Object(642), nullptr);
}

TEST_F(PowerWarningTest, TheStateStepWithoutThePopupReportsAndCloses)
{
    // BuildOpenPopup is not called, so step 2 finds no button 643 to update.
    RunOnce(2, 3);
    ASSERT_FALSE(kit.fillers.trace.texts.empty());
    EXPECT_NE(kit.fillers.trace.texts[0].find("CNavHandlePowerWarningPopupCmd::Do: The Button pointers is NULL.\n"),
              std::string::npos);
    EXPECT_EQ(kit.fillers.WaitingOf<CNavDestroyPopupCmd>().size(), 1u);
}

} // namespace
