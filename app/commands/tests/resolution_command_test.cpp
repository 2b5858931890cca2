#include <algorithm>
#include <string>
#include <vector>

#include "app/commands/program_commands.h"
#include "app/commands/requester.h"
#include "app/commands/resolution_command.h"
#include "app/commands/tests/resolution_fixture.h"
#include "extcomp/gui/core/gui_properties.h"
#include "navmgmt/device/sound_device_cmds.h"
#include "navmgmt/map/view_size_cmds.h"

namespace {

using NavigationManagement::CSetJunctionViewSizeCmd;

constexpr const char* kFailure =
    "ERROR: CNavChangeResolutionCmd::Do: An exception happens by trying to change the screen resolution.\n";

// Runs the command once, as its button does.
void RunChange(int32_t propertyFlag = 0)
{
    auto* command = new CNavChangeResolutionCmd(propertyFlag);
    command->Do();
    CGUICommandHandler::GetInstance()->RemoveCommand(command);
}

// The stored orientation is the display's: window, wrapper and dialogs stay; a message says
// that rotating does not apply here, then the POI pictures' release and the junction view size
// (the unchanged screen) are posted.
TEST_F(ResolutionTest, TheSameOrientationRebuildsNothingAndSaysSo)
{
    Start();
    StoreOrientation(0);
    plat::Window* window = gui->GetWindow();
    CGfxWrap* wrapper = CurrentGfxWrap;
    RunChange();
    EXPECT_EQ(gui->GetWindow(), window);
    EXPECT_EQ(CurrentGfxWrap, wrapper);
    EXPECT_NE(gui->GetObjectByID(kOldDialogObject), nullptr);
    EXPECT_TRUE(switches.empty());
    ASSERT_EQ(Waiting().size(), 3u);
    EXPECT_NE(dynamic_cast<CMessageBoxRequester*>(Waiting()[0]), nullptr);
    EXPECT_NE(dynamic_cast<CClearPoiPictureCacheCmd*>(Waiting()[1]), nullptr);
    EXPECT_NE(dynamic_cast<CSetJunctionViewSizeCmd*>(Waiting()[2]), nullptr);
    EXPECT_EQ(gui->GetCurrentDisplayOrientation(), -1); // forgotten, and not kept again
    EXPECT_TRUE(trace.texts.empty());
}

// A quarter turn: the old dialogs go, window and wrapper come back at 272x480, the portrait
// block is read, the switch to dialog 12 runs, the busy animation is loaded again from the new
// dialog folder, property 2 is stored as 0 by the streamed form, and the new orientation is
// kept only once object 485 appears.
TEST_F(ResolutionTest, AQuarterTurnRebuildsForThePortraitScreen)
{
    Start();
    StoreOrientation(1);
    CGUIProperties::GetInstance()->SetGlobalIntegerProperty(2, 1);
    RunChange(0x100); // only the lowest byte counts
    EXPECT_EQ(plat::GetDisplayOrientation(), 1);
    EXPECT_EQ(gui->GetObjectByID(kOldDialogObject), nullptr);
    ASSERT_NE(gui->GetWindow(), nullptr);
    EXPECT_EQ(gui->GetWindow()->Width(), 272);
    EXPECT_EQ(gui->GetWindow()->Height(), 480);
    EXPECT_EQ(gui->GetWidth(), 272 << 16);
    EXPECT_EQ(gui->GetHeight(), 480 << 16);
    ASSERT_NE(CurrentGfxWrap, nullptr);
    EXPECT_EQ(CurrentGfxWrap->GetScreenWidth(), 272);
    EXPECT_EQ(CurrentGfxWrap->GetScreenHeight(), 480);
    EXPECT_EQ(std::string(DialogFolder.GetData()), "port/");
    EXPECT_EQ(switches, (std::vector<std::string>{"-1 12 0 0 1"}));
    EXPECT_NE(gui->GetObjectByID(CNavChangeResolutionCmd::kBusyAnimationId), nullptr);
    EXPECT_EQ(WaitingOf<CNavSaveOrientationCmd>(), 1u);
    EXPECT_EQ(WaitingOf<CNavStoreGlobalPropertyCmd>(), 1u);
    ASSERT_EQ(WaitingOf<CSetJunctionViewSizeCmd>(), 1u);
    EXPECT_TRUE(trace.texts.empty());

    Pump();
    EXPECT_EQ(switchRuns, 1);
    EXPECT_EQ(CGUIProperties::GetInstance()->GetGlobalIntegerProperty(2), 0);
    EXPECT_EQ(gui->GetCurrentDisplayOrientation(), -1);
    new CGUICompositeObject(0, 0, 10 << 16, 10 << 16, gui.get(), CNavSaveOrientationCmd::kWaitedObjectId);
    Pump();
    EXPECT_EQ(gui->GetCurrentDisplayOrientation(), 1);
    EXPECT_TRUE(Waiting().empty());
}

// A negative stored orientation goes back to the start's and rebuilds, even unturned.
TEST_F(ResolutionTest, ANegativeOrientationRestoresTheStartAndRebuilds)
{
    Start();
    StoreOrientation(-1);
    // The new window may take the old one's address: an event left in the old one marks it.
    gui->GetWindow()->Push(plat::WindowEvent{});
    RunChange();
    EXPECT_EQ(plat::GetDisplayOrientation(), 0);
    plat::WindowEvent left;
    EXPECT_FALSE(gui->GetWindow()->PollEvent(left)) << "the window was not replaced";
    EXPECT_EQ(gui->GetWindow()->Width(), 480);
    EXPECT_EQ(std::string(DialogFolder.GetData()), "land/");
    EXPECT_EQ(switches, (std::vector<std::string>{"-1 12 0 0 1"}));
    EXPECT_TRUE(trace.texts.empty());
}

// A missing block for the new size, or cache settings that cannot be read or have no entry for
// it, is reported and nothing is switched; the two commands of the end are still posted.
TEST_F(ResolutionTest, AMissingBlockOrCacheSettingsFileSwitchesNothing)
{
    struct Case {
        const char* name;
        ResolutionPack pack;
        const char* text;
    };
    const Case cases[] = {
        {"no block", {false, true, true}, "ERROR: CNavChangeResolutionCmd::Do: No configuration for 272x480.\n"},
        {"no cache settings file",
         {true, false, true},
         "ERROR: CGUIImageCacheImpl::ReadCacheSettingsFromFile: Could not load file 'cache.xml'\n"},
        {"no cache entry for the size",
         {true, true, false},
         "ERROR: CGUIImageCacheImpl::ReadCacheSettingsFromFile: Could not read cache settings for 272x480 and 64 "
         "MB memory size.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(c.pack);
        StoreOrientation(1);
        RunChange();
        EXPECT_TRUE(switches.empty());
        EXPECT_EQ(WaitingOf<CNavSaveOrientationCmd>(), 0u);
        EXPECT_EQ(WaitingOf<CSetJunctionViewSizeCmd>(), 1u);
        ASSERT_GE(trace.texts.size(), 2u);
        EXPECT_NE(std::find(trace.texts.begin(), trace.texts.end(), std::string(c.text)), trace.texts.end());
        EXPECT_EQ(trace.texts.back(), kFailure);
        TearDown();
        SetUp();
    }
}

} // namespace
