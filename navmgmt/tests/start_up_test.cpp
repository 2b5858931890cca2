// The start-up command and the shutdown on the real core; each run in a child process, since the
// shutdown ends the process and the start-up leaves the process-wide singletons behind it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "appcore/nav_session_state.h"
#include "base/services/app_functionality.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "navmgmt/start/start_up.h"
#include "navmgmt/tests/support/nav_test_kit.h"
#include "platform/device_services.h"
#include "platform/process.h"

namespace {

// Ends the child with status 3 and the reason on the error stream.
void Require(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "mismatch: %s\n", what);
        plat::EndProcess(3);
    }
}

void RunStartUp(NavTestKit& kit)
{
    plat::ClearDeviceRecord();
    kit.Handler().AddCommand(new CStartUpCmd);
    kit.Pump();
}

TEST(StartUpDeathTest, SettingsAppliedThenShutdownEndsWithZero)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            NavTestKitOptions options;
            options.userSettings = "<Display><BrightnessDay>3</BrightnessDay></Display>"
                                   "<Sound><SpeedDependent>2</SpeedDependent><Volume>80</Volume></Sound>";
            NavTestKit kit(std::move(options));
            RunStartUp(kit);
            Require(plat::GetDeviceRecord().brightness == 50, "brightness of step 3");
            Require(plat::GetDeviceRecord().powerKeyActive, "power key");
            Require(plat::GetDeviceRecord().resetIdleTimerRunning, "idle timer");
            Require(kit.core->IsOpen(), "core open");
            Require(kit.core->GetAppFunctionality()->GetVolume() == 60, "volume capped with the table");
            bool first = false;
            Require(kit.settings->GetBool(kSettingsUser, L"Settings/FirstStartup", first) && first,
                    "first start recorded");
            auto session = CNavSessionState::Instance();
            Require(session != nullptr, "session state");
            navmgmt::ShutdownNavigation(100);
            Require(false, "the shutdown returned");
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(StartUpDeathTest, ExitBehaviourOneResetsTheDevice)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            NavTestKitOptions options;
            options.applicationSettings = "<ExitBehaviour>1</ExitBehaviour>";
            NavTestKit kit(std::move(options));
            RunStartUp(kit);
            navmgmt::ShutdownNavigation(100);
        },
        ::testing::ExitedWithCode(plat::kExitStatusRestartRequested), "");
}

TEST(StartUpTest, ShutdownWithoutAnOpenCoreReturns)
{
    NavTestKit kit;
    ASSERT_FALSE(kit.core->IsOpen());
    navmgmt::ShutdownNavigation(0); // returns: the core was never opened
    EXPECT_TRUE(IsNaviLibCoreCreated());
}

} // namespace
