#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/commands/settings_command_builders.h"
#include "app/commands/settings_commands.h"
#include "app/commands/switch_dialog_command.h"
#include "app/commands/tests/support/command_test_kit.h"
#include "app/fillers/tests/support/list_filler_kit.h"
#include "app/controls/demo_player.h"
#include "app/controls/generic_button.h"
#include "app/controls/picture_animator.h"
#include "app/controls/settings_control.h"
#include "base/file_manifest.h"
#include "platform/tests/temporary_device_root.h"
#include "appcore/nav_session_state.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_properties.h"
#include "navmgmt/frame/localised_text.h"
#include "navmgmt/route/route_calculation_cmds.h"

namespace {

struct FollowUpLog {
    int runs = 0;
    int alive = 0;
};

class CountingCommand : public CGUICommand {
public:
    explicit CountingCommand(std::shared_ptr<FollowUpLog> log) : CGUICommand(0), log(std::move(log))
    {
        ++this->log->alive;
    }
    ~CountingCommand() override { --log->alive; }
    void Do() override { ++log->runs; }
    std::shared_ptr<FollowUpLog> log;
};

class SettingsCommandsTest : public testing::Test {
protected:
    SettingsCommandsTest()
    {
        InstallSettingsCommandBuilders();
        // The font parameter every code-built text reads.
        CGUIProperties::GetInstance()->SetGlobalFloatProperty(-19, 1.0f);
    }
    ~SettingsCommandsTest() override { UninstallSettingsCommandBuilders(); }
    CommandTestKit kit;
};

// A click that a refused history step answers leaves the dialog up: the next click posts the
// same follow-up again, which must still be alive (AddressSanitizer watches).
TEST_F(SettingsCommandsTest, LeavingTwiceRunsTheLiveFollowUpTwiceAndRecalculatesOnlyWhenAsked)
{
    struct Case {
        int32_t option;
        bool pending;
        bool stillPending; // no planned route points here, so nothing recalculates
    };
    for (const Case& c : {Case{0, false, false}, Case{0, true, true}, Case{1, true, true}}) {
        std::shared_ptr<CNavSessionState> session = CNavSessionState::Instance();
        ASSERT_TRUE(session);
        session->SetRouteOptionsChanged(c.pending);
        auto log = std::make_shared<FollowUpLog>();
        auto* leave = new CNavLeaveSettingsCmd(c.option, new CountingCommand(log));
        for (int click = 0; click < 2; ++click) {
            leave->Do();
            EXPECT_TRUE(kit.fillers.WaitingOf<CRecalculateRouteCmd>().empty()) << c.option << " " << c.pending;
            kit.Pump();
        }
        EXPECT_EQ(log->runs, 2) << c.option;
        EXPECT_EQ(log->alive, 1);
        EXPECT_EQ(session->AreRouteOptionsChanged(), c.stillPending);
        kit.Handler().RemoveCommand(leave);
        EXPECT_EQ(log->alive, 0) << "the leave command takes its follow-up along";
        session->SetRouteOptionsChanged(false);
    }
}

// Stepping controls (a bar of steps here): the next entry wraps to 0; one entry never moves.
TEST_F(SettingsCommandsTest, AStepOfTheControlWrapsAndASingleEntryStays)
{
    struct Case {
        int32_t steps, current, expected;
    };
    for (const Case& c : {Case{3, 2, 0}, Case{3, 0, 1}, Case{1, 0, 0}}) {
        auto* control =
            new CNavSettingsControl(0, 0, 200 << 16, 30 << 16, CTextString("x"), kit.Root(), 700, nullptr, 200 << 16);
        control->SetBar(c.steps, 0, 0);
        control->SetCurrentEntry(c.current);
        auto* command = new CNavHandleSettingsControlCommands();
        command->SetControl(control);
        control->SetCommand(command);
        command->Do();
        EXPECT_EQ(control->GetCurrentEntry(), c.expected) << c.steps << " " << c.current;
        delete control;
    }
}

TEST_F(SettingsCommandsTest, TheInformationBoxPutsText758ForAnEmptyProductNameAndLeavesOutAnEmptyDisclaimer)
{
    const std::string text = ComposeSettingsInformation().GetData();
    const std::string product = navmgmt::Localised(758).GetData();
    EXPECT_EQ(text.rfind(product + "\n", 0), 0u) << text;
    EXPECT_NE(text.find(" - build-471\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" Orvanta desktop\n"), std::string::npos) << text;
    // The build's own date and time, yymmdd-hhmm.
    const std::string stamp = NAV_BUILD_STAMP;
    EXPECT_NE(text.find(" " + stamp.substr(2, 6) + "-" + stamp.substr(8, 4) + "\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("071113"), std::string::npos) << text;
    const std::string tail = std::string(navmgmt::Localised(598).GetData()) + "\n" + navmgmt::Localised(599).GetData();
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << "no disclaimer line";
}

// A data set read without a list of its files: the map's details say that its damage goes
// unseen, until it is opened with a list again.
TEST_F(SettingsCommandsTest, TheInformationBoxSaysWhenAMapHasNoListOfItsFiles)
{
    // In place of the closing line, which the smallest screen's box has no room beside.
    const std::string line = std::string("\n") + navmgmt::Localised(650).GetData();
    NoteDataSetWithoutList(L"\\Maps\\Bought\\maps");
    EXPECT_NE(std::string(ComposeSettingsInformation().GetData()).find(line), std::string::npos);

    TemporaryDeviceRoot root("infolist");
    std::filesystem::create_directories(root.Path() / "Maps/Bought/maps");
    std::ofstream(root.Path() / "Maps/Bought/maps/Town.nam", std::ios::binary) << "names";
    const std::string list = BuildManifest({{L"Town.nam", 5, Sha1Of(reinterpret_cast<const uint8_t*>("names"), 5)}});
    std::ofstream(root.Path() / "Maps/Bought/maps/MapFiles.sha1", std::ios::binary) << list;
    ASSERT_EQ(CheckDataSetManifest(L"\\Maps\\Bought\\maps", nullptr, false), ManifestCheck::kWhole);
    EXPECT_EQ(std::string(ComposeSettingsInformation().GetData()).find(line), std::string::npos);
}

// The settings and TMC dialogs (their container as the dialog's root; the TMC dialog without
// button 454) load dialog 66 into the container; a settings dialog without its container reports it.
class SettingsSwitchTest : public testing::Test {
protected:
    void Open(int32_t settingsRoot)
    {
        kit.dialogs.Add(9, 90, KitDialogs::Dialog(90, ""));
        kit.dialogs.Add(12, settingsRoot, KitDialogs::Dialog(settingsRoot, ""));
        kit.dialogs.Add(13, 452, KitDialogs::Dialog(452, ""));
        kit.dialogs.Add(66, 660, KitDialogs::Dialog(660, ""));
        kit.dialogs.Install();
        InstallSettingsCommandBuilders();
        kit.RegisterSwitchTo(FindSwitchTarget(ui::DLG_TARGET_SELECTION)->className);
        kit.PostOnce(
            new CNavSwitchDialogCommand(ui::kNoDialog, ui::DLG_TARGET_SELECTION, ui::ObjectId{}, nullptr, false));
        kit.Pump();
        kit.fillers.trace.texts.clear();
    }
    ~SettingsSwitchTest() override { UninstallSettingsCommandBuilders(); }
    CommandTestKit kit;
};

TEST_F(SettingsSwitchTest, SettingsAndTmcDialogsComeUpAndTheSettingsReleaseInput)
{
    Open(485);
    for (int32_t target : {12, 13}) {
        const int32_t source = target == 12 ? 9 : 12;
        kit.PostOnce(
            new CNavSwitchDialogCommand(ui::DialogId(source), ui::DialogId(target), ui::ObjectId{}, nullptr, false));
        kit.Pump();
        CGUIObject* body = kit.Object(660);
        ASSERT_TRUE(body) << target;
        ASSERT_TRUE(body->GetParent());
        EXPECT_EQ(body->GetParent()->GetID(), target == 12 ? 485 : 452);
        // The settings dialog releases input itself; the TMC dialog's filler does that.
        EXPECT_EQ(kit.InputLocked(), target == 13) << target;
        EXPECT_FALSE(kit.Busy()->IsRunning());
    }
}

// The TMC dialog's header button 454 loses its label shadows and shifts its label by two
// pixels while pressed, whatever its stream said.
TEST_F(SettingsSwitchTest, TheTmcDialogResetsItsHeaderButtonsShadowsAndShift)
{
    const std::string label = "<CGUIText TextVersion='1' Template='NO_TEMPLATE' NormalColor='FFFFFF' "
                              "FocusedColor='FFFF00' GrayedColor='808080' PressedColor='00FFFF' Font='3' "
                              "FontSize='12' FontParameter='0' SingleLine='true' VerticalAlignment='0' "
                              "HorizontalAlignment='0' OffsetX='0' OffsetY='0' TextWidth='60' TextHeight='12' "
                              "TextID='-1' Text='x'/>";
    const std::string header =
        "<CNavGenericButton ClassVersion='1' IconNormal='0' IconPressed='0' IconHighlighted='0' IconGrayedOut='0' "
        "IconFocused='0' IconX='0' IconY='0' PressedShift='5' SecondPressedShift='0' Shadow='true' "
        "ImageButtonVersion='1' NormalImage='0' HighlightedImage='0' PressedImage='0' GrayedOutImage='0' "
        "FocusedImage='0' ButtonVersion='1' " +
        KitDialogs::Object(454, 0, 0, 40, 20) + ">" + label + label + "</CNavGenericButton>";
    SetControlTextProperties();
    kit.dialogs.Add(9, 90, KitDialogs::Dialog(90, ""));
    kit.dialogs.Add(13, 452, KitDialogs::Dialog(452, header));
    kit.dialogs.Add(66, 660, KitDialogs::Dialog(660, ""));
    kit.dialogs.Install();
    InstallSettingsCommandBuilders();
    kit.RegisterSwitchTo(FindSwitchTarget(ui::DLG_TARGET_SELECTION)->className);
    kit.PostOnce(new CNavSwitchDialogCommand(ui::kNoDialog, ui::DLG_TARGET_SELECTION, ui::ObjectId{}, nullptr, false));
    kit.Pump();
    kit.PostOnce(new CNavSwitchDialogCommand(ui::DLG_TARGET_SELECTION, ui::DLG_TMC, ui::ObjectId{}, nullptr, false));
    kit.Pump();
    auto* button = dynamic_cast<CNavGenericButton*>(kit.Object(454));
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->m_firstShadow);
    EXPECT_FALSE(button->m_secondShadow);
    EXPECT_EQ(button->m_firstPressedShift, 2 << 16);
}

TEST_F(SettingsSwitchTest, ASettingsDialogWithoutItsContainerReportsAndReleasesInput)
{
    Open(120);
    kit.PostOnce(
        new CNavSwitchDialogCommand(ui::DLG_TARGET_SELECTION, ui::DLG_SETTINGS, ui::ObjectId{}, nullptr, false));
    kit.Pump();
    EXPECT_FALSE(kit.InputLocked());
    EXPECT_FALSE(kit.Busy()->IsRunning());
    bool reported = false;
    for (const std::string& t : kit.fillers.trace.texts)
        reported |= t == "ERROR: CNavSwitchToSettingsDialogCommand::Do: Cannot get object handle.\n";
    EXPECT_TRUE(reported);
}

// The start animation's pictures end before dialog 18 comes: also when they already ended, and
// when an animator could not make its thread (its running flag is then cleared, so the wait
// ends). The demo player is left hidden but taking input.
TEST_F(SettingsSwitchTest, TheStartDialogEndsTheStartAnimationAndPreparesAHiddenDemoPlayer)
{
    kit.dialogs.Add(18, 621, KitDialogs::Dialog(621, ""));
    kit.dialogs.Add(74, 740, KitDialogs::Dialog(740, ""));
    Open(485);
    CNavPictureAnimator::SetThreadMaker([](std::function<uint32_t()>) { return std::shared_ptr<plat::Thread>(); });
    for (bool started : {false, true}) {
        for (int32_t id : {378, 380}) {
            auto* animator =
                new CNavPictureAnimator(0, 0, 10 << 16, 10 << 16, kit.Root(), id, 2, 2, 50, false, nullptr);
            if (started)
                animator->StartAnimation(true);
        }
        const int32_t source = started ? 18 : 9;
        kit.PostOnce(new CNavSwitchDialogCommand(ui::DialogId(source), ui::DLG_START, ui::ObjectId{}, nullptr, false));
        kit.Pump();
        EXPECT_EQ(kit.Object(378), nullptr) << started;
        EXPECT_EQ(kit.Object(380), nullptr) << started;
        std::string trace;
        for (const std::string& t : kit.fillers.trace.texts)
            trace += t;
        ASSERT_TRUE(kit.Object(621)) << started << trace;
        CGUIObject* player = kit.Object(588);
        ASSERT_TRUE(player) << started;
        EXPECT_TRUE(player->IsInvisible());
        EXPECT_FALSE(player->IsPassive());
    }
    CNavPictureAnimator::SetThreadMaker(nullptr);
}

} // namespace
