// The start-up command and the shutdown on the real core; each run in a child process, since the
// shutdown ends the process and the start-up leaves the process-wide singletons behind it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

#include "appcore/nav_app_core.h"
#include "appcore/nav_session_state.h"
#include "appcore/plugin_host.h"
#include "appcore/plugin_module.h"
#include "base/service_slot.h"
#include "base/services/command_factory.h"
#include "base/services/app_functionality.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "navmgmt/start/start_up.h"
#include "navmgmt/tests/support/nav_test_kit.h"
#include "platform/device_services.h"
#include "platform/file.h"
#include "platform/process.h"
#include "platform/shared_module.h"
#include "platform/text.h"
#include "positioning/gps_manager.h"

namespace {

// Ends the child with status 3 and the reason on the error stream.
void Require(bool ok, const char* what)
{
    // Google Test assertions that fail inside a death test's child do not reach the parent, so the
    // checks in the child report through the exit status instead. Status 3 does not match the
    // expected 0, so the surrounding EXPECT_EXIT fails and prints the child's error stream with
    // this reason.
    if (!ok) {
        std::fprintf(stderr, "mismatch: %s\n", what);
        plat::EndProcess(3);
    }
}

// Call it after the kit is built: the device record is cleared first, so what a check reads from
// it was recorded from here on. The checks follow directly on the return, which means the start-up
// has to be finished when Pump comes back.
void RunStartUp(NavTestKit& kit)
{
    plat::ClearDeviceRecord();
    kit.Handler().AddCommand(new CStartUpCmd);
    kit.Pump();
}

TEST(StartUpDeathTest, SettingsAppliedThenShutdownEndsWithZero)
{
    // The threadsafe style starts the test binary anew for the child and runs this test again up
    // to the EXPECT_EXIT. Code before the macro therefore runs in both processes, the block itself
    // only in the child.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The stored volume of 80 reads back as 60 because speed table 2 caps it, and brightness step
    // 3 becomes 50. The shutdown has to end the process itself with 0; if it came back, the
    // Require(false) after it would end the child with 3. The empty pattern accepts whatever the
    // child prints.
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
    // The same shutdown call as above, but the stored ExitBehaviour of 1 changes the exit status
    // to the restart request. If the shutdown returned, the block would run to its end and the
    // macro would report that the child did not exit.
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
    // Guards the next call, which runs in the test process itself: with an open core the shutdown
    // would end the whole test run.
    ASSERT_FALSE(kit.core->IsOpen());
    navmgmt::ShutdownNavigation(0); // returns: the core was never opened
    EXPECT_TRUE(IsNaviLibCoreCreated());
}

// The start-up's reading of the stored settings: each case's documents, then its checks.
TEST(StartUpDeathTest, SettingsTable)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* name;
        std::string user;
        std::string application;
        std::function<void(NavTestKit&)> check;
    };
    // The inner lambda copies the expected value, because the check runs long after the outer call
    // and its parameter are gone.
    auto brightness = [](uint32_t expected) {
        return [expected](NavTestKit&) { Require(plat::GetDeviceRecord().brightness == expected, "brightness"); };
    };
    // Only the pointer to the prefix is captured, so pass a string literal or something else that
    // outlives the case table.
    auto gpsPort = [](uint16_t port, const wchar_t* prefix) {
        return [port, prefix](NavTestKit& kit) {
            const GpsPortSetting* setting = kit.core->GetGPSManager(true)->GetPortSetting();
            // Has to come before the two checks below, which dereference the pointer; Require does
            // not come back on a failure.
            Require(setting != nullptr, "a port setting");
            Require(setting->gpsPort == port, "GPS port");
            // Wrapped in a wstring so that the characters are compared and not two addresses.
            Require(std::wstring(setting->portPrefix) == prefix, "prefix");
        };
    };
    // The brightness values agree with (step + 1) * 100 / 8 in whole numbers: step 0 gives 12,
    // step 3 gives 50, step 7 gives 100. Step 8 would give 112 and is held at 100, which is also
    // the value for a missing key. The prefix USBX reads back as USB, without its fourth
    // character.
    const Case cases[] = {
        {"every key missing", "", "",
         [](NavTestKit& kit) {
             Require(plat::GetDeviceRecord().brightness == 100, "brightness 100");
             Require(plat::GetDeviceRecord().memorySplit == 0, "no memory split");
             Require(plat::GetDeviceRecord().powerKeyActive, "power key");
             // The volume itself is the voice's here: the kit has none ready, so it is not read.
             Require(CNavSessionState::Instance()->IsJunctionViewActive(), "junction view on");
             int32_t warner = 5;
             // A false return is the point here: the start-up must not write a default for a
             // missing warner key.
             Require(!kit.settings->GetInt(kSettingsUser, L"/Settings/POIWarner/Active", warner), "warner untouched");
         }},
        {"warner -1", "<POIWarner><Active>-1</Active></POIWarner>", "",
         [](NavTestKit& kit) {
             // Starts at a value other than 0, so a read that leaves it alone cannot pass for the
             // stored 0.
             int32_t warner = 5;
             Require(kit.settings->GetInt(kSettingsUser, L"/Settings/POIWarner/Active", warner) && warner == 0,
                     "warner stored as 0");
         }},
        {"speed table caps the volume", "<Sound><SpeedDependent>2</SpeedDependent><Volume>80</Volume></Sound>", "",
         [](NavTestKit& kit) { Require(kit.core->GetAppFunctionality()->GetVolume() == 60, "volume 60"); }},
        {"prefix USB",
         "<GPS><Type>1</Type><GPSPort>3</GPSPort><Baudrate>9600</Baudrate><DRVPrefix>USB</DRVPrefix></GPS>", "",
         gpsPort(3, L"USB")},
        {"prefix USBX",
         "<GPS><Type>1</Type><GPSPort>3</GPSPort><Baudrate>9600</Baudrate><DRVPrefix>USBX</DRVPrefix></GPS>", "",
         gpsPort(3, L"USB")},
        {"no baud rate", "<GPS><Type>1</Type><GPSPort>3</GPSPort><DRVPrefix>USB</DRVPrefix></GPS>", "",
         [](NavTestKit& kit) {
             const GpsPortSetting* setting = kit.core->GetGPSManager(true)->GetPortSetting();
             // Accepts no setting at all as well as one for another port; what counts is that port
             // 3 was not taken over without its baud rate.
             Require(setting == nullptr || setting->gpsPort != 3, "an incomplete setting is not applied");
         }},
        {"brightness missing", "", "", brightness(100)},
        {"brightness 0", "<Display><BrightnessDay>0</BrightnessDay></Display>", "", brightness(12)},
        {"brightness 3", "<Display><BrightnessDay>3</BrightnessDay></Display>", "", brightness(50)},
        {"brightness 7", "<Display><BrightnessDay>7</BrightnessDay></Display>", "", brightness(100)},
        {"brightness 8", "<Display><BrightnessDay>8</BrightnessDay></Display>", "", brightness(100)},
        {"memory split", "", "<MemoryManagement><UseMemorySplit>1</UseMemorySplit></MemoryManagement>",
         [](NavTestKit&) { Require(plat::GetDeviceRecord().memorySplit == 5, "split 5"); }},
    };
    // The child goes through this loop again and enters only the iteration it was started for,
    // found by its running number. The cases must therefore come in the same order in both
    // processes.
    for (const Case& c : cases) {
        // Every case shares one EXPECT_EXIT, so the name is what tells them apart in a failure
        // message.
        SCOPED_TRACE(c.name);
        // No shutdown runs here, so the block ends the child itself with 0 once the check has
        // passed; falling off the end would count as a failure.
        EXPECT_EXIT(
            {
                NavTestKitOptions options;
                options.userSettings = c.user;
                options.applicationSettings = c.application;
                NavTestKit kit(std::move(options));
                RunStartUp(kit);
                c.check(kit);
                plat::EndProcess(0);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

// Fails the global property step: the start-up ends there.
class ThrowingCommandFactory : public ICommandFactory {
public:
    std::unique_ptr<IGuiCommand> MakeDeviceResetCommand() override { return nullptr; }
    std::unique_ptr<IGuiCommand> MakeStoreGlobalPropertyCommand(bool) override
    {
        // Thrown while the command is being made, so the start-up breaks off in the middle of its
        // steps.
        throw std::runtime_error("no property store");
    }
    std::unique_ptr<IGuiCommand> MakeDemoInactivityCommand(int32_t) override { return nullptr; }
};

TEST(StartUpDeathTest, AThrowingStepEndsTheStartUpAndKeepsTheCommand)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The factory is installed before Pump so that the start-up meets it. The open core and the
    // inactive power key then bracket the step that threw. RegisterCommand returning false shows
    // that the handler still knows the command, and the idle count that it was put back for
    // another run.
    EXPECT_EXIT(
        {
            NavTestKit kit;
            ServiceSlot<ICommandFactory>::InstallObject(std::make_shared<ThrowingCommandFactory>());
            plat::ClearDeviceRecord();
            CStartUpCmd* command = new CStartUpCmd;
            kit.Handler().AddCommand(command);
            kit.Pump();
            Require(kit.core->IsOpen(), "the steps before it ran");
            Require(!plat::GetDeviceRecord().powerKeyActive, "the steps after it did not run");
            Require(!kit.Handler().RegisterCommand(command), "still registered");
            Require(kit.Handler().GetIdleCount() >= 1, "back in the idle queue");
            plat::EndProcess(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// A route job holds the job lock while it calculates: the shutdown waits for it before the map
// and the core close.
TEST(StartUpDeathTest, ShutdownWaitsForARunningRouteJob)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The 300 ms hold is well inside the 5000 ms wait, so a shutdown that waits lets the job print
    // its line first. One that did not wait would end the process before the line or have it say
    // "closed". The detached thread may refer to the local flag because the shutdown does not
    // return and the block's stack stays alive.
    EXPECT_EXIT(
        {
            NavTestKit kit;
            RunStartUp(kit);
            std::atomic<bool> holding{false};
            NaviLibCoreImpl* core = kit.core.Get();
            std::thread job([&holding, core] {
                CNavAppCore::RouteJobLock().Enter();
                // Set only once the lock is held; the main thread spins on it, so the shutdown
                // cannot get to the lock first.
                holding = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                // Printed before the lock is released, so the core's state is read while the
                // shutdown still has to wait.
                std::fprintf(stderr, "job ended, core %s\n", core->IsOpen() ? "open" : "closed");
                CNavAppCore::RouteJobLock().Leave();
            });
            job.detach();
            while (!holding)
                std::this_thread::yield();
            navmgmt::ShutdownNavigation(5000);
        },
        ::testing::ExitedWithCode(0), "job ended, core open");
}

TEST(StartUpDeathTest, TheRouteJobWaitIsBounded)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // This job never leaves the lock, so the shutdown must give up after 200 ms, print the
    // expected message and still end with 0. The environment variable is set before the kit is
    // built, so it is in place for the start-up and the shutdown alike.
    EXPECT_EXIT(
        {
            setenv("ORVANTA_DEBUG", "1", 1);
            NavTestKit kit;
            RunStartUp(kit);
            std::atomic<bool> holding{false};
            std::thread job([&holding] {
                CNavAppCore::RouteJobLock().Enter();
                holding = true;
                for (;;)
                    std::this_thread::sleep_for(std::chrono::seconds(1));
            });
            job.detach();
            while (!holding)
                std::this_thread::yield();
            navmgmt::ShutdownNavigation(200);
        },
        ::testing::ExitedWithCode(0), "a route job still runs after the wait");
}

// The scripted module never returns from the exit call: the shutdown stops the command thread
// after the host's disconnection, before the session state and the core go, and still ends.
TEST(StartUpDeathTest, ShutdownStopsThePluginThreadEvenWhenTheModuleBlocks)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The module is copied and the program folder set before anything loads it. The test's own
    // handle to the module sets the hang before the start-up and counts the calls later, which
    // relies on the host using the same loaded module. Waiting until the module's thread is idle
    // makes sure the shutdown meets a running command thread. The expected line fixes the order:
    // host released first, session and core still there.
    EXPECT_EXIT(
        {
            NavTestKit kit;
            std::filesystem::create_directories(kit.root.Path() / "Prog");
            plat::SetProgramFolder(L"\\Prog");
            std::filesystem::copy_file(PLUGIN_TEST_MODULE, kit.root.Path() / "Prog" / QX_MODULE_FILE_NAME);
            auto controls = plat::SharedModule::LoadFromProgramFolder(plat::Utf8ToWide(QX_MODULE_FILE_NAME));
            Require(controls != nullptr, "module loads");
            auto control = [&](const char* name) { return controls->Symbol(name); };
            reinterpret_cast<void (*)()>(control("TestModule_Reset"))();
            reinterpret_cast<void (*)(int)>(control("TestModule_SetHang"))(1);
            RunStartUp(kit);
            Require(CPluginHost::Existing() && CPluginHost::Existing()->HasModule(), "host with the module");
            Require(reinterpret_cast<int (*)(int)>(control("TestModule_WaitIdle"))(5000) != 0, "thread waits");
            auto calls = reinterpret_cast<int (*)(const char*)>(control("TestModule_Calls"));
            NaviLibCoreImpl* core = kit.core.Get();
            std::thread watcher([calls, core] {
                // Polls the module's call count, since the exit call does not return and so
                // nothing after it could signal the watcher.
                while (calls("QX_Exit_V01") == 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                // Stop waits for the stuck thread, so this runs before the shutdown goes on.
                std::fprintf(stderr, "exit called: host %s, session %s, core %s\n",
                             CPluginHost::Existing() ? "kept" : "released",
                             CNavSessionState::Instance() ? "kept" : "released", core->IsOpen() ? "open" : "closed");
            });
            watcher.detach();
            navmgmt::ShutdownNavigation(100);
        },
        ::testing::ExitedWithCode(0), "exit called: host released, session kept, core open");
}

} // namespace
