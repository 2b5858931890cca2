// The map popups' builders make the real fillers, each on its target with a formatter of its
// own, and the map popup steps with their button values; the uninstall empties every slot.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/builders.h"
#include "app/commands/map_click_commands.h"
#include "app/commands/map_options_commands.h"
#include "app/commands/map_popup_filler_builders.h"
#include "app/commands/map_popup_handler.h"
#include "app/commands/tests/support/command_test_kit.h"
#include "app/fillers/add_ons_popup_filler.h"
#include "app/fillers/button_command_fillers.h"
#include "app/fillers/map_options_fillers.h"
#include "app/fillers/map_popup_fillers.h"
#include "app/fillers/single_click_fillers.h"
#include "app/fillers/start_check_fillers.h"
#include "extcomp/gui/core/gui_command_handler.h"

namespace {

// The fixture fills the builder slots before each test and uninstalls them afterwards. A test
// calls a slot through the shared tables and judges the returned command by its dynamic type,
// since the slots hand back a plain CGUICommand pointer.
class MapPopupFillerBuilders : public testing::Test {
protected:
    void SetUp() override { InstallMapPopupFillerBuilders(); }
    // This also runs after the test that has already uninstalled the builders itself, so two
    // uninstalls in a row have to work.
    void TearDown() override { UninstallMapPopupFillerBuilders(); }

    CommandTestKit kit;
};

// The ASSERT leaves just this helper: after a wrong type the caller goes on to its next slot, and
// the trace name tells which slot failed. A made command that passes is given back to the handler
// at the end and must not be used afterwards.
template <class Filler> void ExpectFiller(CommandTestKit& kit, CGUICommand* made, int32_t target, const char* name)
{
    SCOPED_TRACE(name);
    auto* filler = dynamic_cast<Filler*>(made);
    ASSERT_NE(filler, nullptr);
    EXPECT_EQ(filler->GetTargetID(), target);
    EXPECT_NE(filler->GetDataSource(), nullptr);
    kit.Handler().RemoveCommand(made);
}

TEST_F(MapPopupFillerBuilders, EachSlotMakesItsFillerWithAFormatter)
{
    CMapClickBuilders& clicks = GetMapClickBuilders();
    ExpectFiller<CSingleClickDlgFillerCmd>(kit, clicks.singleClickDlgFillerCmd(ui::ObjectId(161)), 161, "single click");
    ExpectFiller<CMapSendPositionPopupFillerCmd>(kit, clicks.mapSendPositionPopupFillerCmd(ui::ObjectId(297)), 297,
                                                 "send position");
    ExpectFiller<CTargetActionDlgFillerCmd>(kit, clicks.targetActionDlgFillerCmd(ui::ObjectId(150)), 150,
                                            "target action");
    ExpectFiller<CBlockDlgFillerCmd>(kit, clicks.blockDlgFillerCmd(ui::ObjectId(183)), 183, "block");
    // This slot takes a plain number instead of an object ID; the filler is expected on target 0,
    // so the 1 must not turn up as its target.
    ExpectFiller<CCheckGPSSignalFillerCmd>(kit, clicks.checkGPSSignalFillerCmd(1), 0, "GPS check");
    ExpectFiller<CMapOptionsListExtAppButtonFillerCmd>(
        kit, clicks.mapOptionsListExtAppButtonFillerCmd(ui::ObjectId(150)), 150, "add-on list entry");
    ExpectFiller<CMapOptionsFavoriteExtAppButtonFillerCmd>(
        kit, clicks.mapOptionsFavoriteExtAppButtonFillerCmd(ui::ObjectId(150)), 150, "favourite add-on entry");
    ExpectFiller<CAddOnsPopupFillerCmd>(kit, GetMapOptionsBuilders().addOnsPopupFillerCmd(ui::OBJ_ADD_ONS_POPUP), 558,
                                        "add-ons popup");

    // The enter-destination filler takes both prepared commands over.
    const uint32_t idle = kit.Handler().GetIdleCount();
    auto* whenSet = new CNavOpenMapPopupAdditionalCommand(5);
    auto* whenClear = new CNavOpenMapPopupAdditionalCommand(6);
    ExpectFiller<CEnterDestinationButtonFillerCmd>(
        kit, clicks.enterDestinationButtonFillerCmd(ui::ObjectId(221), whenSet, whenClear), 221, "enter destination");
    // The count was taken before the two prepared commands were created, so it is back at its old
    // value only if removing the filler leaves neither of them behind.
    EXPECT_EQ(kit.Handler().GetIdleCount(), idle);
}

TEST_F(MapPopupFillerBuilders, TheMapPopupStepsKeepTheirButtons)
{
    CAppBuilders& app = GetAppBuilders();
    CGUICommand* open = app.navOpenMapPopupAdditionalCommand(2);
    ASSERT_NE(dynamic_cast<CNavOpenMapPopupAdditionalCommand*>(open), nullptr);
    // The static_cast relies on the ASSERT above, which has already left the test if the type is
    // another one.
    EXPECT_EQ(static_cast<CNavOpenMapPopupAdditionalCommand*>(open)->GetButton(), 2);
    CGUICommand* close = app.navCloseMapPopupAdditionalCommand(3);
    ASSERT_NE(dynamic_cast<CNavCloseMapPopupAdditionalCommand*>(close), nullptr);
    EXPECT_EQ(static_cast<CNavCloseMapPopupAdditionalCommand*>(close)->GetButton(), 3);
    kit.Handler().RemoveCommand(open);
    kit.Handler().RemoveCommand(close);

    // The references point at the live tables, so the checks below see the slots as the uninstall
    // leaves them. The four slots come from three tables: two from the app's, one each from the
    // map click and map options ones.
    UninstallMapPopupFillerBuilders();
    EXPECT_FALSE(app.navOpenMapPopupAdditionalCommand.IsInstalled());
    EXPECT_FALSE(app.navCloseMapPopupAdditionalCommand.IsInstalled());
    EXPECT_FALSE(GetMapClickBuilders().singleClickDlgFillerCmd.IsInstalled());
    EXPECT_FALSE(GetMapOptionsBuilders().addOnsPopupFillerCmd.IsInstalled());
}

} // namespace
